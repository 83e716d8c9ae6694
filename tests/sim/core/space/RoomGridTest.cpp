/*
 * Checks how a room grid is built from a floor mask and what can be read from it: cell geometry,
 * cell codes, wall runs, connectivity, passage width, dead ends and clearance. Apart from the mask
 * size case, the tests turn a character drawing into a grid with Draw and compare the answers with
 * numbers worked out by hand or by a plain formula. The last string of a drawing becomes row 1,
 * since the rock border takes row 0 and rows grow northward. Cells are two units wide and the grid
 * is centred on the origin, so column c starts at 2c - Columns and row r at 2r - Rows.
 */
#include "sim/core/space/RoomGrid.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "tests/support/GridDrawing.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using sim_testing::Draw;

// Compares raw fixed-point values, so a box that is off by the smallest step fails. The arguments
// are whole units of position, not cell indices.
void ExpectBox(const Box& box, int minX, int minY, int maxX, int maxY) {
  EXPECT_EQ(box.Min.X.Raw, SimScalar(minX).Raw);
  EXPECT_EQ(box.Min.Y.Raw, SimScalar(minY).Raw);
  EXPECT_EQ(box.Max.X.Raw, SimScalar(maxX).Raw);
  EXPECT_EQ(box.Max.Y.Raw, SimScalar(maxY).Raw);
}

TEST(RoomGrid, MaskGetsABorderOfRock) {
  const RoomGrid grid = Draw({".#", ".."});
  EXPECT_EQ(grid.Columns, 4);
  EXPECT_EQ(grid.Rows, 4);
  ASSERT_EQ(grid.Cells().size(), 16u);
  // Cells are stored row by row from the south, so this list reads upside down against the
  // drawing: the rock drawn at the upper right is cell (2, 2), the third value of the third line.
  const std::vector<std::uint8_t> expected = {0, 0, 0, 0,  //
                                              0, 1, 1, 0,  //
                                              0, 1, 0, 0,  //
                                              0, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(grid.Cells().begin(), grid.Cells().end()), expected);
}

// A lone open cell is trivially connected, having no other to reach. It has no open neighbour and
// no second cell beside it, so both shape checks fail.
TEST(RoomGrid, SingleCellIsADeadEndAndTooNarrow) {
  const RoomGrid grid = Draw({"."});
  EXPECT_EQ(grid.Columns, 3);
  EXPECT_EQ(grid.Rows, 3);
  EXPECT_TRUE(grid.IsPlain(1, 1));
  EXPECT_TRUE(grid.Connected(1, 1));
  EXPECT_FALSE(grid.NoDeadEnds());
  EXPECT_FALSE(grid.CorridorsWide());
}

TEST(RoomGrid, MaskOfTheWrongSizeThrows) {
  const std::vector<std::uint8_t> mask(5, 1);
  EXPECT_THAT(
      [&] { RoomGrid(2, 3, mask); },
      ThrowsSim<ArgumentException>("the floor mask holds width x height cells", "floorMask"));
  // -1 times -5 is 5, which matches the mask, so a check of the product alone would let this
  // through. Negative sides have to be refused on their own.
  EXPECT_THAT(
      [&] { RoomGrid(-1, -5, mask); },
      ThrowsSim<ArgumentException>("the floor mask holds width x height cells", "floorMask"));
}

TEST(RoomGrid, CellEdgesAndCentres) {
  const RoomGrid grid = Draw({"...", "..."});  // 5 x 4 cells
  // X and Y take edge indices, one more than there are cells: X(5) is the east edge of column 4.
  EXPECT_EQ(grid.X(0).Raw, SimScalar(-5).Raw);
  EXPECT_EQ(grid.X(5).Raw, SimScalar(5).Raw);
  EXPECT_EQ(grid.Y(0).Raw, SimScalar(-4).Raw);
  EXPECT_EQ(grid.Y(4).Raw, SimScalar(4).Raw);
  // Column 2 spans x -1 to 1 and row 1 spans y -2 to 0, which puts the centre at (0, -1).
  EXPECT_EQ(grid.Centre(2, 1), Vec2(SimScalar(0), SimScalar(-1)));
  EXPECT_EQ(grid.Centre(0, 3), Vec2(SimScalar(-4), SimScalar(3)));
}

