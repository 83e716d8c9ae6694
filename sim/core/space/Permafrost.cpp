/*
 * Freezes a share of a room's floor and answers whether bodies, points and rays meet it. The frost
 * is a mask of one byte a cell, row by row, nonzero for frozen. Patches grow from seed cells, each
 * claiming the cheapest cell on its edge, until the target count is met; a settling pass then
 * smooths the outline and brings the count back. One random stream drives the growth, so the order
 * of draws and the row-order tie breaks are part of the result. The queries read the finished
 * mask, some as square cells and some with rounded corners.
 */
#include "sim/core/space/Permafrost.h"

#include <cstddef>
#include <utility>

#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::Permafrost {

namespace {

using Mask = std::span<std::uint8_t>;
using ConstMask = std::span<const std::uint8_t>;

// No bounds test: column -1 of row 1 would land on the last cell of row 0, so callers pass only
// cells known to lie in the grid.
std::size_t At(const RoomGrid& grid, int c, int r) noexcept {
  return static_cast<std::size_t>(c + r * grid.Columns);
}

// The raw byte reads in FrostTouches rest on this. An empty mask passes for a grid of no cells, so
// callers test for emptiness as well.
bool Whole(const RoomGrid* grid, ConstMask frost) noexcept {
  return grid != nullptr && frost.size() >= static_cast<std::size_t>(grid->Columns) *
                                                static_cast<std::size_t>(grid->Rows);
}

// Plain floor that has not frozen.
bool OpenFloor(const RoomGrid& grid, ConstMask frost, int c, int r) noexcept {
  return grid.IsPlain(c, r) && !IsFrost(grid, frost, c, r);
}

// Some side neighbour of (c, r) that is open floor has exactly two frozen sides.
bool SideHangsOnTwo(const RoomGrid& grid, ConstMask frost, int c, int r) noexcept {
  // Freezing (c, r) would give such a neighbour its third frozen side, and Tidy would then freeze
  // it too, pushing the count past what was asked.
  for (int k = 0; k < 4; ++k) {
    const int nc = c + NeighbourColumn[static_cast<std::size_t>(k)];
    const int nr = r + NeighbourRow[static_cast<std::size_t>(k)];
    if (OpenFloor(grid, frost, nc, nr) && FrostNeighbours4(grid, frost, nc, nr) == 2) return true;
  }
  return false;
}

// Some frozen side neighbour of (c, r) has fewer than three frozen sides.
bool SideIsThin(const RoomGrid& grid, ConstMask frost, int c, int r) noexcept {
  // The neighbour counts (c, r) among its frozen sides. Thawing (c, r) would leave it with one at
  // most, and Tidy would thaw it as well.
  for (int k = 0; k < 4; ++k) {
    const int nc = c + NeighbourColumn[static_cast<std::size_t>(k)];
    const int nr = r + NeighbourRow[static_cast<std::size_t>(k)];
    if (IsFrost(grid, frost, nc, nr) && FrostNeighbours4(grid, frost, nc, nr) < 3) return true;
  }
  return false;
}

// The best open cell beside the frost to freeze, or -1; score is set when found.
int BestToFreeze(const RoomGrid& grid, ConstMask frost, int& score) {
  int best = -1;
  score = 0;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!OpenFloor(grid, frost, c, r)) continue;
      const int sides = FrostNeighbours4(grid, frost, c, r);
      if (sides < 1) continue;
      // Sides and neighbours add at most 16 * 4 + 8 = 72, so the 512 outranks them: a cell that
      // sets off no further freezing beats one that does. Two sides and three neighbours score 512
      // + 32 + 3 = 547. The strict comparison below gives ties to the first cell in row order.
      const int s = (SideHangsOnTwo(grid, frost, c, r) ? 0 : 512) + 16 * sides +
                    FrostNeighbours8(grid, frost, c, r);
      if (best < 0 || s > score) {
        best = static_cast<int>(At(grid, c, r));
        score = s;
      }
    }
  return best;
}

