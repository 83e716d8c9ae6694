#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/rooms/RoomGen.h"
#include "tests/sim/core/space/Anvil.h"

namespace sim {
namespace {

using nav_testing::Anvil;

// The radii the game's walkers ask grids for (0.5 m a player's, the others
// enemies', one a few raws off another), and 2 m.
std::vector<SimScalar> WalkerRadii() {
  std::vector<SimScalar> radii;
  for (const std::int64_t raw :
       {2147483648LL, 1503238528LL, 1932735232LL, 1932735283LL, 2576980378LL, 3006477056LL,
        3221225472LL, 3435973888LL, 5153960960LL, 6012954112LL, 8589934592LL})
    radii.push_back(SimScalar::FromRaw(raw));
  return radii;
}

struct Checked {
  int Rooms = 0;
  int Cells = 0;
  int Blocked = 0;
  int PastBound = 0;
};

// Every grid the navigation builds from its basis, for each radius, holds
// the very cells a build from the walls and bound alone holds: centres,
// blocked cells and those beyond the bound.
void CheckShape(const std::shared_ptr<const RoomShape>& shape, Checked& checked) {
  const Obb solid(shape->Bound
                      ? shape->Bound->Centre
                      : (shape->Walls.front().Min + shape->Walls.front().Max) / SimScalar(2),
                  Vec2(SimScalar::One, SimScalar::Zero), SimScalar::One, SimScalar::Decimal("0.5"));
  for (const bool players : {true, false}) {
    EnemyNavigation navigation(players, false);
    navigation.Refresh(shape, {}, std::span<const Obb>(&solid, 1));
    for (const SimScalar radius : WalkerRadii()) {
      SCOPED_TRACE("radius raw " + std::to_string(radius.Raw));
      const EnemyNavigation::Grid& shared = navigation.For(radius);
      EnemyNavigation::Grid alone(&navigation);
      alone.BuildAlone(radius, navigation.RevisionNumber());
      ASSERT_EQ(shared.Count(), alone.Count());
      ASSERT_GT(shared.Count(), 0);
      for (std::int32_t cell = 0; cell < alone.Count(); ++cell) {
        ASSERT_EQ(shared.PointOf(cell), alone.PointOf(cell)) << cell;
        ASSERT_EQ(shared.Blocked(cell), alone.Blocked(cell)) << cell;
        ASSERT_EQ(shared.PastBound(cell), alone.PastBound(cell)) << cell;
        checked.Cells += 1;
        checked.Blocked += alone.Blocked(cell) ? 1 : 0;
        checked.PastBound += alone.PastBound(cell) ? 1 : 0;
      }
    }
  }
  ++checked.Rooms;
}

// One row per kind of room the game makes, each forced on rooms of several
// seeds and floors, with its doorways open and sealed.
TEST(GridBasisTest, GridsFromTheBasisEqualGridsBuiltAloneInEveryKindOfRoom) {
  const RoomArchetype kinds[] = {RoomArchetype::Arena,  RoomArchetype::LongHall,
                                 RoomArchetype::LShape, RoomArchetype::Cross,
                                 RoomArchetype::Plain,  RoomArchetype::Round};
  for (const RoomArchetype kind : kinds) {
    SCOPED_TRACE(std::string(ArchetypeName(kind)));
    Checked checked;
    int round = 0;
    for (int seed : {1, 2, 7, 19})
      for (int floor : {1, 3, 6}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " floor " + std::to_string(floor));
        const auto layout = RoomGen::Build(seed, floor, 2, RoomSpec(), kind);
        ASSERT_NE(layout->Shape, nullptr);
        round += layout->Shape->Bound ? 1 : 0;
        CheckShape(layout->Shape, checked);
        if (layout->SealedShape) CheckShape(layout->SealedShape, checked);
      }
    std::printf("%-8s %2d shapes (%2d round), %7d cells: %6d blocked, %6d past the bound\n",
                std::string(ArchetypeName(kind)).c_str(), checked.Rooms, round, checked.Cells,
                checked.Blocked, checked.PastBound);
    EXPECT_GE(checked.Rooms, 12);
    EXPECT_GT(checked.Blocked, 0);
    if (kind == RoomArchetype::Round) {
      EXPECT_GT(checked.PastBound, 0);
    }
  }
}

struct Kept {
  int Rooms = 0;
  int Updates = 0;
  int Builds = 0;
  int Links = 0;
  int Directions = 0;
};

// Asks every link of the grid, so each is tested and kept, and compares it
// with another grid's when given.
void AskLinks(EnemyNavigation::Grid& grid, EnemyNavigation::Grid* plain, Kept& kept) {
  for (std::int32_t cell = 0; cell < grid.Count(); ++cell)
    for (int k = 0; k < 8; ++k) {
      const std::int32_t next = grid.Neighbour(cell, k);
      if (next < 0) continue;
      const bool link = grid.Link(cell, k, next);
      if (plain == nullptr) continue;
      ASSERT_EQ(link, plain->Link(cell, k, next)) << cell << " way " << k;
      ++kept.Links;
    }
}

// The walkers' steps toward a few goals, of a plain field and a range one
// with sight, from every thirteenth cell.
void AskDirections(EnemyNavigation::Grid& grid, EnemyNavigation::Grid* plain, Kept& kept) {
  const Vec2 offset(SimScalar::Decimal("0.125"), SimScalar::Decimal("0.0625"));
  std::vector<Vec2> goals;
  for (std::int32_t cell = grid.Count() / 7, tries = 0; goals.size() < 3 && tries < grid.Count();
       cell = (cell + 97) % grid.Count(), ++tries)
    if (!grid.Blocked(cell)) goals.push_back(grid.PointOf(cell) + offset);
  for (const Vec2 goal : goals)
    for (const SimScalar range : {SimScalar::Zero, SimScalar(3)})
      for (std::int32_t cell = 0; cell < grid.Count(); cell += 13) {
        const Vec2 from = grid.PointOf(cell) + offset;
        const bool sight = range > SimScalar::Zero;
        const Vec2 step = grid.Direction(from, goal, range, sight);
        if (plain == nullptr) continue;
        ASSERT_EQ(step, plain->Direction(from, goal, range, sight))
            << from.X.Raw << ", " << from.Y.Raw << " to " << goal.X.Raw << ", " << goal.Y.Raw;
        ++kept.Directions;
      }
}

// A grid used in one shape of a room and kept as the room takes the other
// (its seals opened, or closed) answers as a grid built for that one: its
// cells, every link, and the walkers' steps.
void CheckSealsChange(const std::shared_ptr<const RoomShape>& from,
                      const std::shared_ptr<const RoomShape>& to, Kept& kept) {
  const Vec2 middle = to->Bound ? to->Bound->Centre
                                : (to->Walls.front().Min + to->Walls.front().Max) / SimScalar(2);
  const Obb solid(middle + Vec2(SimScalar(3), SimScalar::One),
                  Vec2(SimScalar::One, SimScalar::Zero), SimScalar::One, SimScalar::Decimal("0.5"));
  const std::vector<std::shared_ptr<EnemyState>> enemies{
      Anvil(middle - Vec2(SimScalar(2), SimScalar::Zero))};
  for (const bool players : {true, false}) {
    EnemyNavigation navigation(players, false);
    EnemyNavigation fresh(players, false);
    navigation.Refresh(from, enemies, std::span<const Obb>(&solid, 1));
    for (const SimScalar radius : {WalkerRadii()[0], WalkerRadii()[2], WalkerRadii()[3]}) {
      EnemyNavigation::Grid& grid = navigation.For(radius);
      AskLinks(grid, nullptr, kept);
      AskDirections(grid, nullptr, kept);
    }
    navigation.Refresh(to, enemies, std::span<const Obb>(&solid, 1));
    fresh.Refresh(to, enemies, std::span<const Obb>(&solid, 1));
    for (const SimScalar radius : {WalkerRadii()[0], WalkerRadii()[2], WalkerRadii()[3]}) {
      SCOPED_TRACE("radius raw " + std::to_string(radius.Raw));
      EnemyNavigation::Grid& grid = navigation.For(radius);
      EnemyNavigation::Grid& plain = fresh.For(radius);
      ASSERT_EQ(grid.Count(), plain.Count());
      ASSERT_EQ(grid.Origin(), plain.Origin());
      (grid.Builds() == 1 ? kept.Updates : kept.Builds) += 1;
      for (std::int32_t cell = 0; cell < grid.Count(); ++cell) {
        ASSERT_EQ(grid.Blocked(cell), plain.Blocked(cell)) << cell;
        ASSERT_EQ(grid.PastBound(cell), plain.PastBound(cell)) << cell;
      }
      AskLinks(grid, &plain, kept);
      AskDirections(grid, &plain, kept);
    }
  }
  ++kept.Rooms;
}

// One row per kind of room the game makes, as in the test above: the grids
// kept as its seals open and as they close again.
TEST(GridBasisTest, GridsKeptAsSealsOpenOrCloseAnswerAsFreshOnesInEveryKindOfRoom) {
  const RoomArchetype kinds[] = {RoomArchetype::Arena,  RoomArchetype::LongHall,
                                 RoomArchetype::LShape, RoomArchetype::Cross,
                                 RoomArchetype::Plain,  RoomArchetype::Round};
  for (const RoomArchetype kind : kinds) {
    SCOPED_TRACE(std::string(ArchetypeName(kind)));
    Kept kept;
    for (int seed : {1, 2, 7, 19})
      for (int floor : {1, 3, 6}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " floor " + std::to_string(floor));
        const auto layout = RoomGen::Build(seed, floor, 2, RoomSpec(), kind);
        if (!layout->SealedShape) continue;
        CheckSealsChange(layout->SealedShape, layout->Shape, kept);
        CheckSealsChange(layout->Shape, layout->SealedShape, kept);
      }
    std::printf("%-8s %2d changes: %3d grids updated, %3d built, %8d links, %6d steps\n",
                std::string(ArchetypeName(kind)).c_str(), kept.Rooms, kept.Updates, kept.Builds,
                kept.Links, kept.Directions);
    EXPECT_GE(kept.Rooms, 12);
    EXPECT_GT(kept.Updates, 0);
  }
}