TEST(RoomGrid, EdgePointsBelongToTheCellAboveAndEast) {
  const RoomGrid grid = Draw({"...", "..."});
  const SimScalar tiny = SimScalar::FromRaw(4294967);  // about 0.001
  // The range goes one column past each side, so ColumnOf must keep counting out there instead of
  // clamping: X(-1) is -7 and has to give -1.
  for (int c = -1; c <= grid.Columns; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(grid.ColumnOf(grid.X(c)), c);
    EXPECT_EQ(grid.ColumnOf(grid.X(c) - tiny), c - 1);
    // Leaves out c = -1, where the point would lie one raw step west of the whole grid. The next
    // test compares that offset with the division itself.
    if (c >= 0) {
      EXPECT_EQ(grid.ColumnOf(grid.X(c + 1) - SimScalar::FromRaw(1)), c);
    }
  }
  for (int r = -1; r <= grid.Rows; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(grid.RowOf(grid.Y(r)), r);
    EXPECT_EQ(grid.RowOf(grid.Y(r) - tiny), r - 1);
  }
}

// ColumnOf and RowOf are the floor of the offset over the cell size, about
// zero (where halving toward zero and the floor part ways), at cell edges
// and near the largest offsets alike.
TEST(RoomGrid, CellOfIsTheFloorOfTheOffsetOverTheCellSize) {
  const RoomGrid grid = Draw({"...", "...", "..."});
  const auto floorOf = [](SimScalar offset) {
    return static_cast<int>(SimMath::Floor(offset / RoomGrid::CellSize));
  };
  const std::int64_t scale = SimScalar::Scale;
  std::vector<std::int64_t> raws;
  // Each base is taken with the three raw steps on both sides of it. The margin of 64 units above
  // INT64_MIN leaves room for the subtraction of 5 in the loop below, which would otherwise
  // overflow before ColumnOf is reached.
  for (const std::int64_t base : {std::int64_t{0}, scale, 2 * scale, -scale, -2 * scale, 3 * scale,
                                  -3 * scale, std::int64_t{1} << 62, -(std::int64_t{1} << 62),
                                  INT64_MAX - 64 * scale, INT64_MIN + 64 * scale})
    for (std::int64_t d = -3; d <= 3; ++d) raws.push_back(base + d);
  int checked = 0;
  for (const std::int64_t raw : raws) {
    SCOPED_TRACE(raw);
    const SimScalar x = SimScalar::FromRaw(raw);
    // Half the grid's width in units equals Columns, so the position x - Columns lies x units east
    // of the west edge, and ColumnOf must agree with floorOf(x). Rows work the same way.
    EXPECT_EQ(grid.ColumnOf(x - SimScalar(grid.Columns)), floorOf(x));
    EXPECT_EQ(grid.RowOf(x - SimScalar(grid.Rows)), floorOf(x));
    ++checked;
  }
  // Eleven bases times seven steps. The count must change along with the list of bases.
  EXPECT_EQ(checked, 77);
  // A point too far out to offset fails as the sum does.
  EXPECT_THROW((void)grid.ColumnOf(SimScalar::MaxValue), OverflowException);
}

TEST(RoomGrid, PositionsOffTheGridReadAsRock) {
  const RoomGrid grid = Draw({"..", ".."});
  const int off[][2] = {{-1, 0}, {grid.Columns, 0}, {0, -1}, {0, grid.Rows}, {-100, 200}};
  for (const auto& p : off) {
    SCOPED_TRACE(std::to_string(p[0]) + "," + std::to_string(p[1]));
    EXPECT_FALSE(grid.InGrid(p[0], p[1]));
    EXPECT_EQ(grid.Cell(p[0], p[1]), RoomGrid::Outside);
    EXPECT_FALSE(grid.IsFloor(p[0], p[1]));
    EXPECT_FALSE(grid.IsOpen(p[0], p[1]));
    // The last argument narrows Blocks to stamps and service cells. Rock off the grid therefore
    // blocks in the full test but not in the narrow one.
    EXPECT_TRUE(grid.Blocks(p[0], p[1], false));
    EXPECT_FALSE(grid.Blocks(p[0], p[1], true));
  }
  EXPECT_TRUE(grid.InGrid(0, 0));
  EXPECT_TRUE(grid.InGrid(grid.Columns - 1, grid.Rows - 1));
}

