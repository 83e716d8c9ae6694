#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "tests/sim/core/space/Anvil.h"
#include "tests/sim/core/space/TextRoom.h"

namespace sim {
namespace {

using nav_testing::Anvil;
using nav_testing::TextRoom;

SimScalar D(int whole) { return SimScalar(whole); }
constexpr SimScalar kRadius = SimScalar::Decimal("0.375");

const std::vector<std::string> kOpenRoom = {
    "##########", "#........#", "#........#", "#........#", "#........#", "##########",
};

TEST(EnemyNavigationRefreshTest, TheRevisionMovesOnlyOnARealChange) {
  EnemyNavigation nav;
  const auto room = TextRoom(kOpenRoom);
  auto anvil = Anvil(Vec2(D(3), D(3)));
  auto runner = std::make_shared<EnemyState>();
  runner->Kind = EnemyKind::Runner;
  runner->Position = Vec2(D(5), D(3));
  runner->Radius = 1;
  runner->Health = 1;
  std::vector<std::shared_ptr<EnemyState>> enemies = {runner, anvil};
  nav.Refresh(room, enemies, {});
  const int start = nav.RevisionNumber();
  nav.Refresh(room, enemies, {});
  EXPECT_EQ(nav.RevisionNumber(), start);
  // Only obstacle kinds count: a moving runner changes nothing.
  runner->Position = Vec2(D(6), D(3));
  nav.Refresh(room, enemies, {});
  EXPECT_EQ(nav.RevisionNumber(), start);

  struct Step {
    const char* name;
    void (*change)(EnemyState&);
  };
  const Step steps[] = {
      {"moves", [](EnemyState& e) { e.Position = Vec2(D(4), D(3)); }},
      {"changes radius", [](EnemyState& e) { e.Radius = 2; }},
      {"dies", [](EnemyState& e) { e.Health = 0; }},
  };
  int expected = start;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(*anvil);
    nav.Refresh(room, enemies, {});
    EXPECT_EQ(nav.RevisionNumber(), ++expected);
    nav.Refresh(room, enemies, {});
    EXPECT_EQ(nav.RevisionNumber(), expected);
  }
  // A solid box appearing and a new room object both count.
  const std::vector<Obb> solids = {Obb(Vec2(D(6), D(3)), Vec2(D(1), D(0)), D(1), D(1))};
  nav.Refresh(room, enemies, solids);
  EXPECT_EQ(nav.RevisionNumber(), ++expected);
  nav.Refresh(TextRoom(kOpenRoom), enemies, solids);
  EXPECT_EQ(nav.RevisionNumber(), ++expected);
}

TEST(EnemyNavigationRefreshTest, GridsRebuildAfterAnObstacleChange) {
  EnemyNavigation nav;
  const auto room = TextRoom(kOpenRoom);
  std::vector<std::shared_ptr<EnemyState>> enemies;
  nav.Refresh(room, enemies, {});
  const Vec2 spot(D(5), D(3));
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  ASSERT_FALSE(grid.Blocked(grid.CellOf(spot)));
  // The link from the spot's west neighbour into it was tested clear.
  const std::int32_t west = grid.CellOf(spot - Vec2(SimScalar::Decimal("0.5"), D(0)));
  EXPECT_TRUE(grid.Link(west, 0, grid.CellOf(spot)));
  enemies.push_back(Anvil(spot + Vec2(D(1), D(0))));
  nav.Refresh(room, enemies, {});
  EnemyNavigation::Grid& again = nav.For(kRadius);
  EXPECT_EQ(&again, &grid);
  EXPECT_EQ(again.Revision, nav.RevisionNumber());
  EXPECT_TRUE(again.Blocked(again.CellOf(spot)));
  // Link answers never survive a rebuild.
  EXPECT_FALSE(again.Link(west, 0, again.CellOf(spot)));
}

// Solids that come, go and move between uses of the same grids: the rows
// they reach are redone, the rest kept with the links tested on them; every
// answer must still be a fresh navigation's. Between the steps the room is
// swapped for another of its size and back.
TEST(EnemyNavigationRefreshTest, GridsKeptAcrossMovingSolidsAnswerAsFreshOnes) {
  const std::vector<std::string> wide = {
      "##############################", "#............................#",
      "#.......#.........#..........#", "#.......#.........#..........#",
      "#.......#####.....#...####...#", "#.................#......#...#",
      "#.....######......#......#...#", "#............................#",
      "#............................#", "#.........#######............#",
      "#............................#", "##############################",
  };
  // Tall enough that a solid's rows are a small part of the grid.
  std::vector<std::string> tall(wide.begin(), wide.end() - 1);
  for (int row = 0; row < 18; ++row)
    tall.push_back(row % 6 == 3 ? "#...####.........#####.......#"
                                : "#............................#");
  tall.push_back(wide.back());
  std::vector<std::string> other = tall;
  other[7] = "#....###.........###.........#";
  const SimScalar half = SimScalar::Decimal("0.5");
  const Vec2 turned = Vec2(D(3), D(4)).Normalized();
  const auto barrel = [&](SimScalar x, SimScalar y) {
    return Obb(Vec2(x, y), Vec2(D(1), D(0)), half, half);
  };
  const std::shared_ptr<const RoomShape> tallRoom = TextRoom(tall);
  const std::shared_ptr<const RoomShape> otherRoom = TextRoom(other);
  struct State {
    const RoomShape* Room;
    std::vector<Vec2> Anvils;
    std::vector<Obb> Solids;
  };
  const std::vector<State> states = {
      {tallRoom.get(), {}, {}},
      {tallRoom.get(), {Vec2(D(4), D(8))}, {barrel(D(14), D(2)), barrel(D(22), D(8))}},
      // The body moves a little, the first barrel breaks (the second moves
      // up the list), a turned solid rises.
      {tallRoom.get(),
       {Vec2(D(4) + SimScalar::Decimal("0.25"), D(8))},
       {barrel(D(22), D(8)), Obb(Vec2(D(12), D(10)), turned, D(1), half)}},
      {tallRoom.get(), {}, {barrel(D(22), D(8)), Obb(Vec2(D(12), D(10)), turned, D(1), half)}},
      {otherRoom.get(), {}, {barrel(D(22), D(8))}},
      {otherRoom.get(), {Vec2(D(26), D(2)), Vec2(D(3), D(3))}, {barrel(D(22), D(9))}},
      {tallRoom.get(), {Vec2(D(26), D(2))}, {barrel(D(22), D(9)), barrel(D(5), D(20))}},
      {tallRoom.get(), {Vec2(D(26), D(3))}, {}},
      // Two bodies on the same rows far apart, then both moving: the cells
      // between them are left as they were.
      {tallRoom.get(), {Vec2(D(26), D(3)), Vec2(D(3), D(3))}, {barrel(D(14), D(3))}},
      {tallRoom.get(), {Vec2(D(26), D(4)), Vec2(D(3), D(4))}, {barrel(D(14), D(3))}},
      // Barrels breaking from the middle of the list, one rising before
      // them all while the last moves, then two in a row breaking: those
      // shifted along the list stay where they were.
      {tallRoom.get(),
       {},
       {barrel(D(14), D(3)), barrel(D(5), D(14)), barrel(D(20), D(14)), barrel(D(10), D(20))}},
      {tallRoom.get(), {}, {barrel(D(14), D(3)), barrel(D(20), D(14)), barrel(D(10), D(20))}},
      {tallRoom.get(),
       {},
       {barrel(D(24), D(10)), barrel(D(14), D(3)), barrel(D(20), D(14)), barrel(D(10), D(21))}},
      {tallRoom.get(), {}, {barrel(D(24), D(10)), barrel(D(10), D(21))}},
      {tallRoom.get(), {}, {barrel(D(10), D(21)), barrel(D(24), D(10))}},
  };
  struct Key {
    SimScalar range;
    bool sight;
  };
  const Key keys[] = {{SimScalar::Zero, false}, {D(3), true}};
  const Vec2 offset(SimScalar::Decimal("0.125"), SimScalar::Decimal("0.0625"));
  EnemyNavigation kept;
  for (std::size_t at = 0; at < states.size(); ++at) {
    SCOPED_TRACE("state " + std::to_string(at));
    const State& state = states[at];
    std::vector<std::shared_ptr<EnemyState>> enemies;
    for (const Vec2 p : state.Anvils) enemies.push_back(Anvil(p));
    const std::shared_ptr<const RoomShape>& room =
        state.Room == tallRoom.get() ? tallRoom : otherRoom;
    kept.Refresh(room, enemies, state.Solids);
    EnemyNavigation fresh;
    fresh.Refresh(room, enemies, state.Solids);
    for (const SimScalar radius : {kRadius, D(1)}) {
      SCOPED_TRACE(radius.Raw);
      EnemyNavigation::Grid& grid = kept.For(radius);
      EnemyNavigation::Grid& plain = fresh.For(radius);
      ASSERT_EQ(grid.Count(), plain.Count());
      for (std::int32_t cell = 0; cell < grid.Count(); ++cell) {
        ASSERT_EQ(grid.Blocked(cell), plain.Blocked(cell)) << cell;
        for (int k = 0; k < 8; ++k) {
          const std::int32_t next = grid.Neighbour(cell, k);
          if (next < 0) continue;
          ASSERT_EQ(grid.Link(cell, k, next), plain.Link(cell, k, next)) << cell;
        }
      }
      std::vector<Vec2> goals;
      for (std::int32_t cell = grid.Count() / 7; goals.size() < 3;
           cell = (cell + 97) % grid.Count())
        if (!grid.Blocked(cell)) goals.push_back(grid.PointOf(cell) + offset);
      for (const Vec2 goal : goals)
        for (const Key& key : keys)
          for (std::int32_t cell = 0; cell < grid.Count(); cell += 13) {
            const Vec2 from = grid.PointOf(cell) + offset;
            ASSERT_EQ(grid.Direction(from, goal, key.range, key.sight),
                      plain.Direction(from, goal, key.range, key.sight))
                << from.X.Raw << ", " << from.Y.Raw << " to " << goal.X.Raw << ", " << goal.Y.Raw;
          }
    }
  }
}

TEST(EnemyNavigationRefreshTest, ARoomWithoutWallsGetsASixteenMetreSquare) {
  EnemyNavigation nav;
  nav.Refresh(RoomShape::Empty(), {}, {});
  EXPECT_EQ(nav.Origin(), Vec2(D(-8), D(-8)));
  EXPECT_EQ(nav.Columns(), 32);
  EXPECT_EQ(nav.Rows(), 32);
  // Around the first obstacle body instead, widened by the turned solid.
  const std::vector<std::shared_ptr<EnemyState>> enemies = {Anvil(Vec2(D(20), D(0)))};
  const Vec2 axis = Vec2(D(1), D(1)).Normalized();
  const std::vector<Obb> solids = {Obb(Vec2(D(40), D(0)), axis, D(2), D(1))};
  nav.Refresh(RoomShape::Empty(), enemies, solids);
  const SimScalar reach = axis.X * D(2) + axis.X * D(1);  // |axis.x| hl + |across.x| hw
  const SimScalar right = D(40) + reach;
  EXPECT_EQ(nav.Origin(), Vec2(D(19), SimScalar::Zero - D(8)));
  EXPECT_EQ(nav.Columns(),
            static_cast<int>(SimMath::Ceiling((right - D(19)) / EnemyNavigation::Cell)));
}

TEST(EnemyNavigationForTest, ANinthRadiusReplacesTheGridHandedOutLeastRecently) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kOpenRoom), {}, {});
  std::vector<EnemyNavigation::Grid*> grids;
  for (int i = 1; i <= 8; ++i) grids.push_back(&nav.For(SimScalar::FromRaw(i << 28)));
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(&nav.For(SimScalar::FromRaw(i << 28)), grids[static_cast<std::size_t>(i - 1)]);
  // Touch the first again: the second is now the least recent.
  nav.For(SimScalar::FromRaw(1 << 28));
  EnemyNavigation::Grid& ninth = nav.For(SimScalar::FromRaw(9 << 28));
  EXPECT_EQ(&ninth, grids[1]);
  EXPECT_EQ(ninth.Radius, SimScalar::FromRaw(9 << 28));
}

