#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/RoomShape.h"
#include "tests/sim/core/space/Anvil.h"
#include "tests/sim/core/space/TextRoom.h"

namespace sim {
namespace {

using nav_testing::TextRoom;

SimScalar D(int whole) { return SimScalar(whole); }
constexpr SimScalar kRadius = SimScalar::Decimal("0.375");
constexpr SimScalar kStep = SimScalar::Decimal("0.125");

const std::vector<std::string> kLRoom = {
    "################", "#..............#", "#..............#", "#.....#........#",
    "#.....#........#", "#.....#........#", "#.....######...#", "#..............#",
    "#..............#", "################",
};

const std::vector<std::string> kOpenRoom = {
    "################", "#..............#", "#..............#", "#..............#",
    "#..............#", "#..............#", "#..............#", "#..............#",
    "#..............#", "################",
};

const std::vector<std::string> kPillarRoom = {
    "################", "#..............#", "#..............#", "#..............#",
    "#......##......#", "#......##......#", "#..............#", "#..............#",
    "#..............#", "################",
};

// Checks every link between open cells against the full lane test; counts
// the clear and the blocked ones.
struct LinkCounts {
  int Clear = 0;
  int Blocked = 0;
};

LinkCounts ExpectLinksAnswerAsTheLaneTest(EnemyNavigation& nav, EnemyNavigation::Grid& grid,
                                          SimScalar radius) {
  LinkCounts counts;
  for (std::int32_t cell = 0; cell < grid.Count(); ++cell) {
    if (grid.Blocked(cell)) continue;
    for (int k = 0; k < 8; ++k) {
      const std::int32_t next = grid.Neighbour(cell, k);
      if (next < 0 || grid.Blocked(next)) continue;
      const bool expected = nav.ClearWithStart(grid.PointOf(cell), grid.PointOf(next),
                                               radius + EnemyNavigation::Margin, false);
      EXPECT_EQ(grid.Link(cell, k, next), expected) << cell << " " << k;
      ++(expected ? counts.Clear : counts.Blocked);
    }
  }
  return counts;
}

struct WalkResult {
  bool Reached = false;
  bool StayedClear = true;
  bool UsedGrid = false;
  int Steps = 0;
};

// Walks by the navigation's answers in steps of 1/8 until within a step of
// the goal, checking that every position is one the body can stand on.
WalkResult Walk(EnemyNavigation& nav, Vec2 from, Vec2 goal, int limit = 600) {
  WalkResult result;
  Vec2 position = from;
  for (; result.Steps < limit; ++result.Steps) {
    if (Vec2::Distance(position, goal) <= kStep) {
      result.Reached = true;
      break;
    }
    if (!nav.Clear(position, goal, kRadius)) result.UsedGrid = true;
    const Vec2 direction = nav.Toward(position, goal, kRadius, false);
    if (direction == Vec2::Zero) break;
    position = position + nav.SafeStep(position, direction * kStep, Vec2::Zero, kRadius);
    if (!nav.Clear(position, position, kRadius)) result.StayedClear = false;
  }
  return result;
}

TEST(EnemyNavigationGridTest, AWalkerIsLedAroundAnLShapedWall) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kLRoom), {}, {});
  struct Case {
    const char* name;
    Vec2 from, goal;
  };
  const Case cases[] = {
      {"out of the crook", Vec2(SimScalar::Decimal("9.5"), SimScalar::Decimal("5.5")),
       Vec2(D(4), SimScalar::Decimal("2.5"))},
      {"into the crook", Vec2(D(4), SimScalar::Decimal("2.5")),
       Vec2(SimScalar::Decimal("9.5"), SimScalar::Decimal("5.5"))},
      {"under the foot", Vec2(SimScalar::Decimal("3.5"), D(6)),
       Vec2(D(10), SimScalar::Decimal("1.5"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WalkResult walk = Walk(nav, c.from, c.goal);
    EXPECT_TRUE(walk.Reached) << walk.Steps;
    EXPECT_TRUE(walk.StayedClear);
    EXPECT_TRUE(walk.UsedGrid);
  }
}

TEST(EnemyNavigationGridTest, AWalkerIsLedAroundAPillarOfEveryKind) {
  auto anvil = std::make_shared<EnemyState>();
  anvil->Kind = EnemyKind::Anvil;
  anvil->Position = Vec2(D(8), D(5));
  anvil->Radius = 1;
  anvil->Health = 1;
  const std::vector<std::shared_ptr<EnemyState>> anvils = {anvil};
  const std::vector<Obb> solids = {Obb(Vec2(D(8), D(5)), Vec2(D(1), D(0)), D(1), D(1))};
  struct Case {
    const char* name;
    const std::vector<std::string>& room;
    std::span<const std::shared_ptr<EnemyState>> enemies;
    std::span<const Obb> solids;
  };
  const Case cases[] = {
      {"wall pillar", kPillarRoom, {}, {}},
      {"solid box", kOpenRoom, {}, solids},
      {"obstacle body", kOpenRoom, anvils, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyNavigation nav;
    nav.Refresh(TextRoom(c.room), c.enemies, c.solids);
    const WalkResult walk = Walk(nav, Vec2(D(4), D(5)), Vec2(D(12), D(5)));
    EXPECT_TRUE(walk.Reached) << walk.Steps;
    EXPECT_TRUE(walk.StayedClear);
    EXPECT_TRUE(walk.UsedGrid);
  }
}

TEST(EnemyNavigationGridTest, AWalkerInItsGoalCellGetsZero) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kOpenRoom), {}, {});
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  const Vec2 goal(SimScalar::Decimal("5.125"), SimScalar::Decimal("5.125"));
  const Vec2 from(SimScalar::Decimal("5.375"), SimScalar::Decimal("5.375"));
  ASSERT_EQ(grid.CellOf(goal), grid.CellOf(from));
  EXPECT_EQ(grid.Direction(from, goal, SimScalar::Zero, false), Vec2::Zero);
  EXPECT_FALSE(grid.UsedVisibility);
}

TEST(EnemyNavigationGridTest, BlockedCellsFollowTheBodyRadius) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kOpenRoom), {}, {});
  // Without a round bound the rectangle is at least 16 x 16 around its centre.
  EXPECT_EQ(nav.Origin(), Vec2(D(0), D(-3)));
  EXPECT_EQ(nav.Columns(), 32);
  EXPECT_EQ(nav.Rows(), 32);
  struct Case {
    SimScalar radius;
    int column;
    bool blocked;
  };
  // Cells of the row at y 5.25 near the west wall (x = 1): centres at 1.25,
  // 1.75, 2.25.
  const Case cases[] = {
      {SimScalar::Decimal("0.125"), 2, false},
      {SimScalar::Decimal("0.25"), 2, true},  // 0.25 + 0.01 reaches past the gap
      {SimScalar::Decimal("0.75"), 3, true},
      {SimScalar::Decimal("0.75"), 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column));
    EnemyNavigation::Grid& grid = nav.For(c.radius);
    EXPECT_EQ(grid.Blocked(c.column + 16 * grid.Columns()), c.blocked);
  }
}

