/*
 * Tests two spinning attacks: a spiral that fires lines of shots while the lich turns, and a
 * tornado that chases, pulls and strikes players. Each has a start call that resets its state on
 * the lich record and a step call that compares the world tick with stored ticks, so the tests set
 * the clock themselves. Spiral shots become hostiles in the world, while tornado pulses are
 * declared as enemy attacks. The last tests cover the steering that takes the tornado around
 * walls.
 */
#include "sim/bosses/lich/LichSpinMoves.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/BossFightFixture.h"

namespace {

using sim::SimScalar;
using sim::Vec2;
using sim_testing::V;
namespace Spin = sim::LichSpinMoves;

// Compares each component in raw units, because rotated vectors come from rounded fixed-point
// trigonometry and will not match exactly.
void ExpectNear(Vec2 actual, Vec2 expected, std::int64_t tolerance = 429497) {
  EXPECT_LE(std::llabs(actual.X.Raw - expected.X.Raw), tolerance)
      << actual.X.Raw << " vs " << expected.X.Raw;
  EXPECT_LE(std::llabs(actual.Y.Raw - expected.Y.Raw), tolerance)
      << actual.Y.Raw << " vs " << expected.Y.Raw;
}

// Counts the attack declarations made under one source key. The tornado uses the boss body's id as
// its key, so this gives the number of pulses.
int Declared(const sim::SimWorld& w, int key) {
  int n = 0;
  for (const sim::EnemyAttackDecl& d : w.EnemyAttackDecls)
    if (d.SourceKey == key) ++n;
  return n;
}

TEST(LichSpinMoves, SpiralLeavesFortyFiveLinesOverSixtyTicks) {
  for (int tier = 1; tier <= 3; ++tier) EXPECT_EQ(Spin::SpiralLines(tier), 45);
  struct Case {
    int K, Offset;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {44, 58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.K);
    EXPECT_EQ(Spin::SpiralLineTick(100, 1, c.K), 100 + c.Offset);
  }
  EXPECT_EQ(Spin::SpiralLineTick(100, 0, 5), 100);  // no lines below tier 1
}

TEST(LichSpinMoves, StepSpiralFiresEachLineOnItsTick) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(10, 0)});
  sim::SimWorld& w = fight.World();
  sim::BossState& s = fight.State();
  Spin::StartSpiral(w, s);
  s.Ai.State = sim::StateId(sim::AiAttack::RimeSpiral, sim::AiStage::Active);
  s.Ai.StateStartTick = 20;
  s.Ai.StateEndTick = 80;
  // Hostiles are counted from here so that any already in the world do not distort the result; the
  // same index later finds the first line fired.
  const std::size_t before = w.Hostiles.size();
  for (int t = 20; t <= 23; ++t) {
    w.Tick = t;
    Spin::StepSpiral(w, s, fight.Body());
  }
  EXPECT_EQ(w.Hostiles.size() - before, 3u);  // offsets 0, 1, 2; the fourth leaves at 4
  for (int t = 24; t < 80; ++t) {
    w.Tick = t;
    Spin::StepSpiral(w, s, fight.Body());
  }
  EXPECT_EQ(s.Lich.LinesFired, 45);
  // The end tick itself fires nothing more: it leaves the active stage and turns the lich back to
  // the direction it faced when the spin began.
  w.Tick = 80;
  Spin::StepSpiral(w, s, fight.Body());
  EXPECT_EQ(s.Facing, s.Lich.SpinStart);
  EXPECT_NE(s.Ai.State, sim::StateId(sim::AiAttack::RimeSpiral, sim::AiStage::Active));
  const sim::HostileState& line = *w.Hostiles[before];
  EXPECT_EQ(line.Speed, SimScalar(20));
  EXPECT_EQ(line.Radius, SimScalar::Decimal("0.5"));
  // The range is the arena's diameter, so a line fired from one edge can still cross to the other.
  EXPECT_EQ(line.Range, SimScalar(2) * sim::Tuning::BossArenaRadius);
  EXPECT_EQ(line.BossShot, sim::BossShot::SpiralLine);
  EXPECT_EQ(line.OwnerId, fight.Body().Id);
  const auto moments = sim_testing::EventsOf(w, sim::SimEventType::LichMoment);
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_EQ(moments[0].Other, static_cast<int>(sim::LichMoment::SpiralStarted));
}