TEST(EnemyNavigationQueryCountTest, CountsExactlyTheCountedQueries) {
  for (const bool counting : {false, true}) {
    SCOPED_TRACE(counting);
    EnemyNavigation nav(false, counting);
    nav.Refresh(TextRoom(kOpenRoom), {}, {});
    const Vec2 a(D(2), D(2));
    const Vec2 b(D(6), D(3));
    nav.Toward(a, b, kRadius, false);
    nav.Reposition(a, b, kRadius, D(2));
    nav.Wander(a, Vec2(D(1), D(0)), kRadius);
    nav.ClearStep(a, Vec2(D(1), D(0)), kRadius);
    nav.Retreat(a, b, kRadius, D(2));
    nav.Clear(a, b, kRadius);
    nav.SafeStep(a, Vec2(D(1), D(0)), Vec2::Zero, kRadius);
    nav.Spacing(a, b, kRadius, D(2), true);
    EXPECT_EQ(nav.QueryCount, counting ? 4 : 0);
  }
}

class EnemyNavigationQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override { nav.Refresh(TextRoom(kOpenRoom), {}, {}); }
  EnemyNavigation nav;
};

TEST_F(EnemyNavigationQueriesTest, TowardGoesStraightWhenTheLaneIsClear) {
  const Vec2 from(D(2), D(2));
  const Vec2 goal(D(6), D(4));
  EXPECT_EQ(nav.Toward(from, goal, kRadius, false), (goal - from).Normalized());
}

