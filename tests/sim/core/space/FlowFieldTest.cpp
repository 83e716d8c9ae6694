#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/runs/rooms/RoomGen.h"
#include "tests/sim/core/space/TextRoom.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using nav_testing::TextRoom;

constexpr SimScalar kHalfCell = SimScalar::Decimal("0.25");

// One character per cell: the field's cells line up with the drawing.
const std::vector<std::string> kPillarRoom = {
    "###########", "#.........#", "#.........#", "#.........#", "#....#....#",
    "#....#....#", "#.........#", "#.........#", "###########",
};

Vec2 CentreOf(int column, int row) {
  return Vec2(SimScalar(column) * Tuning::FlowCellSize + kHalfCell,
              SimScalar(row) * Tuning::FlowCellSize + kHalfCell);
}

std::shared_ptr<PlayerState> PlayerAt(int id, Vec2 position) {
  auto player = std::make_shared<PlayerState>();
  player->Id = id;
  player->Position = position;
  player->Health = 10;
  return player;
}

// The field drawn like the room: '#' blocked, '?' open but unreached, else
// the distance as a digit or a letter from 'a' = 10.
std::vector<std::string> Draw(const FlowField& field) {
  const std::string digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> lines;
  for (int row = field.Rows() - 1; row >= 0; --row) {
    std::string line;
    for (int column = 0; column < field.Columns(); ++column) {
      const int cell = column + row * field.Columns();
      const int d = field.Distance(cell);
      line += d >= 0 ? digits[static_cast<std::size_t>(d)] : field.Blocked(cell) ? '#' : '?';
    }
    lines.push_back(line);
  }
  return lines;
}

class FlowFieldTest : public ::testing::Test {
 protected:
  std::shared_ptr<const RoomShape> room = TextRoom(kPillarRoom, Tuning::FlowCellSize);
  FlowField field{*room};
  std::vector<std::shared_ptr<PlayerState>> players;
};

TEST_F(FlowFieldTest, NewFieldIsNeverBuiltAndCoversTheWalls) {
  EXPECT_EQ(field.BuiltTick, -2147483647 - 1);
  EXPECT_EQ(field.Columns(), 11);
  EXPECT_EQ(field.Rows(), 9);
  EXPECT_EQ(field.Origin(), Vec2::Zero);
  EXPECT_EQ(field.CellCount(), 99);
  EXPECT_EQ(field.DistanceAt(CentreOf(2, 2)), -1);
}

TEST_F(FlowFieldTest, DistancesGoAroundWallsWithoutCuttingCorners) {
  players.push_back(PlayerAt(1, CentreOf(2, 2)));
  field.Rebuild(players, 7);
  EXPECT_EQ(field.BuiltTick, 7);
  const std::vector<std::string> expected = {
      "###########", "###########", "##4445678##", "##334#778##", "##22###88##",
      "##11###99##", "##012#baa##", "###########", "###########",
  };
  EXPECT_EQ(Draw(field), expected);
  EXPECT_EQ(field.DistanceAt(Vec2(SimScalar(-1), SimScalar(1))), -1);
}

TEST_F(FlowFieldTest, DirectionAtTakesTheFirstLowerStepInStepOrder) {
  players.push_back(PlayerAt(1, CentreOf(2, 2)));
  field.Rebuild(players, 0);
  struct Case {
    int column, row;
    Vec2 expected;
  };
  const SimScalar diagonal = Vec2(SimScalar(1), SimScalar(1)).Normalized().X;
  const Case cases[] = {
      {4, 2, Vec2(SimScalar(-1), SimScalar(0))},  // -x (1) before the diagonal (1)
      {2, 4, Vec2(SimScalar(0), SimScalar(-1))},  // only -y is lower
      {4, 6, Vec2(-diagonal, -diagonal)},         // (3,5) at 3 is the only lower
      {2, 2, Vec2::Zero},                         // a seed
      {5, 4, Vec2::Zero},                         // blocked and unreached
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    EXPECT_EQ(field.DirectionAt(CentreOf(c.column, c.row)), c.expected);
  }
}

