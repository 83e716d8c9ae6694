#include "sim/Simulation.h"

#include <memory>
#include <utility>

#include "sim/bosses/BossFights.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/warden/WardenSystem.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/BurstReactions.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/CleanupSystem.h"
#include "sim/combat/ContactSystem.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/EffectSystem.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/combat/StatusSystem.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/enemies/AiMachines.h"
#include "sim/enemies/EnemySupportSystem.h"
#include "sim/enemies/EnemySystem.h"
#include "sim/enemies/HostileSystem.h"
#include "sim/enemies/ShieldMotion.h"
#include "sim/runs/FloorIntroRules.h"
#include "sim/runs/PingSystem.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/hub/HubSystem.h"
#include "sim/runs/practice/PracticeSystem.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim {

namespace {

// The tick's events in emission order, written over `events`; both lists
// keep their storage.
void TakeEvents(SimWorld& world, std::vector<SimEvent>& events) {
  // Room for all the world's list holds, so a busy tick grows the caller's
  // list once, when it grows the world's.
  if (events.capacity() < world.Events.capacity()) events.reserve(world.Events.capacity());
  events.assign(world.Events.begin(), world.Events.end());
  world.Events.clear();
}

}  // namespace

Simulation::Simulation(std::shared_ptr<const RoomShape> room, int seed)
    : _world(std::move(room), seed) {
  RegisterBossFights();
  // The process's shared tables are built here, once, rather than in the
  // first tick that reads them.
  AiMachines::Prepare();
  (void)FacetCatalog::All();
  // A tick brings a command a seat at most.
  _held.reserve(static_cast<std::size_t>(Tuning::MaxPlayers));
  _risen.reserve(static_cast<std::size_t>(Tuning::MaxPlayers));
}

std::vector<SimEvent> Simulation::Step(std::span<const PlayerCommand> commands) {
  // A tick without events allocates nothing.
  std::vector<SimEvent> events;
  Step(commands, events);
  return events;
}

void Simulation::Step(std::span<const PlayerCommand> commands, std::vector<SimEvent>& events) {
  SimWorld& world = _world;
  for (std::shared_ptr<EffectState>& ended : world.Ended)
    world.Spares.Effects.Give(std::move(ended));
  world.Ended.clear();
  world.Spares.Reclaim();
  world.RoomOutcomes.clear();
  world.StrikeLabels.clear();
  ++world.Tick;
  BurstReactions::Prune(world);
  RunActions::Apply(world, commands);
  PingSystem::Apply(world, commands);

  // A finished run only counts its ticks and retires what ended.
  if (world.Run != nullptr && world.Run->Over) {
    CleanupSystem::RetireEnded(world);
    TakeEvents(world, events);
    return;
  }
  // The floor intro holds everything but actions and pings.
  if (FloorIntroRules::Active(&world, SimScalar(world.Tick))) {
    TakeEvents(world, events);
    return;
  }

  HubSystem::Apply(world, commands);
  // While a boss holds the players they keep only their seat and aim.
  if (BossRules::HoldsPlayers(world, world.Tick)) {
    Held(commands, _held);
    commands = _held;
  }
  commands = Rising(world, commands, _risen);

  PlayerSystem::Move(world, commands);
  HubSystem::Step(world);
  CastingSystem::RecoverFrostwindCooldowns(world);
  CastingSystem::Cast(world, commands);
  UltimateSystem::Cast(world, commands);
  EffectSystem::Advance(world);
  UltimateSystem::Step(world);
  ContactSystem::Resolve(world);
  ShieldMotion::Step(world);
  HitSystem::Apply(world);
  StatusSystem::Tick(world);
  // Shots fired by enemies this tick wait for the next one to move.
  const int shotsBefore = static_cast<int>(world.Hostiles.size());
  EnemySystem::Step(world, world.PendingHits);
  EnemySupportSystem::Step(world, world.PendingHits);
  WardenSystem::Step(world);
  BossSystem::Step(world);
  HostileSystem::Advance(world, shotsBefore);
  HazardSystem::Step(world, world.PendingHits);
  EnemyReactionSystem::Resolve(world, world.PendingHits);
  EffigySystem::Step(world);
  Demolition::Step(world);
  OrbitSystem::Step(world);
  CleanupSystem::Run(world);
  if (WaveDirector* director = world.Director()) {
    director->Step(world);
    // Deliveries in flight vanish once the room is cleared.
    if (world.Director() != nullptr && world.Director()->Cleared()) world.EnemyDeliveries.clear();
  }
  PracticeSystem::Step(world);
  RunSystem::AfterStep(world);

  TakeEvents(world, events);
}

void Simulation::Held(std::span<const PlayerCommand> commands, std::vector<PlayerCommand>& into) {
  into.clear();
  for (const PlayerCommand& command : commands) {
    PlayerCommand masked;
    masked.PlayerId = command.PlayerId;
    masked.AimPoint = command.AimPoint;
    into.push_back(std::move(masked));
  }
}

std::span<const PlayerCommand> Simulation::Rising(const SimWorld& world,
                                                  std::span<const PlayerCommand> commands,
                                                  std::vector<PlayerCommand>& storage) {
  bool copied = false;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const PlayerState* player = world.FindPlayer(commands[i].PlayerId);
    if (player == nullptr || !ReviveRules::Rising(world, *player)) continue;
    if (!copied) {
      storage.assign(commands.begin(), commands.end());
      copied = true;
    }
    PlayerCommand masked;
    masked.PlayerId = player->Id;
    masked.AimPoint = player->AimPoint;
    storage[i] = std::move(masked);
  }
  return copied ? std::span<const PlayerCommand>(storage) : commands;
}

}  // namespace sim