TEST_F(EnemyNavigationQueriesTest, TowardBlendsOnlyWithoutObstaclesOrSolids) {
  const Vec2 from(D(2), D(2));
  const Vec2 goal(D(6), SimScalar::Decimal("2.75"));
  // With the lane declared blocked the grid alone answers.
  const Vec2 grid = nav.Toward(from, goal, kRadius, true);
  ASSERT_NE(grid, Vec2::Zero);
  EXPECT_EQ(nav.For(kRadius).Direction(from, goal, SimScalar::Zero, false), grid);

  // A pillar in the way: the grid's step, blended with the straight line by
  // the lane's clearance over the radius.
  const std::vector<std::string> pillar = {
      "##########", "#........#", "#........#", "#...#....#", "#........#", "##########",
  };
  const auto room = TextRoom(pillar);
  EnemyNavigation walled;
  walled.Refresh(room, {}, {});
  // Grazing the pillar's south face by 0.125: blocked for the body, yet a
  // third of its radius clear.
  const Vec2 start(D(2), SimScalar::Decimal("1.875"));
  const Vec2 target(D(7), SimScalar::Decimal("1.875"));
  ASSERT_FALSE(walled.Clear(start, target, kRadius));
  const Vec2 g = walled.For(kRadius).Direction(start, target, SimScalar::Zero, false);
  ASSERT_FALSE(walled.For(kRadius).UsedVisibility);
  const SimScalar t = sim::RoomClearance::Along(*room, start, target, kRadius) / kRadius;
  ASSERT_GT(t, SimScalar::Zero);
  ASSERT_LT(t, SimScalar::One);
  const Vec2 blended = ((target - start).Normalized() * t + g * (SimScalar::One - t)).Normalized();
  EXPECT_EQ(walled.Toward(start, target, kRadius, false), blended);
  // Through the pillar the clearance is 0: the grid's step, normalised once more.
  const Vec2 through(D(2), SimScalar::Decimal("2.5"));
  const Vec2 beyond(D(7), SimScalar::Decimal("2.5"));
  const Vec2 step = walled.For(kRadius).Direction(through, beyond, SimScalar::Zero, false);
  EXPECT_EQ(walled.Toward(through, beyond, kRadius, false), step.Normalized());

  // The same with an obstacle body elsewhere in the room: no blend.
  const std::vector<std::shared_ptr<EnemyState>> far = {Anvil(Vec2(D(8), D(4)))};
  walled.Refresh(room, far, {});
  const Vec2 unblended = walled.For(kRadius).Direction(start, target, SimScalar::Zero, false);
  EXPECT_EQ(walled.Toward(start, target, kRadius, false), unblended);
}