TEST_F(FlowFieldTest, FloodsOnlyWhenTheSeedSetChanges) {
  // Each rebuild is read at once, as a caller of the distances would.
  const auto rebuild = [&](std::int32_t tick) {
    field.Rebuild(players, tick);
    return field.DistanceAt(CentreOf(7, 5));
  };
  players.push_back(PlayerAt(1, CentreOf(2, 2)));
  players.push_back(PlayerAt(2, CentreOf(7, 5)));
  players.push_back(PlayerAt(3, CentreOf(7, 5)));
  rebuild(0);
  ASSERT_EQ(field.Floods(), 1);
  EXPECT_EQ(field.SeedCount(), 2);

  // Moving inside the same cells, and a tick later: no new flood.
  players[0]->Position = CentreOf(2, 2) + Vec2(kHalfCell - SimScalar::FromRaw(1), SimScalar(0));
  players[1]->Position = CentreOf(7, 5) - Vec2(kHalfCell, kHalfCell);
  rebuild(5);
  EXPECT_EQ(field.Floods(), 1);
  EXPECT_EQ(field.BuiltTick, 5);

  // One of two players sharing a cell dies: the same seed set.
  players[2]->Health = 0;
  rebuild(10);
  EXPECT_EQ(field.Floods(), 1);

  // The only player in a cell dies: fewer seeds.
  players[0]->Health = 0;
  rebuild(15);
  EXPECT_EQ(field.Floods(), 2);
  EXPECT_EQ(field.SeedCount(), 1);
  EXPECT_EQ(field.DistanceAt(CentreOf(2, 2)), 7);

  // Crossing into the next cell floods again.
  players[1]->Position = CentreOf(6, 5);
  EXPECT_EQ(rebuild(20), 1);
  EXPECT_EQ(field.Floods(), 3);
}

TEST_F(FlowFieldTest, FloodsOnTheFirstReadOfItsDistances) {
  players.push_back(PlayerAt(1, CentreOf(2, 2)));
  field.Rebuild(players, 0);
  players[0]->Position = CentreOf(3, 2);
  field.Rebuild(players, 5);
  // Two seed sets and no read: nothing flooded, yet the seeds, the count
  // and the tick that snapshots and the hash take are those of the last.
  EXPECT_EQ(field.Floods(), 0);
  EXPECT_EQ(field.BuiltTick, 5);
  EXPECT_EQ(field.SeedCount(), 1);
  std::vector<std::int32_t> seeds;
  field.SeedCells(&seeds);
  EXPECT_EQ(seeds, (std::vector<std::int32_t>{3 + 2 * 11}));
  EXPECT_EQ(field.Floods(), 0);

  // The first read floods once; the first seed's cell is an ordinary cell.
  EXPECT_EQ(field.DistanceAt(CentreOf(2, 2)), 1);
  EXPECT_EQ(field.Floods(), 1);
  EXPECT_EQ(field.DirectionAt(CentreOf(4, 2)), Vec2(SimScalar(-1), SimScalar(0)));
  EXPECT_EQ(field.Floods(), 1);

  // A restore over an unread rebuild keeps only the restored seeds.
  players[0]->Position = CentreOf(2, 6);
  field.Rebuild(players, 10);
  const std::vector<std::int32_t> listed = {8 + 6 * 11};
  field.RestoreSeeds(12, &listed);
  seeds.clear();
  field.SeedCells(&seeds);
  EXPECT_EQ(seeds, listed);
  EXPECT_EQ(field.DistanceAt(CentreOf(7, 6)), 1);
  EXPECT_EQ(field.Floods(), 2);
}

TEST_F(FlowFieldTest, NoSeedInTheGridLeavesEveryCellUnreached) {
  players.push_back(PlayerAt(1, CentreOf(2, 2)));
  field.Rebuild(players, 0);
  players[0]->Position = Vec2(SimScalar(40), SimScalar(40));
  field.Rebuild(players, 5);
  EXPECT_EQ(field.SeedCount(), 0);
  for (int cell = 0; cell < field.CellCount(); ++cell) ASSERT_EQ(field.Distance(cell), -1);
  EXPECT_EQ(field.DirectionAt(CentreOf(4, 2)), Vec2::Zero);
}

TEST_F(FlowFieldTest, RestoredSeedsGiveTheSameField) {
  players.push_back(PlayerAt(1, CentreOf(2, 2)));
  players.push_back(PlayerAt(2, CentreOf(2, 2)));
  players.push_back(PlayerAt(3, CentreOf(8, 6)));
  field.Rebuild(players, 3);
  std::vector<std::int32_t> seeds;
  field.SeedCells(&seeds);
  EXPECT_EQ(seeds, (std::vector<std::int32_t>{2 + 2 * 11, 8 + 6 * 11}));

  FlowField restored(*room);
  const std::vector<std::int32_t> listed = {8 + 6 * 11, 2 + 2 * 11, 8 + 6 * 11};
  restored.RestoreSeeds(3, &listed);
  EXPECT_EQ(restored.BuiltTick, 3);
  EXPECT_EQ(restored.SeedCount(), 2);
  EXPECT_EQ(Draw(restored), Draw(field));
}

