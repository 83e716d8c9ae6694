/*
 * Checks the hold before the first wave of a floor. DelayTicks gives its length, the director's
 * WaveStartTick marks its end, and Active and Elapsed are read against that tick. SetUp starts a
 * fresh one-player run in its first room, and one test calls it again to undo its changes to the
 * run.
 */
#include "sim/runs/FloorIntroRules.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim {
namespace {

class FloorIntroRulesTest : public ::testing::Test {
 protected:
  // world and run point into simulation, so they are read again after each rebuild. start can be
  // read only once StartRun has set the first wave.
  void SetUp() override {
    simulation = std::make_unique<Simulation>(nullptr, 9);
    const std::array<ClassId, 1> classes{ClassId::Cryomancer};
    simulation->StartRun(777, classes);
    world = &simulation->World();
    run = world->Run.get();
    start = world->Director()->WaveStartTick();
  }

  bool ActiveAt(int tick) const { return FloorIntroRules::Active(world, SimScalar(tick)); }

  std::unique_ptr<Simulation> simulation;
  SimWorld* world = nullptr;
  RunState* run = nullptr;
  int start = 0;
};

TEST_F(FloorIntroRulesTest, HoldsTheFirstRoomOfAGeneratedFloorUntilItsFirstWave) {
  EXPECT_EQ(FloorIntroRules::DelayTicks(run), 105);
  EXPECT_EQ(start, world->Tick + 105);
  // The hold is half open: 105 ticks from start - 105 to start - 1, with the wave's own tick
  // outside it.
  EXPECT_FALSE(ActiveAt(start - 106));
  EXPECT_TRUE(ActiveAt(start - 105));
  EXPECT_TRUE(ActiveAt(start - 1));
  EXPECT_FALSE(ActiveAt(start));
  EXPECT_EQ(FloorIntroRules::Elapsed(world, SimScalar(start - 105)), SimScalar::Zero);
  EXPECT_EQ(FloorIntroRules::Elapsed(world, SimScalar(start)),
            SimScalar(105) * Tuning::TickSeconds);
  // Presentation ticks between whole ticks.
  EXPECT_EQ(FloorIntroRules::Elapsed(world, SimScalar(start - 105) + SimScalar::Decimal("0.5")),
            SimScalar::Decimal("0.5") * Tuning::TickSeconds);
}

TEST_F(FloorIntroRulesTest, NoHoldOutsideRoomOneOfAFoughtCombatFloorStart) {
  struct Case {
    const char* Name;
    void (*Change)(RunState&);
  };
  const Case cases[] = {
      {"room 2", [](RunState& r) { r.Room = 2; }},
      {"over", [](RunState& r) { r.Over = true; }},
      {"cleared", [](RunState& r) { r.Phase = RoomPhase::Cleared; }},
      {"fixed arena", [](RunState& r) { r.Generated = false; }},
      {"shop reward", [](RunState& r) { r.Current.Reward = RoomReward::Shop; }},
      {"practice", [](RunState& r) { r.Practice = std::make_unique<PracticeState>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    c.Change(*run);
    // start - 1 is the last held tick in an unchanged room, so the false comes from the one change
    // made.
    EXPECT_FALSE(ActiveAt(start - 1));
    // The cleared room is skipped, so a length of 0 is claimed just for rooms still in the
    // fighting phase.
    if (run->Phase == RoomPhase::Fighting) {
      EXPECT_EQ(FloorIntroRules::DelayTicks(run), 0);
    }
  }
  EXPECT_EQ(FloorIntroRules::DelayTicks(nullptr), 0);
  EXPECT_FALSE(FloorIntroRules::Active(nullptr, SimScalar::Zero));
  EXPECT_EQ(FloorIntroRules::Elapsed(nullptr, SimScalar::Zero), SimScalar::Zero);

  SetUp();
  world->StopRoom();
  EXPECT_FALSE(ActiveAt(start - 1));
}

TEST_F(FloorIntroRulesTest, RoomOneOfLaterFloorsHoldsAgain) {
  run->Floor = 2;
  run->Room = 1;
  world->Tick = 1000;
  // Entering at tick 1000 puts the wave at 1000 + 105. start still belongs to the run's first
  // room, so the ticks are written out here.
  RunSystem::EnterRoom(*world, false);
  EXPECT_EQ(world->Director()->WaveStartTick(), 1105);
  EXPECT_TRUE(FloorIntroRules::Active(world, SimScalar(1001)));
  EXPECT_TRUE(FloorIntroRules::Active(world, SimScalar(1104)));
}

}  // namespace
}  // namespace sim