TEST(RoomGrid, WritingOffTheGridThrows) {
  RoomGrid grid = Draw({"."});
  // With three columns, (3, 0) would fold into flat index 3, the valid cell (0, 1). Checking c + r
  // * Columns alone would write there, so each coordinate needs its own bound.
  EXPECT_THAT([&] { grid.SetCell(3, 0, RoomGrid::Floor); },
              ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
  EXPECT_THAT([&] { grid.SetCell(0, -1, RoomGrid::Floor); },
              ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
}

TEST(RoomGrid, CellTestsByCode) {
  struct Case {
    std::uint8_t Code;
    bool Floor, Open, Plain, Stamp, Service, StampOrGap, Blocks, BlocksStamps;
  };
  // In each row Blocks is the reverse of Open, while BlocksStamps holds for Stamp and Service
  // alone. Reserved and StampGap are open but not plain, so IsOpen cannot stand in for IsPlain.
  const Case cases[] = {
      {RoomGrid::Outside, false, false, false, false, false, false, true, false},
      {RoomGrid::Floor, true, true, true, false, false, false, false, false},
      {RoomGrid::Stamp, true, false, false, true, false, true, true, true},
      {RoomGrid::Reserved, true, true, false, false, false, false, false, false},
      {RoomGrid::Service, true, false, false, false, true, false, true, true},
      {RoomGrid::StampGap, true, true, false, false, false, true, false, false},
  };
  RoomGrid grid = Draw({"."});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Code));
    // One cell is rewritten for each case, so the queries must read the present code and not
    // something kept from construction.
    grid.SetCell(1, 1, c.Code);
    EXPECT_EQ(grid.Cell(1, 1), c.Code);
    EXPECT_EQ(grid.IsFloor(1, 1), c.Floor);
    EXPECT_EQ(grid.IsOpen(1, 1), c.Open);
    EXPECT_EQ(grid.IsPlain(1, 1), c.Plain);
    EXPECT_EQ(grid.IsStamp(1, 1), c.Stamp);
    EXPECT_EQ(grid.IsService(1, 1), c.Service);
    EXPECT_EQ(grid.IsStampOrGap(1, 1), c.StampOrGap);
    EXPECT_EQ(grid.Blocks(1, 1, false), c.Blocks);
    EXPECT_EQ(grid.Blocks(1, 1, true), c.BlocksStamps);
  }
}

TEST(RoomGrid, RectangleHasFourFullRunsWithCornerExtendedBoxes) {
  const RoomGrid grid = Draw({"....", "....", "...."});  // 6 x 5 cells
  ASSERT_EQ(grid.Runs.size(), 4u);
  // A run holds its side, the column and row of its first cell, and its length in cells. North and
  // south runs extend eastward, east and west runs northward, and the sides come in a fixed order.
  EXPECT_EQ(grid.Runs[0], WallRun(WallSide::North, 1, 3, 4));
  EXPECT_EQ(grid.Runs[1], WallRun(WallSide::South, 1, 1, 4));
  EXPECT_EQ(grid.Runs[2], WallRun(WallSide::East, 4, 1, 3));
  EXPECT_EQ(grid.Runs[3], WallRun(WallSide::West, 1, 1, 3));
  // The floor spans x -4..4 and y -3..3.
  ExpectBox(grid.WallBox(grid.Runs[0]), -5, 3, 5, 4);
  ExpectBox(grid.WallBox(grid.Runs[1]), -5, -4, 5, -3);
  // The east wall starts at X(5) = 4 and is one unit thick. Its cells span y -3 to 3, and one more
  // unit at each end makes -4 to 4, which fills the corners.
  ExpectBox(grid.WallBox(grid.Runs[2]), 4, -4, 5, 4);
  ExpectBox(grid.WallBox(grid.Runs[3]), -5, -4, -4, 4);
}

