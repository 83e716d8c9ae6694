/*
 * Follows the trail of player positions that the lich records, from sampling to damage. Record
 * samples positions into s.Lich as the ticks pass, Freeze turns the samples into fixed paths,
 * Start enters the attack state, and Cross lets a wave sweep a segment, queueing hits and laying
 * frost. The tests call these steps by hand, advancing w.Tick themselves where sampling matters.
 * Whole-metre inputs let most points be compared exactly.
 */
#include "sim/bosses/lich/LichTrace.h"

#include <gtest/gtest.h>

#include "sim/core/SimEvent.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/PendingHit.h"
#include "tests/sim/bosses/common/ElementFight.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
using sim_testing::ElementFight;
namespace LichTrace = sim::LichTrace;

Vec2 V(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

TEST(LichTrace, RecordSamplesEveryThirdTickAndKeepsTheLastTwenty) {
  ElementFight f({V(0, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, 10));
  // Tick 99 is a multiple of three, so the first call already samples. The 75 calls end on tick
  // 173 and take 25 samples; the five oldest are dropped. Since x equals the tick, each point
  // shows when it was taken.
  w.Tick = 99;
  for (int k = 0; k < 75; ++k, ++w.Tick) {
    f.Player(0).Position = V(w.Tick, 0);
    LichTrace::Record(w, s);
  }
  const sim::TraceHistory* h = LichTrace::HistoryOf(s.Lich, f.Player(0).Id);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Count, 20);
  // The point passed in is appended after the stored samples, which gives 20 + 1 points ordered
  // from oldest to newest.
  const std::vector<Vec2> path = LichTrace::PathOf(s.Lich, f.Player(0).Id, V(500, 0));
  ASSERT_EQ(path.size(), 21u);
  EXPECT_EQ(path.front(), V(114, 0));  // the 20th newest of the samples 99, 102, ..., 171
  EXPECT_EQ(path[19], V(171, 0));
  EXPECT_EQ(path.back(), V(500, 0));

  // Tick 300 is a sampling tick too, yet a dead player's history is emptied instead of extended.
  // The entry itself has to remain, because the lookup is dereferenced directly.
  f.Player(0).Health = SimScalar::Zero;
  w.Tick = 300;
  LichTrace::Record(w, s);
  EXPECT_EQ(LichTrace::HistoryOf(s.Lich, f.Player(0).Id)->Count, 0);
}

TEST(LichTrace, AStillPlayerGetsOnePointAndTheLegAlongItsFacing) {
  struct Case {
    Vec2 Facing;
    Vec2 End;
  };
  // The facing is normalised before the 40 m leg is laid: (2, 0) leads from (3, 5) to (43, 5), not
  // 80 m away. A zero facing falls back to north and ends at (3, 45).
  for (const Case c : {Case{V(2, 0), V(43, 5)}, Case{V(0, 0), V(3, 45)}}) {
    SCOPED_TRACE(c.End.X.Raw);
    ElementFight f({V(3, 5)});
    sim::SimWorld& w = f.World();
    sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, -10));
    f.Player(0).Facing = c.Facing;
    // Sixty consecutive ticks hold twenty samples of the same position, which collapse into one
    // point.
    for (int k = 0; k < 60; ++k, ++w.Tick) LichTrace::Record(w, s);
    LichTrace::Freeze(w, s);
    ASSERT_EQ(s.Lich.Paths.size(), 1u);
    const sim::TracePath& path = s.Lich.Paths[0];
    ASSERT_EQ(path.Points.size(), 2u);
    EXPECT_EQ(path.Points[0], V(3, 5));
    EXPECT_EQ(path.Points[1], c.End);
    EXPECT_EQ(LichTrace::PathLength(path), SimScalar(40));
    // PointAt measures metres along the path, so 10 of 40 is a quarter of the leg. A distance
    // beyond the end, such as 99, is held at the last point.
    EXPECT_EQ(LichTrace::PointAt(path, SimScalar(10)), V(3, 5) + (c.End - V(3, 5)) / 4);
    EXPECT_EQ(LichTrace::PointAt(path, SimScalar(99)), c.End);
  }
}

TEST(LichTrace, HeadingTakesTheLastRealStep) {
  // The last two points coincide, so that step has no direction and the one before it, (0, 3), is
  // used and normalised.
  const std::vector<Vec2> points{V(0, 0), V(0, 3), V(0, 3)};
  EXPECT_EQ(LichTrace::HeadingOf(points, V(1, 0)), V(0, 1));
  EXPECT_EQ(LichTrace::HeadingOf({V(4, 4)}, V(-3, 0)), V(-1, 0));
  // A fallback only four raw units long is too short to give a direction, so the result is north.
  EXPECT_EQ(LichTrace::HeadingOf({V(4, 4)}, Vec2(SimScalar::FromRaw(4), SimScalar::Zero)), V(0, 1));
}

TEST(LichTrace, APlayerCrossedByTwoWavesIsHitOnce) {
  ElementFight f({V(0, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, 10));
  sim::TracePath a;
  a.SourceId = 50;
  a.Points = {V(-3, 0), V(3, 0)};
  // Both waves cover the same segment but carry different source ids. The second adds its own
  // frost and declaration, while RingHit already holds the player and stops a second hit.
  sim::TracePath b = a;
  b.SourceId = 51;
  LichTrace::Cross(w, s, f.Body(), a, V(-3, 0), V(3, 0), SimScalar(30), SimScalar::Zero);
  LichTrace::Cross(w, s, f.Body(), b, V(-3, 0), V(3, 0), SimScalar(30), SimScalar::Zero);
  EXPECT_EQ(w.PendingHits.size(), 1u);
  EXPECT_EQ(s.RingHit, std::vector<int>{f.Player(0).Id});
  EXPECT_EQ(s.Lich.Frost.size(), 2u);
  EXPECT_EQ(w.EnemyAttackDecls.size(), 2u);
}

TEST(LichTrace, WithNobodyAliveTheTraceLastsOneTick) {
  ElementFight f({V(0, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, 10));
  // Without a living player there is no path to freeze. Start must still enter the active state
  // and announce it, with an end one tick ahead so that the fight can move on.
  f.Player(0).Health = SimScalar::Zero;
  LichTrace::Freeze(w, s);
  EXPECT_TRUE(s.Lich.Paths.empty());
  LichTrace::Start(w, s, f.Body());
  EXPECT_EQ(s.Ai.State, StateId(sim::AiAttack::RimeTrace, sim::AiStage::Active));
  EXPECT_EQ(s.Ai.StateEndTick, w.Tick + 1);
  const auto moments = sim_testing::EventsOf(w, sim::SimEventType::LichMoment);
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_EQ(moments[0].Other, static_cast<int>(sim::LichMoment::TraceStarted));
}

}  // namespace