TEST_F(EnemyNavigationQueriesTest, SpacingKeepsAPlacedWalkerAndRetreatsStraight) {
  const Vec2 threat(D(5), D(3));
  // Far enough and in sight: placed.
  EXPECT_EQ(nav.Spacing(Vec2(D(2), D(3)), threat, kRadius, D(2), true), Vec2::Zero);
  // Too close: straight away from the threat.
  const Vec2 from(D(4), D(3));
  EXPECT_EQ(nav.Retreat(from, threat, kRadius, D(2)), Vec2(D(-1), D(0)));
  // Exactly on the threat: the grid answers with some unit direction.
  const Vec2 onThreat = nav.Retreat(threat, threat, kRadius, D(2));
  EXPECT_NE(onThreat, Vec2::Zero);
  EXPECT_EQ(onThreat, nav.For(kRadius).Direction(threat, threat, D(2), false));
}

TEST(EnemyNavigationSpacingTest, WithSightAWalkerBehindAWallIsMoved) {
  const std::vector<std::string> room = {
      "##########", "#........#", "#...#....#", "#...#....#", "#........#", "##########",
  };
  EnemyNavigation nav;
  nav.Refresh(TextRoom(room), {}, {});
  const Vec2 threat(SimScalar::Decimal("6.5"), D(3));
  const Vec2 from(SimScalar::Decimal("2.5"), D(3));
  EXPECT_EQ(nav.Retreat(from, threat, kRadius, D(2)), Vec2::Zero);
  EXPECT_NE(nav.Reposition(from, threat, kRadius, D(2)), Vec2::Zero);
}