// The frozen cell that is best to thaw, or -1; the last wins ties.
int BestToThaw(const RoomGrid& grid, ConstMask frost) {
  int best = -1;
  int score = 0;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!IsFrost(grid, frost, c, r)) continue;
      const int sides = FrostNeighbours4(grid, frost, c, r);
      // The lowest score thaws. The 2048 holds back cells with three or four frozen sides, which
      // Tidy would freeze again, and the 1024 those whose loss would strand a neighbour. What is
      // left prefers the most exposed cell: two sides and three neighbours score 35.
      const int s = (SideIsThin(grid, frost, c, r) ? 1024 : 0) + 16 * sides +
                    FrostNeighbours8(grid, frost, c, r) + (sides > 2 ? 2048 : 0);
      if (best < 0 || s <= score) {
        best = static_cast<int>(At(grid, c, r));
        score = s;
      }
    }
  return best;
}

// True when nothing changed.
bool Tidy(const RoomGrid& grid, Mask frost) {
  // Fills notches until none is left, then peels off thin cells until none is left. The thaw
  // cannot open a new notch, since a cell thaws with one frozen side at most and its loss only
  // lowers other counts. On return no open floor has three frozen sides and no frozen cell has
  // fewer than two. A 2 by 2 block survives; a line one cell wide is eaten from its ends.
  bool unchanged = true;
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 0; r < grid.Rows; ++r)
      for (int c = 0; c < grid.Columns; ++c)
        if (OpenFloor(grid, frost, c, r) && FrostNeighbours4(grid, frost, c, r) >= 3) {
          frost[At(grid, c, r)] = 1;
          changed = true;
        }
    if (changed) unchanged = false;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 0; r < grid.Rows; ++r)
      for (int c = 0; c < grid.Columns; ++c)
        if (IsFrost(grid, frost, c, r) && FrostNeighbours4(grid, frost, c, r) <= 1) {
          frost[At(grid, c, r)] = 0;
          changed = true;
        }
    if (changed) unchanged = false;
  }
  return unchanged;
}

// count must be the number of frozen cells in the mask, as it is only stepped from here on.
// Freezing needs a frozen side neighbour, so a mask without frost stays empty whatever the target.
void Meet(const RoomGrid& grid, Mask frost, int count, int target) {
  while (count < target) {
    int score = 0;
    const int cell = BestToFreeze(grid, frost, score);
    if (cell < 0) break;
    frost[static_cast<std::size_t>(cell)] = 1;
    ++count;
    // A cell that hangs on by one side takes a partner with it.
    if (count == target && score % 512 < 32) {
      // The remainder drops the 512 and leaves 16 * sides + neighbours: at most 24 for one side,
      // at least 34 for two. The partner takes the count one past the target, and the loop below
      // then thaws whichever cell scores lowest, which need not be either of these two.
      int extraScore = 0;
      const int extra = BestToFreeze(grid, frost, extraScore);
      if (extra >= 0) {
        frost[static_cast<std::size_t>(extra)] = 1;
        ++count;
      }
    }
  }
  while (count > target) {
    const int cell = BestToThaw(grid, frost);
    if (cell < 0) break;
    frost[static_cast<std::size_t>(cell)] = 0;
    --count;
  }
}

int CountFrozen(ConstMask frost) noexcept {
  int count = 0;
  for (const std::uint8_t cell : frost)
    if (cell != 0) ++count;
  return count;
}

