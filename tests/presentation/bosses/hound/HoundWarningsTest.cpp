// The Hound's warnings: keys per wind-up and per frenzy leg, the storm step's
// clocked sweep, start line and arrow (none with fewer than two marks), the
// cutoff circle filling past the wind-up's end, bolt lanes per pair of marks,
// the tail's ring band, and the frenzy lane one leg ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "presentation/kit/EnemyLook.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using presentation::HoundAttackEffects;
using sim::AiStage;
using sim::BossAttack;
using sim::SimScalar;
using sim::Vec2;
using Shapes = std::vector<HoundAttackEffects::Shape>;
namespace HR = sim::HoundRules;

Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

class HoundWarningsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.Floor = 1;
    state.Seat = V(0, 0);
    state.Aim = V(1, 0);
    body.Radius = SimScalar(2);
  }
  void Enter(BossAttack attack, AiStage stage, int start, int end) {
    state.Ai.State = sim::StateId(sim::AiAttacks::FromBoss[static_cast<int>(attack)], stage);
    state.Ai.StateStartTick = start;
    state.Ai.StateEndTick = end;
    if (stage == AiStage::WindUp) state.WindUpStartTick = start;
  }
  Shapes Live(float tick) {
    Shapes out;
    HoundAttackEffects::LiveShapes(state, body, tick, nullptr, out);
    return out;
  }

  sim::BossState state;
  sim::EnemyState body;
};

TEST_F(HoundWarningsTest, KeysAreStartTimes37PlusAttackAndFrenzyLegsTimes17PlusLeg) {
  Enter(BossAttack::ChainLash, AiStage::WindUp, 100, 130);
  EXPECT_EQ(HoundAttackEffects::KeyOf(state, 110.0f), 100 * 37 + 20);
  Enter(BossAttack::StormCircuit, AiStage::Gathering, 500, 560);
  EXPECT_EQ(HoundAttackEffects::KeyOf(state, 510.0f), (500 * 37 + 21) * 17);
  Enter(BossAttack::StormCircuit, AiStage::Bursting, 600, 900);
  const int tell = HR::FrenzyTellTicks(1);
  const float secondLeg = 600.0f + static_cast<float>(HR::FrenzyDashStart(1, 1));
  EXPECT_EQ(HoundAttackEffects::KeyOf(state, secondLeg), ((600 - tell) * 37 + 21) * 17 + 1);
  EXPECT_NE(HoundAttackEffects::KeyOf(state, secondLeg), HoundAttackEffects::KeyOf(state, 600.0f));
  // The product wraps as a 32-bit integer.
  Enter(BossAttack::Cutoff, AiStage::WindUp, 60000000, 60000030);
  EXPECT_EQ(HoundAttackEffects::KeyOf(state, 0.0f),
            static_cast<int>(static_cast<std::uint32_t>(60000000LL * 37 + 31)));
}

TEST_F(HoundWarningsTest, AStormStepNeedsTwoMarksForItsSweepStartLineAndArrow) {
  Enter(BossAttack::DoubleBack, AiStage::WindUp, 100, 160);
  state.Marks = {V(2, 0)};
  EXPECT_TRUE(Live(130.0f).empty());
  state.Marks = {V(2, 0), V(-4, 0)};
  const Shapes shapes = Live(130.0f);
  ASSERT_EQ(shapes.size(), 5u);
  for (const auto& s : shapes) {
    EXPECT_TRUE(s.Own);
    EXPECT_FLOAT_EQ(s.Progress, 0.5f);
    EXPECT_NEAR(s.Left, 1.0f, 1e-5f);
  }
  // The sweep keeps the warning colour; the line and the arrow carry the light accent.
  EXPECT_EQ(shapes[0].Accent.a, 0.0f);
  const platform::Color c = presentation::EnemyLook::TelegraphColour;
  for (int i = 1; i < 5; ++i) {
    EXPECT_NEAR(shapes[i].Accent.r, c.r + (1 - c.r) * 0.6f, 1e-6f);
    EXPECT_NEAR(shapes[i].Accent.g, c.g + (1 - c.g) * 0.6f, 1e-6f);
    EXPECT_EQ(shapes[i].Accent.a, 1.0f);
  }
  // The arrow's shaft runs 4.5 m out from the 18 % sweep direction to the 42 % one.
  const Vec2 p = state.Marks[0] + HR::StormStepSweepDirection(state.Aim, sim::FromSingle(0.18f)) *
                                      sim::FromSingle(4.5f);
  const Vec2 s = state.Marks[0] + HR::StormStepSweepDirection(state.Aim, sim::FromSingle(0.42f)) *
                                      sim::FromSingle(4.5f);
  EXPECT_NEAR(sim::ToSingle(shapes[2].Centre.X), sim::ToSingle((p.X + s.X) / 2), 1e-4f);
  EXPECT_NEAR(sim::ToSingle(shapes[2].Centre.Y), sim::ToSingle((p.Y + s.Y) / 2), 1e-4f);
}

