/*
 * Sets up a practice run and advances it by one tick at a time. Begin hands out points and places
 * the dummies, recording each one's id in a DummyMeter that RefillDummies later uses to find it.
 * Step works on the queue and countdown kept in PracticeState, and handles the portal last because
 * that can end the run.
 */
#include "sim/runs/practice/PracticeSystem.h"

#include <array>
#include <span>

#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/StandVote.h"
#include "sim/runs/practice/PracticeArena.h"

namespace sim::PracticeSystem {

namespace {

// The practice run always plays the practice arena; a run that lost its
// layout record still stands in it.
std::shared_ptr<const RoomLayout> LayoutOf(const RunState& run) {
  return run.Layout != nullptr ? run.Layout : PracticeArena::Build();
}

}  // namespace

// Points are handed out even if the run has no practice state. Meters are appended, so a second
// call would add another set of dummies.
void Begin(SimWorld& world, RunState& run) {
  for (const auto& member : run.Players) member->Points = Tuning::PracticePoints;
  if (run.Practice == nullptr) return;
  const std::shared_ptr<const RoomLayout> layout = LayoutOf(run);
  for (int i = 0; i < Tuning::PracticeDummies; ++i) {
    const EnemyState& dummy =
        world.SpawnEnemy(EnemyKind::Dummy, PracticeArena::Dummy(*layout, i), EnemyModifier::None);
    run.Practice->Dummies.push_back(std::make_unique<DummyMeter>(dummy.Id));
  }
}

void Step(SimWorld& world) {
  RunState* run = world.Run.get();
  if (run == nullptr || run->Over || run->Practice == nullptr) return;
  PracticeState& practice = *run->Practice;
  AppearDue(world, practice);
  RefillDummies(world, practice);
  RefillUltimates(world, *run);
  Portal(world, *run, practice);
}

// Spawns what is due and compacts the rest in place. kept never passes i, so no entry is
// overwritten before it has been read, and waiting entries keep their order.
void AppearDue(SimWorld& world, PracticeState& practice) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < practice.Pending.size(); ++i) {
    const PracticeSpawn spawn = practice.Pending[i];
    if (spawn.AppearTick <= world.Tick)
      world.SpawnEnemy(spawn.Kind, spawn.Point, spawn.Modifier);
    else
      practice.Pending[kept++] = spawn;
  }
  practice.Pending.resize(kept);
}

void RefillDummies(SimWorld& world, PracticeState& practice) {
  const int pause = Tuning::Ticks(Tuning::DummyRefillSeconds);
  for (const auto& meter : practice.Dummies) {
    EnemyState* dummy = world.FindEnemy(meter->EnemyId);
    if (dummy == nullptr) continue;
    // A dummy heals in one step, once the full pause has passed since its last hit; a new hit
    // restarts the wait.
    if (dummy->Health < dummy->MaxHealth && world.Tick - meter->LastHitTick >= pause)
      dummy->Health = dummy->MaxHealth;
  }
}

void RefillUltimates(SimWorld& world, RunState& run) {
  for (const auto& member : run.Players) {
    PlayerState* player = world.FindPlayer(member->PlayerId);
    if (player == nullptr || !player->Alive() || !UltimateRules::Held(*member)) continue;
    // An ultimate in use is left alone, and its cooldown is zeroed on the first tick after it
    // ends.
    if (UltimateRules::Active(world, *player)) continue;
    player->UltimateCooldown = SimScalar::Zero;
  }
}

void Portal(SimWorld& world, RunState& run, PracticeState& practice) {
  const std::array<Box, 1> zones{PracticeArena::PortalZone(*LayoutOf(run))};
  const std::span<const Box> zoneSpan(zones);
  for (const auto& entry : world.Players) {
    PlayerState& player = *entry;
    RunPlayer* member = run.For(player.Id);
    if (member == nullptr) continue;
    // A dead player casts NoZone, so a vote given while alive doesn't linger.
    const std::int32_t vote =
        player.Alive() ? StandVote::ZoneOf(player.Position, zoneSpan) : StandVote::NoZone;
    StandVote::Cast(world, *member, player, vote);
  }
  const std::int32_t agreed =
      StandVote::Agreed(world.Players, zoneSpan, VoterRule::Living, nullptr);
  practice.PortalCountdownEndTick =
      StandVote::Countdown(practice.PortalCountdownEndTick, agreed != StandVote::NoZone, world.Tick,
                           Tuning::Ticks(Tuning::VoteCountdownSeconds));
  // An end tick of 0 means that no countdown is running. Without that test, the tick comparison
  // would hold at once and end the run.
  if (practice.PortalCountdownEndTick != 0 && world.Tick >= practice.PortalCountdownEndTick)
    RunSystem::End(world, run);
}

}  // namespace sim::PracticeSystem