// A seed cell far from frost, in open ground and away from the other seeds; -1 when none.
int PickSeed(const RoomGrid& grid, ConstMask frost, std::span<const int> seeds, SimRandom& rng) {
  std::vector<int> candidates;
  std::vector<int> openness;
  int most = 0;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!OpenFloor(grid, frost, c, r) || FrostNeighbours8(grid, frost, c, r) > 0) continue;
      // Plain cells in the 5 by 5 block, the cell itself included, so 25 at most. It measures room
      // to grow, away from walls.
      int open = 0;
      for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc)
          if (grid.IsPlain(c + dc, r + dr)) ++open;
      candidates.push_back(static_cast<int>(At(grid, c, r)));
      openness.push_back(open);
      most = SimMath::Max(most, open);
    }
  if (candidates.empty()) return -1;

  std::vector<int> roomy;
  std::vector<int> spread;
  int farthest = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // Keeps cells with at least four fifths of the best openness: 20 or more when the best is 25.
    if (5 * openness[i] < 4 * most) continue;
    // With no seeds yet this stays 0 for every cell, so farthest is 0 too and each roomy cell
    // passes the next test.
    int nearest = 0;
    for (std::size_t s = 0; s < seeds.size(); ++s) {
      const int d = Distance2(grid, candidates[i], seeds[s]);
      nearest = s == 0 ? d : SimMath::Min(nearest, d);
    }
    roomy.push_back(candidates[i]);
    spread.push_back(nearest);
    farthest = SimMath::Max(farthest, nearest);
  }
  // Distances are squared, so three quarters here is about 87 percent of the true distance. The
  // cell of greatest openness passes the first filter and the farthest of the roomy ones passes
  // this, so kept is never empty and Pick has something to choose from.
  std::vector<int> kept;
  for (std::size_t i = 0; i < roomy.size(); ++i)
    if (4 * static_cast<std::int64_t>(spread[i]) >= 3 * static_cast<std::int64_t>(farthest))
      kept.push_back(roomy[i]);
  return kept[static_cast<std::size_t>(FrostShape::Pick(rng, static_cast<int>(kept.size())))];
}

}  // namespace

// Each draw takes the next number of the stream, so moving, adding or dropping one changes this
// shape and whatever is drawn after it. Positions are in quarter cells: cell (5, 3) has its centre
// at (20, 12).
FrostShape FrostShape::Draw(int c, int r, SimRandom& rng) {
  const auto direction = [](std::uint32_t k, int& x, int& y) {
    x = Cos16[k];
    y = Cos16[(k + 12u) & 15u];  // (k - 4) mod 16
  };
  FrostShape shape;
  shape.CentreX = 4 * c;
  shape.CentreY = 4 * r;
  direction(rng.NextUInt() & 15u, shape.AxisX, shape.AxisY);
  // A percentage from 100 to 220; the rate below is 2 to 4 cells a turn.
  shape.Stretch = static_cast<int>(rng.NextUInt() % 121u) + 100;
  shape.Rate = static_cast<int>(rng.NextUInt() % 3u) + 2;
  shape.Salt = rng.NextUInt();
  direction(rng.NextUInt() & 15u, shape.Turn2X, shape.Turn2Y);
  direction(rng.NextUInt() & 15u, shape.Turn3X, shape.Turn3Y);
  shape.Wobble2 = static_cast<int>(rng.NextUInt() % 76u);
  shape.Wobble3 = static_cast<int>(rng.NextUInt() % 101u) + 50;
  // Half the shapes get a second centre, 6 to 12 units (one and a half to three cells) away. Its
  // weight, 110 to 160 percent, makes it dearer to grow around than the main centre.
  if ((rng.NextUInt() & 1u) != 0) {
    const std::uint32_t k = rng.NextUInt() & 15u;
    const int g = static_cast<int>(rng.NextUInt() % 7u) + 6;
    shape.LobeX.push_back(shape.CentreX + Cos16[k] * g / 16);
    shape.LobeY.push_back(shape.CentreY + g * Cos16[(k + 12u) & 15u] / 16);
    shape.LobeWeight.push_back(static_cast<int>(rng.NextUInt() % 51u) + 110);
  }
  return shape;
}

// The outline's reach in the direction (dx, dy), with 256 for a plain circle. w2 and w3 follow the
// cosines of twice and three times the angle from their turn axes, scaled to about 256, giving two
// and three bulges. With wobbles of 75 and 150 the result runs from about 481 down to the floor of
// 32, which also keeps FrostCost's divisor above zero.
std::int64_t FrostShape::Radius(std::int64_t dx, std::int64_t dy) const {
  const std::int64_t length = ISqrt(dx * dx + dy * dy) * 16;
  if (length == 0) return 256;
  const std::int64_t b = dx * Turn2X + dy * Turn2Y;
  const std::int64_t c = dy * Turn2X - dx * Turn2Y;
  const std::int64_t e = dx * Turn3X + dy * Turn3Y;
  const std::int64_t f = dy * Turn3X - dx * Turn3Y;
  const std::int64_t square = length * length;
  const std::int64_t w2 = ((b - c) * (b + c) * 256) / square;
  const std::int64_t w3 = ((((e * e - 3 * f * f) * e) / length) * 256) / square;
  return SimMath::Max(std::int64_t{32}, (w2 * Wobble2 + w3 * Wobble3) / 256 + 256);
}

