/*
 * Follows the Shielder's shield through wind-up, rest, freeze and death, then checks what its
 * offset does to blocking. Step reads the world's clock and the enemy's state and writes
 * ShieldOffset, which in turn moves the shield's centre and the point where a projectile meets it.
 * Each test sets the state by hand first and then steps at a chosen tick.
 */
#include "sim/enemies/ShieldMotion.h"

#include <gtest/gtest.h>

#include "sim/combat/HitSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::EnemyKind;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

// Raw values have 32 fractional bits: 0.4 x 2^32 = 1717986918.4, rounded to a whole number.
constexpr SimScalar kPulledBack = SimScalar::FromRaw(-1288490189);  // -0.3
constexpr SimScalar kThrust = SimScalar::FromRaw(1717986918);       // +0.4
// 0.8 per second over one tick.
constexpr SimScalar kDrift = SimScalar::FromRaw(114532467);

class ShieldMotionTest : public ::testing::Test {
 protected:
  ShieldMotionTest() {
    sim_testing::WorldBuilder builder;
    builder.Enemy(EnemyKind::Shielder, At(0, 0));
    Sim = builder.Build();
    World().Tick = 100;
  }
  sim::SimWorld& World() { return Sim->World(); }
  sim::EnemyState& Shielder() { return *World().Enemies[0]; }
  // Runs a single Step at the given tick and does not play the ticks in between.
  void StepAt(int tick) {
    World().Tick = tick;
    sim::ShieldMotion::Step(World());
  }

  std::unique_ptr<sim::Simulation> Sim;
};

TEST_F(ShieldMotionTest, SwingWindUpPullsBackHoldsAndThrusts) {
  Shielder().Ai = sim::AiState{sim::StateId(AiAttack::Swing, AiStage::WindUp), 100, 130};
  struct Case {
    int Tick;
    SimScalar Offset;
  };
  // The shield is fully back by tick 115, holds through 124 and is fully out at 130. It covers 0.7
  // between the last two rows in one call, so the offset is worked out from the clock and not
  // built up step by step.
  const Case cases[] = {
      {100, SimScalar::Zero}, {115, kPulledBack}, {120, kPulledBack},
      {124, kPulledBack},     {130, kThrust},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tick);
    StepAt(c.Tick);
    EXPECT_EQ(Shielder().ShieldOffset, c.Offset);
  }
  // Going back in time works for the same reason; 127 falls inside the thrust, between the two
  // extremes.
  StepAt(127);
  EXPECT_GT(Shielder().ShieldOffset, kPulledBack);
  EXPECT_LT(Shielder().ShieldOffset, kThrust);
}

TEST_F(ShieldMotionTest, ShieldDriftsBackToRestAndStaysThere) {
  StepAt(101);
  EXPECT_EQ(Shielder().ShieldOffset, SimScalar::Zero);
  Shielder().ShieldOffset = kThrust;
  StepAt(102);
  EXPECT_EQ(Shielder().ShieldOffset, kThrust - kDrift);
  Shielder().ShieldOffset = kPulledBack;
  StepAt(103);
  EXPECT_EQ(Shielder().ShieldOffset, kPulledBack + kDrift);
  Shielder().ShieldOffset = SimScalar::FromRaw(5);
  // 5 raw is far less than one drift step, so the shield lands on zero and does not swing past it.
  StepAt(104);
  EXPECT_EQ(Shielder().ShieldOffset, SimScalar::Zero);
}

TEST_F(ShieldMotionTest, FrozenOrDeadShieldDoesNotMove) {
  Shielder().ShieldOffset = kThrust;
  Shielder().FreezeEndTick = 106;
  StepAt(105);
  EXPECT_EQ(Shielder().ShieldOffset, kThrust);
  Shielder().Health = SimScalar::Zero;
  // The freeze ended at 106, so at 107 it is death alone that keeps the shield still.
  StepAt(107);
  EXPECT_EQ(Shielder().ShieldOffset, kThrust);
}

TEST_F(ShieldMotionTest, CentreFollowsTheFacing) {
  Shielder().ShieldOffset = kThrust;
  // The facing is deliberately not of unit length: the centre comes out 0.4 ahead and not 0.8, so
  // only its direction counts.
  Shielder().Facing = At(0, 2);
  EXPECT_EQ(sim::ShieldGeometry::Centre(Shielder()), Vec2(SimScalar::Zero, kThrust));
}

TEST_F(ShieldMotionTest, ThrustShieldBlocksAProjectileFromTheFrontNotFromBehind) {
  const Vec2 down(SimScalar::Zero, SimScalar(-1));
  const Vec2 up(SimScalar::Zero, SimScalar(1));
  SimScalar rest{};
  Vec2 normal{};
  ASSERT_TRUE(sim::HitSystem::ShieldContact(Shielder(), At(0, 5), down, SimScalar(10),
                                            SimScalar::Decimal("0.25"), rest, normal));

  Shielder().Ai = sim::AiState{sim::StateId(AiAttack::Swing, AiStage::WindUp), 100, 130};
  StepAt(130);
  ASSERT_EQ(Shielder().ShieldOffset, kThrust);
  SimScalar thrust{};
  EXPECT_TRUE(sim::HitSystem::ShieldContact(Shielder(), At(0, 5), down, SimScalar(10),
                                            SimScalar::Decimal("0.25"), thrust, normal));
  // The thrust carries the shield towards the projectile, so contact comes after a shorter flight
  // than at rest.
  EXPECT_LT(thrust, rest);
  EXPECT_EQ(normal, up);
  SimScalar behind{};
  EXPECT_FALSE(sim::HitSystem::ShieldContact(Shielder(), At(0, -5), up, SimScalar(10),
                                             SimScalar::Decimal("0.25"), behind, normal));
}

}  // namespace
