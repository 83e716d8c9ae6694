/*
 * Checks the kill streak that a run keeps: kills raise a count, the count gives a tier, and the
 * tier sets a speed factor and a cooldown recovery. The streak lives in RunState as a count and
 * the tick of the last kill, and whether it has lapsed is worked out on each read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "sim/Simulation.h"
#include "sim/combat/MomentumRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

std::unique_ptr<Simulation> RunWorld() {
  auto sim = WorldBuilder().Player(At(0, 0)).Player(At(2, 0)).Build();
  // The builder's world is given its run here, as the streak is stored there and the rules do
  // nothing without one.
  sim->World().Run = std::make_unique<RunState>(nullptr, nullptr);
  return sim;
}

TEST(MomentumRules, TierForCountsTheThresholdsReached) {
  EXPECT_EQ(MomentumRules::WindowTicks(), 90);
  // The pairs sit on both sides of the thresholds 5, 10 and 80 and exactly on 20 and 40; past the
  // last one the tier stays at 5.
  const int counts[][2] = {{0, 0},  {4, 0},  {5, 1},  {9, 1},  {10, 2},
                           {20, 3}, {40, 4}, {79, 4}, {80, 5}, {500, 5}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(MomentumRules::TierFor(c[0]), c[1]);
  }
}

TEST(MomentumRules, KillsWithinTheWindowBuildTheStreakAndItLapsesSilently) {
  auto sim = RunWorld();
  SimWorld& world = sim->World();
  RunState& run = *world.Run;
  EXPECT_EQ(MomentumRules::Count(&run, 50), 0);  // no kill yet

  world.Tick = 100;
  MomentumRules::Kill(world);
  EXPECT_EQ(MomentumRules::Count(&run, 100), 1);
  world.Tick = 190;  // exactly the window later still extends
  MomentumRules::Kill(world);
  EXPECT_EQ(MomentumRules::Count(&run, 190), 2);
  EXPECT_EQ(MomentumRules::Count(&run, 280), 2);
  // 281 - 190 = 91 is one tick over the window. The stored count stays at 2, so code that needs
  // the live streak must go through Count and not read MomentumKills.
  EXPECT_EQ(MomentumRules::Count(&run, 281), 0);  // lapsed, nothing cleared
  EXPECT_EQ(run.MomentumKills, 2);
  world.Tick = 281;
  // The stale 2 is replaced and not added to, so a lapsed streak restarts at 1.
  MomentumRules::Kill(world);
  EXPECT_EQ(MomentumRules::Count(&run, 281), 1);
  EXPECT_EQ(run.MomentumLastKillTick, 281);

  MomentumRules::Reset(run);
  EXPECT_EQ(run.MomentumKills, 0);
  EXPECT_EQ(run.MomentumLastKillTick, 0);
  EXPECT_EQ(run.MomentumRecovery, 0);
  EXPECT_EQ(MomentumRules::Count(nullptr, 281), 0);
}

TEST(MomentumRules, SpeedFactorFollowsTheTier) {
  auto sim = RunWorld();
  SimWorld& world = sim->World();
  RunState& run = *world.Run;
  world.Tick = 100;
  EXPECT_EQ(MomentumRules::SpeedFactor(world), SimScalar::One);
  run.MomentumLastKillTick = 100;
  run.MomentumKills = 80;
  EXPECT_EQ(MomentumRules::Tier(world), 5);
  // 1 + 20 x raw 42949672.
  EXPECT_EQ(MomentumRules::SpeedFactor(world).Raw, 5153960736);
  // Tier 1 gives two steps of 0.01, truncated to raw 42949672, where tier 5 gives twenty. The kill
  // at tick 100 holds until 190, so 150 still has the bonus and 191 does not.
  run.MomentumKills = 5;
  EXPECT_EQ(MomentumRules::SpeedFactorAt(world, 150).Raw, 4294967296 + 2 * 42949672);
  EXPECT_EQ(MomentumRules::SpeedFactorAt(world, 191), SimScalar::One);

  world.Run.reset();
  EXPECT_EQ(MomentumRules::Tier(world), 0);
  EXPECT_EQ(MomentumRules::SpeedFactor(world), SimScalar::One);
  // Without a run both calls must simply return.
  MomentumRules::Kill(world);
  MomentumRules::Recover(world);
}

TEST(MomentumRules, RecoverTakesATickOffSlotsOneToThreeEveryFiftyTicksAtTierOne) {
  auto sim = RunWorld();
  SimWorld& world = sim->World();
  RunState& run = *world.Run;
  world.Tick = 100;
  run.MomentumLastKillTick = 100;
  run.MomentumKills = 5;
  PlayerState& a = *world.Players[0];
  PlayerState& b = *world.Players[1];
  // The last slot is ready at 149, the very tick of the fiftieth call, so it tests that a ready
  // tick equal to the current one is not lowered.
  a.CooldownReadyTick = {500, 500, 500, 149};
  b.CooldownReadyTick = {500, 100, 600, 700};

  // Each call adds 20 at tier 1, so 49 calls give 980 and the fiftieth reaches 1000, which is paid
  // out as one tick. One counter on the run serves both players.
  for (int i = 0; i < 49; ++i, ++world.Tick) MomentumRules::Recover(world);
  EXPECT_EQ(run.MomentumRecovery, 980);
  EXPECT_EQ(a.CooldownReadyTick[1], 500);
  MomentumRules::Recover(world);  // tick 149: the fiftieth
  EXPECT_EQ(run.MomentumRecovery, 0);
  // Slot 0 and ready ticks not above the tick are left alone.
  EXPECT_EQ(a.CooldownReadyTick, (std::array<int, 4>{500, 499, 499, 149}));
  EXPECT_EQ(b.CooldownReadyTick, (std::array<int, 4>{500, 100, 599, 699}));

  // The remainder is dropped once the tier falls to 0.
  MomentumRules::Recover(world);
  EXPECT_EQ(run.MomentumRecovery, 20);
  // 191 is 91 ticks after the last kill, so the streak has lapsed.
  world.Tick = 191;
  MomentumRules::Recover(world);
  EXPECT_EQ(run.MomentumRecovery, 0);
  EXPECT_EQ(a.CooldownReadyTick[1], 499);
}

}  // namespace
}  // namespace sim