// A sight goal steers by its cell's centre while a point there clears, and
// by itself once a solid covers the centre: a navigation that answered
// before the solid came answers after as a fresh one, and again once it
// goes.
TEST(EnemyNavigationSpacingTest, ASightGoalWhoseCellCentreASolidCoversAnswersAsAFreshOne) {
  const std::vector<std::string> text = {
      "################", "#..............#", "#..............#", "#.....#........#",
      "#.....#........#", "#..............#", "#..............#", "################",
  };
  const auto room = TextRoom(text);
  EnemyNavigation kept;
  kept.Refresh(room, {}, {});
  const Vec2 threat(SimScalar::Decimal("9.125"), SimScalar::Decimal("4.0625"));
  EnemyNavigation::Grid& keptGrid = kept.For(kRadius);
  const Vec2 centre = keptGrid.PointOf(keptGrid.CellOf(threat));
  // Small enough to leave the threat itself clear.
  const Obb onCentre(centre, Vec2(D(1), D(0)), SimScalar::Decimal("0.0625"),
                     SimScalar::Decimal("0.0625"));
  const std::vector<std::vector<Obb>> states = {{}, {onCentre}, {}};
  int moved = 0;
  for (std::size_t at = 0; at < states.size(); ++at) {
    SCOPED_TRACE("state " + std::to_string(at));
    kept.Refresh(room, {}, states[at]);
    EnemyNavigation fresh;
    fresh.Refresh(room, {}, states[at]);
    EnemyNavigation::Grid& grid = kept.For(kRadius);
    EnemyNavigation::Grid& plain = fresh.For(kRadius);
    for (std::int32_t cell = 0; cell < grid.Count(); ++cell) {
      const Vec2 from = grid.PointOf(cell);
      const Vec2 expected = plain.Direction(from, threat, D(3), true);
      ASSERT_EQ(grid.Direction(from, threat, D(3), true), expected)
          << from.X.Raw << ", " << from.Y.Raw;
      if (expected != Vec2::Zero) ++moved;
    }
  }
  EXPECT_GT(moved, 0);
}

TEST_F(EnemyNavigationQueriesTest, WanderTurnsAwayFromWalls) {
  const Vec2 heading(SimScalar::Decimal("0.75"), D(0));
  // Open ahead: the heading itself.
  EXPECT_EQ(nav.Wander(Vec2(D(2), D(3)), heading, kRadius), heading);
  EXPECT_EQ(nav.Wander(Vec2(D(2), D(3)), Vec2::Zero, kRadius), Vec2::Zero);
  // In the north-east corner: +45, -45 and +90 degrees run into walls, so
  // the first clear turn is -90 degrees.
  const Vec2 corner(SimScalar::Decimal("8.5"), SimScalar::Decimal("4.5"));
  const Vec2 turned = nav.Wander(corner, heading, kRadius);
  const SimScalar theta = SimScalar(-2) * SimMath::Pi / 4;
  const Vec2 probe(D(2), D(0));
  const Vec2 expected = Vec2(probe.X * SimMath::Cos(theta) - probe.Y * SimMath::Sin(theta),
                             probe.X * SimMath::Sin(theta) + probe.Y * SimMath::Cos(theta))
                            .Normalized() *
                        heading.Length();
  EXPECT_EQ(turned, expected);
}