// Squared distance with the part along the axis shrunk by the stretch. With an axis of (16, 0) and
// a stretch of 200, a point 8 units along it counts as 16 and a point 8 units across it as 64, so
// the patch grows longer along the axis.
std::int64_t FrostShape::Stretched(std::int64_t dx, std::int64_t dy) const {
  const std::int64_t u = dx * AxisX + dy * AxisY;
  const std::int64_t v = dy * AxisX - dx * AxisY;
  const std::int64_t stretch = Stretch;
  return ((10000 * u * u) / (stretch * stretch) + v * v) / 256;
}

// count must be above zero, as it is the divisor.
int FrostShape::Pick(SimRandom& rng, int count) {
  return static_cast<int>(rng.NextUInt() % static_cast<std::uint32_t>(count));
}

// Rebuilds the mask from the layout, its seed and the tier, so the same three give the same frost
// again. The cells are counted afterwards because growth may stop short of the target.
void RestoreFrost(RunState& run) {
  const int tier = run.Current.TierOf(RoomModifier::Permafrost);
  if (tier >= 1 && run.Layout != nullptr && run.Layout->Grid != nullptr) {
    run.Frost = Frost(*run.Layout, FrostSeed(run.LayoutSeed),
                      Tuning::Tier(Tuning::Table(Tuning::PermafrostSharePercent), tier));
    run.FrostCells = CountFrozen(run.Frost);
    return;
  }
  run.Frost.clear();
  run.FrostCells = 0;
}

int FrostSeed(int layoutSeed) noexcept {
  return RunSeeds::Seed({RunSeeds::Word(FrostSalt), layoutSeed});
}

// A layout without a grid gives an empty mask, which the queries read as no frost.
std::vector<std::uint8_t> Frost(const RoomLayout& layout, int subSeed, int sharePercent) {
  if (layout.Grid == nullptr) return {};
  const RoomGrid& grid = *layout.Grid;
  const std::size_t cells =
      static_cast<std::size_t>(grid.Columns) * static_cast<std::size_t>(grid.Rows);
  std::vector<std::uint8_t> frost(cells, 0);
  // The share is taken of all cells that are not outside, plain or not, while only plain ones can
  // freeze. The target can therefore be out of reach, and the loops below must be able to stop
  // without it.
  int floorCells = 0;
  for (const std::uint8_t cell : grid.Cells())
    if (cell != RoomGrid::Outside) ++floorCells;
  const int target = Tuning::Percent(floorCells, sharePercent);

  SimRandom rng(subSeed);
  // An owner is an index shared by seeds, shapes and growing, or -1 for none; the three lists grow
  // together in plant.
  std::vector<int> owner(cells, -1);
  std::vector<int> seeds;
  std::vector<FrostShape> shapes;
  std::vector<std::uint8_t> growing;
  int count = 0;
  const auto claim = [&](int cell, int p) {
    frost[static_cast<std::size_t>(cell)] = 1;
    owner[static_cast<std::size_t>(cell)] = p;
    ++count;
  };
  const auto plant = [&]() {
    const int cell = PickSeed(grid, frost, seeds, rng);
    if (cell < 0) return false;
    // Claimed before the push, while the size of seeds is still the new patch's index.
    claim(cell, static_cast<int>(seeds.size()));
    seeds.push_back(cell);
    shapes.push_back(FrostShape::Draw(cell % grid.Columns, cell / grid.Columns, rng));
    growing.push_back(1);
    return true;
  };

  // One seed for each 32 cells wanted, rounded up: a target of 100 gives 4 and a target of 0 gives
  // none.
  const int firstSeeds = (target + 31) / 32;
  for (int i = 0; i < firstSeeds && count < target; ++i)
    if (!plant()) break;

  // Patches take turns, each claiming up to its rate in a pass. One that finds no cell is done for
  // good: its own cells no longer change and other patches only close in. A new seed is planted
  // when a whole pass claims nothing, so every pass adds a cell or ends the loop.
  while (count < target) {
    bool claimed = false;
    for (std::size_t p = 0; p < shapes.size() && count < target; ++p)
      for (int k = 0; k < shapes[p].Rate && growing[p] != 0 && count < target; ++k) {
        const int cell = BestFrontier(grid, frost, owner, static_cast<int>(p), shapes[p]);
        if (cell < 0) {
          growing[p] = 0;
          break;
        }
        claim(cell, static_cast<int>(p));
        claimed = true;
      }
    if (!claimed && !plant()) break;
  }

  // Ownership is not consulted from here on, so settling may join patches that growth kept apart.
  Settle(grid, frost, target);
  return frost;
}