// The blocked cells against the plain per-cell tests: the bound, each wall's
// lane test of the centre and the solids; walls whose edges run through cell
// centres or lie exactly the clearance off them, and solids or none.
TEST(EnemyNavigationGridTest, BlockedCellsAnswerAsThePlainTests) {
  const std::vector<std::string> walls = {
      "##########", "#........#", "#..##....#", "#..##..#.#", "#.......##", "##########",
  };
  const std::vector<Obb> solids = {Obb(Vec2(SimScalar::Decimal("2.25"), SimScalar::Decimal("0.75")),
                                       Vec2(D(0), D(1)), SimScalar::Decimal("0.5"),
                                       SimScalar::Decimal("0.25"))};
  int checked = 0;
  for (const SimScalar side : {SimScalar::Decimal("0.25"), SimScalar::Decimal("0.375"), D(1)})
    for (const bool withSolids : {false, true}) {
      EnemyNavigation nav;
      const auto room = TextRoom(walls, side);
      nav.Refresh(room, {}, withSolids ? std::span<const Obb>(solids) : std::span<const Obb>());
      // The last radius makes the clearance a quarter metre, the walls' grain.
      const SimScalar quarter =
          SimScalar::FromRaw(SimScalar::Decimal("0.25").Raw - EnemyNavigation::Margin.Raw +
                             EnemyNavigation::Slack.Raw);
      for (const SimScalar radius :
           {SimScalar::Zero, SimScalar::Decimal("0.125"), kRadius, quarter}) {
        SCOPED_TRACE(std::to_string(side.Raw) + " " + std::to_string(radius.Raw));
        EnemyNavigation::Grid& grid = nav.For(radius);
        const SimScalar c = SimMath::Max(SimScalar::Zero,
                                         radius + EnemyNavigation::Margin - EnemyNavigation::Slack);
        int blocked = 0;
        for (std::int32_t cell = 0; cell < grid.Count(); ++cell) {
          const Vec2 centre = grid.PointOf(cell);
          bool expected = room->BodyBeyondBound(centre, c);
          for (const Box& wall : room->Walls)
            expected = expected || !EnemyNavigation::ClearBox(centre, centre, c, wall, false);
          expected = expected || !grid.ClearPointObstacles(centre, c);
          ASSERT_EQ(grid.Blocked(cell), expected) << cell;
          blocked += expected ? 1 : 0;
          ++checked;
        }
        EXPECT_GT(blocked, 0);
        EXPECT_LT(blocked, grid.Count());
      }
    }
  EXPECT_GT(checked, 1000);
}

// Cell lookups against the division of the offset they stand for: inside,
// on every edge, a raw either side of it and far outside.
TEST(EnemyNavigationGridTest, CellOfAnswersAsTheDivisionOfItsOffset) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kLRoom), {}, {});
  const EnemyNavigation::Grid& grid = nav.For(kRadius);
  const Vec2 origin = grid.Origin();
  const auto plain = [&](Vec2 p) -> std::int32_t {
    const SimScalar ox = p.X - origin.X;
    const SimScalar oy = p.Y - origin.Y;
    if (ox < SimScalar::Zero || oy < SimScalar::Zero) return -1;
    if (ox >= D(grid.Columns()) * EnemyNavigation::Cell ||
        oy >= D(grid.Rows()) * EnemyNavigation::Cell)
      return -1;
    const int column = static_cast<int>(SimMath::Floor(ox / EnemyNavigation::Cell));
    const int row = static_cast<int>(SimMath::Floor(oy / EnemyNavigation::Cell));
    return column + row * grid.Columns();
  };
  std::vector<SimScalar> xs;
  std::vector<SimScalar> ys;
  for (int k = -2; k <= grid.Columns() + 2; ++k)
    for (const std::int64_t raw : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1},
                                   std::int64_t{1} << 30, (std::int64_t{1} << 31) - 1})
      xs.push_back(origin.X + D(k) * EnemyNavigation::Cell + SimScalar::FromRaw(raw));
  for (int k = -2; k <= grid.Rows() + 2; ++k)
    for (const std::int64_t raw : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}})
      ys.push_back(origin.Y + D(k) * EnemyNavigation::Cell + SimScalar::FromRaw(raw));
  for (const SimScalar far : {D(-1000000), D(1000000)}) {
    xs.push_back(far);
    ys.push_back(far);
  }
  int inside = 0;
  for (const SimScalar y : ys)
    for (const SimScalar x : xs) {
      const std::int32_t expected = plain(Vec2(x, y));
      ASSERT_EQ(grid.CellOf(Vec2(x, y)), expected) << x.Raw << " " << y.Raw;
      inside += expected >= 0 ? 1 : 0;
    }
  EXPECT_GT(inside, 1000);
}

// Links far from every wall skip the wall loop; each must still answer as
// the full lane test does, next to walls, at their corners and in the open.
TEST(EnemyNavigationGridTest, EveryLinkAnswersAsTheFullLaneTest) {
  for (const auto* room : {&kLRoom, &kPillarRoom}) {
    EnemyNavigation nav;
    nav.Refresh(TextRoom(*room), {}, {});
    // Wider bodies block the cells whose links would cut a corner.
    int blocked = 0;
    for (const SimScalar radius : {SimScalar::Decimal("0.125"), kRadius, D(1)}) {
      SCOPED_TRACE(radius.Raw);
      const LinkCounts counts = ExpectLinksAnswerAsTheLaneTest(nav, nav.For(radius), radius);
      blocked += counts.Blocked;
      EXPECT_GT(counts.Clear, 1000);
    }
    EXPECT_GT(blocked, 0);
  }
}

