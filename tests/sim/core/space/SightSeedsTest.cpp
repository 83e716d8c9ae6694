// Sight fields decide most cells without a lane test; their seeds must be
// exactly the cells a lane test of every open cell, one after the other with
// its remembered walls, would seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/rooms/RoomGen.h"
#include "tests/sim/core/space/Anvil.h"
#include "tests/sim/core/space/TextRoom.h"

namespace sim {
namespace {

using nav_testing::Anvil;
using nav_testing::TextRoom;

constexpr SimScalar kSeedShortTrim = SimScalar::Decimal("0.0009765625");

SimScalar D(int whole) { return SimScalar(whole); }

// The seeds of a sight field by the lane test of each cell in turn, as the
// grid's own scan would make them.
std::vector<std::int32_t> LaneTestSeeds(EnemyNavigation::Grid& grid, SimScalar range, Vec2 goal) {
  const SimScalar cell = EnemyNavigation::Cell;
  const SimScalar reach = range + cell;
  const SimScalar reach2 = reach * reach;
  const SimScalar bodies = grid.Radius + Tuning::PlayerRadius;
  SimScalar shortFraction = SimScalar::Zero;
  if (bodies < reach)
    shortFraction = SimMath::Max(SimScalar::Zero, SimScalar::One - bodies / reach - kSeedShortTrim);
  std::vector<std::int32_t> seeds;
  for (std::int32_t row = 0; row < grid.Rows(); ++row)
    for (std::int32_t column = 0; column < grid.Columns(); ++column) {
      const std::int32_t i = column + row * grid.Columns();
      if (grid.Blocked(i)) continue;
      const SimScalar dx = grid.PointOf(column).X - goal.X;
      const SimScalar dy = grid.PointOf(row * grid.Columns()).Y - goal.Y;
      const SimScalar squared = dx * dx + dy * dy;
      if (squared < reach2) continue;
      if (grid.SeedLane(i, goal, squared, shortFraction)) seeds.push_back(i);
    }
  return seeds;
}

std::vector<std::int32_t> FieldSeeds(const EnemyNavigation::Field& field, std::int32_t count) {
  std::vector<std::int32_t> seeds;
  for (std::int32_t i = 0; i < count; ++i)
    if (field.Distance[static_cast<std::size_t>(i)] == 0) seeds.push_back(i);
  return seeds;
}

struct Scene {
  std::string Name;
  std::shared_ptr<const RoomShape> Room;
  Vec2 Start;
  std::vector<std::shared_ptr<EnemyState>> Bodies;
  std::vector<Obb> Solids;
};

// Goals walked across each room, so the remembered walls carry over from
// field to field as they do in play, for bodies of three sizes and four
// ranges: every field's seeds against the cell-by-cell lane tests.
// Generated rooms, a round boss room and pillars with a body and a solid.
std::vector<Scene> Scenes() {
  std::vector<Scene> scenes;
  for (const std::int32_t seed : {3, 11, 29}) {
    const auto layout = RoomGen::Build(seed, 4, 1 + seed % 5, RoomSpec());
    scenes.push_back({"room " + std::to_string(seed), layout->Shape, layout->PlayerSpawn, {}, {}});
  }
  const auto boss = RoomGen::Build(7, 1, 6, RoomSpec(RoomReward::Boss));
  scenes.push_back({"round boss room", boss->Shape, boss->PlayerSpawn, {}, {}});
  const std::vector<std::string> pillars = {
      "####################", "#..................#", "#...##.......##....#",
      "#...##.......##....#", "#..................#", "#........##........#",
      "#........##........#", "#..................#", "#...##.......##....#",
      "#...##.......##....#", "#..................#", "####################",
  };
  const Vec2 middle(D(10), D(6));
  scenes.push_back({"pillars with a body and a solid",
                    TextRoom(pillars),
                    middle,
                    {Anvil(Vec2(D(6), SimScalar::Decimal("5.5")))},
                    {Obb(Vec2(D(15), D(4)), Vec2(SimScalar(1), SimScalar(0)), D(1),
                         SimScalar::Decimal("0.5"))}});
  return scenes;
}

// Steps of up to a metre in any direction, off the cell lattice.
Vec2 StepOf(std::uint32_t bits) {
  const auto part = [](std::uint32_t v) {
    return SimScalar::FromRaw((static_cast<std::int64_t>(v % 4096) - 2048) << 21);
  };
  return Vec2(part(bits), part(bits >> 12));
}

TEST(EnemyNavigationSightTest, SightSeedsAreThoseOfTheLaneTests) {
  const std::vector<Scene> scenes = Scenes();
  const SimScalar radii[] = {SimScalar::Decimal("0.375"), SimScalar::Decimal("0.75"), SimScalar(1)};
  // A range of 1 is too short a lane for the sweep with the larger bodies:
  // those fields test every cell, on the same grid as the swept ones.
  const SimScalar ranges[] = {SimScalar(1), SimScalar(3), SimScalar(6), SimScalar::Decimal("9.5")};
  int fields = 0;
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.Name);
    EnemyNavigation swept;
    EnemyNavigation tested;
    swept.Refresh(scene.Room, scene.Bodies, scene.Solids);
    tested.Refresh(scene.Room, scene.Bodies, scene.Solids);
    for (const SimScalar radius : radii) {
      EnemyNavigation::Grid& grid = swept.For(radius);
      EnemyNavigation::Grid& reference = tested.For(radius);
      Vec2 goal = scene.Start;
      std::uint32_t turn = 7;
      for (int walk = 0; walk < 60; ++walk) {
        turn = turn * 1103515245u + 12345u;
        const Vec2 next = goal + StepOf(turn >> 8);
        // A goal that stays put would be a cache hit for one and a new scan
        // for the other.
        if (grid.CellOf(next) < 0 || grid.Blocked(grid.CellOf(next))) continue;
        goal = next;
        const std::int32_t seed = grid.CellOf(goal);
        for (const SimScalar range : ranges) {
          SCOPED_TRACE("radius " + std::to_string(radius.Raw) + " range " +
                       std::to_string(range.Raw) + " goal " + std::to_string(goal.X.Raw) + ", " +
                       std::to_string(goal.Y.Raw));
          const EnemyNavigation::Field& field = grid.Get(seed, range, true, goal);
          const std::vector<std::int32_t> expected = LaneTestSeeds(reference, range, goal);
          ASSERT_EQ(FieldSeeds(field, grid.Count()), expected);
          // The flood reads its seeds in the order of the scan.
          ASSERT_EQ(std::vector<std::int32_t>(field.SeedCells.begin(),
                                              field.SeedCells.begin() + field.Seeds),
                    expected);
          ++fields;
        }
      }
    }
  }
  EXPECT_GT(fields, 1000);
}