// Cells past the edge, or past the end of a short mask, count as not frozen. The neighbour counts
// can thus ask about any cell, and a corner cell of the grid never has more than two frozen sides.
bool IsFrost(const RoomGrid& grid, ConstMask frost, int c, int r) noexcept {
  if (!grid.InGrid(c, r)) return false;
  const std::size_t index = At(grid, c, r);
  return index < frost.size() && frost[index] != 0;
}

int FrostNeighbours4(const RoomGrid& grid, ConstMask frost, int c, int r) noexcept {
  int n = 0;
  for (int k = 0; k < 4; ++k)
    if (IsFrost(grid, frost, c + NeighbourColumn[static_cast<std::size_t>(k)],
                r + NeighbourRow[static_cast<std::size_t>(k)]))
      ++n;
  return n;
}

// Side neighbours are counted here too, so in the freeze and thaw scores a frozen side weighs 17
// and a diagonal 1.
int FrostNeighbours8(const RoomGrid& grid, ConstMask frost, int c, int r) noexcept {
  int n = 0;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if ((dc != 0 || dr != 0) && IsFrost(grid, frost, c + dc, r + dr)) ++n;
  return n;
}

// Frost matters to bodies only while the room is being fought. The body is tested as a capsule of
// no length.
bool BodyOnFrost(const RunState* run, Vec2 position, SimScalar radius) {
  if (run == nullptr || run->Frost.empty() || run->Layout == nullptr ||
      run->Layout->Grid == nullptr || run->Phase != RoomPhase::Fighting)
    return false;
  Vec2 contact;
  return FrostTouches(run->Layout->Grid.get(), run->Frost, Capsule::Circle(position, radius),
                      contact);
}

// Cells are full squares here, without the rounding of FrostAt. On a hit, contact is the point of
// the capsule's own segment closest to that cell's centre, and the cell is the first found in row
// order, not the nearest. On a miss contact is zero.
bool FrostTouches(const RoomGrid* grid, ConstMask frost, const Capsule& capsule, Vec2& contact) {
  contact = Vec2::Zero;
  if (!Whole(grid, frost) || frost.empty()) return false;
  const SimScalar radius = capsule.Radius;
  const int c0 = SimMath::Max(0, grid->ColumnOf(SimMath::Min(capsule.A.X, capsule.B.X) - radius));
  const int c1 = SimMath::Min(grid->Columns - 1,
                              grid->ColumnOf(SimMath::Max(capsule.A.X, capsule.B.X) + radius));
  const int r0 = SimMath::Max(0, grid->RowOf(SimMath::Min(capsule.A.Y, capsule.B.Y) - radius));
  const int r1 =
      SimMath::Min(grid->Rows - 1, grid->RowOf(SimMath::Max(capsule.A.Y, capsule.B.Y) + radius));
  // The span lies in the grid and the mask is whole, so a cell's byte is
  // IsFrost's answer without its bounds tests.
  for (int r = r0; r <= r1; ++r) {
    const std::uint8_t* const row = frost.data() + static_cast<std::size_t>(r) * grid->Columns;
    for (int c = c0; c <= c1; ++c) {
      if (row[c] == 0) continue;
      const Vec2 q = Geometry::ClosestPointOnSegment(capsule.A, capsule.B, grid->Centre(c, r));
      const Box cell(Vec2(grid->X(c), grid->Y(r)), Vec2(grid->X(c + 1), grid->Y(r + 1)));
      if (Geometry::DistanceToBox(cell, q) <= radius) {
        contact = q;
        return true;
      }
    }
  }
  return false;
}

