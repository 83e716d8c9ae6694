/*
 * Checks how a boss body chooses a goal and walks to it. The helpers that pick goals and players
 * are called directly on a small ElementFight world, while WalkCone moves the body and keeps its
 * timers in BossState. Those timers are measured against World().Tick, which starts at 100 and
 * advances here only when a test raises it.
 */
#include "sim/bosses/common/BossMovement.h"

#include <gtest/gtest.h>

#include <memory>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/ElementFight.h"

namespace {

using sim::EnemyKind;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
using sim_testing::ElementFight;
namespace BM = sim::BossMovement;

TEST(BossMovement, ClampToReachPullsFarGoalsOntoTheReachCircle) {
  ElementFight f;
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss, At(2, 0));
  // The body's radius and the margin come off the arena radius, so the limit applies to the body's
  // centre.
  const SimScalar reach =
      sim::Tuning::BossArenaRadius - f.Body().Radius - sim::Tuning::BossWallMargin;
  // The circle is centred on the seat, not the world origin, hence 2 + reach. The point (5, 4) is
  // exactly 5 from the seat and is returned unchanged.
  EXPECT_EQ(BM::ClampToReach(s, f.Body(), At(40, 0)), Vec2(SimScalar(2) + reach, SimScalar(0)));
  EXPECT_EQ(BM::ClampToReach(s, f.Body(), At(5, 4)), At(5, 4));
}

TEST(BossMovement, DrawExceptLeavesOutTheExcludedPlayerWhenOthersLive) {
  ElementFight f({At(1, 0), At(2, 0), At(3, 0)});
  sim::SimWorld& w = f.World();
  // The draw is random, so it is repeated to give the excluded id a fair chance to show up. An id
  // of 0 would mean that nobody was chosen.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const int drawn = BM::DrawExcept(w, 2);
    EXPECT_NE(drawn, 2);
    EXPECT_NE(drawn, 0);
  }
  f.Player(0).Health = SimScalar::Zero;
  f.Player(2).Health = SimScalar::Zero;
  EXPECT_EQ(BM::DrawExcept(w, 2), 2);  // the only one alive
  f.Player(1).Health = SimScalar::Zero;
  // An unneeded draw would advance the generator and shift later random results in the simulation.
  const std::uint32_t before = w.Random.State();
  EXPECT_EQ(BM::DrawExcept(w, 0), 0);
  EXPECT_EQ(w.Random.State(), before);  // nobody to choose: no draw
}

// The first two players are both 3 away, so list order decides.
TEST(BossMovement, NearestPrefersTheEarlierPlayerOnATie) {
  ElementFight f({At(0, 3), At(3, 0), At(0, 5)});
  EXPECT_EQ(BM::Nearest(f.World(), Vec2::Zero)->Id, f.Player(0).Id);
}

TEST(BossMovement, StalkStopsShortOfTheHuntedPlayer) {
  ElementFight f({At(10, 0)});
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  s.FocusId = f.Player(0).Id;
  // The goal lies on the line to the player, short of it by the body's radius plus one, so the
  // body does not walk into its prey.
  const SimScalar r = f.Body().Radius + SimScalar(1);
  EXPECT_EQ(BM::Stalk(f.World(), s, f.Body(), false), Vec2(SimScalar(10) - r, SimScalar(0)));
  f.Player(0).Position = At(2, 0);
  EXPECT_EQ(BM::Stalk(f.World(), s, f.Body(), false), Vec2::Zero);  // already within reach
  f.Player(0).Health = SimScalar::Zero;
  EXPECT_EQ(BM::Stalk(f.World(), s, f.Body(), false), Vec2::Zero);
}

TEST(BossMovement, PendingStompPointTakesTheLatestFutureArea) {
  ElementFight f;
  sim::SimWorld& w = f.World();
  const auto add = [&](sim::HazardKind kind, Vec2 at, int live) {
    auto h = std::make_shared<sim::HazardState>();
    h->Kind = kind;
    h->Position = at;
    h->LiveTick = live;
    w.Hazards.push_back(h);
  };
  // Starts away from zero to show that a failed search also resets the output point.
  Vec2 point = At(9, 9);
  EXPECT_FALSE(BM::PendingStompPoint(w, 100, point));
  EXPECT_EQ(point, Vec2::Zero);
  add(sim::HazardKind::StompArea, At(1, 0), 100);  // live now: not pending
  add(sim::HazardKind::StompArea, At(2, 0), 120);
  add(sim::HazardKind::StompArea, At(3, 0), 130);
  add(sim::HazardKind::StompArea, At(4, 0), 130);  // a tie keeps the first
  // This has the latest LiveTick of all, but its kind is not StompArea, so the answer stays with
  // the areas due at 130.
  add(sim::HazardKind::HammerCircle, At(5, 0), 200);
  EXPECT_TRUE(BM::PendingStompPoint(w, 100, point));
  EXPECT_EQ(point, At(3, 0));
}