TEST(EnemyNavigationWanderTest, ADeadEndGivesZeroAndOnlyTheWayBackGivesTheHalfTurn) {
  const std::vector<std::string> room = {
      "#######", "#######", "#.....#", "#######", "#######",
  };
  EnemyNavigation nav;
  nav.Refresh(TextRoom(room), {}, {});
  const SimScalar r = SimScalar::Decimal("0.25");
  const Vec2 heading(D(3), D(0));
  // Facing the east end of a 5 m corridor: only the way back is open.
  const Vec2 nearEnd(SimScalar::Decimal("4.5"), SimScalar::Decimal("2.5"));
  const Vec2 back = nav.Wander(nearEnd, heading, r);
  const Vec2 expected =
      Vec2(D(2) * SimMath::Cos(SimMath::Pi), D(2) * SimMath::Sin(SimMath::Pi)).Normalized() * D(3);
  EXPECT_EQ(back, expected);
  // A 1 m cell: nothing is clear.
  const std::vector<std::string> cell = {"###", "#.#", "###"};
  EnemyNavigation boxed;
  boxed.Refresh(TextRoom(cell), {}, {});
  EXPECT_EQ(boxed.Wander(Vec2(SimScalar::Decimal("1.5"), SimScalar::Decimal("1.5")), heading, r),
            Vec2::Zero);
}

TEST_F(EnemyNavigationQueriesTest, SafeStepSlidesAlongWalls) {
  const SimScalar quarter = SimScalar::Decimal("0.25");
  // In the south-west corner, stepping diagonally into it: nothing is clear.
  const Vec2 corner(SimScalar::Decimal("1.375"), SimScalar::Decimal("1.375"));
  EXPECT_EQ(nav.SafeStep(corner, Vec2(-quarter, -quarter), Vec2::Zero, kRadius), Vec2::Zero);
  // Against the south wall, stepping south-east: the east part slides.
  const Vec2 south(D(3), SimScalar::Decimal("1.375"));
  EXPECT_EQ(nav.SafeStep(south, Vec2(quarter, -quarter), Vec2::Zero, kRadius), Vec2(quarter, D(0)));
  // Against the west wall, stepping north-west with a longer north part.
  const Vec2 west(SimScalar::Decimal("1.375"), D(3));
  EXPECT_EQ(nav.SafeStep(west, Vec2(-quarter, quarter * 2), Vec2::Zero, kRadius),
            Vec2(D(0), quarter * 2));
  // Both parts clear and equally long, the full step not: x wins.
  const std::vector<std::string> notch = {
      "##########", "#........#", "#....#...#", "#........#", "#........#", "##########",
  };
  EnemyNavigation notched;
  notched.Refresh(TextRoom(notch), {}, {});
  const Vec2 below(SimScalar::Decimal("4.5"), SimScalar::Decimal("2.5"));
  const Vec2 step(quarter * 4, quarter * 4);
  ASSERT_FALSE(notched.Clear(below, below + step, kRadius));
  EXPECT_EQ(notched.SafeStep(below, step, Vec2::Zero, kRadius), Vec2(quarter * 4, D(0)));
  // A fallback is clamped to the requested length.
  EXPECT_EQ(nav.SafeStep(corner, Vec2(-quarter, -quarter), Vec2(D(3), D(0)), kRadius),
            Vec2(D(3), D(0)).ClampLength(Vec2(-quarter, -quarter).Length()));
  EXPECT_EQ(nav.SafeStep(corner, Vec2::Zero, Vec2(D(1), D(0)), kRadius), Vec2::Zero);
}

}  // namespace
}  // namespace sim