TEST(EnemyNavigationGridTest, AGoalInABlockedCellLeadsToTheNearestCellThatSeesIt) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kOpenRoom), {}, {});
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  // 0.125 from the west wall: its cell is blocked for this radius.
  const Vec2 goal(SimScalar::Decimal("1.125"), SimScalar::Decimal("5.125"));
  ASSERT_TRUE(grid.Blocked(grid.CellOf(goal)));
  const std::int32_t projected = grid.Project(goal);
  // Column 2 is blocked for 0.375 + 0.01; column 3 (centre x 1.75) is the
  // nearest open one, in the goal's row.
  EXPECT_EQ(projected, grid.CellOf(Vec2(SimScalar::Decimal("1.75"), SimScalar::Decimal("5.25"))));
  const Vec2 from(D(6), SimScalar::Decimal("5.25"));
  const Vec2 direction = grid.Direction(from, goal, SimScalar::Zero, false);
  EXPECT_FALSE(grid.UsedVisibility);
  EXPECT_LT(direction.X, SimScalar::Zero);
  // Standing in the projected cell ends the walk.
  EXPECT_EQ(grid.Direction(grid.PointOf(projected), goal, SimScalar::Zero, false), Vec2::Zero);
}

TEST(EnemyNavigationGridTest, AGoalDeepInAWallFallsToTheVisibilityGraph) {
  EnemyNavigation nav;
  const std::vector<std::string> room = {
      "################", "#..............#", "#..............#", "#.....####.....#",
      "#.....####.....#", "#.....####.....#", "#.....####.....#", "#..............#",
      "#..............#", "################",
  };
  nav.Refresh(TextRoom(room), {}, {});
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  const Vec2 goal(D(8), D(5));
  EXPECT_EQ(grid.Project(goal), -1);
  EXPECT_EQ(grid.Direction(Vec2(D(3), D(5)), goal, SimScalar::Zero, false), Vec2::Zero);
  EXPECT_TRUE(grid.UsedVisibility);
  ASSERT_NE(grid.Graph(), nullptr);
}

TEST(EnemyNavigationGridTest, TheDetourGraphIsSizedWithTheRoomAndAnswersAsAFreshOne) {
  // A goal deep in a wall detours; the room holds a box and a body so the
  // graph has nodes of every kind.
  const std::vector<std::string> walled = {
      "################", "#..............#", "#..............#", "#.....####.....#",
      "#.....####.....#", "#.....####.....#", "#.....####.....#", "#..............#",
      "#..............#", "################",
  };
  const std::vector<Obb> solids = {Obb(Vec2(D(3), D(2)), Vec2(D(1), D(0)), D(1), D(1))};
  const std::vector<std::shared_ptr<EnemyState>> bodies = {nav_testing::Anvil(Vec2(D(12), D(7)))};
  const Vec2 goal(D(8), D(5));
  const Vec2 froms[] = {Vec2(D(3), D(5)), Vec2(D(13), D(2)), Vec2(D(12), D(4))};

  EnemyNavigation reused;
  // Another room first: the second one's graph must not carry anything of it.
  reused.Refresh(TextRoom(kLRoom), {}, {});
  for (const Vec2 from : froms) reused.For(kRadius).Direction(from, goal, SimScalar::Zero, false);
  reused.Refresh(TextRoom(walled), bodies, solids);
  EnemyNavigation::Grid& grid = reused.For(kRadius);
  ASSERT_NE(grid.Graph(), nullptr);
  const Vec2* storage = grid.Graph()->Nodes().data();

  EnemyNavigation fresh;
  fresh.Refresh(TextRoom(walled), bodies, solids);
  EnemyNavigation::Grid& freshGrid = fresh.For(kRadius);
  for (const Vec2 from : froms) {
    SCOPED_TRACE(testing::Message() << "from " << from.X.Raw << ", " << from.Y.Raw);
    const Vec2 direction = grid.Direction(from, goal, SimScalar::Zero, false);
    EXPECT_TRUE(grid.UsedVisibility);
    EXPECT_EQ(direction, freshGrid.Direction(from, goal, SimScalar::Zero, false));
    const std::span<const Vec2> nodes = grid.Graph()->Nodes();
    const std::span<const Vec2> freshNodes = freshGrid.Graph()->Nodes();
    EXPECT_EQ(std::vector<Vec2>(nodes.begin(), nodes.end()),
              std::vector<Vec2>(freshNodes.begin(), freshNodes.end()));
    for (int n = 0; n < static_cast<int>(nodes.size()); ++n)
      EXPECT_EQ(grid.Graph()->CostOf(n), freshGrid.Graph()->CostOf(n));
  }
  // The graph was built in the storage sized with the room.
  EXPECT_EQ(grid.Graph()->Nodes().data(), storage);
}

TEST(EnemyNavigationGridTest, ARangeFieldWithNoCellFarEnoughEndsInTheGraph) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kOpenRoom), {}, {});
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  const Vec2 threat(D(8), D(5));
  const EnemyNavigation::Field& field = grid.Get(grid.CellOf(threat), D(40), false, threat);
  for (int cell = 0; cell < grid.Count(); ++cell)
    ASSERT_EQ(field.Distance[static_cast<std::size_t>(cell)], -1);
  EXPECT_EQ(grid.Direction(Vec2(D(6), D(5)), threat, D(40), false), Vec2::Zero);
  EXPECT_TRUE(grid.UsedVisibility);
}

TEST(EnemyNavigationGridTest, RangeFieldsSeedCellsFarEnoughFromTheGoal) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kOpenRoom), {}, {});
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  const Vec2 threat(SimScalar::Decimal("8.25"), SimScalar::Decimal("5.25"));
  const EnemyNavigation::Field& field = grid.Get(grid.CellOf(threat), D(3), false, threat);
  // Seeds lie at least 3 + 0.5 from the goal: along row 10, column 9 (x 4.75)
  // is the first, column 10 (x 5.25) is one step short.
  const auto distance = [&](SimScalar x) {
    const std::int32_t cell = grid.CellOf(Vec2(x, threat.Y));
    return field.Distance[static_cast<std::size_t>(cell)];
  };
  EXPECT_EQ(distance(SimScalar::Decimal("4.75")), 0);
  EXPECT_EQ(distance(SimScalar::Decimal("5.25")), 1);
  // From the goal's own cell the nearest seeds lie five diagonal steps away.
  EXPECT_EQ(distance(SimScalar::Decimal("8.25")), 5);
}