bool FrostAt(const RoomGrid* grid, ConstMask frost, Vec2 point) {
  if (!Whole(grid, frost) || frost.empty()) return false;
  const int a = grid->ColumnOf(point.X);
  const int b = grid->RowOf(point.Y);
  if (!grid->InGrid(a, b)) return false;
  // Cells are two units across, so ex and ey are the distances to the nearer upright and level
  // edges, and sx and sy point at the neighbours beyond them.
  const Vec2 offset = point - grid->Centre(a, b);
  const int sx = offset.X >= SimScalar::Zero ? 1 : -1;
  const int sy = offset.Y >= SimScalar::Zero ? 1 : -1;
  const SimScalar ex = SimScalar::One - SimMath::Abs(offset.X);
  const SimScalar ey = SimScalar::One - SimMath::Abs(offset.Y);
  const bool side = IsFrost(*grid, frost, a + sx, b);
  const bool upright = IsFrost(*grid, frost, a, b + sy);
  // A frozen cell loses the tip of a corner only where both sides meeting there are unfrozen; with
  // either one frozen the edge runs straight on.
  if (IsFrost(*grid, frost, a, b))
    return side || upright || !OutsideCorner(ex, ey, Tuning::FrostCorner);
  // An inner corner of the frost is filled with a quarter round.
  if (side && upright && IsFrost(*grid, frost, a + sx, b + sy) && grid->IsPlain(a, b))
    return OutsideCorner(ex, ey, Tuning::FrostCorner);
  return false;
}

// Signed distance to the frost's edge, negative inside, judged from the four cells around the
// nearest grid corner. Where all four agree the edge is not close, and the answer is a flat -1 or
// 1.
SimScalar FrostDistance(const RoomGrid* grid, ConstMask frost, Vec2 point) {
  if (!Whole(grid, frost) || frost.empty()) return SimScalar::One;
  const int a =
      static_cast<int>(SimMath::Floor((point.X + SimScalar(grid->Columns + 1)) / SimScalar(2)));
  const int b =
      static_cast<int>(SimMath::Floor((point.Y + SimScalar(grid->Rows + 1)) / SimScalar(2)));
  const SimScalar ux = point.X - grid->X(a);
  const SimScalar uy = point.Y - grid->Y(b);
  // Bit 0 of the index picks the right column and bit 1 the upper row. corner(k, r) measures
  // against cell k's quadrant, with both arguments positive inside it.
  const std::array<bool, 4> frozen{IsFrost(*grid, frost, a - 1, b - 1),
                                   IsFrost(*grid, frost, a, b - 1), IsFrost(*grid, frost, a - 1, b),
                                   IsFrost(*grid, frost, a, b)};
  const auto corner = [&](int k, SimScalar r) {
    return RoundedCorner((k & 1) != 0 ? ux : -ux, k >= 2 ? uy : -uy, r);
  };
  int count = 0;
  for (const bool f : frozen)
    if (f) ++count;
  if (count == 4) return -SimScalar::One;
  if (count == 0) return SimScalar::One;
  if (count == 3) {
    int k = 0;
    while (frozen[static_cast<std::size_t>(k)]) ++k;
    // The one unfrozen cell is measured and the sign turned about. Only plain floor gets the
    // filled curve, as in FrostAt; anything else keeps a square corner of radius zero.
    const bool plain = grid->IsPlain(a - 1 + (k & 1), b - 1 + (k >> 1));
    return -corner(k, plain ? Tuning::FrostCorner : SimScalar::Zero);
  }
  if (count == 1) {
    int k = 0;
    while (!frozen[static_cast<std::size_t>(k)]) ++k;
    return corner(k, Tuning::FrostCorner);
  }
  // Two frozen cells touching only at the corner: the nearer of their two outlines counts.
  if (frozen[0] && frozen[3])
    return SimMath::Min(corner(0, Tuning::FrostCorner), corner(3, Tuning::FrostCorner));
  if (frozen[1] && frozen[2])
    return SimMath::Min(corner(1, Tuning::FrostCorner), corner(2, Tuning::FrostCorner));
  if (frozen[0] && frozen[2]) return ux;  // the left column
  if (frozen[1] && frozen[3]) return -ux;
  if (frozen[0] && frozen[1]) return uy;  // the lower row
  return -uy;
}

