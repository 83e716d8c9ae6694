/*
 * Checks doorways, enemy spawns, the reward point and stamp sections on small rectangular rooms
 * whose results can be worked out by hand. The test grids put the first floor cell at column 1,
 * row 1, inside a one-cell border, centre the floor on the origin and make each cell 2 m wide, so
 * cell numbers convert to positions by simple arithmetic. Where exits are tested, TryEntry runs
 * first, because PickExits and TryMiddleOf measure their candidates against the entry it finds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/runs/rooms/RoomExits.h"
#include "sim/runs/rooms/RoomPlans.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using RoomGen::GridCell;
using RoomGen::Rect;

// A side of 15 cells spans -15 to 15. A size of zero gives a grid without floor, which the edge
// cases below rely on.
std::shared_ptr<RoomGrid> Square(int w, int h) {
  return RoomGen::Rasterise(RoomGen::Plan(std::vector<Rect>{Rect(0, 0, w, h)}), false, false);
}

Vec2 V(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

TEST(RoomExits, EntryOfASquareRoomIsTheMiddleOfItsSouthWall) {
  const auto grid = Square(15, 15);
  DoorSlot entry;
  ASSERT_TRUE(RoomGen::TryEntry(*grid, entry));
  EXPECT_EQ(entry, DoorSlot(V(0, -15), V(0, 1), WallSide::South, false, false));
  // A run is its side, first column, first row and length. The three-cell doorway leaves 12 of 15
  // cells over, so it starts 6 in and covers columns 7 to 9; column 8 has its centre at x = 0.
  const WallRun south(WallSide::South, 1, 1, 15);
  EXPECT_EQ(RoomGen::DefaultOffset(south), 6);
  EXPECT_EQ(RoomGen::SlotOn(*grid, south, 6), entry);
  // The row touching the wall first, each row from west to east.
  const std::array<GridCell, 6> front{GridCell(7, 1), GridCell(8, 1), GridCell(9, 1),
                                      GridCell(7, 2), GridCell(8, 2), GridCell(9, 2)};
  EXPECT_EQ(RoomGen::FrontCells(*grid, entry), front);
}

TEST(RoomExits, DefaultOffsetCentresTheDoorwayRoundingDown) {
  // The offset is half of what the three doorway cells leave over. Length 6 gives 3 / 2 = 1, so
  // the odd cell ends up past the doorway.
  const int expected[] = {0, 0, 1, 1, 2, 2};
  for (int length = 3; length <= 8; ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(RoomGen::DefaultOffset(WallRun(WallSide::South, 1, 1, length)), expected[length - 3]);
  }
  // A run of four takes its first three cells.
  const auto grid = Square(15, 15);
  // The doorway covers columns 3 to 5, and its middle column 4 has its centre at -15 + 3 * 2 + 1 =
  // -8.
  EXPECT_EQ(RoomGen::SlotOn(*grid, WallRun(WallSide::South, 3, 1, 4), 0).Position, V(-8, -15));
}

TEST(RoomExits, SlotOnPlacesEachSideOnItsWallLineFacingIn) {
  const auto grid = Square(15, 15);
  struct Case {
    WallRun Run;
    DoorSlot Slot;
  };
  // Offset 0 takes cells 1 to 3 of the run, and cell 2 has its centre at -15 + 2 + 1 = -12. The
  // other coordinate is the wall line itself, 15 or -15, not the centre of a cell.
  const Case cases[] = {
      {WallRun(WallSide::North, 1, 15, 15),
       DoorSlot(V(-12, 15), V(0, -1), WallSide::North, false, false)},
      {WallRun(WallSide::South, 1, 1, 15),
       DoorSlot(V(-12, -15), V(0, 1), WallSide::South, false, false)},
      {WallRun(WallSide::East, 15, 1, 15),
       DoorSlot(V(15, -12), V(-1, 0), WallSide::East, false, false)},
      {WallRun(WallSide::West, 1, 1, 15),
       DoorSlot(V(-15, -12), V(1, 0), WallSide::West, false, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Run.Side));
    EXPECT_EQ(RoomGen::SlotOn(*grid, c.Run, 0), c.Slot);
  }
}

TEST(RoomExits, EntryFallsBackToTheLongestEastOrWestRun) {
  // Two cells wide: no south run takes a doorway.
  const auto grid = Square(2, 10);
  DoorSlot entry;
  ASSERT_TRUE(RoomGen::TryEntry(*grid, entry));
  EXPECT_EQ(entry.Side, WallSide::East);  // ties with West; East comes first in run order
  EXPECT_EQ(entry.Facing, V(-1, 0));

  // One cell wide: the doorway's front reaches rock.
  EXPECT_FALSE(RoomGen::TryEntry(*Square(1, 10), entry));
}

TEST(RoomExits, ExitsOfASquareRoomAreTheThreeWallMiddlesSortedWestToEast) {
  const auto grid = Square(15, 15);
  DoorSlot entry;
  ASSERT_TRUE(RoomGen::TryEntry(*grid, entry));
  // The seed may change the order in which walls are tried, but the sort from west to east makes
  // the list the same for each of these seeds.
  for (const int seed : {1, 2, 3, 77}) {
    SCOPED_TRACE(seed);
    SimRandom generator(seed);
    const auto exits = RoomGen::PickExits(*grid, generator, entry);
    ASSERT_TRUE(exits.has_value());
    const std::vector<DoorSlot> expected{
        DoorSlot(V(-15, 0), V(1, 0), WallSide::West, false, false),
        DoorSlot(V(0, 15), V(0, -1), WallSide::North, false, false),
        DoorSlot(V(15, 0), V(-1, 0), WallSide::East, false, false)};
    EXPECT_EQ(*exits, expected);
  }
}

TEST(RoomExits, PickExitsKeepsDoorwaysEightMetresApart) {
  // In a 6 x 6 room the west doorways all lie within 8 m of the entry or of
  // the north exit, so only two exits fit.
  const auto grid = Square(6, 6);
  DoorSlot entry;
  ASSERT_TRUE(RoomGen::TryEntry(*grid, entry));
  SimRandom generator(5);
  // The entry is at (-1, -6) and the north middle at (-1, 6). A west doorway at (-6, 1) is 8.6 m
  // from the entry but only 7.1 m from the north one. The result is then empty as a whole, not a
  // shorter list.
  EXPECT_FALSE(RoomGen::PickExits(*grid, generator, entry).has_value());

  // Whatever the shuffle, the exits keep their distance.
  const auto wide = Square(9, 15);
  ASSERT_TRUE(RoomGen::TryEntry(*wide, entry));
  SimRandom other(9);
  const auto exits = RoomGen::PickExits(*wide, other, entry);
  ASSERT_TRUE(exits.has_value());
  // The entry joins the list so that the exits are measured against it as well as against each
  // other.
  std::vector<DoorSlot> all{entry};
  all.insert(all.end(), exits->begin(), exits->end());
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j)
      EXPECT_GE(Vec2::Distance(all[i].Position, all[j].Position), RoomGen::DoorSpacing)
          << i << " " << j;
}

TEST(RoomExits, PracticeExitIsAFlushMiddleOfAnEastOrWestWall) {
  const auto grid = Square(15, 15);
  DoorSlot entry;
  ASSERT_TRUE(RoomGen::TryEntry(*grid, entry));
  DoorSlot slot;
  ASSERT_TRUE(RoomGen::TryMiddleOf(*grid, WallSide::West, entry, slot));
  // The fourth argument marks the doorway as flush; the slots from PickExits have it false.
  EXPECT_EQ(slot, DoorSlot(V(-15, 0), V(1, 0), WallSide::West, true, false));

  // Too close to the entry.
  const auto small = Square(6, 6);
  ASSERT_TRUE(RoomGen::TryEntry(*small, entry));
  // The west middle is (-6, -1) and the entry (-1, -6), so they are about 7.07 m apart, under the
  // 8 m spacing. This is an ordinary failure, reported by the return value.
  EXPECT_FALSE(RoomGen::TryMiddleOf(*small, WallSide::West, entry, slot));

  // A north or south wall is a caller's mistake and throws, unlike a wall that merely has no room.
  for (const WallSide side : {WallSide::North, WallSide::South}) {
    SCOPED_TRACE(static_cast<int>(side));
    EXPECT_THAT([&] { RoomGen::TryMiddleOf(*grid, side, entry, slot); },
                ThrowsSim<ArgumentOutOfRangeException>(
                    "a practice exit stands in an east or west wall", "side"));
  }
}

TEST(RoomExits, ReserveFrontMarksTheSixCellsAndSkipsRockOnlyInRoundRooms) {
  auto grid = Square(15, 15);
  DoorSlot entry;
  ASSERT_TRUE(RoomGen::TryEntry(*grid, entry));
  ASSERT_TRUE(RoomGen::ReserveFront(*grid, entry, false));
  for (const GridCell& cell : RoomGen::FrontCells(*grid, entry))
    EXPECT_EQ(grid->Cell(cell.Column, cell.Row), RoomGrid::Reserved);
  EXPECT_TRUE(RoomGen::ReserveFront(*grid, entry, false));  // reserved twice is fine

  // A doorway facing out of the room has rock in front.
  const DoorSlot outward(entry.Position, V(0, -1), WallSide::South, false, false);
  // Only the facing differs from the entry's, and it alone turns the front away from the floor.
  EXPECT_FALSE(RoomGen::FrontIsFloor(*grid, outward));
  EXPECT_FALSE(RoomGen::ReserveFront(*grid, outward, false));
  EXPECT_TRUE(RoomGen::ReserveFront(*grid, outward, true));

  // Cell (8, 2) lies in the second row of the entry's front. The round flag forgives rock only, so
  // a stamp there still fails the reservation.
  grid->SetCell(8, 2, RoomGrid::Stamp);
  EXPECT_FALSE(RoomGen::ReserveFront(*grid, entry, true));
}

TEST(RoomExits, StableSortByLengthDescendingKeepsTiesInOrder) {
  std::vector<WallRun> runs{WallRun(WallSide::North, 1, 0, 3), WallRun(WallSide::East, 2, 0, 5),
                            WallRun(WallSide::West, 3, 0, 3), WallRun(WallSide::North, 4, 0, 5),
                            WallRun(WallSide::East, 5, 0, 4)};
  RoomGen::StableSortByLengthDescending(runs);
  // The columns serve as labels. The lengths 3, 5, 3, 5, 4 sort to 5, 5, 4, 3, 3, and a sort that
  // was not stable could swap 2 with 4 or 1 with 3.
  const std::vector<int> columns{2, 4, 5, 1, 3};
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].Column, columns[i]) << i;
}

TEST(RoomExits, FloorSpanIsTheFloorsExtentOrTheExtremesWithoutFloor) {
  SimScalar lowX, highX, lowY;
  RoomGen::FloorSpan(*Square(15, 11), lowX, highX, lowY);
  EXPECT_EQ(lowX, SimScalar(-15));
  EXPECT_EQ(highX, SimScalar(15));
  EXPECT_EQ(lowY, SimScalar(-11));

  // With no floor cell to narrow them, the low bounds stay at the maximum and the high bound at
  // the minimum, so a caller must expect low to exceed high.
  RoomGen::FloorSpan(*Square(0, 0), lowX, highX, lowY);
  EXPECT_EQ(lowX, SimScalar::MaxValue);
  EXPECT_EQ(highX, SimScalar::MinValue);
  EXPECT_EQ(lowY, SimScalar::MaxValue);
}

TEST(RoomExits, EnemySpawnsSpreadFromTheFirstRollToTheFarthestCells) {
  // A 7 x 3 room has five cells with open ground all round: its middle row.
  const auto line = Square(7, 3);
  // Each pick is the cell farthest from its nearest chosen one. From column 2 that is 6; then 4 is
  // two cells from both; then 3 and 5 are one cell away each, and the first wins.
  const std::vector<Vec2> spawns = RoomGen::EnemySpawns(*line, 0);
  // Columns 2, 6, then 4, then the first of the tied 3 and 5.
  const std::vector<Vec2> expected{line->Centre(2, 2), line->Centre(6, 2), line->Centre(4, 2),
                                   line->Centre(3, 2), line->Centre(5, 2)};
  EXPECT_EQ(spawns, expected);
  EXPECT_EQ(RoomGen::EnemySpawns(*line, 7)[0], line->Centre(4, 2));  // 7 mod 5

  const auto room = Square(15, 15);
  const std::vector<Vec2> eight = RoomGen::EnemySpawns(*room, 123456789u);
  // The inner 13 x 13 cells all qualify, so it is the cap of eight that ends the list here, not a
  // lack of cells.
  EXPECT_EQ(eight.size(), 8u);
  EXPECT_EQ(RoomGen::EnemySpawns(*room, 123456789u), eight);

  // No cell of a 2 x 2 room has floor all round it, so the list is empty and callers cannot count
  // on a first spawn.
  EXPECT_TRUE(RoomGen::EnemySpawns(*Square(2, 2), 0).empty());
}

TEST(RoomExits, RewardPointIsThePlainCellFarthestFromObstacles) {
  auto room = Square(15, 15);
  EXPECT_EQ(RoomGen::RewardPoint(*room), V(0, 0));
  room->SetCell(8, 8, RoomGrid::Stamp);
  const Vec2 moved = RoomGen::RewardPoint(*room);
  EXPECT_NE(moved, V(0, 0));
  // Without floor there is no cell to choose, and the point falls back to the origin.
  EXPECT_EQ(RoomGen::RewardPoint(*Square(0, 0)), V(0, 0));
}

void ExpectSameSections(const StampSections& actual, const StampSections& expected) {
  EXPECT_EQ(actual.MainAxis(), expected.MainAxis());
  EXPECT_EQ(actual.MainSum(), expected.MainSum());
  EXPECT_EQ(actual.MainConnector(), expected.MainConnector());
  // Stops this helper before the loop could index past the shorter list; the calling test still
  // goes on.
  ASSERT_EQ(actual.Sections().size(), expected.Sections().size());
  for (std::size_t i = 0; i < actual.Sections().size(); ++i)
    EXPECT_EQ(actual.Sections()[i], expected.Sections()[i]);
}

TEST(RoomExits, SectionsOfFollowThePlanShiftedByTheBorder) {
  const std::vector<Rect> arena{Rect(0, 0, 15, 15)};
  ExpectSameSections(RoomGen::SectionsOf(RoomArchetype::Arena, arena, false, false),
                     StampSections::Rectangle(1, 1, 15, 15));
  const std::vector<Rect> hall{Rect(0, 0, 9, 25)};
  ExpectSameSections(RoomGen::SectionsOf(RoomArchetype::LongHall, hall, false, false),
                     StampSections::Rectangle(1, 1, 9, 25));

  const std::vector<Rect> ell{Rect(0, 0, 18, 7), Rect(0, 0, 7, 16)};
  // Both rectangles share the 7 x 7 corner at (1, 1). The arms are what sticks out of it: 18 - 7 =
  // 11 columns and 16 - 7 = 9 rows.
  ExpectSameSections(RoomGen::SectionsOf(RoomArchetype::LShape, ell, false, false),
                     StampSections::L(1, 1, 7, 1, 11, 1, 9));
  // With both flips the corner moves to column 18 - 7 + 1 = 12 and row 16 - 7 + 1 = 10, and the
  // arms run in the negative direction with unchanged lengths.
  ExpectSameSections(RoomGen::SectionsOf(RoomArchetype::LShape, ell, true, true),
                     StampSections::L(12, 10, 7, -1, 11, -1, 9));

  const std::vector<Rect> cross{Rect(4, 3, 8, 8), Rect(0, 3, 4, 8), Rect(12, 3, 5, 8),
                                Rect(4, 0, 8, 3), Rect(4, 11, 8, 6)};
  // The 8 x 8 centre starts at (4 + 1, 3 + 1). The last four numbers are the arm lengths to the
  // west, east, south and north.
  ExpectSameSections(RoomGen::SectionsOf(RoomArchetype::Cross, cross, false, false),
                     StampSections::Cross(5, 4, 8, 4, 5, 3, 6));

  // The archetype decides, not the rectangles: the same arena rectangle yields no sections for a
  // plain room.
  ExpectSameSections(RoomGen::SectionsOf(RoomArchetype::Plain, arena, false, false),
                     StampSections::None());
}

}  // namespace
}  // namespace sim