TEST_F(FlowFieldTest, RestoreChecksEveryIndexBeforeChangingAnything) {
  players.push_back(PlayerAt(1, CentreOf(2, 2)));
  field.Rebuild(players, 3);
  const std::vector<std::string> before = Draw(field);
  const std::vector<std::int32_t> bad = {30, 99};
  EXPECT_THAT([&] { field.RestoreSeeds(9, &bad); },
              ThrowsSim<ArgumentOutOfRangeException>("this room's grid has 99 cells", "seedCells"));
  try {
    field.RestoreSeeds(9, &bad);
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ActualValue(), "99");
  }
  const std::vector<std::int32_t> negative = {-1};
  EXPECT_THAT([&] { field.RestoreSeeds(9, &negative); },
              ThrowsSim<ArgumentOutOfRangeException>("this room's grid has 99 cells", "seedCells"));
  EXPECT_THAT([&] { field.RestoreSeeds(9, nullptr); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "seedCells"));
  EXPECT_THAT([&] { field.SeedCells(nullptr); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "into"));
  EXPECT_EQ(field.BuiltTick, 3);
  EXPECT_EQ(Draw(field), before);
}

TEST(FlowFieldEmptyRoomTest, AcceptsRebuildsAndEmptyRestores) {
  FlowField field(*RoomShape::Empty());
  EXPECT_EQ(field.Columns(), 0);
  EXPECT_EQ(field.Rows(), 0);
  EXPECT_EQ(field.CellCount(), 0);
  std::vector<std::shared_ptr<PlayerState>> players = {PlayerAt(1, Vec2::Zero)};
  field.Rebuild(players, 12);
  EXPECT_EQ(field.BuiltTick, 12);
  const std::vector<std::int32_t> none;
  field.RestoreSeeds(20, &none);
  EXPECT_EQ(field.BuiltTick, 20);
  EXPECT_EQ(field.DistanceAt(Vec2::Zero), -1);
  const std::vector<std::int32_t> one = {0};
  EXPECT_THAT([&] { field.RestoreSeeds(21, &one); },
              ThrowsSim<ArgumentOutOfRangeException>("this room's grid has 0 cells", "seedCells"));
}

TEST(FlowFieldRoundRoomTest, BlocksCellsBeyondTheBound) {
  // A round room of radius 2 centred at (2, 2): 8 x 8 cells.
  const RoomShape room({}, Circle(Vec2(SimScalar(2), SimScalar(2)), SimScalar(2)), {}, -1);
  FlowField field(room);
  EXPECT_EQ(field.Columns(), 8);
  EXPECT_EQ(field.Rows(), 8);
  EXPECT_TRUE(field.Blocked(0));           // the corner lies outside
  EXPECT_FALSE(field.Blocked(3 + 3 * 8));  // near the centre
}

TEST_F(FlowFieldTest, PointQueriesFloodPrivateCopies) {
  players.push_back(PlayerAt(1, CentreOf(8, 6)));
  field.Rebuild(players, 0);
  // Toward (2, 2) from (4, 2): the private copy leads west.
  EXPECT_EQ(field.DirectionToPoint(CentreOf(4, 2), CentreOf(2, 2)),
            Vec2(SimScalar(-1), SimScalar(0)));
  // The world's field is untouched.
  EXPECT_EQ(field.DistanceAt(CentreOf(8, 6)), 0);
  EXPECT_EQ(field.DistanceAt(CentreOf(2, 2)), 8);

  const std::unique_ptr<FlowField> copy = field.ToPoint(CentreOf(2, 2));
  EXPECT_EQ(copy->BuiltTick, FlowField::NeverBuilt);
  EXPECT_EQ(copy->DistanceAt(CentreOf(7, 2)), 10);
  EXPECT_EQ(field.DirectionToPoint(CentreOf(4, 2), Vec2(SimScalar(-5), SimScalar(0))), Vec2::Zero);
}