// Moving solids update the grid in place; the lane answers it keeps for the
// cells no change can reach must still be what the lane tests give. A few
// goals come back again and again while an anvil walks and a shelf slides,
// near the goals, between them and far off.
TEST(EnemyNavigationSightTest, SightSeedsStayThoseOfTheLaneTestsAsSolidsMove) {
  const std::vector<std::string> pillars = {
      "########################", "#......................#", "#...##.........##......#",
      "#...##.........##......#", "#......................#", "#..........##..........#",
      "#..........##..........#", "#......................#", "#...##.........##......#",
      "#...##.........##......#", "#......................#", "########################",
  };
  const auto room = TextRoom(pillars);
  const Vec2 goals[] = {Vec2(D(3), D(2)), Vec2(D(20), D(10)), Vec2(D(12), D(9)),
                        Vec2(SimScalar::Decimal("7.25"), SimScalar::Decimal("4.5"))};
  const SimScalar ranges[] = {SimScalar(3), SimScalar(6)};
  EnemyNavigation swept;
  EnemyNavigation tested;
  int fields = 0;
  std::uint32_t turn = 5;
  Vec2 anvil(D(8), D(6));
  Vec2 shelf(D(17), D(4));
  for (int step = 0; step < 40; ++step) {
    turn = turn * 1103515245u + 12345u;
    const Vec2 nextAnvil = anvil + StepOf(turn >> 8);
    if (nextAnvil.X > D(2) && nextAnvil.X < D(22) && nextAnvil.Y > D(2) && nextAnvil.Y < D(10))
      anvil = nextAnvil;
    if (step % 3 == 0)
      shelf = shelf + Vec2(SimScalar::Decimal("-0.375"), SimScalar::Decimal("0.25"));
    const std::vector<std::shared_ptr<EnemyState>> bodies = {Anvil(anvil)};
    const std::vector<Obb> solids = {
        Obb(shelf, Vec2(SimScalar(1), SimScalar(0)), D(1), SimScalar::Decimal("0.5"))};
    swept.Refresh(room, bodies, solids);
    tested.Refresh(room, bodies, solids);
    for (const SimScalar radius : {SimScalar::Decimal("0.375"), SimScalar::Decimal("0.75")}) {
      EnemyNavigation::Grid& grid = swept.For(radius);
      EnemyNavigation::Grid& reference = tested.For(radius);
      for (const Vec2 goal : goals) {
        const std::int32_t seed = grid.CellOf(goal);
        if (seed < 0 || grid.Blocked(seed)) continue;
        for (const SimScalar range : ranges) {
          SCOPED_TRACE("step " + std::to_string(step) + " radius " + std::to_string(radius.Raw) +
                       " range " + std::to_string(range.Raw) + " goal " +
                       std::to_string(goal.X.Raw) + ", " + std::to_string(goal.Y.Raw));
          const EnemyNavigation::Field& field = grid.Get(seed, range, true, goal);
          ASSERT_EQ(FieldSeeds(field, grid.Count()), LaneTestSeeds(reference, range, goal));
          ++fields;
        }
      }
    }
  }
  EXPECT_GT(fields, 400);
}

