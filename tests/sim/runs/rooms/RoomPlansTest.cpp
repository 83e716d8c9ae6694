/*
 * Checks room plans at two levels: the plan, a list of cell rectangles, and the grid that
 * Rasterise makes of it. Plans are compared exactly for fixed seeds, together with the mirror
 * flags and the state the generator is left in, so a changed number of draws shows up even where
 * the rooms look alike. Grids are compared as text drawings, north row first and with their rock
 * border.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/runs/rooms/RoomPlans.h"

namespace sim {
namespace {

using RoomGen::Rect;

// Rows north first, as on a map: '.' for a cell that is not rock, '#' for rock.
std::vector<std::string> Picture(const RoomGrid& grid) {
  std::vector<std::string> rows;
  for (int r = grid.Rows - 1; r >= 0; --r) {
    std::string row;
    for (int c = 0; c < grid.Columns; ++c) row += grid.IsFloor(c, r) ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

struct PlanCase {
  RoomArchetype Archetype;
  int Seed;
  std::vector<Rect> Rects;
  bool MirrorX;
  bool MirrorY;
  std::uint32_t StateAfter;  // the generator's state once the plan is drawn
};

// Every expected plan has 225 cells, the target handed to Template. The rectangles of an L
// overlap: 19 x 9 plus 9 x 15 is 171 + 135, less the shared 9 x 9, which gives 225. Those of a
// cross don't: 81 + 27 + 36 + 36 + 45 = 225.
TEST(RoomPlans, TemplateDrawsEachArchetypeToTheRunRoomArea) {
  const std::vector<PlanCase> cases = {
      {RoomArchetype::Arena, 1, {Rect(0, 0, 15, 15)}, false, false, 1361921809u},
      {RoomArchetype::Arena, 99, {Rect(0, 0, 15, 15)}, false, false, 2111651838u},
      {RoomArchetype::LongHall, 1, {Rect(0, 0, 25, 9)}, false, false, 3224134966u},
      {RoomArchetype::LongHall, 1337, {Rect(0, 0, 9, 25)}, false, false, 2245535889u},
      {RoomArchetype::LShape, 1, {Rect(0, 0, 19, 9), Rect(0, 0, 9, 15)}, true, true, 2405525711u},
      {RoomArchetype::LShape, 42, {Rect(0, 0, 17, 9), Rect(0, 0, 9, 17)}, true, false, 3723587320u},
      {RoomArchetype::LShape, 7, {Rect(0, 0, 17, 9), Rect(0, 0, 9, 17)}, false, true, 2483175847u},
      {RoomArchetype::Cross,
       1,
       {Rect(3, 4, 9, 9), Rect(0, 4, 3, 9), Rect(12, 4, 4, 9), Rect(3, 0, 9, 4), Rect(3, 13, 9, 5)},
       false,
       false,
       3982747539u},
      {RoomArchetype::Cross,
       42,
       {Rect(3, 5, 9, 9), Rect(0, 5, 3, 9), Rect(12, 5, 5, 9), Rect(3, 0, 9, 5), Rect(3, 14, 9, 3)},
       false,
       false,
       4125936399u},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE("archetype " + std::to_string(static_cast<int>(c.Archetype)) + " seed " +
                 std::to_string(c.Seed));
    SimRandom rng(c.Seed);
    // Both flags start true, so the cases that expect false prove that Template writes them.
    bool mirrorX = true;
    bool mirrorY = true;
    const RoomGen::Plan plan = RoomGen::Template(c.Archetype, rng, 225, 221, 229, mirrorX, mirrorY);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(*plan, c.Rects);
    EXPECT_EQ(mirrorX, c.MirrorX);
    EXPECT_EQ(mirrorY, c.MirrorY);
    EXPECT_EQ(rng.State(), c.StateAfter);
  }
}

// Plain leaves the generator untouched, so asking for such a room doesn't shift later draws from
// it.
TEST(RoomPlans, PlainDrawsNothingAndIsFifteenSquare) {
  SimRandom rng(5);
  const std::uint32_t before = rng.State();
  bool mirrorX = true;
  bool mirrorY = true;
  const RoomGen::Plan plan =
      RoomGen::Template(RoomArchetype::Plain, rng, 225, 221, 229, mirrorX, mirrorY);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(*plan, std::vector<Rect>{Rect(0, 0, 15, 15)});
  EXPECT_FALSE(mirrorX);
  EXPECT_FALSE(mirrorY);
  EXPECT_EQ(rng.State(), before);
}

TEST(RoomPlans, RectangleScoresAreaFirstThenAspect) {
  // The practice target of 180 has two exact fits in range (12 x 15, 10 x 18
  // is too long); the aspect picks nothing else.
  EXPECT_EQ(RoomGen::Rectangle(180, 10, 10, 16, 180, 270, false),
            RoomGen::Plan(std::vector<Rect>{Rect(0, 0, 15, 12)}));
  EXPECT_EQ(RoomGen::Rectangle(180, 10, 10, 16, 180, 270, true),
            RoomGen::Plan(std::vector<Rect>{Rect(0, 0, 12, 15)}));
  // Nothing fits below the smallest short side.
  EXPECT_FALSE(RoomGen::Rectangle(10, 10, 10, 16, 5, 15, false).has_value());
}

TEST(RoomPlans, SearchesWithoutCandidatesGiveNoPlanButKeepTheirDraws) {
  SimRandom rng(5);
  bool mirrorX = true;
  bool mirrorY = true;
  // An empty area range: the L still draws aspect, thickness and both mirrors.
  EXPECT_FALSE(RoomGen::LShape(rng, 225, 300, 200, mirrorX, mirrorY).has_value());
  // The reference generator takes the four draws by hand. A failed search must use up just as
  // many, or everything drawn afterwards would shift.
  SimRandom expected(5);
  for (int i = 0; i < 4; ++i) expected.NextUInt();
  EXPECT_EQ(rng.State(), expected.State());
  EXPECT_EQ(rng.State(), 387574634u);

  SimRandom cross(5);
  EXPECT_FALSE(RoomGen::Cross(cross, 225, 300, 200).has_value());
  // An empty Plan is a valid argument and gives a null grid, so a failed search can be handed
  // straight on.
  EXPECT_EQ(RoomGen::Rasterise(RoomGen::Plan(), false, false), nullptr);
}

TEST(RoomPlans, RasteriseMirrorsTheLIntoEachCorner) {
  // An L of a 4 x 2 bottom bar and a 2 x 3 left bar.
  const std::vector<Rect> plan = {Rect(0, 0, 4, 2), Rect(0, 0, 2, 3)};
  struct Case {
    bool MirrorX;
    bool MirrorY;
    std::vector<std::string> Rows;
  };
  // The plan spans 4 x 3 cells and the border adds one on each side, so the drawings are 6 x 5.
  // MirrorX sends plan column c to 3 - c: the left bar's top cells 0 and 1 land on 3 and 2, and
  // "#..###" turns into "###..#".
  const std::vector<Case> cases = {
      {false, false, {"######", "#..###", "#....#", "#....#", "######"}},
      {true, false, {"######", "###..#", "#....#", "#....#", "######"}},
      {false, true, {"######", "#....#", "#....#", "#..###", "######"}},
      {true, true, {"######", "#....#", "#....#", "###..#", "######"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.MirrorX) + std::to_string(c.MirrorY));
    const auto grid = RoomGen::Rasterise(RoomGen::Plan(plan), c.MirrorX, c.MirrorY);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Picture(*grid), c.Rows);
  }
}

TEST(RoomPlans, CrossRasterisesIntoAPlus) {
  SimRandom rng(1);
  const RoomGen::Plan plan = RoomGen::Cross(rng, 225, 221, 229);
  const auto grid = RoomGen::Rasterise(plan, false, false);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Columns, 3 + 9 + 4 + 2);
  EXPECT_EQ(grid->Rows, 4 + 9 + 5 + 2);
  int floor = 0;
  for (const std::uint8_t code : grid->Cells()) floor += code != RoomGrid::Outside;
  EXPECT_EQ(floor, 225);
  // The corners between the arms stay rock.
  EXPECT_FALSE(grid->IsFloor(1, 1));
  EXPECT_FALSE(grid->IsFloor(16, 18));
  // The border moves plan cells by one: the west arm starts at plan cell (0, 4), the south arm at
  // (3, 0).
  EXPECT_TRUE(grid->IsFloor(1, 5));
  EXPECT_TRUE(grid->IsFloor(4, 1));
}

TEST(RoomPlans, DiscHoldsOnlyCellsWhollyInsideTheArena) {
  const auto grid = RoomGen::Disc();
  ASSERT_NE(grid, nullptr);
  // Cells are 2 units wide and count by their farthest corner. The floor cell reaching (4, 16) is
  // about 16.5 from the origin; the cell reaching (12, 12), about 17.0 away, is already rock.
  const std::vector<std::string> expected = {
      "####################", "####################", "########....########",
      "######........######", "#####..........#####", "####............####",
      "###..............###", "###..............###", "##................##",
      "##................##", "##................##", "##................##",
      "###..............###", "###..............###", "####............####",
      "#####..........#####", "######........######", "########....########",
      "####################", "####################",
  };
  EXPECT_EQ(Picture(*grid), expected);
  // Centred on the origin: the middle four cells meet at (0, 0).
  EXPECT_EQ(grid->Centre(10, 10), Vec2(1, 1));
  EXPECT_EQ(grid->Centre(9, 9), Vec2(-1, -1));
}

TEST(RoomPlans, ISqrtIsTheFloorOfTheRoot) {
  // Negative input gives 0. For INT_MAX the root is 46340, whose square is 2147395600; the square
  // of 46341 no longer fits an int, so candidates must not be squared in int that far.
  const std::vector<std::pair<int, int>> cases = {{-5, 0}, {0, 0},    {1, 1},    {3, 1},
                                                  {4, 2},  {224, 14}, {225, 15}, {INT_MAX, 46340}};
  for (const auto& [n, root] : cases) {
    SCOPED_TRACE(n);
    EXPECT_EQ(RoomGen::ISqrt(n), root);
  }
}

}  // namespace
}  // namespace sim