// A field floods only as far as the walkers asking need, so its early answers
// come from a part-way flood. Every answer, for walkers at every cell from
// the goal outward, must match a grid whose field was flooded to the end
// before the first question (a walker in the walled-off pocket, whose cell
// no flood reaches, makes it flood everything).
TEST(EnemyNavigationGridTest, AFieldFloodedPartWayAnswersLikeAWholeOne) {
  const std::vector<std::string> room = {
      "################", "#..............#", "#..#####.......#", "#..#...#.......#",
      "#..#...#.......#", "#..#####.......#", "#.....######...#", "#..............#",
      "#..............#", "################",
  };
  const Vec2 goal(SimScalar::Decimal("12.5"), SimScalar::Decimal("2.5"));
  const Vec2 pocket(D(5), SimScalar::Decimal("6.5"));
  struct Case {
    const char* name;
    SimScalar range;
    bool sight;
  };
  const Case cases[] = {
      {"toward", SimScalar::Zero, false}, {"spaced", D(3), false}, {"firing spot", D(3), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyNavigation lazy;
    EnemyNavigation whole;
    lazy.Refresh(TextRoom(room), {}, {});
    whole.Refresh(TextRoom(room), {}, {});
    EnemyNavigation::Grid& part = lazy.For(kRadius);
    EnemyNavigation::Grid& full = whole.For(kRadius);
    full.Direction(pocket, goal, c.range, c.sight);
    std::vector<Vec2> walkers;
    for (int cell = 0; cell < part.Count(); ++cell)
      walkers.push_back(part.PointOf(cell) +
                        Vec2(SimScalar::Decimal("0.125"), SimScalar::Decimal("0.0625")));
    std::stable_sort(walkers.begin(), walkers.end(), [&](Vec2 a, Vec2 b) {
      return (a - goal).LengthSquared() < (b - goal).LengthSquared();
    });
    int grid = 0;
    for (const Vec2 from : walkers) {
      const Vec2 expected = full.Direction(from, goal, c.range, c.sight);
      ASSERT_EQ(part.Direction(from, goal, c.range, c.sight), expected)
          << from.X.Raw << ", " << from.Y.Raw;
      ASSERT_EQ(part.UsedVisibility, full.UsedVisibility);
      if (!full.UsedVisibility && expected != Vec2::Zero) ++grid;
    }
    EXPECT_GT(grid, 300);
  }
}

// The distances toward one goal cell are the same whatever the rest of the
// key; a second key of the cell takes them from the first, even from one
// flooded only part way, and floods on from there.
TEST(EnemyNavigationGridTest, AnotherKeyOfTheSameGoalCellGetsTheSameDistances) {
  EnemyNavigation nav;
  EnemyNavigation fresh;
  nav.Refresh(TextRoom(kLRoom), {}, {});
  fresh.Refresh(TextRoom(kLRoom), {}, {});
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  const Vec2 goal(SimScalar::Decimal("12.25"), SimScalar::Decimal("2.25"));
  const std::int32_t seed = grid.CellOf(goal);
  // A walker next to the goal floods the first field only a little way.
  grid.Direction(goal + Vec2(SimScalar(1), SimScalar::Zero), goal, SimScalar::Zero, false);
  const Vec2 elsewhere = goal + Vec2(SimScalar::Decimal("0.125"), SimScalar::Zero);
  const EnemyNavigation::Field& second = grid.Get(seed, SimScalar::Zero, true, elsewhere);
  const EnemyNavigation::Field& whole = fresh.For(kRadius).Get(seed, SimScalar::Zero, false, goal);
  EXPECT_EQ(second.Goal, elsewhere);
  EXPECT_TRUE(second.Sight);
  EXPECT_EQ(
      std::vector<std::int32_t>(second.Distance.begin(), second.Distance.begin() + grid.Count()),
      std::vector<std::int32_t>(whole.Distance.begin(), whole.Distance.begin() + grid.Count()));
}

// A grid's fields outlive its rooms: a bigger room sizes them anew, a
// smaller one floods over what a bigger one left, and eighteen keys a room
// turn every slot over. Each answers as a fresh navigation's would.
TEST(EnemyNavigationGridTest, FieldsKeptAcrossRoomsOfOtherSizesAnswerAsFreshOnes) {
  const std::vector<std::string> wide = {
      "##############################", "#............................#",
      "#.......#.........#..........#", "#.......#.........#..........#",
      "#.......#####.....#...####...#", "#.................#......#...#",
      "#.....######......#......#...#", "#............................#",
      "#............................#", "#.........#######............#",
      "#............................#", "##############################",
  };
  const std::vector<std::string> tall = {
      "##########", "#........#", "#..####..#", "#........#", "#........#",
      "#.####...#", "#........#", "#....#...#", "#....#...#", "#........#",
      "#..#######", "#........#", "#........#", "#........#", "##########",
  };
  const std::vector<const std::vector<std::string>*> rooms = {&kLRoom, &wide, &kPillarRoom,
                                                              &tall,   &wide, &kLRoom};
  struct Key {
    SimScalar range;
    bool sight;
  };
  const Key keys[] = {{SimScalar::Zero, false}, {D(3), false}, {D(3), true}};
  const Vec2 offset(SimScalar::Decimal("0.125"), SimScalar::Decimal("0.0625"));
  EnemyNavigation kept;
  for (std::size_t r = 0; r < rooms.size(); ++r) {
    SCOPED_TRACE("room " + std::to_string(r));
    EnemyNavigation fresh;
    kept.Refresh(TextRoom(*rooms[r]), {}, {});
    fresh.Refresh(TextRoom(*rooms[r]), {}, {});
    EnemyNavigation::Grid& grid = kept.For(kRadius);
    EnemyNavigation::Grid& plain = fresh.For(kRadius);
    std::vector<Vec2> goals;
    for (std::int32_t cell = grid.Count() / 7; goals.size() < 6; cell = (cell + 97) % grid.Count())
      if (!grid.Blocked(cell)) goals.push_back(grid.PointOf(cell) + offset);
    int answered = 0;
    for (const Vec2 goal : goals)
      for (const Key& key : keys)
        for (std::int32_t cell = 0; cell < grid.Count(); cell += 3) {
          const Vec2 from = grid.PointOf(cell) + offset;
          const Vec2 expected = plain.Direction(from, goal, key.range, key.sight);
          ASSERT_EQ(grid.Direction(from, goal, key.range, key.sight), expected)
              << from.X.Raw << ", " << from.Y.Raw << " to " << goal.X.Raw << ", " << goal.Y.Raw;
          answered += expected != Vec2::Zero && !plain.UsedVisibility ? 1 : 0;
        }
    EXPECT_GT(answered, 100);
  }
}

// Every grid slot is made and sized when a room is taken, so walkers of
// sizes first met in a later room build on storage other sizes and rooms
// used: each answers as a fresh navigation's grid of its size would.
TEST(EnemyNavigationGridTest, GridsSizedAheadAnswerAsFreshOnesForEveryRadius) {
  struct Visit {
    const std::vector<std::string>* room;
    std::vector<SimScalar> radii;
  };
  const SimScalar small = SimScalar::Decimal("0.25");
  const SimScalar large = SimScalar::Decimal("0.625");
  const std::vector<Visit> visits = {
      {&kPillarRoom, {kRadius, large}},
      {&kLRoom, {small, kRadius, large}},
      {&kOpenRoom, {large, small}},
      {&kPillarRoom, {small, kRadius}},
  };
  const Vec2 offset(SimScalar::Decimal("0.125"), SimScalar::Decimal("0.0625"));
  EnemyNavigation kept;
  for (std::size_t v = 0; v < visits.size(); ++v) {
    kept.Refresh(TextRoom(*visits[v].room), {}, {});
    for (const SimScalar radius : visits[v].radii) {
      SCOPED_TRACE("visit " + std::to_string(v) + " radius " + std::to_string(radius.Raw));
      EnemyNavigation fresh;
      fresh.Refresh(TextRoom(*visits[v].room), {}, {});
      EnemyNavigation::Grid& grid = kept.For(radius);
      EnemyNavigation::Grid& plain = fresh.For(radius);
      ASSERT_EQ(grid.Count(), plain.Count());
      for (std::int32_t cell = 0; cell < grid.Count(); ++cell)
        ASSERT_EQ(grid.Blocked(cell), plain.Blocked(cell)) << cell;
      int answered = 0;
      for (std::int32_t goalCell = grid.Count() / 5; goalCell < grid.Count(); goalCell += 37) {
        if (grid.Blocked(goalCell)) continue;
        const Vec2 goal = grid.PointOf(goalCell) + offset;
        for (const SimScalar range : {SimScalar::Zero, D(2)})
          for (std::int32_t cell = 0; cell < grid.Count(); cell += 5) {
            const Vec2 from = grid.PointOf(cell) + offset;
            const Vec2 expected = plain.Direction(from, goal, range, range > SimScalar::Zero);
            ASSERT_EQ(grid.Direction(from, goal, range, range > SimScalar::Zero), expected)
                << from.X.Raw << ", " << from.Y.Raw << " to " << goal.X.Raw << ", " << goal.Y.Raw;
            answered += expected != Vec2::Zero ? 1 : 0;
          }
      }
      EXPECT_GT(answered, 20);
    }
  }
}

TEST(EnemyNavigationGridTest, SeventeenGoalsReplaceTheLeastRecentlyUsedField) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kOpenRoom), {}, {});
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  auto centre = [&](int column) { return grid.PointOf(column + 16 * grid.Columns()); };
  const auto get = [&](int column) -> const EnemyNavigation::Field& {
    return grid.Get(column + 16 * 32, SimScalar::Zero, false, centre(column));
  };
  // Seventeen goals in turn: the seventeenth takes the first one's slot.
  const EnemyNavigation::Field* first = &get(4);
  for (int column = 5; column < 20; ++column) get(column);
  EXPECT_EQ(&get(20), first);
  EXPECT_EQ(first->Seed, 20 + 16 * 32);

  // A hit refreshes a field: after using 21 again, 5 is the oldest.
  const EnemyNavigation::Field* oldest = &get(5);
  for (int column = 6; column < 20; ++column) get(column);
  EXPECT_EQ(&get(20), first);
  EXPECT_EQ(&get(21), oldest);
  EXPECT_EQ(oldest->Seed, 21 + 16 * 32);
  // A key that differs only in its exact goal point floods anew.
  const Vec2 shifted = centre(6) + Vec2(SimScalar::FromRaw(1), SimScalar::Zero);
  const EnemyNavigation::Field& moved = grid.Get(6 + 16 * 32, SimScalar::Zero, false, shifted);
  EXPECT_EQ(moved.Goal, shifted);
}