TEST(LichSpinMoves, ClockwiseSpiralTurnsTheOtherWay) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {});
  sim::SimWorld& w = fight.World();
  sim::BossState& s = fight.State();
  s.Lich.SpinStart = V(1, 0);
  s.Lich.SpinSign = -1;
  Spin::FireLine(w, s, fight.Body(), 22);
  // 352 degrees clockwise is 8 degrees counter-clockwise short of a turn.
  ExpectNear(s.Facing, sim::BossGeometry::Rotate(V(1, 0), SimScalar(8)));
  // The shot must fly where the lich now faces, so its direction is held to a much tighter
  // tolerance than the rotation.
  ExpectNear(w.Hostiles.back()->Direction, s.Facing, 4096);
}

// Owns a fight whose tornado is already running once construction ends. Step does not advance the
// clock, so a test that wants time to pass must set the world tick itself.
struct TornadoFight {
  sim_testing::BossFight Fight;
  explicit TornadoFight(std::vector<Vec2> players)
      : Fight(sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, std::move(players))) {
    Spin::StartTornado(Fight.World(), Fight.State(), Fight.Body());
  }
  void Step() { Spin::StepTornado(Fight.World(), Fight.State(), Fight.Body()); }
};

TEST(LichSpinMoves, TornadoPulsesSixteenTimesAndEndsOnItsLastPulse) {
  TornadoFight t({V(60, 0)});
  sim::SimWorld& w = t.Fight.World();
  const int start = w.Tick;
  // Both ends are included: pulses fall on offsets 0, 10, 20 and so on up to 150, which makes
  // sixteen. The tornado must end on that last step, not one tick later.
  for (int i = 0; i <= 150; ++i) {
    w.Tick = start + i;
    t.Step();
  }
  EXPECT_EQ(Declared(w, t.Fight.Body().Id), 16);
  EXPECT_FALSE(t.Fight.State().Lich.TornadoAlive());
  const auto moments = sim_testing::EventsOf(w, sim::SimEventType::LichMoment);
  ASSERT_EQ(moments.size(), 2u);
  EXPECT_EQ(moments[0].Other, static_cast<int>(sim::LichMoment::TornadoSpawned));
  EXPECT_EQ(moments[1].Other, static_cast<int>(sim::LichMoment::TornadoEnded));
  EXPECT_FALSE(t.Fight.State().Lich.Frost.empty());  // it chased and trailed frost
}

TEST(LichSpinMoves, TornadoWithNobodyAliveStandsStillAndKeepsPulsing) {
  TornadoFight t({V(3, 0)});
  t.Fight.Player(0).Health = SimScalar::Zero;
  sim::SimWorld& w = t.Fight.World();
  // Ticks 0 to 20 contain the pulses at 0, 10 and 20, hence three declarations. The dead player
  // gives no target to chase and is not hit, and without movement no frost is laid.
  for (int i = 0; i < 21; ++i) {
    w.Tick = i;
    t.Step();
  }
  EXPECT_EQ(t.Fight.State().Lich.TornadoAt, V(0, 0));
  EXPECT_TRUE(t.Fight.State().Lich.Frost.empty());
  EXPECT_EQ(Declared(w, t.Fight.Body().Id), 3);
  EXPECT_EQ(t.Fight.HitsOn(t.Fight.Player(0).Id), 0);
}