TEST(BossMovement, ReachingTheGoalInOneStepOpensNoStuckWindow) {
  ElementFight f;
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  // One tick at speed 8 covers about 8/30, or 0.27, which is more than 0.125. The body must land
  // on the goal and not overshoot it.
  const Vec2 goal(SimScalar::Decimal("0.125"), SimScalar(0));
  EXPECT_FALSE(BM::WalkCone(f.World(), s, f.Body(), goal, SimScalar(8), true));
  EXPECT_EQ(f.Body().Position, goal);
  EXPECT_EQ(s.StuckSinceTick, 0);
  EXPECT_EQ(s.Goal, goal);
}

// The goal is straight behind a forge that faces south, so it cannot head there directly. It moves
// along the edge 45 degrees from its facing, about 0.1 in one tick at speed 3. The step is
// measured from the facing before this tick's turn of 3 degrees.
TEST(BossMovement, ForgeWalksAlongItsConeEdgeTowardAGoalBehindIt) {
  ElementFight f;
  sim::BossState& s = f.Spawn(EnemyKind::ForgeBoss);
  EXPECT_FALSE(BM::WalkCone(f.World(), s, f.Body(), At(0, 10), SimScalar(3), true));
  const Vec2 edge = BM::Rotate(Vec2(SimScalar(0), SimScalar(-1)), SimScalar(45)).Normalized();
  const Vec2 expected = edge * (SimScalar(3) * sim::Tuning::TickSeconds);
  // About 0.000015 of a unit, which leaves room for rounding only.
  const SimScalar tiny = SimScalar::FromRaw(1 << 16);
  EXPECT_LT((f.Body().Position - expected).Length(), tiny);
  // Facing turns by 90 degrees per second, counter-clockwise toward the goal.
  const Vec2 turned =
      BM::Rotate(Vec2(SimScalar(0), SimScalar(-1)), SimScalar(90) * sim::Tuning::TickSeconds)
          .Normalized();
  EXPECT_EQ(s.Facing, turned);
}

// A player pressed against the body's front: every step is held back.
void PressAgainst(ElementFight& f, sim::BossState& s, int ticks, bool& lastBlocked) {
  for (int i = 0; i < ticks; ++i) {
    // Puts the body back each tick so that a small slide cannot break the contact and reset the
    // blocked timer.
    f.Body().Position = Vec2::Zero;
    lastBlocked = BM::WalkCone(f.World(), s, f.Body(), At(10, 0), SimScalar(8), true);
    // The tick rises after the walk, so the first blocked call sees tick 100 and the 25th sees
    // 124.
    ++f.World().Tick;
  }
}

TEST(BossMovement, BlockedHoundSidestepsButTheForgeKeepsPressing) {
  for (const EnemyKind kind : {EnemyKind::LibraryBoss, EnemyKind::ForgeBoss}) {
    SCOPED_TRACE(static_cast<int>(kind));
    ElementFight f({At(0, 0)});
    sim::BossState& s = f.Spawn(kind);
    s.Facing = At(1, 0);
    // Centres exactly one body radius plus one player radius apart: the two touch without
    // overlapping. The player is placed only now because the body's radius is known after Spawn.
    f.Player(0).Position = Vec2(f.Body().Radius + sim::Tuning::PlayerRadius, SimScalar(0));
    bool blocked = false;
    PressAgainst(f, s, 24, blocked);
    EXPECT_TRUE(blocked);
    EXPECT_EQ(s.SidestepEndTick, 0);
    PressAgainst(f, s, 1, blocked);  // the 25th blocked tick
    if (kind == EnemyKind::LibraryBoss) {
      // The sidestep starts at tick 124, 24 ticks after the first blocked one, and lasts 30.
      // Starting it clears the blocked timer.
      EXPECT_EQ(s.SidestepEndTick, 124 + 30);
      EXPECT_EQ(s.BlockedSinceTick, 0);
      // Off to a side chosen by the generator, one second's walk away.
      const Vec2 side = s.Goal - f.Body().Position;
      // The goal was along +x, so a purely sideways step has no x part. Its length is 8, one
      // second at speed 8.
      EXPECT_EQ(side.X, SimScalar(0));
      EXPECT_EQ(side.Y < SimScalar::Zero ? -side.Y : side.Y, SimScalar(8));
    } else {
      EXPECT_EQ(s.SidestepEndTick, 0);
      EXPECT_EQ(s.BlockedSinceTick, 100);
    }
  }
}

}  // namespace
