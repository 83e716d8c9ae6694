/*
 * Checks the frost that a Permafrost room lays on its floor, from the random shape of a patch to
 * the chill a player gets by standing on it. The frost is a byte mask in row order, one entry per
 * grid cell; MaskOf and Frozen build and count such masks. The growth tests follow a patch from
 * its drawn shape through the choice of its next cell to the final trim to a target count, and
 * compare results for fixed seeds. The geometry tests place masks by hand so that distances and
 * contacts can be worked out exactly. The last test puts a mask into a run and shows that the
 * room's phase decides whether it still acts.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "sim/combat/HazardSystem.h"
#include "sim/combat/Partners.h"
#include "sim/combat/PlayerStatuses.h"
#include "sim/core/RunState.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/Permafrost.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomGen.h"
#include "tests/support/GridDrawing.h"
#include "tests/support/RoomLayouts.h"

namespace {

using namespace sim;
namespace RH = sim::Permafrost;
using sim_testing::LayoutOf;
using sim_testing::OpenLayout;

// Any non-zero byte counts as frozen, so the result does not depend on the mask holding exactly 1.
int Frozen(const std::vector<std::uint8_t>& mask) {
  int n = 0;
  for (const std::uint8_t m : mask) n += m != 0 ? 1 : 0;
  return n;
}

// A mask over grid with the listed cells frozen.
std::vector<std::uint8_t> MaskOf(const RoomGrid& grid,
                                 std::initializer_list<std::pair<int, int>> cells) {
  // The mask must have one entry for each grid cell, rim included, because the frost queries
  // refuse a mask of another size. Cell (c, r) sits at c + r * Columns; listing a cell twice
  // changes nothing.
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(grid.Columns * grid.Rows), 0);
  for (const auto& [c, r] : cells) mask[static_cast<std::size_t>(c + r * grid.Columns)] = 1;
  return mask;
}

TEST(RoomHazardsFrost, RestoreGrowsTheShareOnlyInAPermafrostRoomWithALayout) {
  RunState run(nullptr, nullptr);
  run.LayoutSeed = 4242;
  run.Current =
      RoomSpec(RoomReward::None, std::vector<RoomMod>{RoomMod(RoomModifier::Permafrost, 2)});
  // With the modifier set but no layout there is no grid to size a mask by, so the restore leaves
  // an empty mask and a zero count, and the body query that follows must cope with both.
  RH::RestoreFrost(run);  // no layout
  EXPECT_TRUE(run.Frost.empty());
  EXPECT_EQ(run.FrostCells, 0);
  EXPECT_FALSE(RH::BodyOnFrost(&run, Vec2::Zero, Tuning::PlayerRadius));

  run.Layout = OpenLayout(16, 14);
  RH::RestoreFrost(run);
  const RoomGrid& grid = *run.Layout->Grid;
  ASSERT_EQ(run.Frost.size(), static_cast<std::size_t>(grid.Columns * grid.Rows));
  // The room has 16 x 14 = 224 floor cells, and the modifier at tier 2 asks for 15 percent of
  // them, which is 33.6 before Percent makes it a whole number.
  EXPECT_EQ(run.FrostCells, Tuning::Percent(16 * 14, 15));
  // FrostCells is a stored count beside the mask, so the two have to be written together; this
  // catches one changing without the other.
  EXPECT_EQ(run.FrostCells, Frozen(run.Frost));
  // The mask follows entirely from the layout, the run's layout seed and the share. That is what
  // lets a run rebuild its frost instead of keeping it, and why the growth may not draw on any
  // other random state.
  EXPECT_EQ(run.Frost, RH::Frost(*run.Layout, RH::FrostSeed(4242), 15));
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c)
      if (RH::IsFrost(grid, run.Frost, c, r)) {
        EXPECT_TRUE(grid.IsPlain(c, r));
      }

  // The layout stays in place here, so only the missing modifier can empty the mask. A restore
  // that merely returned early would leave the previous room's frost behind.
  run.Current = RoomSpec();
  RH::RestoreFrost(run);
  EXPECT_TRUE(run.Frost.empty());
  EXPECT_EQ(run.FrostCells, 0);
}

TEST(RoomHazardsFrost, GrowthMeetsTheTargetOnPlainFloorOnly) {
  struct Case {
    std::vector<std::string> Rows;
    int Share;
  };
  // The first room is open floor. The second has notches and stamped cells, so patches run into
  // obstacles and the full 30 percent must still be found on the plain cells that are left.
  const Case cases[] = {
      {{"................", "................", "................", "................",
        "................", "................", "................", "................",
        "................", "................"},
       10},
      {{"....SS....#####", "....SS....#####", "...............", "..RR...........",
        "..RR.....SSS...", ".........SSS...", "...............", "....#####......",
        "...............", "..............."},
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Share);
    const auto layout = LayoutOf(sim_testing::Draw(c.Rows));
    const RoomGrid& grid = *layout->Grid;
    int floor = 0;
    // The target is a share of all cells that are not Outside, whether plain or not, while frost
    // may take plain cells only. Counting just the plain ones here would give a different target
    // in the second room.
    for (const std::uint8_t cell : grid.Cells()) floor += cell != RoomGrid::Outside ? 1 : 0;
    // The negative seed makes sure that seeding works over the signed range too.
    for (int seed : {1, 77, -9000}) {
      const std::vector<std::uint8_t> mask = RH::Frost(*layout, seed, c.Share);
      EXPECT_EQ(Frozen(mask), Tuning::Percent(floor, c.Share));
      for (int r = 0; r < grid.Rows; ++r)
        for (int col = 0; col < grid.Columns; ++col)
          if (RH::IsFrost(grid, mask, col, r)) {
            EXPECT_TRUE(grid.IsPlain(col, r));
          }
      // A second call with the same input must give the same mask cell for cell, so no state may
      // carry over between calls.
      EXPECT_EQ(mask, RH::Frost(*layout, seed, c.Share));
    }
  }
  // Too small a share freezes nothing, yet the mask is there.
  const auto tiny = OpenLayout(2, 2);
  // Ten percent of 2 x 2 = 4 cells is 0.4, which comes to no cell at all.
  const std::vector<std::uint8_t> none = RH::Frost(*tiny, 5, 10);
  // The grid has a rim one cell wide around the room, so a 2 x 2 room is a 4 x 4 grid and the mask
  // has 16 entries. Cell (1, 1) is therefore the first floor cell.
  EXPECT_EQ(none.size(), 16u);
  EXPECT_EQ(Frozen(none), 0);
}

TEST(RoomHazardsFrost, APatchNeverGrowsWithinTwoCellsOfAnother) {
  const auto layout = OpenLayout(10, 8);
  const RoomGrid& grid = *layout->Grid;
  // The two patches stand three columns apart with columns 4 and 5 open between them. Cell (4, 3)
  // lies two from the patch at column 6 and cell (5, 3) two from the one at column 3, so each
  // patch loses its side facing the other and keeps three candidates.
  const std::vector<std::uint8_t> mask = MaskOf(grid, {{3, 3}, {6, 3}});
  // Ownership is kept apart from the mask: -1 means no patch, otherwise the value is the patch's
  // index. The mask alone cannot tell a patch's own cells from a neighbour's.
  std::vector<int> owner(mask.size(), -1);
  owner[static_cast<std::size_t>(3 + 3 * grid.Columns)] = 0;
  owner[static_cast<std::size_t>(6 + 3 * grid.Columns)] = 1;
  SimRandom rng(3);
  const RH::FrostShape shape0 = RH::FrostShape::Draw(3, 3, rng);
  const RH::FrostShape shape1 = RH::FrostShape::Draw(6, 3, rng);
  // BestFrontier returns a single index into the grid rather than a column and row, so the
  // expected cells are turned into the same form.
  const auto at = [&](int c, int r) { return c + r * grid.Columns; };
  const int next0 = RH::BestFrontier(grid, mask, owner, 0, shape0);
  EXPECT_TRUE(next0 == at(2, 3) || next0 == at(3, 2) || next0 == at(3, 4)) << next0;
  const int next1 = RH::BestFrontier(grid, mask, owner, 1, shape1);
  EXPECT_TRUE(next1 == at(7, 3) || next1 == at(6, 2) || next1 == at(6, 4)) << next1;
  // The cheapest of the candidates wins.
  for (const int cell : {at(2, 3), at(3, 2), at(3, 4)})
    EXPECT_LE(RH::FrostCost(grid, mask, next0 % grid.Columns, next0 / grid.Columns, shape0),
              RH::FrostCost(grid, mask, cell % grid.Columns, cell / grid.Columns, shape0));
}

// The frontier by its rule read in full: an open plain cell with a side
// neighbour of p's and no cell of another patch within two, the cheapest
// first in scan order.
int FrontierInFull(const RoomGrid& grid, const std::vector<std::uint8_t>& frost,
                   const std::vector<int>& owner, int p, const RH::FrostShape& shape) {
  const auto ownerOf = [&](int c, int r) {
    return owner[static_cast<std::size_t>(c + r * grid.Columns)];
  };
  // -1 serves both as "nothing found yet" in the loop and as the answer for a patch with no cell
  // to take, the same value the growth loop below reads as hemmed in.
  int best = -1;
  std::int64_t bestCost = 0;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsPlain(c, r) || RH::IsFrost(grid, frost, c, r)) continue;
      bool touches = false;
      bool foreign = false;
      // The window is 5 x 5, so the distance of two holds along diagonals as well: a foreign cell
      // at (6, 3) bars (4, 1) just as it bars (4, 3).
      for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) {
          // The window hangs over the edge for cells near the rim, and ownerOf does no bounds
          // check of its own, so cells off the grid must be skipped before the lookup.
          if ((dc == 0 && dr == 0) || !grid.InGrid(c + dc, r + dr)) continue;
          const int o = ownerOf(c + dc, r + dr);
          if (o >= 0 && o != p) foreign = true;
          // The sum of squares is 1 only for the four side neighbours; a diagonal gives 2 and does
          // not count as touching.
          if (o == p && dc * dc + dr * dr == 1) touches = true;
        }
      if (!touches || foreign) continue;
      const std::int64_t cost = RH::FrostCost(grid, frost, c, r, shape);
      // The strict comparison keeps the first cell found on equal cost. Rows run outside and
      // columns inside, so ties go to the lower row and then the lower column; BestFrontier has to
      // break them the same way.
      if (best < 0 || cost < bestCost) {
        best = c + r * grid.Columns;
        bestCost = cost;
      }
    }
  return best;
}

// Patches planted at random plain cells of the game's rooms grow side by
// side until each is hemmed in: every step, every patch's frontier is the
// one the full rule gives.
TEST(RoomHazardsFrost, FrontierFollowsItsFullRuleInTheGamesRooms) {
  int steps = 0;
  int hemmed = 0;
  for (int seed : {3, 11})
    for (int floor : {2, 5})
      for (int room = 1; room <= 6; room += 2) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " floor " + std::to_string(floor) + " room " +
                     std::to_string(room));
        const auto layout = RoomGen::Build(seed, floor, room, RoomSpec());
        ASSERT_NE(layout->Grid, nullptr);
        const RoomGrid& grid = *layout->Grid;
        const auto cells = static_cast<std::size_t>(grid.Columns * grid.Rows);
        std::vector<std::uint8_t> frost(cells, 0);
        std::vector<int> owner(cells, -1);
        std::vector<RH::FrostShape> shapes;
        SimRandom rng(seed * 100 + floor * 10 + room);
        // Cells are drawn until six fit, so the loop ends only if the room has at least six plain
        // cells. Patches may start right beside each other, since only a cell already taken is
        // refused; some can then be hemmed in early.
        while (shapes.size() < 6) {
          const int c = static_cast<int>(rng.NextUInt() % static_cast<std::uint32_t>(grid.Columns));
          const int r = static_cast<int>(rng.NextUInt() % static_cast<std::uint32_t>(grid.Rows));
          const auto at = static_cast<std::size_t>(c + r * grid.Columns);
          if (!grid.IsPlain(c, r) || owner[at] >= 0) continue;
          // The index is read before the shape is pushed, so the owner value equals the position
          // the new shape is about to take in shapes.
          owner[at] = static_cast<int>(shapes.size());
          frost[at] = 1;
          // The shape is drawn from the same generator as the positions, so each planted patch
          // also shifts where the next one lands.
          shapes.push_back(RH::FrostShape::Draw(c, r, rng));
        }
        std::vector<bool> growing(shapes.size(), true);
        // Each pass offers every patch that still grows one cell, so the patches advance in turn.
        // The loop ends after the first pass in which none of them took a cell.
        for (bool any = true; any;) {
          any = false;
          for (std::size_t p = 0; p < shapes.size(); ++p) {
            if (!growing[p]) continue;
            const int next = RH::BestFrontier(grid, frost, owner, static_cast<int>(p), shapes[p]);
            // Both searches see the same mask and owners, because the new cell is written only
            // after they have been compared.
            ASSERT_EQ(next, FrontierInFull(grid, frost, owner, static_cast<int>(p), shapes[p]))
                << "patch " << p << " step " << steps;
            ++steps;
            if (next < 0) {
              // A hemmed patch cannot come free later: cells are only ever added, and its own stay
              // as they are. It can be left out from here on, which also counts it exactly once.
              growing[p] = false;
              ++hemmed;
              continue;
            }
            // The owner and the mask must change together, as the rule reads both: the mask to
            // skip taken cells, the owners to find sides and foreign patches.
            owner[static_cast<std::size_t>(next)] = static_cast<int>(p);
            frost[static_cast<std::size_t>(next)] = 1;
            any = true;
          }
        }
      }
  // Twelve rooms of six patches each, every patch grown until it stops.
  EXPECT_EQ(hemmed, 72);
  // Steps include the 72 final searches that find nothing, so passing a thousand shows that the
  // patches really grew and did not merely stop at once.
  EXPECT_GT(steps, 1000);
}

TEST(RoomHazardsFrost, SettleFillsOrThinsTheMaskToTheTarget) {
  const auto layout = OpenLayout(10, 10);
  const RoomGrid& grid = *layout->Grid;
  struct Case {
    std::vector<std::uint8_t> Mask;
    int Target;
  };
  // The first mask has 6 cells and must gain 3; the second is a block of 4 x 3 = 12 that must lose
  // 4. The third already has its 6, so a Settle that looked at the count alone would leave it as
  // it is.
  std::vector<Case> cases{
      {MaskOf(grid, {{3, 3}, {4, 3}, {3, 4}, {4, 4}, {3, 5}, {4, 5}}), 9},
      {MaskOf(grid, {{2, 2},
                     {3, 2},
                     {4, 2},
                     {5, 2},
                     {2, 3},
                     {3, 3},
                     {4, 3},
                     {5, 3},
                     {2, 4},
                     {3, 4},
                     {4, 4},
                     {5, 4}}),
       8},
      // A lone cell thaws; a gap with three frozen sides fills.
      {MaskOf(grid, {{8, 8}, {3, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}}), 6},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Target);
    // Settle changes the mask it is given, which is why the loop takes each case by non-const
    // reference and the checks after the loop can look at the third case's result.
    RH::Settle(grid, c.Mask, c.Target);
    EXPECT_EQ(Frozen(c.Mask), c.Target);
  }
  EXPECT_FALSE(RH::IsFrost(grid, cases[2].Mask, 8, 8));
  EXPECT_TRUE(RH::IsFrost(grid, cases[2].Mask, 4, 3));
}

TEST(RoomHazardsFrost, ShapeDrawTakesItsDrawsInOrder) {
  bool withLobe = false;
  bool withoutLobe = false;
  for (int seed = 1; seed <= 12; ++seed) {
    SimRandom drawn(seed);
    // Both generators start from the same seed, so replay yields the raw numbers that Draw
    // consumed and each field can be worked out from its own draw. Reordering two draws inside
    // Draw would change every patch made from a given seed.
    SimRandom replay(seed);
    const RH::FrostShape s = RH::FrostShape::Draw(5, 7, drawn);
    std::vector<std::uint32_t> v;
    for (int i = 0; i < 12; ++i) v.push_back(replay.NextUInt());
    // The centre is kept in quarters of a cell: column 5 gives 20 and row 7 gives 28.
    EXPECT_EQ(s.CentreX, 20);
    EXPECT_EQ(s.CentreY, 28);
    EXPECT_EQ(s.AxisX, RH::FrostShape::Cos16[v[0] & 15]);
    // The second part of the direction reads the same sixteen-entry table twelve places further
    // on, wrapping round: draw 6 reads entry 18 & 15 = 2. For a cosine table that shift gives the
    // sine.
    EXPECT_EQ(s.AxisY, RH::FrostShape::Cos16[((v[0] & 15) + 12) & 15]);
    // The remainders set the ranges: stretch runs from 100 to 220, and the fields below from 2 to
    // 4 for the rate, 0 to 75 and 50 to 150 for the two wobbles.
    EXPECT_EQ(s.Stretch, static_cast<int>(v[1] % 121) + 100);
    EXPECT_EQ(s.Rate, static_cast<int>(v[2] % 3) + 2);
    EXPECT_EQ(s.Salt, v[3]);
    EXPECT_EQ(s.Turn2X, RH::FrostShape::Cos16[v[4] & 15]);
    EXPECT_EQ(s.Turn3Y, RH::FrostShape::Cos16[((v[5] & 15) + 12) & 15]);
    EXPECT_EQ(s.Wobble2, static_cast<int>(v[6] % 76));
    EXPECT_EQ(s.Wobble3, static_cast<int>(v[7] % 101) + 50);
    SimRandom after(seed);
    // The low bit of the ninth draw decides on a lobe. Only then are three more draws taken, for
    // its direction, its distance of 6 to 12 and its weight of 110 to 160.
    if ((v[8] & 1) != 0) {
      withLobe = true;
      const int k = static_cast<int>(v[9] & 15);
      const int g = static_cast<int>(v[10] % 7) + 6;
      ASSERT_EQ(s.LobeX.size(), 1u);
      // The product is divided by 16 last, so the fraction is dropped once. A table value of 16
      // with g = 9 moves the lobe from 20 to 29.
      EXPECT_EQ(s.LobeX[0], 20 + RH::FrostShape::Cos16[static_cast<std::size_t>(k)] * g / 16);
      EXPECT_EQ(s.LobeY[0],
                28 + g * RH::FrostShape::Cos16[static_cast<std::size_t>((k + 12) & 15)] / 16);
      EXPECT_EQ(s.LobeWeight[0], static_cast<int>(v[11] % 51) + 110);
      for (int i = 0; i < 12; ++i) after.NextUInt();
    } else {
      withoutLobe = true;
      EXPECT_TRUE(s.LobeX.empty() && s.LobeY.empty() && s.LobeWeight.empty());
      for (int i = 0; i < 9; ++i) after.NextUInt();
    }
    // Twelve draws with a lobe and nine without must leave the generator in the same state as Draw
    // did. An extra or missing draw would leave the fields right but shift everything drawn
    // afterwards.
    EXPECT_EQ(drawn.State(), after.State());
  }
  // If the seeds stopped covering both branches, part of the checks above would be skipped
  // unnoticed; this makes that a failure.
  EXPECT_TRUE(withLobe && withoutLobe);
}

TEST(RoomHazardsFrost, ShapeFunctionsStretchAndWobble) {
  RH::FrostShape s;
  s.AxisX = 16;
  s.AxisY = 0;
  s.Stretch = 200;
  EXPECT_EQ(s.Stretched(8, 0), 16);  // halved along the axis: a quarter of the square
  // Across the axis nothing is stretched, so the result is the plain square of 8.
  EXPECT_EQ(s.Stretched(0, 8), 64);
  s.Turn2X = 16;
  s.Wobble2 = 75;
  s.Turn3X = 16;
  s.Wobble3 = 0;
  // The centre has no direction to wobble in, so the base radius of 256 is returned unchanged.
  EXPECT_EQ(s.Radius(0, 0), 256);
  EXPECT_EQ(s.Radius(4, 0), 331);
  // The second wobble repeats twice per turn, so a quarter turn flips its sign: 256 + 75 = 331
  // along the axis and 256 - 75 = 181 across it.
  EXPECT_EQ(s.Radius(0, 4), 181);
  s.Wobble2 = 0;
  s.Wobble3 = 150;
  EXPECT_EQ(s.Radius(4, 0), 406);
  // The third wobble repeats three times per turn, so it is half a turn that flips it: 406 on one
  // side and 256 - 150 = 106 on the opposite one.
  EXPECT_EQ(s.Radius(-4, 0), 106);

  // The root is rounded down, and a negative value gives 0. The pairs sit on either side of
  // perfect squares, where rounding slips show. For the largest value, the square of 3037000500 no
  // longer fits in 64 signed bits, so a search that tries it would overflow.
  const std::pair<std::int64_t, std::int64_t> roots[] = {
      {-4, 0},
      {0, 0},
      {1, 1},
      {3, 1},
      {4, 2},
      {15, 3},
      {16, 4},
      {999999999999, 999999},
      {1000000000000, 1000000},
      {std::numeric_limits<std::int64_t>::max(), 3037000499}};
  for (const auto& [v, root] : roots) {
    SCOPED_TRACE(v);
    EXPECT_EQ(RH::ISqrt(v), root);
  }
}

TEST(RoomHazardsFrost, OutlineRoundsExposedCornersAndFillsInnerOnes) {
  const auto layout = OpenLayout(6, 6);
  const RoomGrid* grid = layout->Grid.get();
  // A cell is 2 units wide, so its edge lies 1 from the centre and this offset stops a sixteenth
  // short of it.
  const SimScalar nearEdge = SimScalar::Decimal("0.9375");
  const SimScalar half = SimScalar::Decimal("0.5");

  const std::vector<std::uint8_t> lone = MaskOf(*grid, {{3, 3}});
  const Vec2 c33 = grid->Centre(3, 3);
  EXPECT_TRUE(RH::FrostAt(grid, lone, c33));
  EXPECT_TRUE(RH::FrostAt(grid, lone, c33 + Vec2(half, half)));
  // The same offset along one axis is inside, so it is the rounding of the corner and not the edge
  // that leaves this point out.
  EXPECT_FALSE(RH::FrostAt(grid, lone, c33 + Vec2(nearEdge, nearEdge)));
  EXPECT_TRUE(RH::FrostAt(grid, lone, c33 + Vec2(nearEdge, SimScalar::Zero)));
  EXPECT_FALSE(RH::FrostAt(grid, lone, grid->Centre(4, 3)));

  const std::vector<std::uint8_t> ell = MaskOf(*grid, {{3, 3}, {4, 3}, {3, 4}});
  const Vec2 c44 = grid->Centre(4, 4);
  // Cell (4, 4) is not frozen, but its two frozen neighbours form an inner corner that is filled a
  // little way in. The fill reaches a point close to the shared vertex and has ended by the time
  // the offset is half a unit.
  EXPECT_TRUE(RH::FrostAt(grid, ell, c44 - Vec2(nearEdge, nearEdge)));
  EXPECT_FALSE(RH::FrostAt(grid, ell, c44 - Vec2(half, half)));
  EXPECT_FALSE(RH::FrostAt(grid, ell, c44));
  // The shared corner of the ell is no longer exposed.
  EXPECT_TRUE(RH::FrostAt(grid, ell, grid->Centre(3, 3) + Vec2(nearEdge, nearEdge)));

  // All three entries are frozen, yet they cannot cover the grid, so the answer must be no without
  // reading past the end of the mask.
  EXPECT_FALSE(RH::FrostAt(grid, std::vector<std::uint8_t>(3, 1), c33));  // short mask
  EXPECT_FALSE(RH::FrostAt(nullptr, lone, c33));
}

TEST(RoomHazardsFrost, DistanceIsSignedAroundTheNearestVertex) {
  const auto layout = OpenLayout(6, 6);
  const RoomGrid* grid = layout->Grid.get();
  // X(4) and Y(4) are the lower edges of column and row 4, so this is the point where cells (3,
  // 3), (4, 3), (3, 4) and (4, 4) meet. Those four cells decide the distance near it.
  const Vec2 vertex(grid->X(4), grid->Y(4));
  const SimScalar quarter = SimScalar::Decimal("0.25");
  const Vec2 right(quarter, SimScalar::Zero);
  const Vec2 up(SimScalar::Zero, quarter);

  // With all four cells frozen no outline passes the vertex, and the distance stays at -1. With
  // none of them frozen, as with the far cell (1, 1) below, it is +1; a null grid also reads as
  // +1.
  EXPECT_EQ(
      RH::FrostDistance(grid, MaskOf(*grid, {{3, 3}, {4, 3}, {3, 4}, {4, 4}}), vertex + right),
      -SimScalar::One);
  EXPECT_EQ(RH::FrostDistance(grid, MaskOf(*grid, {{1, 1}}), vertex), SimScalar::One);
  // Two in the left column: the distance is ux; two in the upper row: -uy.
  EXPECT_EQ(RH::FrostDistance(grid, MaskOf(*grid, {{3, 3}, {3, 4}}), vertex + right), quarter);
  // Rows count upward, so row 4 lies above the vertex: a quarter below it is outside the frost, a
  // quarter above is inside by the same amount.
  EXPECT_EQ(RH::FrostDistance(grid, MaskOf(*grid, {{3, 4}, {4, 4}}), vertex - up), quarter);
  EXPECT_EQ(RH::FrostDistance(grid, MaskOf(*grid, {{3, 4}, {4, 4}}), vertex + up), -quarter);
  // A lone cell is negative inside its rounded corner, positive outside.
  const std::vector<std::uint8_t> lone = MaskOf(*grid, {{3, 3}});
  EXPECT_LT(RH::FrostDistance(grid, lone, vertex - right - up), SimScalar::Zero);
  EXPECT_GT(RH::FrostDistance(grid, lone, vertex + right), SimScalar::Zero);
  EXPECT_EQ(RH::FrostDistance(nullptr, lone, vertex), SimScalar::One);
  // Away from the corner only the nearer side matters, so depths of 3 and 2 give minus the smaller
  // one.
  EXPECT_EQ(RH::RoundedCorner(SimScalar(3), SimScalar(2), Tuning::FrostCorner), SimScalar(-2));
}

TEST(RoomHazardsFrost, TouchingAndChillFollowTheRoomPhase) {
  const auto layout = OpenLayout(6, 6);
  const RoomGrid* grid = layout->Grid.get();
  const std::vector<std::uint8_t> mask = MaskOf(*grid, {{3, 3}});
  const Vec2 east(grid->X(4) + SimScalar::Decimal("0.375"), grid->Centre(3, 3).Y);

  // The contact starts with a value no case expects, so a call that forgot to write it would be
  // noticed. On a hit it is the circle's own centre, not the point on the frost's edge.
  Vec2 contact(SimScalar(9), SimScalar(9));
  EXPECT_TRUE(RH::FrostTouches(grid, mask, Capsule::Circle(east, Tuning::PlayerRadius), contact));
  EXPECT_EQ(contact, east);
  // The gap to the cell is 0.375, so a radius of 0.25 falls short. A miss sets the contact back to
  // zero, and callers must not count on it keeping an earlier hit.
  EXPECT_FALSE(
      RH::FrostTouches(grid, mask, Capsule::Circle(east, SimScalar::Decimal("0.25")), contact));
  EXPECT_EQ(contact, Vec2::Zero);
  EXPECT_FALSE(RH::FrostTouches(grid, std::vector<std::uint8_t>(4, 1),
                                Capsule::Circle(east, SimScalar(3)), contact));
  // A capsule swept across the cell touches at the segment point nearest its centre.
  const SimScalar above = grid->Y(4) + SimScalar::Decimal("0.5");
  const Vec2 a(grid->X(2), above), b(grid->X(5), above);
  EXPECT_TRUE(RH::FrostTouches(grid, mask, Capsule(a, b, SimScalar::One), contact));
  EXPECT_EQ(contact, Vec2(grid->Centre(3, 3).X, above));

  SimScalar from = SimScalar(7);
  // The frozen cell starts at X(3), which is 6 units from X(0). Entry happens when the moving
  // circle's rim gets there, its radius of 0.5 earlier, at 5.5.
  EXPECT_TRUE(RH::FrostEntry(grid, mask, Vec2(grid->X(0), grid->Centre(3, 3).Y),
                             Vec2(SimScalar::One, SimScalar::Zero), SimScalar(20),
                             SimScalar::Decimal("0.5"), from));
  EXPECT_EQ(from, SimScalar(6) - SimScalar::Decimal("0.5"));
  // A zero direction leads nowhere, so there is no entry even with the largest reach, and the
  // distance left by the call before is cleared.
  EXPECT_FALSE(RH::FrostEntry(grid, mask, Vec2::Zero, Vec2::Zero, SimScalar::MaxValue,
                              SimScalar::One, from));
  EXPECT_EQ(from, SimScalar::Zero);

  SimWorld world(nullptr, 1);
  world.Run = std::make_unique<RunState>(nullptr, nullptr);
  world.Run->Layout = layout;
  // The mask and its count are set by hand and RestoreFrost is not run, so what follows depends on
  // the stored mask and the phase.
  world.Run->Frost = mask;
  world.Run->FrostCells = 1;
  PlayerState& player = world.AddPlayer(grid->Centre(3, 3), AbilityId::None, AbilityId::None);
  EXPECT_TRUE(RH::BodyOnFrost(world.Run.get(), player.Position, Tuning::PlayerRadius));
  EXPECT_TRUE(Partners::Touches(world, Partner::Frost,
                                Capsule::Circle(player.Position, SimScalar::One), contact));
  // The tick is passed in as 40, and the chill lasts 90 ticks from there, which is 3 seconds at 30
  // ticks a second.
  HazardSystem::Statuses(world, 40, false);
  EXPECT_EQ(player.ChillEndTick, 130);

  // The mask stays in the run after the room is cleared; it is the phase that switches off the
  // body query, the partner query and the chill. The end tick is set to zero first, so a renewed
  // chill could not hide behind the old value.
  world.Run->Phase = RoomPhase::Cleared;
  player.ChillEndTick = 0;
  EXPECT_FALSE(RH::BodyOnFrost(world.Run.get(), player.Position, Tuning::PlayerRadius));
  EXPECT_FALSE(Partners::Touches(world, Partner::Frost,
                                 Capsule::Circle(player.Position, SimScalar::One), contact));
  HazardSystem::Statuses(world, 41, false);
  EXPECT_EQ(player.ChillEndTick, 0);
}

}  // namespace