TEST(EnemyNavigationGridTest, SmoothGradientBlendsTheStepsOfTheFourNearestCells) {
  EnemyNavigation nav;
  nav.Refresh(TextRoom(kOpenRoom), {}, {});
  EnemyNavigation::Grid& grid = nav.For(kRadius);
  const auto cell = [&](int column, int row) { return column + row * grid.Columns(); };
  // The goal lies three cells up and to the right of cell (10, 14): that
  // cell steps diagonally, its east neighbour north and its north
  // neighbour east (both still three steps away along one axis).
  const std::int32_t goal = cell(13, 17);
  const EnemyNavigation::Field& field = grid.Get(goal, SimScalar::Zero, false, grid.PointOf(goal));
  // A quarter of the way from (10, 14) to (11, 14), on their row.
  const Vec2 from = grid.PointOf(cell(10, 14)) + Vec2(SimScalar::Decimal("0.125"), SimScalar::Zero);
  const SimScalar three = SimScalar::Decimal("0.75");
  const SimScalar one = SimScalar::Decimal("0.25");
  const Vec2 diagonal = Vec2(SimScalar(1), SimScalar(1)).Normalized();
  const Vec2 north(SimScalar(0), SimScalar(1));
  const Vec2 expected =
      (diagonal * three * SimScalar::One + north * one * SimScalar::One).Normalized();
  EXPECT_EQ(grid.SmoothGradient(from, field), expected);
  // Led by the same gradient, since its step is clear.
  EXPECT_EQ(grid.Direction(from, grid.PointOf(goal), SimScalar::Zero, false), expected);
}

// The gradient as first written: each of the four cells around the walker
// reads its neighbours' distances one by one, east, west, north, south, then
// the diagonals.
Vec2 PlainGradient(EnemyNavigation::Grid& grid, Vec2 from, const EnemyNavigation::Field& field) {
  const Vec2 u = Vec2((from.X - grid.Origin().X) / EnemyNavigation::Cell,
                      (from.Y - grid.Origin().Y) / EnemyNavigation::Cell) -
                 Vec2(SimScalar::Decimal("0.5"), SimScalar::Decimal("0.5"));
  const SimScalar fa = SimMath::Floor(u.X);
  const SimScalar fb = SimMath::Floor(u.Y);
  const SimScalar tx = u.X - fa;
  const SimScalar ty = u.Y - fb;
  Vec2 sum = Vec2::Zero;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int column = static_cast<int>(fa) + i;
      const int row = static_cast<int>(fb) + j;
      if (column < 0 || column >= grid.Columns() || row < 0 || row >= grid.Rows()) continue;
      const std::int32_t cell = column + row * grid.Columns();
      if (grid.Blocked(cell)) continue;
      std::int32_t best = field.Distance[static_cast<std::size_t>(cell)];
      if (best <= 0) continue;
      int bestK = -1;
      for (int k = 0; k < 8; ++k) {
        const std::int32_t next = grid.Neighbour(cell, k);
        if (next < 0 || grid.Blocked(next)) continue;
        const std::int32_t d = field.Distance[static_cast<std::size_t>(next)];
        if (d < 0 || d >= best || !grid.Link(cell, k, next)) continue;
        best = d;
        bestK = k;
      }
      if (bestK < 0) continue;
      const auto at = static_cast<std::size_t>(bestK);
      const Vec2 step =
          Vec2(SimScalar(EnemyNavigation::Dx[at]), SimScalar(EnemyNavigation::Dy[at])).Normalized();
      sum += step * (i == 1 ? tx : SimScalar::One - tx) * (j == 1 ? ty : SimScalar::One - ty);
    }
  if (sum.LengthSquared() > EnemyNavigation::Slack * EnemyNavigation::Slack)
    return sum.Normalized();
  return Vec2::Zero;
}

