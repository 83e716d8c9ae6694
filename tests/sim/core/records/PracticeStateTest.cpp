/*
 * Checks that practice state is cloned deeply, damage meters included, and that a run carrying a
 * practice state takes its scaling floor from it. The meters and the practice state are held
 * through unique pointers, so a clone has to build new objects for them.
 */
#include "sim/core/records/PracticeState.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "sim/core/RunState.h"
#include "sim/core/stats/SkillTree.h"

namespace sim {
namespace {

// With no copy constructor, copying has to go through Clone, and an accidental copy fails to
// compile.
static_assert(!std::is_copy_constructible_v<PracticeState>);
static_assert(!std::is_copy_constructible_v<DummyMeter>);

TEST(PracticeState, CloneCopiesTheMetersDeeply) {
  PracticeState state;
  state.Pending.push_back(
      PracticeSpawn{EnemyKind::Runner, EnemyModifier::Swift, Vec2(SimScalar(1), SimScalar(2)), 9});
  state.NextPoint = 4;
  state.PortalCountdownEndTick = 33;
  state.NoCooldowns = true;
  state.Floor = 7;
  state.Dummies.push_back(std::make_unique<DummyMeter>(11));
  state.Dummies[0]->Add(SimScalar(5), 30);
  const std::unique_ptr<PracticeState> copy = state.Clone();
  // The second hit goes to the original after cloning. The copy must still total 5 at tick 31; a
  // shared meter would have picked up this hit too.
  state.Dummies[0]->Add(SimScalar(5), 31);
  EXPECT_EQ(copy->Pending.size(), 1u);
  EXPECT_EQ(copy->Pending[0].AppearTick, 9);
  EXPECT_EQ(copy->NextPoint, 4);
  EXPECT_EQ(copy->PortalCountdownEndTick, 33);
  EXPECT_TRUE(copy->NoCooldowns);
  EXPECT_EQ(copy->Floor, 7);
  ASSERT_EQ(copy->Dummies.size(), 1u);
  EXPECT_NE(copy->Dummies[0].get(), state.Dummies[0].get());
  EXPECT_EQ(copy->Dummies[0]->EnemyId, 11);
  EXPECT_EQ(copy->Dummies[0]->Total(31), SimScalar(5));
}

TEST(PracticeState, FreshMeterHasNoStamps) {
  const DummyMeter meter(3);
  // The marker is the lowest 32-bit value, so no tick from 0 upwards can be mistaken for an empty
  // stamp.
  for (const std::int32_t stamp : meter.Stamps) EXPECT_EQ(stamp, DummyMeter::NoStamp);
  EXPECT_EQ(DummyMeter::NoStamp, INT32_MIN);
  EXPECT_FALSE(meter.Live(1));
}

TEST(RunState, PracticeRunIsCombatUnscaledByTheRunFloorAndHasNoPostClearService) {
  RunState run(nullptr, SkillTree::Full());
  run.Generated = true;
  run.Room = 5;  // a shop would follow room 5 in a run
  run.Floor = 4;
  run.Phase = RoomPhase::Cleared;
  run.Practice = std::make_unique<PracticeState>();
  // Different floors, 12 here and 4 on the run, show which of the two the scaling reads.
  run.Practice->Floor = 12;
  EXPECT_EQ(run.Type(), RoomType::Combat);
  EXPECT_EQ(run.ScalingFloor(), 12);
  EXPECT_FALSE(run.PostClearServiceBox().has_value());
  // The room's reward still decides the type, so practice is not combat in every case.
  run.Current.Reward = RoomReward::Rest;
  EXPECT_EQ(run.Type(), RoomType::Rest);

  const std::unique_ptr<RunState> copy = run.Clone();
  ASSERT_NE(copy->Practice, nullptr);
  EXPECT_NE(copy->Practice.get(), run.Practice.get());
  EXPECT_EQ(copy->Practice->Floor, 12);
  // Dropping the practice state brings scaling back to the run's own floor of 4, while the clone
  // keeps its own 12.
  run.Practice.reset();
  EXPECT_EQ(run.ScalingFloor(), 4);
  EXPECT_EQ(copy->ScalingFloor(), 12);
}

}  // namespace
}  // namespace sim