// A plain range field seeds every open cell at least the range (and a cell)
// from the goal: goals inside the room, at its edges and beyond them, so the
// cells within the range fall in the middle of a row, at one end, cover it
// or miss it.
TEST(EnemyNavigationSightTest, RangeSeedsAreTheOpenCellsFarEnough) {
  const std::vector<Scene> scenes = Scenes();
  const SimScalar ranges[] = {SimScalar::Decimal("0.25"), SimScalar(2), SimScalar(6),
                              SimScalar(40)};
  int seeded = 0;
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.Name);
    EnemyNavigation navigation;
    navigation.Refresh(scene.Room, scene.Bodies, scene.Solids);
    EnemyNavigation::Grid& grid = navigation.For(SimScalar::Decimal("0.375"));
    const Vec2 low = grid.PointOf(0);
    const Vec2 high = grid.PointOf(grid.Count() - 1);
    const Vec2 goals[] = {scene.Start,
                          low,
                          high,
                          Vec2(low.X - D(3), scene.Start.Y),
                          Vec2(high.X + SimScalar::Decimal("0.3125"), low.Y - D(1)),
                          Vec2((low.X + high.X) / D(2) + SimScalar::FromRaw(12345), high.Y + D(5))};
    for (const Vec2 goal : goals)
      for (const SimScalar range : ranges) {
        SCOPED_TRACE("range " + std::to_string(range.Raw) + " goal " + std::to_string(goal.X.Raw) +
                     ", " + std::to_string(goal.Y.Raw));
        const SimScalar reach = range + EnemyNavigation::Cell;
        std::vector<std::int32_t> expected;
        for (std::int32_t i = 0; i < grid.Count(); ++i) {
          const SimScalar dx = grid.PointOf(i % grid.Columns()).X - goal.X;
          const SimScalar dy = grid.PointOf(i - i % grid.Columns()).Y - goal.Y;
          if (!grid.Blocked(i) && dx * dx + dy * dy >= reach * reach) expected.push_back(i);
        }
        const std::int32_t seed = grid.CellOf(scene.Start);
        const EnemyNavigation::Field& field = grid.Get(seed, range, false, goal);
        ASSERT_EQ(FieldSeeds(field, grid.Count()), expected);
        ASSERT_EQ(std::vector<std::int32_t>(field.SeedCells.begin(),
                                            field.SeedCells.begin() + field.Seeds),
                  expected);
        seeded += expected.empty() ? 0 : 1;
      }
  }
  EXPECT_GT(seeded, 80);
}

struct BoxedCounts {
  int Answers = 0;
  int Grid = 0;
  int Blocked = 0;
  int SeedFirst = 0;  // fields whose first walker stood on a seed
};

