/*
 * Drives one world through a tick: the lists of the previous tick are emptied, the input of rising
 * players is replaced, and then the systems run in sequence on the same SimWorld. They pass
 * results on through that world, so moving a call in Step changes what the later ones see.
 * Whatever they emit gathers in the world's Events and leaves as the return value.
 */
#include "sim/core/Simulation.h"

#include <utility>

#include "sim/combat/BurstReactions.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/CleanupSystem.h"
#include "sim/combat/ContactSystem.h"
#include "sim/combat/EffectSystem.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/combat/ReviveSystem.h"
#include "sim/combat/StatusSystem.h"
#include "sim/enemies/EnemySupportSystem.h"
#include "sim/enemies/EnemySystem.h"
#include "sim/enemies/HostileSystem.h"
#include "sim/enemies/ShieldMotion.h"
#include "sim/runs/RunState.h"

namespace sim {

namespace {

// The tick's events in emission order; the world's list is emptied, keeping
// its storage, and a tick without events allocates nothing.
std::vector<SimEvent> TakeEvents(SimWorld& world) {
  std::vector<SimEvent> events(world.Events.begin(), world.Events.end());
  world.Events.clear();
  return events;
}

}  // namespace

Simulation::Simulation(std::shared_ptr<const RoomShape> room, int seed)
    : _world(std::move(room), seed) {}

std::vector<SimEvent> Simulation::Step(std::span<const PlayerCommand> commands) {
  SimWorld& world = _world;
  // These lists describe a single tick. Emptying them ahead of the exit for a finished run keeps
  // old entries from showing up again on its ticks.
  world.Ended.clear();
  world.RoomOutcomes.clear();
  world.StrikeLabels.clear();
  ++world.Tick;
  BurstReactions::Prune(world);

  // A finished run only counts its ticks and retires what ended.
  if (world.Run != nullptr && world.Run->Over) {
    CleanupSystem::RetireEnded(world);
    return TakeEvents(world);
  }

  // After the next line commands may be a view into risen, so risen has to live until the last
  // system that reads commands has returned.
  std::vector<PlayerCommand> risen;
  commands = Rising(world, commands, risen);

  PlayerSystem::Move(world, commands);
  CastingSystem::RecoverFrostwindCooldowns(world);
  CastingSystem::Cast(world, commands);
  EffectSystem::Advance(world);
  ContactSystem::Resolve(world);
  ShieldMotion::Step(world);
  HitSystem::Apply(world);
  StatusSystem::Tick(world);
  // Shots fired by enemies this tick wait for the next one to move.
  const int shotsBefore = static_cast<int>(world.Hostiles.size());
  EnemySystem::Step(world, world.PendingHits);
  EnemySupportSystem::Step(world, world.PendingHits);
  // With 5 shots in the list before the enemies act and 2 added by them, the count passed here is
  // still 5.
  HostileSystem::Advance(world, shotsBefore, world.PendingHits);
  HazardSystem::Step(world, world.PendingHits);
  EnemyReactionSystem::Resolve(world, world.PendingHits);
  CleanupSystem::Run(world);
  ReviveSystem::Step(world);

  return TakeEvents(world);
}

std::vector<PlayerCommand> Simulation::Held(std::span<const PlayerCommand> commands) {
  std::vector<PlayerCommand> held;
  held.reserve(commands.size());
  for (const PlayerCommand& command : commands) {
    PlayerCommand masked;
    masked.PlayerId = command.PlayerId;
    masked.AimPoint = command.AimPoint;
    held.push_back(std::move(masked));
  }
  return held;
}

std::span<const PlayerCommand> Simulation::Rising(const SimWorld& world, std::span<const PlayerCommand> commands,
                                                  std::vector<PlayerCommand>& storage) {
  bool copied = false;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const PlayerState* player = world.FindPlayer(commands[i].PlayerId);
    if (player == nullptr || !ReviveRules::Rising(world, *player)) continue;
    if (!copied) {
      // The whole list is copied, so indices keep matching: with the second of three players
      // rising, only storage[1] is replaced and the other two commands stay as sent.
      storage.assign(commands.begin(), commands.end());
      copied = true;
    }
    // A fresh command leaves its other fields at their defaults, and the aim comes from the
    // player's state, not from the command sent.
    PlayerCommand masked;
    masked.PlayerId = player->Id;
    masked.AimPoint = player->AimPoint;
    storage[i] = std::move(masked);
  }
  return copied ? std::span<const PlayerCommand>(storage) : commands;
}

}  // namespace sim