// Slides a circle of radius reach along the ray in fixed steps. from is the first sample that
// touches, so it can lie up to a step past the true contact; it is zero on a miss. direction must
// have length one for from to be a distance.
bool FrostEntry(const RoomGrid* grid, ConstMask frost, Vec2 origin, Vec2 direction,
                SimScalar length, SimScalar reach, SimScalar& from) {
  from = SimScalar::Zero;
  if (!(length < SimScalar::MaxValue) || !(reach < SimScalar::MaxValue)) return false;
  for (SimScalar s = SimScalar::Zero; s <= length; s += Tuning::FrostRayStep) {
    Vec2 contact;
    if (FrostTouches(grid, frost, Capsule::Circle(origin + direction * s, reach), contact)) {
      from = s;
      return true;
    }
    // The next step would pass the largest scalar.
    if (s > SimScalar::MaxValue - Tuning::FrostRayStep) break;
  }
  return false;
}

// a and b are distances inward from the two edges of a corner. With a radius of 1, the point (0.2,
// 0.2) gives 0.64 + 0.64 = 1.28 and is cut off, while (0.5, 0.5) gives 0.5 and stays.
bool OutsideCorner(SimScalar a, SimScalar b, SimScalar radius) {
  if (a >= radius || b >= radius) return false;
  const SimScalar qa = radius - a;
  const SimScalar qb = radius - b;
  return qa * qa + qb * qb > radius * radius;
}

// Signed distance to a quadrant with a rounded tip, negative inside. The root serves points near
// the curve or outside, the middle term points deeper than the radius from both edges. With radius
// 0, (1, 1) gives -1; with radius 0.5, the tip (0, 0) gives about 0.21.
SimScalar RoundedCorner(SimScalar a, SimScalar b, SimScalar radius) {
  const SimScalar qa = radius - a;
  const SimScalar qb = radius - b;
  const SimScalar pa = SimMath::Max(qa, SimScalar::Zero);
  const SimScalar pb = SimMath::Max(qb, SimScalar::Zero);
  return SimMath::Sqrt(pa * pa + pb * pb) + SimMath::Min(SimMath::Max(qa, qb), SimScalar::Zero) -
         radius;
}

// The root rounded down, in whole numbers only. For 10 the guesses run 10, 5, 3, and the next is 3
// again, which ends the loop. Zero and negative values give 0.
std::int64_t ISqrt(std::int64_t v) noexcept {
  if (v < 1) return 0;
  // Newton from above; converges to the floor.
  std::int64_t x = v;
  std::int64_t y = (x >> 1) + (x & 1);  // (x + 1) / 2 without passing the largest value
  while (y < x) {
    x = y;
    y = (x + v / x) / 2;
  }
  return x;
}

// Unsigned arithmetic wraps, so negative coordinates are fine too. The two multipliers differ so
// that (x, y) and (y, x) do not simply share a value.
std::uint32_t Hash(std::uint32_t salt, int x, int y) noexcept {
  std::uint32_t h = salt ^ (static_cast<std::uint32_t>(x) * 0x9E3779B1u) ^
                    (static_cast<std::uint32_t>(y) * 0x85EBCA77u);
  return RunSeeds::Finalize(h);
}

std::uint32_t Lattice(std::uint32_t salt, int x, int y) noexcept { return Hash(salt, x, y) & 255u; }

int Distance2(const RoomGrid& grid, int a, int b) noexcept {
  const int dc = a % grid.Columns - b % grid.Columns;
  const int dr = a / grid.Columns - b / grid.Columns;
  return dc * dc + dr * dr;
}