// Walks goals across each scene and asks a boxed and a whole navigation for
// the directions of walkers around each goal, near ones first or far ones;
// enough of them, and enough answered by the grid.
void ExpectBoxedLikeWhole(bool farFirst, BoxedCounts& counts) {
  const std::vector<Scene> scenes = Scenes();
  const SimScalar radii[] = {SimScalar::Decimal("0.375"), SimScalar(1)};
  const SimScalar ranges[] = {SimScalar(3), SimScalar(6)};
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.Name);
    EnemyNavigation boxed;
    EnemyNavigation whole;
    boxed.Refresh(scene.Room, scene.Bodies, scene.Solids);
    whole.Refresh(scene.Room, scene.Bodies, scene.Solids);
    for (const SimScalar radius : radii) {
      EnemyNavigation::Grid& part = boxed.For(radius);
      EnemyNavigation::Grid& full = whole.For(radius);
      Vec2 goal = scene.Start;
      std::uint32_t turn = 11;
      for (int walk = 0; walk < 12; ++walk) {
        turn = turn * 1103515245u + 12345u;
        const Vec2 next = goal + StepOf(turn >> 8) * SimScalar(2);
        if (part.CellOf(next) < 0 || part.Blocked(part.CellOf(next))) continue;
        goal = next;
        const std::int32_t seed = part.CellOf(goal);
        const Vec2 centre = part.PointOf(seed);
        for (const SimScalar range : ranges)
          for (const bool sight : {false, true}) {
            SCOPED_TRACE("radius " + std::to_string(radius.Raw) + " range " +
                         std::to_string(range.Raw) + " sight " + std::to_string(sight) + " goal " +
                         std::to_string(goal.X.Raw) + ", " + std::to_string(goal.Y.Raw));
            const Vec2 target =
                sight && !whole.Clear(centre, centre, SimScalar::Zero) ? goal : centre;
            const EnemyNavigation::Field& reference = full.Get(seed, range, sight, target);
            for (int w = 0; w < 24; ++w) {
              turn = turn * 1103515245u + 12345u;
              const bool near = farFirst ? w >= 12 : w < 12;
              const SimScalar spread = range * SimScalar(near ? 1 : 2) / SimScalar(2048);
              const Vec2 offset(SimScalar(static_cast<int>(turn >> 8 & 4095) - 2048) * spread,
                                SimScalar(static_cast<int>(turn >> 20 & 4095) - 2048) * spread);
              const Vec2 from = goal + offset;
              const std::int32_t here = part.CellOf(from);
              if (w == 0 && here >= 0 && reference.Distance[static_cast<std::size_t>(here)] == 0)
                ++counts.SeedFirst;
              const Vec2 expected = full.Direction(from, goal, range, sight);
              ASSERT_EQ(part.Direction(from, goal, range, sight), expected)
                  << from.X.Raw << ", " << from.Y.Raw;
              ASSERT_EQ(part.UsedVisibility, full.UsedVisibility);
              ++counts.Answers;
              if (!full.UsedVisibility && expected != Vec2::Zero) ++counts.Grid;
              if (here >= 0 && part.Blocked(here)) ++counts.Blocked;
            }
          }
      }
    }
  }
  EXPECT_GT(counts.Answers, 2000);
  EXPECT_GT(counts.Grid, 1000);
}

// A range field asked for by walkers floods only a box around them; every
// walker, near the goal or far, in an open cell or a blocked one, alone on
// its key or one of several that widen the box, gets the direction of the
// field flooded over the grid.
TEST(EnemyNavigationSightTest, BoxedRangeFieldsAnswerLikeWholeOnes) {
  BoxedCounts counts;
  ExpectBoxedLikeWhole(false, counts);
  EXPECT_GT(counts.Blocked, 0) << "no walker stood in a blocked cell";
}

// Walkers far from the goal ask first, most of them from a seed, and get the
// smallest boxes; the nearer walkers after them widen those boxes.
TEST(EnemyNavigationSightTest, BoxesFirstAskedFarFromTheGoalAnswerLikeWholeOnes) {
  BoxedCounts counts;
  ExpectBoxedLikeWhole(true, counts);
  EXPECT_GT(counts.SeedFirst, 40) << "too few fields first asked from a seed";
}

}  // namespace
}  // namespace sim
