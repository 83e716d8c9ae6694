#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "sim/core/space/EnemyNavigation.h"
#include "tests/sim/core/space/TextRoom.h"

namespace sim {
namespace {

using nav_testing::TextRoom;

constexpr SimScalar kRadius = SimScalar::Decimal("0.375");

// A plain breadth-first flood over the grid's links, each tested from the
// cell nearer the seeds.
std::vector<std::int32_t> Flood(EnemyNavigation::Grid& grid,
                                const std::vector<std::int32_t>& seeds) {
  std::vector<std::int32_t> distance(static_cast<std::size_t>(grid.Count()), -1);
  std::deque<std::int32_t> queue(seeds.begin(), seeds.end());
  for (const std::int32_t seed : seeds) distance[static_cast<std::size_t>(seed)] = 0;
  while (!queue.empty()) {
    const std::int32_t cell = queue.front();
    queue.pop_front();
    for (int k = 0; k < 8; ++k) {
      const std::int32_t next = grid.Neighbour(cell, k);
      if (next < 0 || grid.Blocked(next) || distance[static_cast<std::size_t>(next)] >= 0) continue;
      if (!grid.Link(cell, k, next)) continue;
      distance[static_cast<std::size_t>(next)] = distance[static_cast<std::size_t>(cell)] + 1;
      queue.push_back(next);
    }
  }
  return distance;
}

std::vector<std::int32_t> Flood(EnemyNavigation::Grid& grid, std::int32_t seed) {
  return Flood(grid, std::vector<std::int32_t>{seed});
}

// Rooms with walls at random, drawn from a fixed seed.
std::vector<std::string> RandomRoom(unsigned seed, int width, int height, int walls) {
  std::vector<std::string> lines(static_cast<std::size_t>(height), std::string(width, '.'));
  for (int x = 0; x < width; ++x) lines.front()[x] = lines.back()[x] = '#';
  for (auto& line : lines) line.front() = line.back() = '#';
  std::mt19937 random(seed);
  for (int w = 0; w < walls; ++w) {
    const int length = 1 + static_cast<int>(random() % 6);
    const bool across = random() % 2 == 0;
    int x = 1 + static_cast<int>(random() % static_cast<unsigned>(width - 2));
    int y = 1 + static_cast<int>(random() % static_cast<unsigned>(height - 2));
    for (int i = 0; i < length && x < width - 1 && y < height - 1; ++i) {
      lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
      (across ? x : y) += 1;
    }
  }
  return lines;
}

// Many walkers, some in blocked cells, ask fields toward many goals in
// shuffled turns and with more goals than fields are kept, so fields are
// flooded part way for one walker after another, copied to other keys of
// their cell and taken over: every answer must be that of a field flooded
// to the end, and a field flooded to the end must hold the plain flood's
// distances.
TEST(EnemyNavigationTowardFieldTest, FieldsFloodedPartWayAnswerAsWholeFloods) {
  struct Room {
    const char* name;
    std::vector<std::string> lines;
  };
  const Room rooms[] = {
      {"open", RandomRoom(1, 22, 12, 0)},
      {"sparse", RandomRoom(2, 24, 14, 8)},
      {"cluttered", RandomRoom(3, 24, 14, 30)},
      {"dense", RandomRoom(4, 20, 16, 55)},
      {"sealed pocket",
       {"######################", "#....................#", "#..######......#.....#",
        "#..#....#......#.....#", "#..#....#......#.....#", "#..######...#######..#",
        "#....................#", "#.........#..........#", "#.........#..........#",
        "######################"}},
      {"corridors",
       {"####################", "#..................#", "#.################.#",
        "#.#..............#.#", "#.#.############.#.#", "#.#.#..........#.#.#",
        "#.#.#.########.#.#.#", "#...#..........#...#", "####################"}},
      // The front's top and bottom rows die out on either side of the neck
      // while its middle row goes on, and the other way round.
      {"neck",
       {"######################", "#.....###############", "#.....###############",
        "#.....###############", "#....................#", "#.....##############.#",
        "#.....##############.#", "#.....#.............#", "#.....#.............#",
        "#.....#.............#", "#.....#.............#", "#.....#.............#",
        "#.....#.............#", "#.....###############", "#.....###############",
        "######################"}},
  };
  for (const Room& room : rooms) {
    SCOPED_TRACE(room.name);
    EnemyNavigation lazy;
    EnemyNavigation whole;
    EnemyNavigation plain;
    lazy.Refresh(TextRoom(room.lines), {}, {});
    whole.Refresh(TextRoom(room.lines), {}, {});
    plain.Refresh(TextRoom(room.lines), {}, {});
    EnemyNavigation::Grid& part = lazy.For(kRadius);
    EnemyNavigation::Grid& full = whole.For(kRadius);
    EnemyNavigation::Grid& reference = plain.For(kRadius);
    std::vector<std::int32_t> open;
    std::vector<std::int32_t> blocked;
    for (std::int32_t cell = 0; cell < part.Count(); ++cell)
      (part.Blocked(cell) ? blocked : open).push_back(cell);
    ASSERT_GT(open.size(), 20u);
    ASSERT_GT(blocked.size(), 20u);
    std::mt19937 random(7);
    const auto pick = [&] { return open[random() % open.size()]; };
    // One walker in eight stands in a blocked cell, against a wall.
    const auto walker = [&] {
      return random() % 8 == 0 ? blocked[random() % blocked.size()] : pick();
    };
    // Goals at and off their cells' centres; some share a cell.
    std::vector<Vec2> goals;
    for (int g = 0; g < 24; ++g) {
      const Vec2 centre = part.PointOf(pick());
      goals.push_back(centre);
      if (g % 4 == 0) goals.push_back(centre + Vec2(SimScalar::Decimal("0.125"), SimScalar::Zero));
    }
    int read = 0;
    int stuck = 0;
    for (int turn = 0; turn < 1500; ++turn) {
      const Vec2 goal = goals[random() % goals.size()];
      const Vec2 from = part.PointOf(walker()) +
                        Vec2(SimScalar::FromRaw(static_cast<std::int64_t>(random() % (1u << 30))) -
                                 SimScalar::Decimal("0.125"),
                             SimScalar::Decimal("0.0625"));
      const std::int32_t seed = full.CellOf(goal);
      full.Get(seed, SimScalar::Zero, false, full.PointOf(seed));
      const Vec2 expected = full.Direction(from, goal, SimScalar::Zero, false);
      ASSERT_EQ(part.Direction(from, goal, SimScalar::Zero, false), expected)
          << "turn " << turn << " from " << from.X.Raw << ", " << from.Y.Raw;
      ASSERT_EQ(part.UsedVisibility, full.UsedVisibility);
      if (!full.UsedVisibility && expected != Vec2::Zero) {
        ++read;
        if (full.Blocked(full.CellOf(from))) ++stuck;
      }
    }
    EXPECT_GT(read, 150);
    EXPECT_GT(stuck, 10);
    for (const Vec2 goal : goals) {
      const std::int32_t seed = full.CellOf(goal);
      const EnemyNavigation::Field& field = part.Get(seed, SimScalar::Zero, false, goal);
      EXPECT_EQ(
          std::vector<std::int32_t>(field.Distance.begin(), field.Distance.begin() + part.Count()),
          Flood(reference, seed));
    }
  }
}

// The flood steps whole machine words of a row at a time: rooms whose rows
// of cells end just before, at and just past a word's end (with the row's
// margin bit each side), and rows of one to five words, must flood as the
// plain flood does.
TEST(EnemyNavigationTowardFieldTest, WholeFloodsMatchThePlainFloodWhereRowsCrossWordEnds) {
  struct Size {
    int width;
    SimScalar side;  // two cells to a metre
  };
  const SimScalar metre = SimScalar::One;
  const SimScalar short3 = SimScalar::Decimal("0.75");
  const Size sizes[] = {{30, metre},  {31, metre},  {32, metre}, {33, metre}, {41, short3},
                        {42, short3}, {43, short3}, {62, metre}, {63, metre}, {64, metre},
                        {85, short3}, {86, short3}, {96, metre}, {97, metre}, {128, metre}};
  std::vector<int> ends;
  std::vector<int> words;
  for (const Size size : sizes) {
    SCOPED_TRACE(size.width);
    const std::vector<std::string> lines =
        RandomRoom(static_cast<unsigned>(size.width), size.width, 9, size.width);
    EnemyNavigation navigation;
    EnemyNavigation plain;
    navigation.Refresh(TextRoom(lines, size.side), {}, {});
    plain.Refresh(TextRoom(lines, size.side), {}, {});
    EnemyNavigation::Grid& grid = navigation.For(kRadius);
    EnemyNavigation::Grid& reference = plain.For(kRadius);
    ends.push_back((grid.Columns() + 2) % 64);
    words.push_back((grid.Columns() + 2 + 63) / 64);
    std::vector<std::int32_t> open;
    for (std::int32_t cell = 0; cell < grid.Count(); ++cell)
      if (!grid.Blocked(cell)) open.push_back(cell);
    ASSERT_GT(open.size(), 100u);
    // Seeds at the ends of rows and in between.
    for (const std::size_t at :
         {std::size_t{0}, open.size() / 3, open.size() / 2, open.size() - 1}) {
      const std::int32_t seed = open[at];
      const EnemyNavigation::Field& field =
          grid.Get(seed, SimScalar::Zero, false, grid.PointOf(seed));
      EXPECT_EQ(
          std::vector<std::int32_t>(field.Distance.begin(), field.Distance.begin() + grid.Count()),
          Flood(reference, seed))
          << "columns " << grid.Columns() << " seed " << seed;
    }
  }
  // Rows whose last bit is a word's last, first and second bit were flooded.
  for (const int end : {0, 1, 2})
    EXPECT_NE(std::find(ends.begin(), ends.end(), end), ends.end()) << end;
  for (const int count : {1, 2, 3, 4, 5})
    EXPECT_NE(std::find(words.begin(), words.end(), count), words.end()) << count;
}

// A range field's seeds lie in many rows, and walls split its front into
// rows far apart: flooded part way (or in a box) for walkers one after
// another and then to the end, it must hold the plain flood's distances
// from those seeds.
TEST(EnemyNavigationTowardFieldTest, RangeFieldsMatchThePlainFloodFromTheirSeeds) {
  // A comb: teeth from the top and the bottom wall in turn.
  const std::vector<std::string> comb = {"######################", "#...#.......#........#",
                                         "#...#...#...#...#....#", "#...#...#...#...#....#",
                                         "#...#...#...#...#....#", "#.......#.......#....#",
                                         "######################"};
  const std::vector<std::string> rooms[] = {RandomRoom(3, 24, 14, 30), RandomRoom(5, 70, 30, 120),
                                            comb};
  const SimScalar ranges[] = {SimScalar::Decimal("1.5"), SimScalar(3), SimScalar(6)};
  int manyRows = 0;
  for (const std::vector<std::string>& room : rooms) {
    SCOPED_TRACE(room.front().size());
    EnemyNavigation navigation;
    EnemyNavigation plain;
    navigation.Refresh(TextRoom(room), {}, {});
    plain.Refresh(TextRoom(room), {}, {});
    EnemyNavigation::Grid& grid = navigation.For(kRadius);
    EnemyNavigation::Grid& reference = plain.For(kRadius);
    std::vector<std::int32_t> open;
    for (std::int32_t cell = 0; cell < grid.Count(); ++cell)
      if (!grid.Blocked(cell)) open.push_back(cell);
    std::mt19937 random(11);
    for (const SimScalar range : ranges)
      for (const bool sight : {false, true}) {
        const Vec2 goal = grid.PointOf(open[random() % open.size()]);
        for (int walker = 0; walker < 6; ++walker)
          grid.Direction(grid.PointOf(open[random() % open.size()]), goal, range, sight);
        const EnemyNavigation::Field& field = grid.Get(grid.CellOf(goal), range, sight, goal);
        const std::vector<std::int32_t> distance(field.Distance.begin(),
                                                 field.Distance.begin() + grid.Count());
        std::vector<std::int32_t> seeds;
        std::int32_t rows0 = grid.Rows();
        std::int32_t rows1 = -1;
        for (std::int32_t cell = 0; cell < grid.Count(); ++cell)
          if (distance[static_cast<std::size_t>(cell)] == 0) {
            seeds.push_back(cell);
            rows0 = std::min(rows0, cell / grid.Columns());
            rows1 = std::max(rows1, cell / grid.Columns());
          }
        if (rows1 - rows0 > 2) ++manyRows;
        EXPECT_EQ(distance, Flood(reference, seeds)) << "range " << range.Raw << " sight " << sight;
      }
  }
  EXPECT_GT(manyRows, 12);
}

}  // namespace
}  // namespace sim