TEST(RoomGrid, InnerCornerRunsStopAtTheFloorEdge) {
  const RoomGrid grid = Draw({"..##",  //
                              "..##",  //
                              "....",  //
                              "...."});
  // The order is part of the check: north runs come by rising row and east runs by rising column,
  // and the boxes below pick runs by index.
  const std::vector<WallRun> expected = {
      WallRun(WallSide::North, 3, 2, 2), WallRun(WallSide::North, 1, 4, 2),
      WallRun(WallSide::South, 1, 1, 4), WallRun(WallSide::East, 2, 3, 2),
      WallRun(WallSide::East, 4, 1, 2),  WallRun(WallSide::West, 1, 1, 4),
  };
  EXPECT_EQ(grid.Runs, expected);
  // X(c) = 2c - 6, Y(r) = 2r - 6. At the inner corner neither wall is
  // extended toward the other; at the outer ends both are.
  ExpectBox(grid.WallBox(grid.Runs[0]), 0, 0, 5, 1);
  // Run 1 covers x -4 to 0 and has an outer corner at both ends, hence -5 to 1. Run 0 covers 0 to
  // 4 and grows at its east end only, to 5.
  ExpectBox(grid.WallBox(grid.Runs[1]), -5, 4, 1, 5);
  ExpectBox(grid.WallBox(grid.Runs[3]), 0, 0, 1, 5);
  ExpectBox(grid.WallBox(grid.Runs[4]), 4, -5, 5, 1);
}

TEST(RoomGrid, RunsAreFoundOnceFromTheMask) {
  RoomGrid grid = Draw({"...", "..."});
  const std::vector<WallRun> before = grid.Runs;
  // A fresh scan would now start the south run at column 2. Runs keeps describing the walls of the
  // original mask, so later SetCell calls do not move them.
  grid.SetCell(1, 1, RoomGrid::Outside);
  EXPECT_EQ(grid.Runs, before);
}

TEST(RoomGrid, StampsAndServiceCellsTakePartInRuns) {
  const RoomGrid grid = Draw({"S.V"});
  ASSERT_EQ(grid.Runs.size(), 4u);
  // If S and V were taken for rock, this run would be the middle cell alone, with length 1.
  EXPECT_EQ(grid.Runs[0], WallRun(WallSide::North, 1, 1, 3));
  EXPECT_EQ(grid.Runs[2], WallRun(WallSide::East, 3, 1, 1));
  EXPECT_EQ(grid.Runs[3], WallRun(WallSide::West, 1, 1, 1));
}

TEST(RoomGrid, ConnectedCountsEveryOpenCell) {
  // Two halls; the stamp column splits them, the reserved and gap cells
  // still join.
  const RoomGrid split = Draw({"..S..",  //
                               "..S..",  //
                               "..S.."});
  // The argument is the cell the search starts from. Both halls are tried, as each misses the six
  // open cells of the other.
  EXPECT_FALSE(split.Connected(1, 1));
  EXPECT_FALSE(split.Connected(5, 3));

  const RoomGrid joined = Draw({"..S..",  //
                                "..R..",  //
                                "..g.."});
  EXPECT_TRUE(joined.Connected(1, 1));
  EXPECT_TRUE(joined.Connected(5, 3));
  EXPECT_TRUE(joined.Connected(3, 2));  // from the reserved cell itself

  // Not from a cell that is not open, even when the open cells are joined.
  EXPECT_FALSE(joined.Connected(3, 3));   // the stamp
  EXPECT_FALSE(joined.Connected(0, 0));   // rock
  EXPECT_FALSE(joined.Connected(-1, 2));  // off the grid

  const RoomGrid diagonal = Draw({".#",  //
                                  "#."});
  // The floor cells (1, 2) and (2, 1) share a corner but no side, and a corner does not join them.
  EXPECT_FALSE(diagonal.Connected(2, 1));
}

TEST(RoomGrid, CorridorsWideNeedsTwoCellsEverywhere) {
  // The passage between the halls is two rows tall here; in the next drawing it is a single row.
  const RoomGrid wide = Draw({"...##...",  //
                              "........",  //
                              "........",  //
                              "...##..."});
  EXPECT_TRUE(wide.CorridorsWide());

  const RoomGrid narrow = Draw({"...##...",  //
                                "...##...",  //
                                "........",  //
                                "...##...",  //
                                "...##..."});
  EXPECT_FALSE(narrow.CorridorsWide());

  // A stamp or service cell counts as part of the room here.
  const RoomGrid stamped = Draw({"...SS...",  //
                                 "........",  //
                                 "...VV...",  //
                                 "...##..."});
  // The open floor between the halls is one row, as in the narrow case. Only the S cells above and
  // V cells below it give the passage its width.
  EXPECT_TRUE(stamped.CorridorsWide());

  // A single cell sticking out fails even beside a wide room.
  const RoomGrid nub = Draw({"#.##",  //
                             "....",  //
                             "...."});
  EXPECT_FALSE(nub.CorridorsWide());
}