// A bound whose clearance circle passes exactly through a cell's centre,
// and an opening over centres beyond it: the edges where the squares the
// basis keeps could answer other than the plain test.
TEST(GridBasisTest, ABoundExactlyAtACentresClearanceAnswersAsBuiltAlone) {
  const SimScalar radius = SimScalar::Decimal("0.5");
  const SimScalar c = radius + EnemyNavigation::Margin - EnemyNavigation::Slack;
  const SimScalar tenth = SimScalar::Decimal("0.125");
  const auto at = [](int column, int row) {
    return Vec2(SimScalar(column) / SimScalar(2) + SimScalar::Decimal("0.25"),
                SimScalar(row) / SimScalar(2) + SimScalar::Decimal("0.25"));
  };
  Checked checked;
  // The clearance circle passes through the centre two metres east of the
  // bound's own; the opening holds the one two and a half metres west.
  const Vec2 centre = at(10, 10);
  // The corner wall puts the grid's origin at (0, 0), so at() gives centres.
  const Box corner(Vec2(SimScalar::Zero, SimScalar::Zero), Vec2(tenth, tenth));
  const Box opening(centre - Vec2(SimScalar(3), tenth),
                    centre - Vec2(SimScalar::Decimal("1.75"), -tenth));
  const auto round = std::make_shared<const RoomShape>(
      std::vector<Box>{corner}, Circle(centre, SimScalar(2) + c), std::vector<Box>{opening}, -1);
  CheckShape(round, checked);
  EnemyNavigation navigation;
  navigation.Refresh(round, {}, {});
  const EnemyNavigation::Grid& grid = navigation.For(radius);
  EXPECT_FALSE(grid.PastBound(grid.CellOf(centre + Vec2(SimScalar(2), SimScalar::Zero))));
  EXPECT_TRUE(
      grid.PastBound(grid.CellOf(centre + Vec2(SimScalar::Decimal("2.5"), SimScalar::Zero))));
  EXPECT_FALSE(
      grid.PastBound(grid.CellOf(centre - Vec2(SimScalar::Decimal("2.5"), SimScalar::Zero))));
}

}  // namespace
}  // namespace sim