// Walkers off the cell lattice, on its centres and on its edges, out to the
// grid's own edges.
std::vector<Vec2> WalkerPoints(const EnemyNavigation::Grid& grid) {
  std::vector<Vec2> points;
  for (const SimScalar step : {SimScalar::Decimal("0.1875"), SimScalar::Decimal("0.25")})
    for (SimScalar y = grid.Origin().Y; y < grid.Origin().Y + D(grid.Rows()) / 2; y += step)
      for (SimScalar x = grid.Origin().X; x < grid.Origin().X + D(grid.Columns()) / 2; x += step)
        points.emplace_back(x, y);
  return points;
}

TEST(EnemyNavigationGridTest, SmoothGradientMatchesThePlainGradientEverywhere) {
  for (const auto* room : {&kLRoom, &kPillarRoom}) {
    EnemyNavigation nav;
    nav.Refresh(TextRoom(*room), {}, {});
    for (const SimScalar radius : {SimScalar::Decimal("0.125"), kRadius}) {
      SCOPED_TRACE(radius.Raw);
      EnemyNavigation::Grid& grid = nav.For(radius);
      const std::int32_t goal = grid.CellOf(Vec2(D(12), D(2)));
      ASSERT_GE(goal, 0);
      const EnemyNavigation::Field& field =
          grid.Get(goal, SimScalar::Zero, false, grid.PointOf(goal));
      int nonZero = 0;
      for (const Vec2 from : WalkerPoints(grid)) {
        const Vec2 expected = PlainGradient(grid, from, field);
        ASSERT_EQ(grid.SmoothGradient(from, field), expected) << from.X.Raw << " " << from.Y.Raw;
        if (expected != Vec2::Zero) ++nonZero;
      }
      EXPECT_GT(nonZero, 1000);
    }
  }
}

// The walker's query over a whole flood, plainly: the ring's candidates
// sorted by cost and cell, each lane given the full test, the gradient where
// its step is clear. Zero for a walker the grid leaves to the graph.
Vec2 PlainDirection(EnemyNavigation& nav, EnemyNavigation::Grid& grid, Vec2 from,
                    const EnemyNavigation::Field& field) {
  const std::int32_t here = grid.CellOf(from);
  const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
  const std::int32_t d0 = field.Distance[at(here)];
  if (d0 == 0) return Vec2::Zero;
  const SimScalar slack2 = EnemyNavigation::Slack * EnemyNavigation::Slack;
  const int hereColumn = here % grid.Columns();
  const int hereRow = here / grid.Columns();
  for (int w = d0 > 0 ? 1 : 3;; w = 3) {
    std::vector<std::pair<SimScalar, std::int32_t>> candidates;
    for (int row = std::max(0, hereRow - w); row <= std::min(grid.Rows() - 1, hereRow + w); ++row)
      for (int column = std::max(0, hereColumn - w);
           column <= std::min(grid.Columns() - 1, hereColumn + w); ++column) {
        const std::int32_t i = column + row * grid.Columns();
        const std::int32_t d = field.Distance[at(i)];
        if (d < 0 || grid.Blocked(i) || (d0 > 0 && d >= d0)) continue;
        const Vec2 centre = grid.PointOf(i);
        if ((centre - from).LengthSquared() <= slack2) continue;
        // Past the walker's own cell, the step from its centre.
        const Vec2 start = d0 > 0 ? grid.PointOf(here) : from;
        candidates.emplace_back(
            SimScalar(d) * EnemyNavigation::Cell + Vec2::Distance(centre, start), i);
      }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [cost, cell] : candidates) {
      if (!nav.ClearWithStart(from, grid.PointOf(cell), grid.Radius, false)) continue;
      if (d0 > 0) {
        const Vec2 g = grid.SmoothGradient(from, field);
        if (g.LengthSquared() > slack2 &&
            nav.ClearWithStart(from, from + g * EnemyNavigation::Cell, grid.Radius, false))
          return g;
      }
      return (grid.PointOf(cell) - from).Normalized();
    }
    if (w == 3) return Vec2::Zero;
  }
}

TEST(EnemyNavigationGridTest, TheWalkersQueryAnswersAsThePlainSortedSearch) {
  // Walkers off the lattice and on cell centres and edges, where ring costs
  // tie, and inside the walls, where the ring is the wide one.
  for (const auto* room : {&kLRoom, &kPillarRoom}) {
    for (const SimScalar radius : {SimScalar::Decimal("0.125"), kRadius}) {
      SCOPED_TRACE(radius.Raw);
      EnemyNavigation nav;
      EnemyNavigation plain;
      nav.Refresh(TextRoom(*room), {}, {});
      plain.Refresh(TextRoom(*room), {}, {});
      EnemyNavigation::Grid& grid = nav.For(radius);
      EnemyNavigation::Grid& reference = plain.For(radius);
      const std::int32_t goal = reference.CellOf(Vec2(D(12), D(2)));
      ASSERT_GE(goal, 0);
      const Vec2 target = reference.PointOf(goal);
      const EnemyNavigation::Field& field = reference.Get(goal, SimScalar::Zero, false, target);
      int answered = 0;
      for (const Vec2 from : WalkerPoints(grid)) {
        const Vec2 expected = PlainDirection(plain, reference, from, field);
        const Vec2 direction = grid.Direction(from, target, SimScalar::Zero, false);
        if (grid.UsedVisibility) {
          EXPECT_EQ(expected, Vec2::Zero) << from.X.Raw << " " << from.Y.Raw;
          continue;
        }
        ASSERT_EQ(direction, expected) << from.X.Raw << " " << from.Y.Raw;
        if (expected != Vec2::Zero) ++answered;
      }
      EXPECT_GT(answered, 1000);
    }
  }
}

