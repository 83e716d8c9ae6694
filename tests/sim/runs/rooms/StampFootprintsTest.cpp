/*
 * Pins down the geometry of stamps on a room grid: which cells a kind covers, what boxes it
 * becomes, how close it may stand to walls, reserved cells and other stamps, and which dressing
 * slots it yields. Rooms are drawn as text and gain a rock border, so floor cells count from 1. A
 * footprint is a list of offsets from the stamp's origin; Fits and Mark take it directly, while
 * Clear and Remove work from the placed stamp. Boxes are compared in raw fixed-point numbers, so
 * the smallest rounding difference fails.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/runs/rooms/StampFootprints.h"
#include "tests/support/GridDrawing.h"

namespace sim {
namespace {

using RoomStamps::FootprintCell;

using sim_testing::Draw;

RoomGrid Open(int width, int height) {
  return Draw(std::vector<std::string>(static_cast<std::size_t>(height),
                                       std::string(static_cast<std::size_t>(width), '.')));
}

std::vector<FootprintCell> CellsOf(StampKind kind, bool vertical) {
  std::vector<FootprintCell> cells = {FootprintCell(9, 9, false)};  // stale content is cleared
  RoomStamps::Footprint(kind, vertical, cells);
  return cells;
}

// Raw values, so that a box is compared bit for bit.
void ExpectBox(const Box& box, Vec2 centre, std::int64_t halfX, std::int64_t halfY) {
  EXPECT_EQ(box.Min.X.Raw, centre.X.Raw - halfX);
  EXPECT_EQ(box.Min.Y.Raw, centre.Y.Raw - halfY);
  EXPECT_EQ(box.Max.X.Raw, centre.X.Raw + halfX);
  EXPECT_EQ(box.Max.Y.Raw, centre.Y.Raw + halfY);
}

// The raw value of 1: fixed-point numbers here have 32 fraction bits, so 3 * kOne / 4 is 0.75.
constexpr std::int64_t kOne = std::int64_t{1} << 32;

// The order counts, since the vectors are compared element by element. Two-wide stamps run across
// first and then along: a horizontal LargeLong starts (0, 0), (0, 1), (1, 0), a vertical one (0,
// 0), (1, 0), (0, 1). The unknown kind 12 falls back to the footprint of a dais.
TEST(StampFootprints, FootprintListsCellsInOrder) {
  const FootprintCell s00(0, 0, true);
  struct Case {
    StampKind Kind;
    bool Vertical;
    std::vector<FootprintCell> Cells;
  };
  // The dais is laid around its origin, with offsets from -1 to 1; the other kinds in the table
  // start at their origin and grow towards higher columns and rows.
  std::vector<FootprintCell> dais;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) dais.emplace_back(dc, dr, true);
  const std::vector<Case> cases = {
      {StampKind::Pillar, true, {s00}},
      {StampKind::Prop, false, {s00}},
      {StampKind::PillarPair, false, {s00, {1, 0, false}, {2, 0, false}, {3, 0, true}}},
      {StampKind::PillarPair, true, {s00, {0, 1, false}, {0, 2, false}, {0, 3, true}}},
      {StampKind::LowWall, true, {s00, {0, 1, true}, {0, 2, true}}},
      {StampKind::Rubble, false, {s00, {1, 0, true}, {2, 0, true}}},
      {StampKind::Dais, true, dais},
      {static_cast<StampKind>(12), false, dais},
      {StampKind::PropLine, true, {s00, {0, 1, true}}},
      {StampKind::WallShelf, false, {s00, {1, 0, true}}},
      {StampKind::Large, true, {s00, {1, 0, true}, {0, 1, true}, {1, 1, true}}},
      {StampKind::LargeLong,
       false,
       {s00,
        {0, 1, true},
        {1, 0, true},
        {1, 1, true},
        {2, 0, true},
        {2, 1, true},
        {3, 0, true},
        {3, 1, true}}},
      {StampKind::LargeLong,
       true,
       {s00,
        {1, 0, true},
        {0, 1, true},
        {1, 1, true},
        {0, 2, true},
        {1, 2, true},
        {0, 3, true},
        {1, 3, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.Kind)) +
                 (c.Vertical ? " vertical" : " horizontal"));
    EXPECT_EQ(CellsOf(c.Kind, c.Vertical), c.Cells);
  }
}

// Both ends are inclusive. A dais at (5, 6) reaches one cell each way, giving 4 to 6 and 5 to 7; a
// vertical LargeLong at (2, 3) is two columns by four rows, so 2 to 3 and 3 to 6.
TEST(StampFootprints, BoundsCoverTheLaidFootprint) {
  int c0, r0, c1, r1;
  RoomStamps::Bounds(PlacedStamp(StampKind::Dais, 5, 6, false), c0, r0, c1, r1);
  EXPECT_EQ((std::vector<int>{c0, r0, c1, r1}), (std::vector<int>{4, 5, 6, 7}));
  RoomStamps::Bounds(PlacedStamp(StampKind::LargeLong, 2, 3, true), c0, r0, c1, r1);
  EXPECT_EQ((std::vector<int>{c0, r0, c1, r1}), (std::vector<int>{2, 3, 3, 6}));
  // Without cells the bounds stay inverted, the minimum above the maximum, so no cell lies inside
  // them. Code that subtracts them must rule this case out, as INT_MIN - INT_MAX overflows.
  RoomStamps::Bounds(4, 4, std::vector<FootprintCell>(), c0, r0, c1, r1);
  EXPECT_EQ((std::vector<int>{c0, r0, c1, r1}),
            (std::vector<int>{INT_MAX, INT_MAX, INT_MIN, INT_MIN}));
}

TEST(StampFootprints, ClassesAndLengthwise) {
  EXPECT_FALSE(RoomStamps::IsProp(StampKind::Dais));
  EXPECT_TRUE(RoomStamps::IsProp(StampKind::Prop));
  EXPECT_TRUE(RoomStamps::IsLine(StampKind::PillarPair));
  EXPECT_TRUE(RoomStamps::IsLine(StampKind::Dais));
  EXPECT_FALSE(RoomStamps::IsLine(StampKind::Pillar));
  EXPECT_TRUE(RoomStamps::IsLarge(StampKind::LargeLong));
  EXPECT_FALSE(RoomStamps::IsLarge(StampKind::WallShelf));
  EXPECT_EQ(NameOf(StampKind::PillarPair), "PillarPair");
  EXPECT_EQ(ToString(StampKind::WallShelf), "WallShelf");
  EXPECT_EQ(NameOf(static_cast<StampKind>(10)), "");
  EXPECT_EQ(ToString(static_cast<StampKind>(10)), "10");
  using Axis = StampSections::Axis;
  const StampSections::Section wide(1, 1, 25, 9, Axis::Horizontal);
  const StampSections::Section tall(1, 1, 9, 25, Axis::Vertical);
  const StampSections::Section square(1, 1, 9, 9, Axis::Square);
  EXPECT_TRUE(RoomStamps::Lengthwise(wide, false));
  EXPECT_FALSE(RoomStamps::Lengthwise(wide, true));
  EXPECT_TRUE(RoomStamps::Lengthwise(tall, true));
  // A square section has no long side; horizontal counts as lengthwise there, so exactly one of
  // the two directions does.
  EXPECT_TRUE(RoomStamps::Lengthwise(square, false));
  EXPECT_FALSE(RoomStamps::Lengthwise(square, true));
}

TEST(StampFootprints, PillarPairKeepsItsMiddleWalkable) {
  RoomGrid grid = Open(9, 9);
  const PlacedStamp pair(StampKind::PillarPair, 3, 4, false);
  RoomStamps::Mark(grid, pair, CellsOf(StampKind::PillarPair, false));
  EXPECT_EQ(grid.Cell(3, 4), RoomGrid::Stamp);
  EXPECT_EQ(grid.Cell(4, 4), RoomGrid::StampGap);
  EXPECT_EQ(grid.Cell(5, 4), RoomGrid::StampGap);
  EXPECT_EQ(grid.Cell(6, 4), RoomGrid::Stamp);
  // Gap cells belong to the stamp yet can be walked on; below, only the two solid ends get boxes.
  EXPECT_TRUE(grid.IsOpen(4, 4));
  const std::vector<Box> boxes = RoomStamps::BoxesOf(grid, std::vector<PlacedStamp>{pair});
  ASSERT_EQ(boxes.size(), 2u);
  ExpectBox(boxes[0], grid.Centre(3, 4), 2576980480, 2576980480);
  ExpectBox(boxes[1], grid.Centre(6, 4), 2576980480, 2576980480);
  // Remove has to clear the gap cells as well as the solid ones; a gap left behind would keep its
  // code on a cell no stamp owns.
  RoomStamps::Remove(grid, pair);
  for (int c = 3; c <= 6; ++c) EXPECT_EQ(grid.Cell(c, 4), RoomGrid::Floor);
}

TEST(StampFootprints, CrowdingCountsTheFreeCellsBetween) {
  // The last argument of CrowdsLine and CrowdsPillar ends the search before that index. With 3 the
  // whole list is looked at, with 1 only the low wall and with 0 nothing, so stamps of the group
  // being laid don't crowd each other.
  const std::vector<PlacedStamp> placed = {PlacedStamp(StampKind::LowWall, 2, 2, false),
                                           PlacedStamp(StampKind::Pillar, 12, 12, false),
                                           PlacedStamp(StampKind::Prop, 2, 20, false)};
  // Lines need two free cells; touching, even at a corner, crowds.
  EXPECT_FALSE(RoomStamps::CrowdsLine(placed, 7, 2, 7, 2, 3));
  // The low wall covers columns 2 to 4. At column 7 columns 5 and 6 are free between them, at
  // column 6 only column 5 is.
  EXPECT_TRUE(RoomStamps::CrowdsLine(placed, 6, 2, 6, 2, 3));
  EXPECT_TRUE(RoomStamps::CrowdsLine(placed, 5, 3, 5, 3, 3));
  EXPECT_FALSE(RoomStamps::CrowdsLine(placed, 6, 2, 6, 2, 0));      // placed in the same group
  EXPECT_FALSE(RoomStamps::CrowdsLine(placed, 13, 12, 13, 12, 3));  // pillars are not lines
  // Pillars: origins within Chebyshev distance 2.
  EXPECT_TRUE(RoomStamps::CrowdsPillar(placed, 14, 14, 3));
  EXPECT_FALSE(RoomStamps::CrowdsPillar(placed, 15, 12, 3));
  EXPECT_FALSE(RoomStamps::CrowdsPillar(placed, 12, 9, 3));
  EXPECT_FALSE(RoomStamps::CrowdsPillar(placed, 14, 14, 1));
  // Props need three free cells, and look at every index.
  EXPECT_FALSE(RoomStamps::CrowdsProp(placed, 6, 20, 6, 20));
  EXPECT_TRUE(RoomStamps::CrowdsProp(placed, 5, 20, 5, 20));
  EXPECT_FALSE(RoomStamps::CrowdsProp(placed, 5, 2, 5, 2));  // the low wall is no prop
}

// PropWall returns the index in grid.Runs of a run the stamp stands flush against, or -1. RunProps
// holds the props already on each run and decides between several: in the north-west corner {1, 0,
// 0, 0} gives west, while {1, 0, 0, 1} is a tie and gives north, the lower index.
TEST(StampFootprints, PropWallPicksTheLeastFurnishedFlushRun) {
  // Runs of the open 8 x 8 room: 0 north, 1 south, 2 east, 3 west.
  const RoomGrid grid = Open(8, 8);
  const std::vector<int> none = {0, 0, 0, 0};
  struct Case {
    StampKind Kind;
    int C0, R0, C1, R1;
    std::vector<int> RunProps;
    int Run;
  };
  const std::vector<Case> cases = {
      {StampKind::Prop, 1, 8, 1, 8, none, 0},              // north corner: north first
      {StampKind::Prop, 1, 8, 1, 8, {1, 0, 0, 0}, 3},      // a less furnished west run wins
      {StampKind::Prop, 1, 8, 1, 8, {1, 0, 0, 1}, 0},      // ties keep the earlier wall
      {StampKind::Prop, 8, 1, 8, 1, none, 1},              // south before east
      {StampKind::Prop, 4, 4, 4, 4, none, -1},             // not against a wall
      {StampKind::PropLine, 1, 1, 2, 1, {0, 5, 0, 0}, 1},  // wider: never east or west
      {StampKind::PropLine, 1, 1, 1, 2, {0, 5, 0, 0}, 3},  // taller: never north or south
      {StampKind::PropLine, 1, 4, 1, 5, none, 3},
      {StampKind::WallShelf, 3, 8, 4, 8, none, 0},
      {StampKind::WallShelf, 3, 1, 4, 1, none, -1},  // shelves hang on north walls only
      {StampKind::WallShelf, 8, 3, 8, 4, none, -1},
      {StampKind::Large, 3, 7, 4, 8, none, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.Kind)) + " at " + std::to_string(c.C0) + "," +
                 std::to_string(c.R0));
    EXPECT_EQ(RoomStamps::PropWall(grid, c.Kind, c.C0, c.R0, c.C1, c.R1, c.RunProps), c.Run);
  }
}

// A Large covers two rows, so flush with the north wall it leaves two free rows in a room of four
// and three in a room of five. Only the second will do, though a single Prop is accepted in the
// first.
TEST(StampFootprints, LargePropsNeedFiveCellsOfDepth) {
  const RoomGrid shallow = Open(6, 4);
  EXPECT_EQ(
      RoomStamps::PropWall(shallow, StampKind::Large, 3, 3, 4, 4, std::vector<int>{0, 0, 0, 0}),
      -1);
  EXPECT_EQ(
      RoomStamps::PropWall(shallow, StampKind::Prop, 3, 4, 3, 4, std::vector<int>{0, 0, 0, 0}), 0);
  const RoomGrid deep = Open(6, 5);
  EXPECT_EQ(RoomStamps::PropWall(deep, StampKind::Large, 3, 4, 4, 5, std::vector<int>{0, 0, 0, 0}),
            0);
}

// The two numbers given to Fits are the free cells it wants towards walls and towards other
// stamps. Reserved cells are judged apart from both and must stay out of a ring of two cells.
TEST(StampFootprints, RingClearKeepsWallsStampsAndReservedCellsAway) {
  const std::vector<FootprintCell> pillar = CellsOf(StampKind::Pillar, false);
  const std::vector<FootprintCell> wall = CellsOf(StampKind::LowWall, false);
  const RoomGrid open = Open(9, 9);
  EXPECT_TRUE(RoomStamps::Fits(open, 5, 5, pillar, 1, 1));
  EXPECT_TRUE(RoomStamps::Fits(open, 2, 5, pillar, 1, 1));   // the wall two cells off
  EXPECT_FALSE(RoomStamps::Fits(open, 1, 5, pillar, 1, 1));  // touching the wall
  EXPECT_TRUE(RoomStamps::Fits(open, 1, 5, pillar, 0, 1));   // props may touch it
  EXPECT_FALSE(RoomStamps::Fits(open, 2, 5, wall, 2, 2));
  EXPECT_TRUE(RoomStamps::Fits(open, 3, 5, wall, 2, 2));

  // The first string is row 9, so the reserved cell is (5, 8), the service cell (1, 1) and the
  // stamp (5, 1).
  const RoomGrid marked = Draw({
      ".........",
      "....R....",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "V...S....",
  });
  // Reserved cells keep the whole ring away, beyond it they don't count.
  EXPECT_FALSE(RoomStamps::Fits(marked, 5, 6, pillar, 1, 1));
  // Three rows from the reserved cell are enough, two were not, although both clearances are only
  // 1.
  EXPECT_TRUE(RoomStamps::Fits(marked, 5, 5, pillar, 1, 1));
  EXPECT_FALSE(RoomStamps::Fits(marked, 5, 8, pillar, 1, 1));  // the footprint itself is reserved
  // A stamp two cells off counts only with a stamp clearance of 2.
  EXPECT_TRUE(RoomStamps::Fits(marked, 7, 1, pillar, 0, 1));
  EXPECT_FALSE(RoomStamps::Fits(marked, 7, 1, pillar, 0, 2));
  // Service cells count while placing, not when a placed stamp is checked.
  EXPECT_FALSE(RoomStamps::Fits(marked, 2, 2, pillar, 0, 1));
  EXPECT_TRUE(RoomStamps::Clear(marked, PlacedStamp(StampKind::Prop, 1, 2, false)));
  EXPECT_FALSE(RoomStamps::Clear(
      marked, PlacedStamp(StampKind::Pillar, 1, 2, false)));  // a stone by the wall
  // The checked stamp's own cells are not tested, its neighbours are.
  EXPECT_TRUE(RoomStamps::Clear(marked, PlacedStamp(StampKind::Pillar, 5, 8, false)));
  EXPECT_FALSE(RoomStamps::Clear(marked, PlacedStamp(StampKind::Pillar, 6, 1, false)));
}

TEST(StampFootprints, ClearCircleIgnoresWallsAndReservedCells) {
  EXPECT_FALSE(RoomStamps::HasClearCircle(Draw({".....", ".....", "..S..", ".....", "....."})));
  EXPECT_FALSE(RoomStamps::HasClearCircle(Draw({".....", ".....", "..V..", ".....", "....."})));
  EXPECT_TRUE(RoomStamps::HasClearCircle(Draw({".....", ".....", "..R..", ".....", "....."})));
  // Here the corner cells are three columns and three rows from the stamp, against two in the 5 x
  // 5 rooms that fail.
  EXPECT_TRUE(RoomStamps::HasClearCircle(
      Draw({".......", ".......", ".......", "...S...", ".......", ".......", "......."})));
  EXPECT_FALSE(RoomStamps::HasClearCircle(Draw({"SSS", "SSS", "SSS"})));
}

TEST(StampFootprints, BoxesOfEachKind) {
  // 15 x 15: X(c) = 2c - 17, Y(r) = 2r - 17.
  const RoomGrid grid = Open(15, 15);
  // The X and Y above are the west and south edges of a cell; its centre is one unit further.
  // Column 3 starts at -11 and has its centre at -10, as the pillar's box shows.
  const std::vector<PlacedStamp> stamps = {
      PlacedStamp(StampKind::Pillar, 3, 4, true),
      PlacedStamp(StampKind::LowWall, 3, 4, false),
      PlacedStamp(StampKind::LowWall, 3, 4, true),
      PlacedStamp(StampKind::Rubble, 3, 4, false),
      PlacedStamp(StampKind::Dais, 5, 5, false),
      PlacedStamp(StampKind::Prop, 3, 4, false),
      PlacedStamp(StampKind::PropLine, 3, 4, true),
      PlacedStamp(StampKind::Large, 3, 4, false),
      PlacedStamp(StampKind::LargeLong, 3, 4, false),
      PlacedStamp(StampKind::WallShelf, 3, 15, false),
  };
  const std::vector<Box> boxes = RoomStamps::BoxesOf(grid, stamps);
  // Ten stamps give eleven boxes because the dais is made of two crossed ones, 6 x 4 and 4 x 6,
  // which leave the outer corners of its 6 x 6 area uncovered.
  ASSERT_EQ(boxes.size(), 11u);
  // This is 0.6 rounded to single precision and then scaled by 2^32; scaling the decimal directly
  // would give 2576980378 and fail the exact comparison. The other long literals below follow the
  // same rule.
  const std::int64_t pillar = 2576980480;  // 0.6
  ExpectBox(boxes[0], Vec2(-10, -8), pillar, pillar);
  ExpectBox(boxes[1], Vec2(-8, -8), 3 * kOne, kOne / 2);
  ExpectBox(boxes[2], Vec2(-10, -6), kOne / 2, 3 * kOne);
  ExpectBox(boxes[3], Vec2(-8, -8), 3 * kOne, pillar);
  ExpectBox(boxes[4], Vec2(-6, -6), 3 * kOne, 2 * kOne);
  ExpectBox(boxes[5], Vec2(-6, -6), 2 * kOne, 3 * kOne);
  ExpectBox(boxes[6], Vec2(-10, -8), 3 * kOne / 4, 3 * kOne / 4);
  ExpectBox(boxes[7], Vec2(-10, -7), 3435973888, 7301444608);  // 1.6 x 3.4 turned
  ExpectBox(boxes[8], Vec2(-9, -7), 7301444608, 7301444608);
  ExpectBox(boxes[9], Vec2(-7, -7), 15891379200, 5583457280);  // 7.4 x 2.6
  // Flush with the north edge of row 15 (y = 15), against the wall.
  ExpectBox(boxes[10], Vec2(SimScalar(-9), SimScalar::FromRaw(15 * kOne - 3006477056)), 2 * kOne,
            3006477056);
  EXPECT_EQ(boxes[10].Max.Y, SimScalar(15));
}

TEST(StampFootprints, DressEmitsRunsCornersThenOneVariantPerGroup) {
  // Grid 6 x 6: X(c) = 2c - 6, Y(r) = 2r - 6. Runs: N(3,2,2), N(1,4,2),
  // S(1,1,4), E(2,3,2), E(4,1,2), W(1,1,4).
  const RoomGrid grid = Draw({
      "..##",
      "..##",
      "....",
      "....",
  });
  ASSERT_EQ(grid.Runs.size(), 6u);
  const std::vector<PlacedStamp> stamps = {PlacedStamp(StampKind::Pillar, 1, 1, false),
                                           PlacedStamp(StampKind::Pillar, 4, 1, false),
                                           PlacedStamp(StampKind::LowWall, 1, 2, true)};
  SimRandom rng(11);
  const std::vector<DressingSlot> slots = RoomStamps::Dress(grid, rng, stamps, std::vector<int>{2});
  ASSERT_EQ(slots.size(), 6u + 6u + 3u);
  const SimScalar one = SimScalar::One;
  // The first slots follow grid.Runs index for index. N(3, 2, 2) reads as side, column, row and
  // number of cells: two cells of 2 units make the length 4, and the run starts at X(3) = 0 on the
  // north edge of row 2, Y(3) = 0.
  EXPECT_EQ(slots[0], DressingSlot(DressingKind::WallRun, Vec2(0, 0), Vec2(one, 0), SimScalar(4),
                                   WallSide::North, StampKind::Pillar, 0));
  EXPECT_EQ(slots[3], DressingSlot(DressingKind::WallRun, Vec2(0, 0), Vec2(0, one), SimScalar(4),
                                   WallSide::East, StampKind::Pillar, 0));
  EXPECT_EQ(slots[5], DressingSlot(DressingKind::WallRun, Vec2(-4, -4), Vec2(0, one), SimScalar(8),
                                   WallSide::West, StampKind::Pillar, 0));
  // Corners in the order first met; each faces into the room.
  const Vec2 sw = Vec2(-one, -one).Normalized();
  const Vec2 nw = Vec2(one, -one).Normalized();
  // Six runs have twelve ends, but neighbouring runs share them, so six corners remain. The first
  // run gives (0, 0) and (4, 0), the next (-4, 4) and (0, 4), the south run the last two; the east
  // and west runs add none.
  const std::vector<std::pair<Vec2, Vec2>> corners = {
      {Vec2(0, 0), sw},
      {Vec2(4, 0), sw},
      {Vec2(-4, 4), nw},
      {Vec2(0, 4), sw},
      {Vec2(-4, -4), Vec2(one, one).Normalized()},
      {Vec2(4, -4), Vec2(-one, one).Normalized()},
  };
  for (std::size_t i = 0; i < corners.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(slots[6 + i], DressingSlot(DressingKind::Corner, corners[i].first, corners[i].second,
                                         SimScalar::Zero, WallSide::North, StampKind::Pillar, 0));
  }
  // One draw for the group of two, one for the stamp beyond the listed groups.
  EXPECT_EQ(slots[12], DressingSlot(DressingKind::Stamp, Vec2(-3, -3), Vec2(one, 0), SimScalar(2),
                                    WallSide::North, StampKind::Pillar, 3));
  EXPECT_EQ(slots[13], DressingSlot(DressingKind::Stamp, Vec2(3, -3), Vec2(one, 0), SimScalar(2),
                                    WallSide::North, StampKind::Pillar, 3));
  // The low wall covers rows 2 to 4, so its slot is centred on row 3, at y = 1, and is 6 units
  // long.
  EXPECT_EQ(slots[14], DressingSlot(DressingKind::Stamp, Vec2(-3, 1), Vec2(0, one), SimScalar(6),
                                    WallSide::North, StampKind::LowWall, 4));
  EXPECT_EQ(rng.State(), 3978691996u);
}

}  // namespace
}  // namespace sim