TEST(LichSpinMoves, TornadoPullsWithinReachAndStrikesTheCore) {
  // The first player sits in the core and draws the tornado 4/30 m toward
  // itself, away from the second.
  struct Case {
    // The chase step moves the tornado about 0.13 away from the second player. At 5.25 the gap
    // becomes 5.38 and the pull still works; at 5.5 it becomes 5.63, beyond reach. At 4 the player
    // is well within reach, so the dash alone prevents the pull.
    SimScalar Y;
    bool Dashing;
    bool Pulled;
  } cases[] = {
      {SimScalar::Decimal("5.25"), false, true},
      {SimScalar::Decimal("5.5"), false, false},  // 5.63 after the chase step
      {SimScalar(4), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Y.Raw);
    TornadoFight t({V(0, -1), Vec2(SimScalar::Zero, c.Y)});
    // A dash that ends a few ticks ahead means the player is still dashing when the step runs.
    if (c.Dashing) t.Fight.Player(1).DashEndTick = t.Fight.World().Tick + 5;
    t.Step();
    EXPECT_EQ(t.Fight.HitsOn(t.Fight.Player(0).Id), 1);
    EXPECT_EQ(t.Fight.HitsOn(t.Fight.Player(1).Id), 0);
    EXPECT_EQ(t.Fight.Player(0).Position, V(0, -1));  // the core is not pulled
    EXPECT_EQ(t.Fight.Player(1).Position.Y < c.Y, c.Pulled);
  }
}

TEST(LichSpinMoves, TornadoStrikesOnlyOnPulseTicks) {
  TornadoFight t({V(0, 1)});
  sim::SimWorld& w = t.Fight.World();
  t.Step();
  EXPECT_EQ(t.Fight.HitsOn(t.Fight.Player(0).Id), 1);
  // The first step pulses at once and books the next pulse ten ticks later, so the step on the
  // following tick must not add a hit.
  EXPECT_EQ(t.Fight.State().Lich.TornadoNextHitTick, w.Tick + 10);
  w.Tick += 1;
  t.Step();
  EXPECT_EQ(t.Fight.HitsOn(t.Fight.Player(0).Id), 1);
}

TEST(LichSpinMoves, SteerStepTurnsAroundAWallAndKeepsItsSide) {
  // The wall covers x from 2 to 3 and y from -3 to 3, across the straight way from the origin to
  // (10, 0). The tornado has to choose a side.
  auto room = sim_testing::RoomWith({sim::Box(V(2, -3), V(3, 3))});
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {}, V(-20, 0), room);
  sim::LichState& lich = fight.State().Lich;
  const SimScalar step = sim::Tuning::LichTornadoSpeed * sim::Tuning::TickSeconds;
  const Vec2 p = Spin::SteerStep(fight.World(), lich, V(0, 0), V(10, 0), step);
  ASSERT_NE(lich.TornadoSide, 0);
  EXPECT_GE(Vec2::Distance(V(0, 0), p), step * Spin::SteerClear);
  // The sign of the stored side matches the way it turned: positive goes up, negative goes down.
  EXPECT_EQ(p.Y > SimScalar::Zero, lich.TornadoSide > 0);
  const int side = lich.TornadoSide;
  // The second call starts from the new position with the side already set. Keeping it stops the
  // tornado from swinging back and forth before the wall.
  const Vec2 q = Spin::SteerStep(fight.World(), lich, p, V(10, 0), step);
  EXPECT_EQ(lich.TornadoSide, side);
  EXPECT_EQ(q.Y > p.Y, side > 0);
}

TEST(LichSpinMoves, SteerStepWithNothingClearStillMovesAsFarAsItCan) {
  // Four boxes close in the origin, leaving a free square from -2 to 2 on both axes, so no heading
  // leads out.
  auto room = sim_testing::RoomWith({sim::Box(V(2, -3), V(3, 3)), sim::Box(V(-3, 2), V(3, 3)),
                                     sim::Box(V(-3, -3), V(3, -2)), sim::Box(V(-3, -3), V(-2, 3))});
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {}, V(-20, 0), room);
  sim::LichState& lich = fight.State().Lich;
  lich.TornadoSide = -1;
  const Vec2 p = Spin::SteerStep(fight.World(), lich, V(0, 0), V(10, 0),
                                 sim::Tuning::LichTornadoSpeed * sim::Tuning::TickSeconds);
  EXPECT_EQ(lich.TornadoSide, -1);
  // A full step is 4/30, about 0.133, so a limit of 0.125 shows that the walls cut the move short.
  // The side chosen earlier is kept even though it does not help.
  EXPECT_LT(Vec2::Distance(V(0, 0), p), SimScalar::Decimal("0.125"));
}

}  // namespace