// The 72 rooms the game makes for seeds 1, 2, 7 and 19 on floors 1, 3 and 6,
// each handed to `visit` under a trace of where it came from.
template <class Visit>
void ForEachGameRoom(Visit&& visit) {
  for (int seed : {1, 2, 7, 19})
    for (int floor : {1, 3, 6})
      for (int room = 1; room <= 6; ++room) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " floor " + std::to_string(floor) + " room " +
                     std::to_string(room));
        const auto layout = RoomGen::Build(seed, floor, room, RoomSpec());
        ASSERT_NE(layout->Shape, nullptr);
        visit(*layout->Shape);
      }
}

// The links a field keeps for its flood are its CanStep ways: in the rooms
// the game makes, a flood from seeds across the room gives every cell the
// distance a search over CanStep gives.
TEST(FlowFieldGameRoomsTest, FloodsAlongEveryWayCanStepAllows) {
  int rooms = 0;
  int reached = 0;
  ForEachGameRoom([&](const RoomShape& shape) {
    FlowField field(shape);
    const int columns = field.Columns();
    const int count = field.CellCount();
    std::vector<std::int32_t> seeds;
    for (std::int32_t cell = 0; cell < count; cell += 53)
      if (!field.Blocked(cell)) seeds.push_back(cell);
    ASSERT_FALSE(seeds.empty());
    field.RestoreSeeds(0, &seeds);

    std::vector<std::int32_t> expected(static_cast<std::size_t>(count), -1);
    std::vector<std::int32_t> queue = seeds;
    for (const std::int32_t cell : seeds) expected[static_cast<std::size_t>(cell)] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::int32_t cell = queue[head];
      for (int k = 0; k < 8; ++k) {
        if (!field.CanStep(cell % columns, cell / columns, k)) continue;
        const std::int32_t next = cell + FlowField::StepX[static_cast<std::size_t>(k)] +
                                  FlowField::StepY[static_cast<std::size_t>(k)] * columns;
        if (expected[static_cast<std::size_t>(next)] >= 0) continue;
        expected[static_cast<std::size_t>(next)] = expected[static_cast<std::size_t>(cell)] + 1;
        queue.push_back(next);
      }
    }
    for (std::int32_t cell = 0; cell < count; ++cell) {
      ASSERT_EQ(field.Distance(cell), expected[static_cast<std::size_t>(cell)]) << cell;
      reached += expected[static_cast<std::size_t>(cell)] > 0 ? 1 : 0;
    }
    ++rooms;
  });
  EXPECT_EQ(rooms, 72);
  EXPECT_GT(reached, 72 * 100);
}

// In the rooms the game makes, round ones too, every cell's centre is the
// plain product and a cell is blocked exactly where the bound or a wall
// keeps a walker's clearance off its centre.
TEST(FlowFieldGameRoomsTest, BlocksTheCellsThePlainTestsBlock) {
  int rooms = 0;
  int bounded = 0;
  int blocked = 0;
  const auto check = [&](const RoomShape& shape) {
    const FlowField field(shape);
    const SimScalar c = Tuning::FlowWallClearance;
    for (int row = 0; row < field.Rows(); ++row)
      for (int column = 0; column < field.Columns(); ++column) {
        const Vec2 centre =
            field.Origin() +
            Vec2((SimScalar(column) + SimScalar::Decimal("0.5")) * Tuning::FlowCellSize,
                 (SimScalar(row) + SimScalar::Decimal("0.5")) * Tuning::FlowCellSize);
        ASSERT_EQ(field.CellCentre(column, row), centre) << column << ", " << row;
        bool expected = shape.BodyBeyondBound(centre, c);
        Vec2 push;
        for (const Box& wall : shape.Walls)
          expected = expected || Geometry::CircleOverlapsBox(centre, c, wall, push);
        ASSERT_EQ(field.Blocked(column + row * field.Columns()), expected) << column << ", " << row;
        blocked += expected ? 1 : 0;
      }
    ++rooms;
    bounded += shape.Bound ? 1 : 0;
  };
  ForEachGameRoom(check);
  check(RoomShape({}, Circle(Vec2(SimScalar(2), SimScalar(2)), SimScalar(2)), {}, -1));
  std::printf("checked %d rooms (%d round), %d blocked cells\n", rooms, bounded, blocked);
  EXPECT_EQ(rooms, 73);
  EXPECT_GT(bounded, 0);
  EXPECT_GT(blocked, 73 * 20);
}

}  // namespace
}  // namespace sim