// The price of a cell to its patch; the lowest is claimed first. Distance is divided by the square
// of the outline's reach, so a reach of 512 instead of 256 quarters it.
std::int64_t FrostCost(const RoomGrid& grid, ConstMask frost, int c, int r,
                       const FrostShape& shape) {
  const std::int64_t dx = 4 * c - shape.CentreX;
  const std::int64_t dy = 4 * r - shape.CentreY;
  const std::int64_t radius = shape.Radius(dx, dy);
  std::int64_t d = (shape.Stretched(dx, dy) * 65536) / (radius * radius);
  if (!shape.LobeX.empty()) {
    const std::int64_t e =
        shape.Stretched(4 * c - shape.LobeX[0], 4 * r - shape.LobeY[0]) * shape.LobeWeight[0] / 100;
    d = SimMath::Min(d, e);
  }
  // Smooth noise from 0 to 255, blended between lattice points three cells apart. One column past
  // a point and level with it, the blend is (2 * h + l) / 3.
  const int i = c / 3;
  const int j = r / 3;
  const std::int64_t x = c % 3;
  const std::int64_t y = r % 3;
  const std::int64_t h = Lattice(shape.Salt, i, j);
  const std::int64_t l = Lattice(shape.Salt, i + 1, j);
  const std::int64_t m = Lattice(shape.Salt, i, j + 1);
  const std::int64_t o = Lattice(shape.Salt, i + 1, j + 1);
  const std::int64_t noise = ((h * (3 - x) + l * x) * (3 - y) + (m * (3 - x) + o * x) * y) / 9;
  const std::int64_t jitter = Hash(shape.Salt ^ 0x5A5A5A5Au, c, r) & 31u;
  const std::int64_t w = 112 + noise + jitter;
  const std::int64_t k = FrostNeighbours8(grid, frost, c, r);
  // The 16 keeps cells at the centre from costing nothing, which would hide the noise. Eight
  // frozen neighbours lower the factor from 26 to 18, so hollows fill before spurs grow.
  return (d + 16) * (26 - k) * w;
}

int BestFrontier(const RoomGrid& grid, ConstMask frost, std::span<const int> owner, int p,
                 const FrostShape& shape) {
  const auto ownerOf = [&](int c, int r) { return owner[At(grid, c, r)]; };
  int best = -1;
  std::int64_t bestCost = 0;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!OpenFloor(grid, frost, c, r)) continue;
      // A cell is p's to claim when a side neighbour is p's and no cell
      // within two is another patch's. Few open cells touch p, so the side
      // test goes first and the block of 24 is read only for those.
      const auto sideOfP = [&](int dc, int dr) {
        return grid.InGrid(c + dc, r + dr) && ownerOf(c + dc, r + dr) == p;
      };
      if (!sideOfP(1, 0) && !sideOfP(-1, 0) && !sideOfP(0, 1) && !sideOfP(0, -1)) continue;
      bool foreign = false;
      for (int dr = -2; dr <= 2 && !foreign; ++dr)
        for (int dc = -2; dc <= 2 && !foreign; ++dc) {
          if ((dc == 0 && dr == 0) || !grid.InGrid(c + dc, r + dr)) continue;
          const int o = ownerOf(c + dc, r + dr);
          if (o >= 0 && o != p) foreign = true;
        }
      if (foreign) continue;
      const std::int64_t cost = FrostCost(grid, frost, c, r, shape);
      // Strictly less, so the first cell in row order wins a tie.
      if (best < 0 || cost < bestCost) {
        best = static_cast<int>(At(grid, c, r));
        bestCost = cost;
      }
    }
  return best;
}

// Tidying changes the count and meeting the count can roughen the outline, so the two alternate.
// It stops early only when Tidy finds nothing to do and the count is right. After four rounds Meet
// has the last word: the count is favoured over the tidy outline.
void Settle(const RoomGrid& grid, Mask frost, int target) {
  for (int round = 0; round < 4; ++round) {
    const bool unchanged = Tidy(grid, frost);
    const int count = CountFrozen(frost);
    if (unchanged && count == target) return;
    Meet(grid, frost, count, target);
  }
}

}  // namespace sim::Permafrost