// The firing-spot search plainly: every open cell of the 7 by 7 block in
// scan order, each test made in full, the nearest clear one kept, the first
// among equals.
Vec2 PlainAlignSafe(EnemyNavigation& nav, const EnemyNavigation::Grid& grid, Vec2 from, Vec2 goal,
                    SimScalar range, bool sight) {
  const std::int32_t here = grid.CellOf(from);
  const int hereColumn = here % grid.Columns();
  const int hereRow = here / grid.Columns();
  const SimScalar slack2 = EnemyNavigation::Slack * EnemyNavigation::Slack;
  std::int32_t best = -1;
  SimScalar bestSquared{};
  for (int row = std::max(0, hereRow - 3); row <= std::min(grid.Rows() - 1, hereRow + 3); ++row)
    for (int column = std::max(0, hereColumn - 3);
         column <= std::min(grid.Columns() - 1, hereColumn + 3); ++column) {
      const std::int32_t i = column + row * grid.Columns();
      if (grid.Blocked(i)) continue;
      const Vec2 centre = grid.PointOf(i);
      if (Vec2::Distance(centre, goal) < range) continue;
      if (sight && !nav.ClearLane(centre, goal, grid.Radius, false)) continue;
      const SimScalar squared = (centre - from).LengthSquared();
      if (squared <= slack2 || !nav.ClearWithStart(from, centre, grid.Radius, false)) continue;
      if (best < 0 || squared < bestSquared) {
        best = i;
        bestSquared = squared;
      }
    }
  return best < 0 ? Vec2::Zero : (grid.PointOf(best) - from).Normalized();
}

TEST(EnemyNavigationGridTest, TheFiringSpotSearchAnswersAsThePlainScan) {
  // Walkers on the lattice, where nearest cells tie, and off it; solids and
  // bodies in the way of the lanes; ranges that leave few cells or many.
  const std::vector<Obb> solids = {
      Obb(Vec2(D(4), D(3)), Vec2(D(1), D(0)), SimScalar::Decimal("0.5"),
          SimScalar::Decimal("0.25")),
      Obb(Vec2(SimScalar::Decimal("10.75"), SimScalar::Decimal("6.5")),
          Vec2(D(3), D(4)).Normalized(), SimScalar::Decimal("0.75"), SimScalar::Decimal("0.375"))};
  const std::vector<std::shared_ptr<EnemyState>> enemies = {
      nav_testing::Anvil(Vec2(SimScalar::Decimal("7.5"), SimScalar::Decimal("2.5")))};
  // The second goal lies on the lattice of cell centres, some of them exactly
  // a range away on an axis or off them.
  const Vec2 goals[] = {Vec2(D(12), D(2)),
                        Vec2(SimScalar::Decimal("5.25"), SimScalar::Decimal("6.25"))};
  for (const auto* room : {&kLRoom, &kPillarRoom}) {
    EnemyNavigation nav;
    EnemyNavigation plain;
    nav.Refresh(TextRoom(*room), enemies, solids);
    plain.Refresh(TextRoom(*room), enemies, solids);
    EnemyNavigation::Grid& grid = nav.For(kRadius);
    const EnemyNavigation::Grid& reference = plain.For(kRadius);
    int found = 0;
    int none = 0;
    for (const Vec2 goal : goals)
      for (const SimScalar range : {SimScalar::Decimal("1.5"), D(3), D(5)})
        for (const bool sight : {false, true}) {
          SCOPED_TRACE(testing::Message() << goal.X.Raw << " " << range.Raw << " " << sight);
          for (const Vec2 from : WalkerPoints(grid)) {
            const std::int32_t here = grid.CellOf(from);
            if (here < 0) continue;
            const Vec2 expected = PlainAlignSafe(plain, reference, from, goal, range, sight);
            ASSERT_EQ(grid.AlignSafe(from, goal, range, sight, here), expected)
                << from.X.Raw << " " << from.Y.Raw;
            ++(expected != Vec2::Zero ? found : none);
          }
        }
    EXPECT_GT(found, 10000);
    EXPECT_GT(none, 100);
  }
}

TEST(EnemyNavigationGridTest, LinksAndGradientsInARoundRoomAnswerAsThePlainTests) {
  // A bound with an opening and a pillar: links by the bound alone where no
  // wall comes near, and cells beyond the bound, blocked, all around.
  EnemyNavigation nav;
  nav.Refresh(std::make_shared<const RoomShape>(
                  std::vector<Box>{Box(Vec2(D(2), D(-3)), Vec2(D(3), D(4)))},
                  Circle(Vec2(D(1), D(0)), D(10)),
                  std::vector<Box>{Box(Vec2(D(9), D(-1)), Vec2(D(14), D(1)))}, -1),
              {}, {});
  for (const SimScalar radius : {SimScalar::Decimal("0.125"), kRadius}) {
    SCOPED_TRACE(radius.Raw);
    EnemyNavigation::Grid& grid = nav.For(radius);
    EXPECT_GT(ExpectLinksAnswerAsTheLaneTest(nav, grid, radius).Clear, 1000);
    const std::int32_t goal = grid.CellOf(Vec2(D(8), D(0)));
    ASSERT_GE(goal, 0);
    const EnemyNavigation::Field& field =
        grid.Get(goal, SimScalar::Zero, false, grid.PointOf(goal));
    for (SimScalar y = D(-11); y < D(11); y += SimScalar::Decimal("0.3125"))
      for (SimScalar x = D(-10); x < D(12); x += SimScalar::Decimal("0.3125")) {
        const Vec2 from(x, y);
        if (grid.CellOf(from) < 0) continue;
        ASSERT_EQ(grid.SmoothGradient(from, field), PlainGradient(grid, from, field))
            << x.Raw << " " << y.Raw;
      }
  }
}