TEST(RoomGrid, NoDeadEndsNeedsTwoOpenNeighbours) {
  // Each cell of a 2 x 2 room has exactly two neighbours, the lowest count that passes.
  EXPECT_TRUE(Draw({"..", ".."}).NoDeadEnds());
  EXPECT_FALSE(Draw({"#.##", "....", "...."}).NoDeadEnds());
  // A stamp cuts the open neighbours of the cell beside it down to one.
  EXPECT_FALSE(Draw({".S", ".."}).NoDeadEnds());
  // Reserved and gap cells count as open, so this passes like the plain 2 x 2 room.
  EXPECT_TRUE(Draw({"R.", "g."}).NoDeadEnds());
  // The stamp itself is not tested.
  EXPECT_TRUE(Draw({"...", "...", "..S"}).NoDeadEnds());
}

TEST(RoomGrid, ClearanceFieldMeasuresToTheNearestRim) {
  const RoomGrid grid = Draw({".......",    //
                              ".......",    //
                              ".......",    //
                              "...S...",    //
                              ".......",    //
                              ".......",    //
                              "......."});  // stamp at grid cell (4, 4)
  // The field holds squared distances in cells to the nearest obstacle, so a diagonal step is 2
  // and two straight steps are 4. With false, rock and the stamp are both obstacles.
  const std::vector<int> field = grid.ClearanceField(false);
  ASSERT_EQ(field.size(), 81u);
  const auto at = [&](int c, int r) {
    return field[static_cast<std::size_t>(c + r * grid.Columns)];
  };
  EXPECT_EQ(at(1, 1), 1);  // beside the rock rim
  EXPECT_EQ(at(2, 1), 1);
  EXPECT_EQ(at(2, 2), 4);  // two cells from it
  EXPECT_EQ(at(3, 3), 2);  // diagonal to the stamp
  EXPECT_EQ(at(5, 5), 2);
  EXPECT_EQ(at(4, 3), 1);  // beside the stamp
  EXPECT_EQ(at(4, 5), 1);
  // A tie: the stamp in row 4 and the rock in row 8 are both two rows away.
  EXPECT_EQ(at(4, 6), 4);
  EXPECT_EQ(at(4, 4), 0);  // the stamp itself
  EXPECT_EQ(at(0, 0), 0);  // rock
  EXPECT_EQ(at(0, 4), 0);

  const std::vector<int> stamps = grid.ClearanceField(true);
  // With true, the rock next to this cell no longer counts. The stamp is three columns and three
  // rows off: 9 + 9 = 18.
  EXPECT_EQ(stamps[static_cast<std::size_t>(1 + 1 * grid.Columns)], 18);
  EXPECT_EQ(stamps[static_cast<std::size_t>(4 + 7 * grid.Columns)], 9);
  EXPECT_EQ(stamps[static_cast<std::size_t>(4 + 4 * grid.Columns)], 0);
  // Rock still reads 0 although it is no obstacle in this field, so a 0 does not by itself mean a
  // stamp.
  EXPECT_EQ(stamps[0], 0);
}

TEST(RoomGrid, ClearanceFieldWithoutObstacles) {
  const RoomGrid grid = Draw({"..", ".R"});
  const std::vector<int> field = grid.ClearanceField(true);
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
      // With nothing to measure to, open cells, the reserved one included, hold INT_MAX. Adding to
      // that value would overflow.
      EXPECT_EQ(field[static_cast<std::size_t>(c + r * grid.Columns)],
                grid.IsOpen(c, r) ? INT_MAX : 0);
    }
  // The service area is an obstacle of the stamp field.
  const RoomGrid service = Draw({"V.."});
  // The grid is five cells wide, so this is cell (3, 1), two columns from the service cell at (1,
  // 1): 2 * 2 = 4.
  EXPECT_EQ(service.ClearanceField(true)[3 + 1 * 5], 4);
}

}  // namespace
}  // namespace sim