TEST_F(HoundWarningsTest, TheCutoffCircleIsFull8TicksAfterTheWindUpEndsAndKeepsFilling) {
  state.Marks = {V(3, 1)};
  Enter(BossAttack::Cutoff, AiStage::WindUp, 60, 100);
  Shapes shapes = Live(100.0f);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_FLOAT_EQ(shapes[0].Progress, 40.0f / 48.0f);
  EXPECT_NEAR(sim::ToSingle(shapes[0].Size.X), 8.0f, 1e-4f);
  EXPECT_LT(Live(107.0f)[0].Progress, 1.0f);
  EXPECT_EQ(Live(108.0f)[0].Progress, 1.0f);
  // In the active stage the hit is the stage's end less one.
  Enter(BossAttack::Cutoff, AiStage::Active, 100, 120);
  state.WindUpStartTick = 60;
  EXPECT_FLOAT_EQ(Live(100.0f)[0].Progress, 40.0f / 59.0f);
  state.Marks.clear();
  EXPECT_TRUE(Live(100.0f).empty());
}

TEST_F(HoundWarningsTest, BoltLanesPairTheMarksAndAnOddMarkIsIgnored) {
  Enter(BossAttack::BoltLines, AiStage::WindUp, 0, 30);
  state.Marks = {V(0, 0), V(6, 0), V(0, 4), V(0, -4), V(9, 9)};
  const Shapes shapes = Live(10.0f);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_NEAR(sim::ToSingle(shapes[0].Centre.X), 3.0f, 1e-4f);
  EXPECT_NEAR(sim::ToSingle(shapes[1].Centre.Y), 0.0f, 1e-4f);
  EXPECT_FALSE(shapes[0].Own);
}

TEST_F(HoundWarningsTest, TheTailLashIsABandFrom2MetresToItsReach) {
  Enter(BossAttack::ChainLash, AiStage::WindUp, 0, 30);
  state.Hound.Origin = V(1, 1);
  const Shapes shapes = Live(5.0f);
  ASSERT_EQ(shapes.size(), 1u);
  const float outer = sim::ToSingle(body.Radius + HR::Reach(BossAttack::ChainLash));
  EXPECT_EQ(shapes[0].Kind, 6.0f);
  EXPECT_NEAR(shapes[0].Corner, outer - 2.0f, 1e-5f);
  EXPECT_NEAR(shapes[0].Radii.y, outer, 1e-5f);
  // A clock whose hit is its start divides by one.
  const auto clocked = HoundAttackEffects::Clock(shapes[0], 12.5f, 12.0f, 12.0f);
  EXPECT_FLOAT_EQ(clocked.Progress, 0.5f);
}

TEST_F(HoundWarningsTest, TheFrenzyShowsTheNextDashAndNothingOnItsLastLeg) {
  state.Marks = {V(0, 0), V(5, 0), V(0, 5), V(-5, 0)};
  Enter(BossAttack::StormCircuit, AiStage::Gathering, 0, 60);
  Shapes shapes = Live(30.0f);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_FLOAT_EQ(shapes[0].Progress, 0.5f);
  Enter(BossAttack::StormCircuit, AiStage::Bursting, 100, 400);
  // During leg 0 the lane of leg 1 fills and is full when leg 1 starts.
  shapes = Live(100.0f);
  ASSERT_EQ(shapes.size(), 1u);
  const float leg1 = 100.0f + static_cast<float>(HR::FrenzyDashStart(1, 1));
  EXPECT_EQ(Live(leg1 - 0.001f)[0].Progress < 1.0f, true);
  // From leg 2 on the next dash has no mark beyond it: nothing is drawn.
  EXPECT_EQ(Live(100.0f + static_cast<float>(HR::FrenzyDashStart(2, 1))).size(), 0u);
}

TEST_F(HoundWarningsTest, WithoutALoopAnOrbIsDrawnBetweenItsLastTwoTicks) {
  sim::HoundOrb orb;
  orb.PreviousPosition = V(0, 0);
  orb.Position = V(2, -4);
  const Vec2 at = HoundAttackEffects::OrbAt(orb, 0, 10.25f, nullptr);
  EXPECT_NEAR(sim::ToSingle(at.X), 0.5f, 1e-5f);
  EXPECT_NEAR(sim::ToSingle(at.Y), -1.0f, 1e-5f);
  EXPECT_EQ(HoundAttackEffects::OrbAt(orb, 0, 10.0f, nullptr), orb.PreviousPosition);
}

}  // namespace
