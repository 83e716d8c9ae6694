// The sweep follows its boxes over the columns asked for only; what it says
// of a cell must not depend on which other cells were asked for with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/SightSweep.h"
#include "sim/runs/rooms/RoomGen.h"

namespace sim {
namespace {

struct Rect {
  int Column0;
  int Column1;
  int Row0;
  int Row1;
};

constexpr SimScalar kRadius = SimScalar::Decimal("0.375");

// Begins a sweep toward goal over the rectangle and adds every wall, for a
// lane of the radius as the grid sets it up (corners left out for graze 0).
void Begin(SightSweep& sweep, const EnemyNavigation& nav, const RoomShape& room, Vec2 goal,
           const Rect& rect, SimScalar radius = kRadius, bool graze = true) {
  const SimScalar margin = SimScalar::Decimal("0.015625");
  const SimScalar r = SimMath::Max(SimScalar::Zero, radius - EnemyNavigation::Slack);
  sweep.Begin({.Goal = goal,
               .Clearance = r + margin,
               .Stop = radius + Tuning::PlayerRadius - margin,
               .Inset = margin,
               .DeepStop = radius + Tuning::PlayerRadius + margin,
               .Graze = graze ? r - margin : SimScalar::Zero,
               .Origin = nav.Origin(),
               .Cell = EnemyNavigation::Cell,
               .Columns = nav.Columns(),
               .Rows = nav.Rows(),
               .FirstColumn = rect.Column0,
               .LastColumn = rect.Column1,
               .FirstRow = rect.Row0,
               .LastRow = rect.Row1});
  for (std::size_t i = 0; i < room.Walls.size(); ++i) {
    sweep.AddWall(room.Walls[i], static_cast<std::int32_t>(i));
  }
}

// Twelve goals off the cell lattice, so the wedges' lines are not all steep
// or flat, in each of three generated rooms; turn, which drew them, is the
// visit's to draw on.
template <class Visit>
void ForGoals(std::uint32_t multiplier, std::uint32_t increment, SimScalar dx, SimScalar dy,
              Visit visit) {
  for (const std::int32_t seed : {5, 17, 42}) {
    const auto layout = RoomGen::Build(seed, 4, 1 + seed % 5, RoomSpec());
    EnemyNavigation nav;
    nav.Refresh(layout->Shape, {}, {});
    const int columns = nav.Columns();
    const int rows = nav.Rows();
    std::uint32_t turn = static_cast<std::uint32_t>(seed) * multiplier + increment;
    for (int g = 0; g < 12; ++g) {
      turn = turn * 1103515245u + 12345u;
      const int goalColumn = static_cast<int>(turn >> 8) % columns;
      const int goalRow = static_cast<int>(turn >> 20) % rows;
      const Vec2 goal = nav.Origin() + Vec2(SimScalar(goalColumn) * EnemyNavigation::Cell + dx,
                                            SimScalar(goalRow) * EnemyNavigation::Cell + dy);
      visit(seed, nav, *layout->Shape, goal, goalColumn, goalRow, turn);
    }
  }
}

// Goals across generated rooms, each with boxes of cells around and away
// from it, narrow and wide: every cell's near, deep and wall answers match
// those of a sweep over the same rows at the grid's full width.
TEST(SightSweepTest, AnswersOfACellDoNotDependOnTheColumnsAskedFor) {
  int cells = 0;
  int near = 0;
  int deep = 0;
  ForGoals(1, 0, SimScalar::Decimal("0.125"), SimScalar::Decimal("0.375"),
           [&](std::int32_t seed, const EnemyNavigation& nav, const RoomShape& room, Vec2 goal,
               int goalColumn, int goalRow, std::uint32_t& turn) {
             const int columns = nav.Columns();
             const int rows = nav.Rows();
             for (const int half : {2, 6, 15}) {
               turn = turn * 1103515245u + 12345u;
               const int centreColumn = static_cast<int>(turn >> 8) % columns;
               const int centreRow = static_cast<int>(turn >> 20) % rows;
               const Rect box{std::max(0, centreColumn - half),
                              std::min(columns - 1, centreColumn + half),
                              std::max(0, centreRow - half), std::min(rows - 1, centreRow + half)};
               const Rect wide{0, columns - 1, box.Row0, box.Row1};
               SCOPED_TRACE("seed " + std::to_string(seed) + " goal " + std::to_string(goalColumn) +
                            ", " + std::to_string(goalRow) + " box " + std::to_string(box.Column0) +
                            ".." + std::to_string(box.Column1) + " x " + std::to_string(box.Row0) +
                            ".." + std::to_string(box.Row1));
               SightSweep narrow;
               SightSweep full;
               Begin(narrow, nav, room, goal, box);
               Begin(full, nav, room, goal, wide);
               std::vector<std::int32_t> a;
               std::vector<std::int32_t> b;
               std::vector<std::int32_t> solidsA;
               std::vector<std::int32_t> solidsB;
               for (int row = box.Row0; row <= box.Row1; ++row) {
                 narrow.NextRow();
                 full.NextRow();
                 for (int column = box.Column0; column <= box.Column1; ++column) {
                   ASSERT_EQ(narrow.Near(column), full.Near(column)) << column << ", " << row;
                   ASSERT_EQ(narrow.Deep(column), full.Deep(column)) << column << ", " << row;
                   narrow.WallsNear(column, a, solidsA);
                   full.WallsNear(column, b, solidsB);
                   ASSERT_EQ(a, b) << column << ", " << row;
                   ASSERT_EQ(solidsA, solidsB) << column << ", " << row;
                   ++cells;
                   near += full.Near(column) ? 1 : 0;
                   deep += full.Deep(column) ? 1 : 0;
                 }
               }
             }
           });
  EXPECT_GT(cells, 5000);
  EXPECT_GT(near, 500);
  EXPECT_GT(deep, 100);
}

// Deep is a lane test's answer given without it: every cell it claims, by a
// wall it crosses or a corner it passes close by, fails the full seed lane
// test against every wall and is near a wall, for bodies of three sizes. The
// corners settle many lanes the crossings alone leave open.
TEST(SightSweepTest, DeepCellsFailTheirLaneTests) {
  int deep = 0;
  int byCorners = 0;
  for (const SimScalar radius :
       {SimScalar::Decimal("0.375"), SimScalar::Decimal("0.75"), SimScalar(1)}) {
    ForGoals(3, 5, SimScalar::Decimal("0.3125"), SimScalar::Decimal("0.0625"),
             [&](std::int32_t seed, EnemyNavigation& nav, const RoomShape& room, Vec2 goal,
                 int goalColumn, int goalRow, std::uint32_t&) {
               SCOPED_TRACE("seed " + std::to_string(seed) + " radius " +
                            std::to_string(radius.Raw) + " goal " + std::to_string(goalColumn) +
                            ", " + std::to_string(goalRow));
               const Rect all{0, nav.Columns() - 1, 0, nav.Rows() - 1};
               SightSweep sweep;
               SightSweep walls;
               Begin(sweep, nav, room, goal, all, radius);
               Begin(walls, nav, room, goal, all, radius, false);
               for (int row = 0; row < nav.Rows(); ++row) {
                 sweep.NextRow();
                 walls.NextRow();
                 for (int column = 0; column < nav.Columns(); ++column) {
                   const bool crossing = walls.Deep(column);
                   if (!sweep.Deep(column)) {
                     ASSERT_FALSE(crossing) << column << ", " << row;
                     continue;
                   }
                   ASSERT_TRUE(sweep.Near(column)) << column << ", " << row;
                   const Vec2 from =
                       nav.Origin() +
                       Vec2((SimScalar(column) + SimScalar::Decimal("0.5")) * EnemyNavigation::Cell,
                            (SimScalar(row) + SimScalar::Decimal("0.5")) * EnemyNavigation::Cell);
                   std::int32_t hint = -1;
                   ASSERT_FALSE(
                       nav.ClearSeedLane(from, goal, radius, (goal - from).LengthSquared(), hint))
                       << column << ", " << row;
                   ++deep;
                   byCorners += crossing ? 0 : 1;
                 }
               }
             });
  }
  EXPECT_GT(deep, 20000);
  EXPECT_GT(byCorners, 5000);
}

// A row is followed only when first asked about, its deep pieces only when
// a cell asks if it is deep: a sweep asked about a few rows, with gaps of one
// to a dozen rows between them, answers those rows as one asked about every
// row, near and deep, does.
TEST(SightSweepTest, RowsLeftUnaskedChangeNoAnswerOfTheRowsAfter) {
  int asked = 0;
  int near = 0;
  int deep = 0;
  ForGoals(7, 1, SimScalar::Decimal("0.375"), SimScalar::Decimal("0.125"),
           [&](std::int32_t, const EnemyNavigation& nav, const RoomShape& room, Vec2 goal, int, int,
               std::uint32_t& turn) {
             const int columns = nav.Columns();
             const int rows = nav.Rows();
             const Rect box{0, columns - 1, 0, rows - 1};
             SightSweep every;
             SightSweep some;
             Begin(every, nav, room, goal, box);
             Begin(some, nav, room, goal, box);
             std::vector<std::int32_t> a;
             std::vector<std::int32_t> b;
             std::vector<std::int32_t> solidsA;
             std::vector<std::int32_t> solidsB;
             int next = 0;
             for (int row = 0; row < rows; ++row) {
               every.NextRow();
               some.NextRow();
               for (int column = 0; column < columns; ++column) {
                 every.Near(column);
                 every.Deep(column);
               }
               if (row != next) continue;
               turn = turn * 1103515245u + 12345u;
               next = row + 1 + static_cast<int>(turn >> 16) % 12;
               for (int column = 0; column < columns; ++column) {
                 ASSERT_EQ(some.Deep(column), every.Deep(column)) << column << ", " << row;
                 ASSERT_EQ(some.Near(column), every.Near(column)) << column << ", " << row;
                 some.WallsNear(column, a, solidsA);
                 every.WallsNear(column, b, solidsB);
                 ASSERT_EQ(a, b) << column << ", " << row;
                 ASSERT_EQ(solidsA, solidsB) << column << ", " << row;
                 ++asked;
                 near += every.Near(column) ? 1 : 0;
                 deep += every.Deep(column) ? 1 : 0;
               }
             }
           });
  EXPECT_GT(asked, 3000);
  EXPECT_GT(near, 300);
  EXPECT_GT(deep, 100);
}

// What a sweep says of one cell of its current row: -1 for near, -2 for
// deep, the walls near it, -3, then the solids near it.
std::vector<std::int32_t> CellAnswers(SightSweep& sweep, int column) {
  std::vector<std::int32_t> walls;
  std::vector<std::int32_t> solids;
  sweep.WallsNear(column, walls, solids);
  std::vector<std::int32_t> answers;
  if (sweep.Near(column)) answers.push_back(-1);
  if (sweep.Deep(column)) answers.push_back(-2);
  answers.insert(answers.end(), walls.begin(), walls.end());
  answers.push_back(-3);
  answers.insert(answers.end(), solids.begin(), solids.end());
  return answers;
}

// A row told the span of columns it will be asked about leaves out the
// pieces that hold nowhere in it: rows of drawn spans, from a single column
// to a dozen, answer them as rows of the whole width do.
TEST(SightSweepTest, RowsToldTheirSpanAnswerItAsWholeRows) {
  int asked = 0;
  int near = 0;
  ForGoals(13, 5, SimScalar::Decimal("0.3125"), SimScalar::Decimal("0.0625"),
           [&](std::int32_t seed, const EnemyNavigation& nav, const RoomShape& room, Vec2 goal,
               int goalColumn, int goalRow, std::uint32_t& turn) {
             const int columns = nav.Columns();
             const Rect box{0, columns - 1, 0, nav.Rows() - 1};
             SightSweep whole;
             SightSweep spanned;
             Begin(whole, nav, room, goal, box);
             Begin(spanned, nav, room, goal, box);
             for (int row = box.Row0; row <= box.Row1; ++row) {
               turn = turn * 1103515245u + 12345u;
               const int low = static_cast<int>(turn >> 8) % columns;
               const int high = std::min(columns - 1, low + static_cast<int>(turn >> 20) % 12);
               whole.NextRow();
               spanned.NextRow(low, high);
               for (int column = low; column <= high; ++column) {
                 const std::vector<std::int32_t> expected = CellAnswers(whole, column);
                 ASSERT_EQ(CellAnswers(spanned, column), expected)
                     << "seed " << seed << " goal " << goalColumn << ", " << goalRow << " cell "
                     << column << ", " << row;
                 ++asked;
                 near += !expected.empty() && expected[0] == -1 ? 1 : 0;
               }
             }
           });
  EXPECT_GT(asked, 3000);
  EXPECT_GT(near, 300);
}

// A row told a span of a single column reads each plane at that column,
// where a whole row works out from its ends where each starts or stops
// holding: every cell of every row, around goals on and off the cell
// lattice, answers alike both ways.
TEST(SightSweepTest, ACellAskedAloneAnswersAsInItsWholeRow) {
  int asked = 0;
  int near = 0;
  int deep = 0;
  ForGoals(17, 9, SimScalar::Decimal("0.25"), SimScalar::Decimal("0.5"),
           [&](std::int32_t seed, const EnemyNavigation& nav, const RoomShape& room, Vec2 goal,
               int goalColumn, int goalRow, std::uint32_t&) {
             const int columns = nav.Columns();
             const Rect box{0, columns - 1, 0, nav.Rows() - 1};
             SightSweep whole;
             Begin(whole, nav, room, goal, box);
             std::vector<std::vector<std::int32_t>> expected;
             for (int row = box.Row0; row <= box.Row1; ++row) {
               whole.NextRow();
               for (int column = 0; column < columns; ++column) {
                 expected.push_back(CellAnswers(whole, column));
                 near += expected.back().front() == -1 ? 1 : 0;
                 deep += std::count(expected.back().begin(), expected.back().end(), -2) > 0 ? 1 : 0;
               }
             }
             for (int column = 0; column < columns; ++column) {
               SightSweep alone;
               Begin(alone, nav, room, goal, box);
               for (int row = box.Row0; row <= box.Row1; ++row) {
                 alone.NextRow(column, column);
                 ASSERT_EQ(CellAnswers(alone, column),
                           expected[static_cast<std::size_t>(row * columns + column)])
                     << "seed " << seed << " goal " << goalColumn << ", " << goalRow << " cell "
                     << column << ", " << row;
                 ++asked;
               }
             }
           });
  EXPECT_GT(asked, 20000);
  EXPECT_GT(near, 2000);
  EXPECT_GT(deep, 500);
}

// Every answer of a begun sweep over the box, row by row: near and deep as
// -1 and -2, then the walls near, for each cell.
std::vector<std::int32_t> Answers(SightSweep& sweep, const Rect& box) {
  std::vector<std::int32_t> answers;
  std::vector<std::int32_t> walls;
  std::vector<std::int32_t> solids;
  for (int row = box.Row0; row <= box.Row1; ++row) {
    sweep.NextRow();
    for (int column = box.Column0; column <= box.Column1; ++column) {
      if (sweep.Near(column)) answers.push_back(-1);
      if (sweep.Deep(column)) answers.push_back(-2);
      sweep.WallsNear(column, walls, solids);
      answers.insert(answers.end(), walls.begin(), walls.end());
      answers.push_back(-3);
    }
  }
  return answers;
}

// A sweep keeps its buffers from one goal to the next: begun again toward
// other goals over boxes large and small, so its pieces grow and shrink, it
// answers every cell as a new sweep does.
TEST(SightSweepTest, ASweepBegunAgainAnswersAsANewOne) {
  std::size_t nears = 0;
  SightSweep reused;
  ForGoals(11, 3, SimScalar::Decimal("0.1875"), SimScalar::Decimal("0.4375"),
           [&](std::int32_t seed, const EnemyNavigation& nav, const RoomShape& room, Vec2 goal,
               int goalColumn, int goalRow, std::uint32_t& turn) {
             const int columns = nav.Columns();
             const int rows = nav.Rows();
             turn = turn * 1103515245u + 12345u;
             const int half = (turn >> 16) % 2 == 0 ? 3 : columns;
             const Rect box{std::max(0, goalColumn - half),
                            std::min(columns - 1, goalColumn + half), std::max(0, goalRow - half),
                            std::min(rows - 1, goalRow + half)};
             SightSweep fresh;
             Begin(reused, nav, room, goal, box);
             Begin(fresh, nav, room, goal, box);
             const std::vector<std::int32_t> expected = Answers(fresh, box);
             EXPECT_EQ(Answers(reused, box), expected)
                 << "seed " << seed << " goal " << goalColumn << ", " << goalRow;
             nears += static_cast<std::size_t>(std::count(expected.begin(), expected.end(), -1));
           });
  EXPECT_GT(nears, 300u);
}

// A piece added once the rows have begun would be missing from the rows
// already followed: debug builds stop there.
TEST(SightSweepDeathTest, NoPieceIsAddedOnceTheRowsBegin) {
  const auto layout = RoomGen::Build(5, 4, 1, RoomSpec());
  EnemyNavigation nav;
  nav.Refresh(layout->Shape, {}, {});
  const Rect all{0, nav.Columns() - 1, 0, nav.Rows() - 1};
  const Vec2 goal = nav.Origin() + Vec2(SimScalar(nav.Columns() / 2) * EnemyNavigation::Cell,
                                        SimScalar(nav.Rows() / 2) * EnemyNavigation::Cell);
  // Close by the goal, near the cells beyond it whichever way the room lies.
  const Box wall(goal + Vec2(SimScalar(1), SimScalar(1)), goal + Vec2(SimScalar(2), SimScalar(2)));
  SightSweep sweep;
  Begin(sweep, nav, *layout->Shape, goal, all);
  sweep.AddWall(wall, 0);  // before the rows: allowed
  sweep.NextRow();
  EXPECT_DEBUG_DEATH(sweep.AddWall(wall, 0), "after the sweep began");
}

}  // namespace
}  // namespace sim
