/*
 * Checks how a room is furnished: rolling a kind by theme, standing the service footprint and
 * laying groups of stamps. Place changes the grid it is given, returns the stamps and fills a list
 * of group sizes, all steered by the generator, so full results and the generator's final state
 * are recorded for a few rooms. Broader tests then run many seeds against the limits on stamps and
 * solid cells and the rule of one large prop at most.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/rooms/StampPlacement.h"
#include "tests/support/GridDrawing.h"

namespace sim {
namespace {

using K = StampKind;

using sim_testing::Draw;

// The whole grid, border included, north first.
std::vector<std::string> Picture(const RoomGrid& grid) {
  // Indexed by the cell code, so the characters must stand in the order of the codes' values, and
  // a new code needs an entry here.
  static const char kCodes[] = {'#', '.', 'S', 'R', 'V', 'g'};
  std::vector<std::string> rows;
  for (int r = grid.Rows - 1; r >= 0; --r) {
    std::string row;
    for (int c = 0; c < grid.Columns; ++c) row += kCodes[grid.Cell(c, r)];
    rows.push_back(row);
  }
  return rows;
}

// Counts whatever is not rock, with reserved, service and stamp cells included. The number is
// therefore the same before and after Place.
int FloorCells(const RoomGrid& grid) {
  int n = 0;
  for (const std::uint8_t code : grid.Cells()) n += code != RoomGrid::Outside;
  return n;
}

std::vector<std::string> Open(int width, int height) {
  return std::vector<std::string>(static_cast<std::size_t>(height),
                                  std::string(static_cast<std::size_t>(width), '.'));
}

TEST(StampPlacement, RollKindWalksTheWeights) {
  // Seed 21 draws, mod 103: 7 69 96 73 44 4 38 44 15 69 83 69 57 102 56 4.
  const std::vector<int> sanctum = {0, 5, 6, 5, 0, 0, 0, 0, 0, 5, 5, 5, 2, 9, 2, 0};
  // The sanctum weights add up to 103 and a draw is measured against their running sums: 102 lies
  // beyond 48, 62, 68, 90, 97 and 99 and ends on kind 9, while 57 stops at kind 2, below 62. The
  // forge's weights add up to only 97, so the same generator yields other kinds.
  const std::vector<int> forge = {5, 5, 0, 2, 5, 5, 4, 0, 5, 5, 5, 0, 4, 5, 0, 2};
  SimRandom a(21);
  SimRandom b(21);
  for (std::size_t i = 0; i < sanctum.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RoomStamps::RollKind(a, RoomTheme::Sanctum), static_cast<K>(sanctum[i]));
    EXPECT_EQ(RoomStamps::RollKind(b, RoomTheme::Forge), static_cast<K>(forge[i]));
  }
  EXPECT_EQ(a.State(), 3280773926u);
  // Kinds of weight 0 are never drawn.
  SimRandom rng(7);
  for (int i = 0; i < 2000; ++i) {
    const K kind = RoomStamps::RollKind(rng, RoomTheme::Catacomb);
    ASSERT_NE(kind, K::Large);
    ASSERT_NE(kind, K::WallShelf);
    ASSERT_NE(kind, K::PillarPair);
    ASSERT_NE(kind, K::Rubble);
    ASSERT_NE(kind, K::LargeLong);
  }
}

// Kinds 7 and 9 are where the themes differ, with weights 2 and 4 in the sanctum and 0 elsewhere.
// A value past the last kind weighs 0, and so does a negative one.
TEST(StampWeight, FavoursPillarsAndKeepsLargePropsInTheSanctum) {
  const std::array<int, 10> sanctum = {48, 0, 14, 0, 6, 22, 7, 2, 0, 4};
  const std::array<int, 10> other = {48, 0, 14, 0, 6, 22, 7, 0, 0, 0};
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const auto kind = static_cast<StampKind>(k);
    EXPECT_EQ(RoomStamps::StampWeight(kind, RoomTheme::Sanctum),
              sanctum[static_cast<std::size_t>(k)]);
    for (const RoomTheme theme : {RoomTheme::Library, RoomTheme::Forge, RoomTheme::Catacomb})
      EXPECT_EQ(RoomStamps::StampWeight(kind, theme), other[static_cast<std::size_t>(k)]);
  }
  EXPECT_EQ(RoomStamps::StampWeight(static_cast<StampKind>(10), RoomTheme::Sanctum), 0);
  EXPECT_EQ(RoomStamps::StampWeight(static_cast<StampKind>(-1), RoomTheme::Sanctum), 0);
}

TEST(StampPlacement, ServiceStandsFarthestFromTheSpawnFirstInScanOrder) {
  // 9 x 7: positions with two plain cells all round are columns 3..5, rows
  // 3..5; from the middle the four corners tie and the lowest row, then the
  // lowest column wins.
  RoomGrid grid = Draw(Open(9, 7));
  Box box(Vec2(1, 1), Vec2(2, 2));
  Vec2 point(5, 5);
  ASSERT_TRUE(RoomStamps::PlaceService(grid, RoomReward::Shop, Vec2(0, 0), box, point));
  // The footprint is three service cells in a row, and the three cells south of it become
  // reserved. Its origin is the westernmost cell, (3, 3), which leaves two plain cells to the west
  // and two to the south.
  EXPECT_EQ(Picture(grid), (std::vector<std::string>{
                               "###########",
                               "#.........#",
                               "#.........#",
                               "#.........#",
                               "#.........#",
                               "#..VVV....#",
                               "#..RRR....#",
                               "#.........#",
                               "###########",
                           }));
  // Centre (-2, -2); the stall is 5.6 x 2, the point 0.8 south of it.
  EXPECT_EQ(RoomStamps::FootprintCentre(grid, 3, 3), Vec2(-2, -2));
  // The box reaches 2.8 to each side of the centre, 0x2CCCCCC00 being single-precision 2.8 scaled
  // by 2^32. The three cells reach 3, so it stays 0.2 inside them at either end.
  EXPECT_EQ(box.Min,
            Vec2(SimScalar::FromRaw(-2 * (std::int64_t{1} << 32) - 0x2CCCCCC00), SimScalar(-3)));
  EXPECT_EQ(box.Max,
            Vec2(SimScalar::FromRaw(-2 * (std::int64_t{1} << 32) + 0x2CCCCCC00), SimScalar(-1)));
  EXPECT_EQ(point, Vec2(SimScalar(-2), SimScalar(-3) - Tuning::ServicePointGap));

  // A campfire, with the spawn in the west: the easternmost position.
  constexpr std::int64_t kHalfDepth = 0xD9999A00;  // 0.85
  // Of five rows only row 3 has two plain rows above and below, so only the column is open, from 3
  // to 5. Column 5 is farthest from x = -8; its cells 5 to 7 are centred on column 6, at (2, 0).
  RoomGrid rest = Draw(Open(9, 5));
  ASSERT_TRUE(RoomStamps::PlaceService(rest, RoomReward::Rest, Vec2(-8, 0), box, point));
  EXPECT_TRUE(rest.IsService(5, 3));
  EXPECT_TRUE(rest.IsService(7, 3));
  EXPECT_EQ(rest.Cell(6, 2), RoomGrid::Reserved);
  EXPECT_EQ(box.Min, Vec2(SimScalar(0), SimScalar::FromRaw(-kHalfDepth)));
  EXPECT_EQ(box.Max, Vec2(SimScalar(4), SimScalar::FromRaw(kHalfDepth)));
  EXPECT_EQ(point, Vec2(SimScalar(2), SimScalar::FromRaw(-kHalfDepth) - Tuning::ServicePointGap));
}

TEST(StampPlacement, ServiceThatFitsNowhereLeavesEverythingZero) {
  // Three cells and a margin of two on each side need seven columns; this room has six.
  RoomGrid grid = Draw(Open(6, 6));
  const std::vector<std::string> before = Picture(grid);
  Box box(Vec2(1, 1), Vec2(2, 2));
  Vec2 point(5, 5);
  EXPECT_FALSE(RoomStamps::PlaceService(grid, RoomReward::Shop, Vec2(0, 0), box, point));
  // On failure box and point are overwritten with zero rather than left as they were, while the
  // grid stays untouched.
  EXPECT_EQ(box.Min, Vec2::Zero);
  EXPECT_EQ(box.Max, Vec2::Zero);
  EXPECT_EQ(point, Vec2::Zero);
  EXPECT_EQ(Picture(grid), before);
  // A reserved cell in the margin also spoils a position.
  EXPECT_TRUE(RoomStamps::AllPlain(grid, 1, 1, 6, 6));
  EXPECT_FALSE(RoomStamps::AllPlain(grid, 0, 1, 6, 6));
  grid.SetCell(3, 3, RoomGrid::Reserved);
  EXPECT_FALSE(RoomStamps::AllPlain(grid, 1, 1, 6, 6));
}

// A room, a seed and the complete result recorded for them. Groups splits Stamps in order: the
// arena's first 2 stands for its two low walls, at columns 6 and 10 on either side of the middle
// column 8.
struct PlaceCase {
  std::string Name;
  std::vector<std::string> Rows;
  StampSections Sections;
  RoomTheme Theme;
  int Seed;
  std::vector<PlacedStamp> Stamps;
  std::vector<int> Groups;
  std::uint32_t StateAfter;
};

// An arena with the spawn ring, the entry's front and three exit fronts reserved.
const std::vector<std::string> kArena = {
    "......RRR......", "......RRR......", "...............", "...............", "...............",
    "...............", "RR...........RR", "RR...........RR", "RR...........RR", "...............",
    "...............", "...............", "......RRR......", "......RRR......", "......RRR......",
};

// A 9 x 9 core with arms of 3 cells west, 4 east, 4 south and 5 north, matching the last four
// arguments of StampSections::Cross below. Row 18 comes first, so the five short rows on top are
// the north arm.
const std::vector<std::string> kCross = {
    "###.........####", "###.........####", "###.........####", "###.........####",
    "###.........####", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "###.........####", "###.........####",
    "###.........####", "###.........####",
};

// resize adds full rows only behind the eight short ones, which makes nine at the south: 8 x 9 + 9
// x 17 = 225 cells.
std::vector<std::string> LRows() {
  std::vector<std::string> rows(8, ".........########");
  rows.resize(17, ".................");
  return rows;
}

// Each room has 225 floor cells. The results hang on the draws and their order, so a change to the
// weights or to the number of draws means recording stamps, groups and states anew.
std::vector<PlaceCase> Cases() {
  return {
      {"arena",
       kArena,
       StampSections::Rectangle(1, 1, 15, 15),
       RoomTheme::Forge,
       3,
       {{K::LowWall, 6, 8, true},
        {K::LowWall, 10, 8, true},
        {K::Pillar, 2, 12, true},
        {K::Pillar, 14, 12, true},
        {K::Prop, 15, 15, false},
        {K::Prop, 1, 1, false},
        {K::Prop, 15, 1, false},
        {K::Prop, 1, 15, false}},
       {2, 2, 1, 1, 1, 1},
       1048069306u},
      {"hall",
       Open(25, 9),
       StampSections::Rectangle(1, 1, 25, 9),
       RoomTheme::Sanctum,
       77,
       {{K::Pillar, 21, 8, false},
        {K::Pillar, 21, 2, false},
        {K::Large, 4, 8, true},
        {K::Pillar, 13, 8, false},
        {K::Pillar, 13, 2, false},
        {K::Pillar, 10, 6, false},
        {K::Pillar, 10, 4, false},
        {K::Prop, 11, 1, false},
        {K::Pillar, 20, 5, true}},
       {2, 1, 2, 2, 1, 1},
       2895331225u},
      {"cross",
       kCross,
       StampSections::Cross(4, 5, 9, 3, 4, 4, 5),
       RoomTheme::Library,
       9,
       {{K::Pillar, 8, 16, true},
        {K::Pillar, 3, 8, false},
        {K::Pillar, 3, 10, false},
        {K::Pillar, 11, 17, false},
        {K::Pillar, 5, 17, false},
        {K::Dais, 8, 9, false},
        {K::Pillar, 13, 12, true},
        {K::Pillar, 13, 6, true},
        {K::Pillar, 8, 3, true}},
       {1, 2, 2, 1, 2, 1},
       675079897u},
      {"L",
       LRows(),
       StampSections::L(1, 1, 9, 1, 8, 1, 8),
       RoomTheme::Catacomb,
       4,
       {{K::LowWall, 5, 12, true},
        {K::Pillar, 5, 5, true},
        {K::Prop, 1, 9, true},
        {K::Pillar, 8, 13, false},
        {K::Pillar, 2, 13, false},
        {K::LowWall, 13, 5, false},
        {K::Pillar, 10, 5, false},
        {K::Pillar, 2, 2, true},
        {K::Prop, 9, 11, false}},
       {1, 1, 1, 2, 1, 1, 1, 1},
       4088067236u},
      // Without sections no stone finds a place: only props stand.
      {"none",
       Open(15, 15),
       StampSections::None(),
       RoomTheme::Forge,
       3,
       {{K::Prop, 8, 1, false},
        {K::PropLine, 11, 15, false},
        {K::PropLine, 1, 5, true},
        {K::Prop, 15, 3, false},
        {K::Prop, 15, 9, true},
        {K::Prop, 4, 1, false},
        {K::Prop, 1, 10, true},
        {K::PropLine, 3, 15, false}},
       {1, 1, 1, 1, 1, 1, 1, 1},
       2951288321u},
  };
}

TEST(StampPlacement, PlaceFurnishesEachPlanExactly) {
  for (const PlaceCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    RoomGrid grid = Draw(c.Rows);
    const std::vector<std::string> before = Picture(grid);
    SimRandom rng(c.Seed);
    std::vector<int> groups;
    const std::vector<PlacedStamp> stamps =
        RoomStamps::Place(grid, rng, FloorCells(grid), c.Sections, c.Theme, groups);
    EXPECT_EQ(stamps, c.Stamps);
    EXPECT_EQ(groups, c.Groups);
    EXPECT_EQ(rng.State(), c.StateAfter);

    // The grid holds exactly the stamps, all on cells that were plain floor,
    // and each keeps its clear ring.
    RoomGrid replay = Draw(c.Rows);
    // The stamps are laid again one at a time on a fresh grid. A cell must still be plain floor
    // before its stamp is marked, which rules out reserved cells as well as overlaps with earlier
    // stamps; marking first would make the check fail on the stamp's own cells.
    std::vector<RoomStamps::FootprintCell> cells;
    int solid = 0;
    for (const PlacedStamp& s : stamps) {
      // Clear runs on the finished grid, so it also sees the stamps laid after this one.
      EXPECT_TRUE(RoomStamps::Clear(grid, s))
          << static_cast<int>(s.Kind) << " at " << s.Column << "," << s.Row;
      RoomStamps::Footprint(s.Kind, s.Vertical, cells);
      for (const RoomStamps::FootprintCell& cell : cells) {
        EXPECT_EQ(replay.Cell(s.Column + cell.Dc, s.Row + cell.Dr), RoomGrid::Floor);
        solid += cell.Solid;
      }
      RoomStamps::Mark(replay, s, cells);
    }
    // Equal drawings also show that no stamp has left cells behind without being returned.
    EXPECT_EQ(Picture(grid), Picture(replay));
    // Solid cells may take up a tenth of the floor, rounded down: 225 / 10 gives 22. Gap cells
    // don't count.
    EXPECT_LE(solid, FloorCells(grid) / 10);
    // The group sizes must add up to the returned stamps, since Dress takes both lists and draws
    // one variant for a whole group.
    int grouped = 0;
    for (const int n : groups) grouped += n;
    EXPECT_EQ(grouped, static_cast<int>(stamps.size()));
    EXPECT_TRUE(grid.NoDeadEnds());
  }
}

TEST(StampPlacement, ArenaStampsAvoidTheReservedCells) {
  RoomGrid grid = Draw(kArena);
  SimRandom rng(3);
  std::vector<int> groups;
  RoomStamps::Place(grid, rng, FloorCells(grid), StampSections::Rectangle(1, 1, 15, 15),
                    RoomTheme::Forge, groups);
  EXPECT_EQ(Picture(grid), (std::vector<std::string>{
                               "#################",
                               "#S.....RRR.....S#",
                               "#......RRR......#",
                               "#...............#",
                               "#.S...........S.#",
                               "#...............#",
                               "#.....S...S.....#",
                               "#RR...S...S...RR#",
                               "#RR...S...S...RR#",
                               "#RR...........RR#",
                               "#...............#",
                               "#...............#",
                               "#...............#",
                               "#......RRR......#",
                               "#......RRR......#",
                               "#S.....RRR.....S#",
                               "#################",
                           }));
}

TEST(StampPlacement, PlaceIsRepeatable) {
  for (const PlaceCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    RoomGrid a = Draw(c.Rows);
    RoomGrid b = Draw(c.Rows);
    // Seeds other than the recorded ones, with a separate grid and generator for each run, so a
    // result that depended on something kept between calls could show up as a difference.
    SimRandom ra(c.Seed + 1000);
    SimRandom rb(c.Seed + 1000);
    std::vector<int> ga;
    std::vector<int> gb;
    const auto sa = RoomStamps::Place(a, ra, FloorCells(a), c.Sections, c.Theme, ga);
    const auto sb = RoomStamps::Place(b, rb, FloorCells(b), c.Sections, c.Theme, gb);
    EXPECT_EQ(sa, sb);
    EXPECT_EQ(ga, gb);
    EXPECT_EQ(ra.State(), rb.State());
    EXPECT_EQ(Picture(a), Picture(b));
  }
}

TEST(StampPlacement, TargetAndCoverScaleWithTheFloor) {
  // A big open hall with room for many stamps stops at the target; a floor
  // count of 180 caps it at 6 stamps and 18 solid cells, 300 at 12 and 30.
  struct Case {
    // Handed to Place instead of the real count of the 900-cell hall, so the limits can bind
    // before space runs out.
    int FloorCells;
    std::size_t Target;
    int Cap;
  };
  // The target is 12 at 300 cells and still 12 at 2000, while the cover grows with the floor from
  // 30 to 200.
  for (const Case& c :
       {Case{180, 6, 18}, Case{225, 9, 22}, Case{300, 12, 30}, Case{2000, 12, 200}}) {
    SCOPED_TRACE(c.FloorCells);
    for (int seed = 1; seed <= 6; ++seed) {
      RoomGrid grid = Draw(Open(30, 30));
      SimRandom rng(seed);
      std::vector<int> groups;
      const auto stamps =
          RoomStamps::Place(grid, rng, c.FloorCells, StampSections::Rectangle(1, 1, 30, 30),
                            RoomTheme::Forge, groups);
      EXPECT_LE(stamps.size(), c.Target);
      int solid = 0;
      for (const std::uint8_t code : grid.Cells()) solid += code == RoomGrid::Stamp;
      EXPECT_LE(solid, c.Cap);
    }
  }
}

// The sanctum is the theme that gives large props a weight, so the others would pass without
// testing anything. Large and LargeLong count together, and the bound has to hold even when the
// rolls bring up more than one.
TEST(StampPlacement, OneLargePropPerRoom) {
  for (int seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    RoomGrid grid = Draw(Open(25, 9));
    SimRandom rng(seed);
    std::vector<int> groups;
    const auto stamps =
        RoomStamps::Place(grid, rng, FloorCells(grid), StampSections::Rectangle(1, 1, 25, 9),
                          RoomTheme::Sanctum, groups);
    int large = 0;
    for (const PlacedStamp& s : stamps) large += RoomStamps::IsLarge(s.Kind);
    EXPECT_LE(large, 1);
  }
}

}  // namespace
}  // namespace sim