// Every short lane from about a cell's centre, answered through the near
// bits, against the full lane test; counts the blocked ones.
int ExpectLanesNearCellsAnswerAsTheFullLaneTest(EnemyNavigation& nav, SimScalar radius) {
  EnemyNavigation::Grid& grid = nav.For(radius);
  const SimScalar raw = SimScalar::FromRaw(1);
  const SimScalar quarter = SimScalar::Decimal("0.25") - raw;
  int blocked = 0;
  for (std::int32_t cell = 0; cell < grid.Count(); ++cell)
    for (const SimScalar ox : {-quarter, SimScalar::Zero, quarter})
      for (const SimScalar oy : {-quarter, quarter}) {
        const Vec2 from = grid.PointOf(cell) + Vec2(ox, oy);
        for (int k = 0; k < 8; ++k) {
          const auto at = static_cast<std::size_t>(k);
          const Vec2 unit =
              Vec2(SimScalar(EnemyNavigation::Dx[at]), SimScalar(EnemyNavigation::Dy[at]))
                  .Normalized();
          const Vec2 to = from + unit * EnemyNavigation::Cell;
          const bool expected = nav.ClearWithStart(from, to, radius, false);
          EXPECT_EQ(grid.ClearAround(from, to, radius, cell, 2), expected) << cell << " " << k;
          const std::int32_t next = grid.Neighbour(cell, k);
          if (next >= 0) {
            EXPECT_EQ(grid.ClearAround(from, grid.PointOf(next), radius, cell, 1),
                      nav.ClearWithStart(from, grid.PointOf(next), radius, false))
                << cell << " " << k;
          }
          // A safe step of up to half a cell each way keeps its whole
          // request exactly when the lane is clear.
          const Vec2 step = Vec2(SimScalar(EnemyNavigation::Dx[at]) * quarter,
                                 SimScalar(EnemyNavigation::Dy[at]) * (quarter + raw));
          EXPECT_EQ(nav.SafeStep(from, step, Vec2::Zero, radius) == step,
                    nav.ClearWithStart(from, from + step, radius, false))
              << cell << " " << k;
          if (!expected) ++blocked;
          if (::testing::Test::HasFailure()) return blocked;
        }
      }
  return blocked;
}

TEST(EnemyNavigationGridTest, LanesNearACellAnswerAsTheFullLaneTest) {
  // The wall-near bits let a lane of a step or two skip the wall tests; a
  // bit left out would show as a lane answered clear through a wall.
  for (const auto* room : {&kLRoom, &kPillarRoom}) {
    EnemyNavigation nav;
    nav.Refresh(TextRoom(*room), {}, {});
    for (const SimScalar radius : {SimScalar::Decimal("0.125"), kRadius, D(1)}) {
      SCOPED_TRACE(radius.Raw);
      EXPECT_GT(ExpectLanesNearCellsAnswerAsTheFullLaneTest(nav, radius), 100);
    }
  }
}

TEST(EnemyNavigationGridTest, LanesNearSolidsAnswerAsTheFullLaneTest) {
  // Solid boxes, square and turned, and obstacle bodies mark the cells they
  // come near as walls do; everywhere else only the bound is asked. Each
  // stands a few raws off a cell's edge, where a bit's reach would end.
  const SimScalar raw = SimScalar::FromRaw(1);
  const Vec2 turned = Vec2(D(3), D(4)).Normalized();
  const std::vector<Obb> solids = {
      Obb(Vec2(D(4) + raw, D(3) - raw), Vec2(D(1), D(0)), SimScalar::Decimal("0.5"),
          SimScalar::Decimal("0.25")),
      Obb(Vec2(SimScalar::Decimal("10.75"), SimScalar::Decimal("6.5") + raw), turned,
          SimScalar::Decimal("0.75"), SimScalar::Decimal("0.375"))};
  const std::vector<std::shared_ptr<EnemyState>> enemies = {
      nav_testing::Anvil(Vec2(SimScalar::Decimal("7.5") - raw, SimScalar::Decimal("2.5") + raw)),
      nav_testing::Anvil(Vec2(D(12), D(3)))};
  for (const auto* room : {&kOpenRoom, &kPillarRoom}) {
    EnemyNavigation nav;
    nav.Refresh(TextRoom(*room), enemies, solids);
    for (const SimScalar radius : {SimScalar::Decimal("0.125"), kRadius, D(1)}) {
      SCOPED_TRACE(radius.Raw);
      EXPECT_GT(ExpectLanesNearCellsAnswerAsTheFullLaneTest(nav, radius), 100);
      EXPECT_GT(ExpectLinksAnswerAsTheLaneTest(nav, nav.For(radius), radius).Clear, 500);
    }
  }
}

TEST(EnemyNavigationGridTest, AGoalOutsideTheGridIsReachedThroughTheVisibilityGraph) {
  // One wall from (0, -3) to (1, 3); without a bound the grid spans 16 x 16
  // around it, and the goal lies beyond its eastern edge.
  EnemyNavigation nav;
  nav.Refresh(
      std::make_shared<const RoomShape>(std::vector<Box>{Box(Vec2(D(0), D(-3)), Vec2(D(1), D(3)))},
                                        std::nullopt, std::vector<Box>{}, -1),
      {}, {});
  EXPECT_EQ(nav.Origin(), Vec2(SimScalar::Decimal("-7.5"), D(-8)));
  EXPECT_EQ(nav.Columns(), 32);
  EXPECT_EQ(nav.Rows(), 32);
  const SimScalar radius = SimScalar::Decimal("0.5");
  const Vec2 from(D(-2), D(0));
  const Vec2 goal(D(12), D(0));
  EnemyNavigation::Grid& grid = nav.For(radius);
  EXPECT_EQ(grid.CellOf(goal), -1);
  const Vec2 direction = grid.Direction(from, goal, SimScalar::Zero, false);
  EXPECT_TRUE(grid.UsedVisibility);

  // The corners of the wall, pushed out by radius + 0.01.
  const SimScalar e = SimScalar::Decimal("0.5") + radius + EnemyNavigation::Margin;
  const SimScalar f = SimScalar(3) + radius + EnemyNavigation::Margin;
  const Vec2 centre(SimScalar::Decimal("0.5"), D(0));
  const std::vector<Vec2> expected = {centre + Vec2(e, f), centre + Vec2(e, -f),
                                      centre + Vec2(-e, f), centre + Vec2(-e, -f)};
  ASSERT_NE(grid.Graph(), nullptr);
  const std::span<const Vec2> nodes = grid.Graph()->Nodes();
  EXPECT_EQ(std::vector<Vec2>(nodes.begin(), nodes.end()), expected);
  // The two western corners tie exactly; the one added first wins.
  EXPECT_EQ(grid.Graph()->CostOf(2), grid.Graph()->CostOf(3));
  EXPECT_EQ(direction, (expected[2] - from).Normalized());

  const WalkResult walk = [&] {
    WalkResult result;
    Vec2 position = from;
    for (; result.Steps < 400 && Vec2::Distance(position, goal) > kStep; ++result.Steps) {
      const Vec2 step = nav.Toward(position, goal, radius, false) * kStep;
      position = position + nav.SafeStep(position, step, Vec2::Zero, radius);
      if (!nav.Clear(position, position, radius)) result.StayedClear = false;
    }
    result.Reached = Vec2::Distance(position, goal) <= kStep;
    return result;
  }();
  EXPECT_TRUE(walk.Reached) << walk.Steps;
  EXPECT_TRUE(walk.StayedClear);
}

}  // namespace
}  // namespace sim
