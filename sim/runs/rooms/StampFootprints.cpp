/*
 * Derives the grid cells of a stamp from its kind and direction, and builds the placement tests,
 * collision boxes and dressing slots on them. FootprintInto is the one table of shapes; Bounds
 * reduces a shape to the inclusive rectangle that the spacing tests, PropWall and Dress work with.
 * Fits needs the stamp's own cells to be floor still, so it belongs before Mark, while Clear skips
 * them and suits a stamp already marked. Only Mark and Remove change the grid, and only Dress
 * draws from a generator.
 */
#include "sim/runs/rooms/StampFootprints.h"

#include <array>
#include <climits>
#include <cstddef>

#include "sim/core/SimMath.h"

namespace sim::RoomStamps {

namespace {

// The largest footprint is the 3 x 3 dais.
struct CellList {
  // Add does not check the limit, so a new kind with more than nine cells needs a larger array.
  std::array<FootprintCell, 9> Cells{};
  int Count = 0;

  void Add(int dc, int dr, bool solid) noexcept {
    Cells[static_cast<std::size_t>(Count++)] = FootprintCell(dc, dr, solid);
  }
  // The view points into this list: it must not outlive the list, and the next FootprintInto on it
  // changes what the view shows.
  std::span<const FootprintCell> View() const noexcept {
    return std::span<const FootprintCell>(Cells.data(), static_cast<std::size_t>(Count));
  }
};

void FootprintInto(StampKind kind, bool vertical, CellList& list) noexcept {
  list.Count = 0;
  // Offsets along the length go to rows for a vertical stamp.
  const auto along = [&](int i, int across, bool solid) {
    if (vertical)
      list.Add(across, i, solid);
    else
      list.Add(i, across, solid);
  };
  switch (kind) {
    case StampKind::Pillar:
    case StampKind::Prop:
      list.Add(0, 0, true);
      return;
    case StampKind::PillarPair:
      // Only the two ends are solid; the two cells between them are open and become StampGap in
      // Mark.
      for (int i = 0; i < 4; ++i) along(i, 0, i == 0 || i == 3);
      return;
    case StampKind::LowWall:
    case StampKind::Rubble:
      for (int i = 0; i < 3; ++i) along(i, 0, true);
      return;
    case StampKind::PropLine:
    case StampKind::WallShelf:
      for (int i = 0; i < 2; ++i) along(i, 0, true);
      return;
    case StampKind::Large:
      list.Add(0, 0, true);
      list.Add(1, 0, true);
      list.Add(0, 1, true);
      list.Add(1, 1, true);
      return;
    case StampKind::LargeLong:
      for (int i = 0; i < 4; ++i) {
        along(i, 0, true);
        along(i, 1, true);
      }
      return;
    case StampKind::Dais:
      break;
  }
  // A dais, and any value without a footprint of its own, is the 3 x 3 block
  // centred on its origin.
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) list.Add(dc, dr, true);
}

// Free cells between two rectangles, plus one; 0 or less when they overlap.
int Gap(int ac0, int ar0, int ac1, int ar1, int bc0, int br0, int bc1, int br1) noexcept {
  // The larger of the two axis distances, so diagonal neighbours count too. Columns 2 to 4 against
  // 7 to 9 in the same rows give 7 - 4 = 3, which means two free cells.
  return SimMath::Max(SimMath::Max(bc0 - ac1, ac0 - bc1), SimMath::Max(br0 - ar1, ar0 - br1));
}

// How many leading entries an index bound admits.
std::size_t Prefix(std::span<const PlacedStamp> placed, int end) noexcept {
  // A negative bound admits nothing and one past the end admits the whole list, so callers need
  // not clamp orbitFrom.
  if (end <= 0) return 0;
  const auto n = static_cast<std::size_t>(end);
  return n < placed.size() ? n : placed.size();
}

bool IsStampOrGapCode(std::uint8_t code) noexcept {
  return code == RoomGrid::Stamp || code == RoomGrid::StampGap;
}

Vec2 BoundsCentre(const RoomGrid& grid, int c0, int r0, int c1, int r1) {
  // The bounds are inclusive, so the far edge is that of the next column or row. A span of two
  // cells is centred on the edge they share, which no single cell's centre could give.
  return Vec2((grid.X(c0) + grid.X(c1 + 1)) / SimScalar(2),
              (grid.Y(r0) + grid.Y(r1 + 1)) / SimScalar(2));
}

}  // namespace

Vec2 PropBox(StampKind kind) noexcept {
  switch (kind) {
    case StampKind::PropLine:
      // Raw values count units of 2^-32: 14602889216 / 4294967296 is about 3.4.
      return Vec2(SimScalar::FromRaw(14602889216), SimScalar::FromRaw(6871947776));  // 3.4 x 1.6
    case StampKind::Large:
      return Vec2(SimScalar::FromRaw(14602889216), SimScalar::FromRaw(14602889216));  // 3.4 x 3.4
    case StampKind::LargeLong:
      return Vec2(SimScalar::FromRaw(31782758400), SimScalar::FromRaw(11166914560));  // 7.4 x 2.6
    case StampKind::WallShelf:
      return Vec2(SimScalar(4), SimScalar::FromRaw(6012954112));  // 4.0 x 1.4
    default:
      return Vec2(SimScalar::Decimal("1.5"), SimScalar::Decimal("1.5"));
  }
}

void Footprint(StampKind kind, bool vertical, std::vector<FootprintCell>& cells) {
  CellList list;
  FootprintInto(kind, vertical, list);
  const std::span<const FootprintCell> view = list.View();
  cells.assign(view.begin(), view.end());
}

void Bounds(int c, int r, std::span<const FootprintCell> cells, int& c0, int& r0, int& c1,
            int& r1) noexcept {
  // Inverted start values let the first cell set all four sides, whatever the sign of its offsets.
  c0 = INT_MAX;
  r0 = INT_MAX;
  c1 = INT_MIN;
  r1 = INT_MIN;
  for (const FootprintCell& cell : cells) {
    c0 = SimMath::Min(c0, c + cell.Dc);
    r0 = SimMath::Min(r0, r + cell.Dr);
    c1 = SimMath::Max(c1, c + cell.Dc);
    r1 = SimMath::Max(r1, r + cell.Dr);
  }
}

void Bounds(const PlacedStamp& stamp, int& c0, int& r0, int& c1, int& r1) noexcept {
  CellList list;
  FootprintInto(stamp.Kind, stamp.Vertical, list);
  Bounds(stamp.Column, stamp.Row, list.View(), c0, r0, c1, r1);
}

bool Lengthwise(const StampSections::Section& section, bool vertical) noexcept {
  // A section with columns 0 to 9 and rows 0 to 4 is wide, so a horizontal stamp gives true and a
  // vertical one false.
  return vertical != (section.C1 - section.C0 >= section.R1 - section.R0);
}

bool CrowdsLine(std::span<const PlacedStamp> placed, int c0, int r0, int c1, int r1,
                int orbitFrom) noexcept {
  const std::size_t end = Prefix(placed, orbitFrom);
  for (std::size_t i = 0; i < end; ++i) {
    if (!IsLine(placed[i].Kind)) continue;
    int b0, s0, b1, s1;
    Bounds(placed[i], b0, s0, b1, s1);
    // Gap is one more than the free cells, so 2 still means a single free cell; CrowdsProp
    // compares with 3 to ask for one cell more.
    if (Gap(c0, r0, c1, r1, b0, s0, b1, s1) <= 2) return true;
  }
  return false;
}

bool CrowdsPillar(std::span<const PlacedStamp> placed, int c, int r, int orbitFrom) noexcept {
  const std::size_t end = Prefix(placed, orbitFrom);
  for (std::size_t i = 0; i < end; ++i) {
    const PlacedStamp& p = placed[i];
    if (p.Kind != StampKind::Pillar) continue;
    // Measured between origins, which suffices as a pillar is one cell: from (5, 5), a candidate
    // at (7, 7) is too close and one at (8, 5) is not.
    if (SimMath::Max(SimMath::Abs(p.Column - c), SimMath::Abs(p.Row - r)) < 3) return true;
  }
  return false;
}

bool CrowdsProp(std::span<const PlacedStamp> placed, int c0, int r0, int c1, int r1) noexcept {
  for (const PlacedStamp& p : placed) {
    if (!IsProp(p.Kind)) continue;
    int b0, s0, b1, s1;
    Bounds(p, b0, s0, b1, s1);
    if (Gap(c0, r0, c1, r1, b0, s0, b1, s1) <= 3) return true;
  }
  return false;
}

// Tries the sides that the prop's longer edge can face and keeps the least furnished run over all
// of them. A side that fails leaves the earlier find in place. Bounds are inclusive, so wide and
// tall are one less than the cell counts.
int PropWall(const RoomGrid& grid, StampKind kind, int c0, int r0, int c1, int r1,
             std::span<const int> runProps) noexcept {
  const int wide = c1 - c0;
  const int tall = r1 - r0;
  const bool deep = IsLarge(kind);
  int best = -1;
  const auto countOf = [&](std::size_t run) { return run < runProps.size() ? runProps[run] : 0; };
  // Rows (north, south) walls run along columns c0 .. c1; column walls along r0 .. r1.
  const auto consider = [&](WallSide side, int line, int intoC, int intoR) {
    const bool rowWall = side == WallSide::North || side == WallSide::South;
    const int from = rowWall ? c0 : r0;
    const int to = rowWall ? c1 : r1;
    for (int a = from; a <= to; ++a) {
      const int c = rowWall ? a : line;
      const int r = rowWall ? line : a;
      // One floor cell beyond the edge rules the side out: the prop must have no floor behind it
      // along its whole length.
      if (grid.IsFloor(c, r)) return;
    }
    // The prop's own row or column against the wall.
    const int wallSide = line + (rowWall ? intoR : intoC);
    if (deep)
      for (int a = from; a <= to; ++a) {
        int c = rowWall ? a : wallSide;
        int r = rowWall ? wallSide : a;
        int depth = 0;
        // The count starts on the prop's own cells, so they must still be floor. Both large kinds
        // stand two cells deep here, which leaves three free cells in front of them.
        while (depth < 5 && grid.IsFloor(c, r)) {
          ++depth;
          c += intoC;
          r += intoR;
        }
        if (depth < 5) return;
      }
    for (std::size_t i = 0; i < grid.Runs.size(); ++i) {
      const WallRun& run = grid.Runs[i];
      if (run.Side != side) continue;
      if (rowWall ? run.Row != wallSide : run.Column != wallSide) continue;
      const int start = rowWall ? run.Column : run.Row;
      // The prop's first cell chooses the run, over a half-open range: a run from column 4 with
      // length 6 takes columns 4 to 9.
      if (from < start || from >= start + run.Length) continue;
      // Strictly fewer props are needed to replace the find, so ties go to the side tried first,
      // then to the lower run index. Runs beyond the end of runProps count as empty.
      if (best < 0 || countOf(i) < countOf(static_cast<std::size_t>(best)))
        best = static_cast<int>(i);
    }
  };
  if (kind == StampKind::WallShelf) {
    // A shelf stands only against a north wall, because BoxesOf pushes its box to the north edge
    // of its cells.
    if (tall > wide) return -1;
    consider(WallSide::North, r1 + 1, 0, -1);
    return best;
  }
  if (wide >= tall) {
    consider(WallSide::North, r1 + 1, 0, -1);
    consider(WallSide::South, r0 - 1, 0, 1);
    // A square prop goes on to try the east and west walls as well; a wide one stops here.
    if (wide > tall) return best;
  }
  consider(WallSide::East, c1 + 1, -1, 0);
  consider(WallSide::West, c0 - 1, 1, 0);
  return best;
}

// Overwrites without testing. The cells must be the footprint of this stamp's own kind and
// direction, since Remove works them out again from the stamp.
void Mark(RoomGrid& grid, const PlacedStamp& stamp, std::span<const FootprintCell> cells) {
  for (const FootprintCell& cell : cells)
    grid.SetCell(stamp.Column + cell.Dc, stamp.Row + cell.Dr,
                 cell.Solid ? RoomGrid::Stamp : RoomGrid::StampGap);
}

void Remove(RoomGrid& grid, const PlacedStamp& stamp) {
  CellList list;
  FootprintInto(stamp.Kind, stamp.Vertical, list);
  // Restoring Floor is exact for a stamp that passed Fits, which accepts nothing but floor under
  // the footprint.
  for (const FootprintCell& cell : list.View())
    grid.SetCell(stamp.Column + cell.Dc, stamp.Row + cell.Dr, RoomGrid::Floor);
}

bool Fits(const RoomGrid& grid, int c, int r, std::span<const FootprintCell> cells, int wallClear,
          int stampClear) noexcept {
  int c0, r0, c1, r1;
  Bounds(c, r, cells, c0, r0, c1, r1);
  return RingClear(grid, c0, r0, c1, r1, true, wallClear, stampClear);
}

bool RingClear(const RoomGrid& grid, int c0, int r0, int c1, int r1, bool own, int wallClear,
               int stampClear) noexcept {
  // At least two cells are scanned even when both clearances are smaller, because service cells
  // count that far out while placing.
  const int w = SimMath::Max(2, SimMath::Max(wallClear, stampClear));
  for (int i = r0 - w; i <= r1 + w; ++i)
    for (int j = c0 - w; j <= c1 + w; ++j) {
      // Chebyshev distance from the rectangle, 0 inside it. With own set, wallClear 1 and
      // stampClear 3, a wall at distance 2 passes, while a service cell at 2 or a stamp at 3
      // fails.
      const int e =
          SimMath::Max(SimMath::Max(c0 - j, j - c1), SimMath::Max(SimMath::Max(r0 - i, i - r1), 0));
      const std::uint8_t code = grid.Cell(j, i);
      const bool stampy = IsStampOrGapCode(code);
      // Beyond two cells only walls and stamps count; service cells only
      // count while placing.
      if ((e > 0 || own) && (e < 3 || code == RoomGrid::Outside || stampy) &&
          code != RoomGrid::Floor && (own || code != RoomGrid::Service) &&
          (e <= wallClear || code != RoomGrid::Outside) && (e <= stampClear || !stampy))
        return false;
    }
  return true;
}

bool Clear(const RoomGrid& grid, const PlacedStamp& stamp) noexcept {
  int c0, r0, c1, r1;
  Bounds(stamp, c0, r0, c1, r1);
  // Props may touch walls, so their wall clearance is 0; other stamps need one cell. Every kind
  // needs one free cell to the next stamp, so distance 1 fails and 2 passes.
  return RingClear(grid, c0, r0, c1, r1, false, IsProp(stamp.Kind) ? 0 : 1, 1);
}

bool HasClearCircle(const RoomGrid& grid) noexcept {
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsOpen(c, r)) continue;
      bool clear = true;
      for (int dy = -4; dy <= 4 && clear; ++dy)
        for (int dx = -4; dx <= 4 && clear; ++dx) {
          // Keeps a disc of radius 4 cells: offset (4, 0) is tested, (3, 3) with 18 is not. Walls
          // inside the disc do not count against it.
          if (dx * dx + dy * dy > 16) continue;
          if (grid.IsStamp(c + dx, r + dy) || grid.IsService(c + dx, r + dy)) clear = false;
        }
      if (clear) return true;
    }
  return false;
}

std::vector<Box> BoxesOf(const RoomGrid& grid, std::span<const PlacedStamp> stamps) {
  std::vector<Box> boxes;
  // Only a capacity hint. A pillar pair and a dais add two boxes each, so a box's index is not its
  // stamp's index.
  boxes.reserve(stamps.size() + 2);
  CellList list;
  for (const PlacedStamp& s : stamps) {
    const int c = s.Column;
    const int r = s.Row;
    switch (s.Kind) {
      case StampKind::Pillar:
        boxes.push_back(Box::FromCentre(grid.Centre(c, r), Vec2(PillarSize, PillarSize)));
        break;
      case StampKind::PillarPair:
        FootprintInto(s.Kind, s.Vertical, list);
        for (const FootprintCell& cell : list.View())
          if (cell.Solid)
            boxes.push_back(Box::FromCentre(grid.Centre(c + cell.Dc, r + cell.Dr),
                                            Vec2(PillarSize, PillarSize)));
        break;
      case StampKind::LowWall:
      case StampKind::Rubble: {
        const SimScalar thickness = s.Kind == StampKind::LowWall ? SimScalar::One : PillarSize;
        // The origin is the first of three cells, so the box is centred on the second; its length
        // of 6 spans all three.
        if (s.Vertical)
          boxes.push_back(Box::FromCentre(grid.Centre(c, r + 1), Vec2(thickness, SimScalar(6))));
        else
          boxes.push_back(Box::FromCentre(grid.Centre(c + 1, r), Vec2(SimScalar(6), thickness)));
        break;
      }
      case StampKind::Prop:
      case StampKind::PropLine:
      case StampKind::Large:
      case StampKind::LargeLong: {
        int c0, r0, c1, r1;
        Bounds(s, c0, r0, c1, r1);
        const Vec2 size = PropBox(s.Kind);
        // PropBox describes the horizontal prop, so a vertical one swaps the sides.
        boxes.push_back(Box::FromCentre(BoundsCentre(grid, c0, r0, c1, r1),
                                        s.Vertical ? Vec2(size.Y, size.X) : size));
        break;
      }
      case StampKind::WallShelf: {
        int c0, r0, c1, r1;
        Bounds(s, c0, r0, c1, r1);
        const Vec2 size = PropBox(s.Kind);
        // Flush with the north edge of its cells, against the wall.
        const Vec2 centre(BoundsCentre(grid, c0, r0, c1, r1).X,
                          grid.Y(r1 + 1) - size.Y * SimScalar::Decimal("0.5"));
        boxes.push_back(Box::FromCentre(centre, size));
        break;
      }
      case StampKind::Dais:
      default:
        // Two crossed boxes cover the 6 x 6 block except for a 1 x 1 square at each corner.
        boxes.push_back(Box::FromCentre(grid.Centre(c, r), Vec2(SimScalar(6), SimScalar(4))));
        boxes.push_back(Box::FromCentre(grid.Centre(c, r), Vec2(SimScalar(4), SimScalar(6))));
        break;
    }
  }
  return boxes;
}

std::vector<DressingSlot> Dress(const RoomGrid& grid, SimRandom& rng,
                                std::span<const PlacedStamp> stamps, std::span<const int> groups) {
  std::vector<DressingSlot> slots;
  std::vector<Vec2> cornerAt;
  std::vector<Vec2> cornerInto;
  // Neighbouring runs meet at the same grid edges, so exact comparison finds the shared point.
  // Their inward directions add up: (0, -1) and (1, 0) give (1, -1), which is normalised to the
  // diagonal later.
  const auto addCorner = [&](Vec2 at, Vec2 into) {
    for (std::size_t i = 0; i < cornerAt.size(); ++i)
      if (cornerAt[i] == at) {
        cornerInto[i] = cornerInto[i] + into;
        return;
      }
    cornerAt.push_back(at);
    cornerInto.push_back(into);
  };
  const SimScalar one = SimScalar::One;
  for (const WallRun& run : grid.Runs) {
    Vec2 start, along, into;
    switch (run.Side) {
      case WallSide::North:
        // A run names the floor cells beside the wall, so north and east walls lie on the far
        // edge, one row or column on. Each start is the low end, matching the positive along
        // direction.
        start = Vec2(grid.X(run.Column), grid.Y(run.Row + 1));
        along = Vec2(one, 0);
        into = Vec2(0, -one);
        break;
      case WallSide::South:
        start = Vec2(grid.X(run.Column), grid.Y(run.Row));
        along = Vec2(one, 0);
        into = Vec2(0, one);
        break;
      case WallSide::East:
        start = Vec2(grid.X(run.Column + 1), grid.Y(run.Row));
        along = Vec2(0, one);
        into = Vec2(-one, 0);
        break;
      case WallSide::West:
        start = Vec2(grid.X(run.Column), grid.Y(run.Row));
        along = Vec2(0, one);
        into = Vec2(one, 0);
        break;
    }
    const SimScalar length = SimScalar(run.Length) * RoomGrid::CellSize;
    slots.emplace_back(DressingKind::WallRun, start, along, length, run.Side, StampKind::Pillar, 0);
    addCorner(start, into);
    addCorner(start + along * length, into);
  }
  for (std::size_t i = 0; i < cornerAt.size(); ++i)
    slots.emplace_back(DressingKind::Corner, cornerAt[i], cornerInto[i].Normalized(),
                       SimScalar::Zero, WallSide::North, StampKind::Pillar, 0);
  std::size_t group = 0;
  int left = 0;  // stamps still to come in the current group
  int variant = 0;
  for (const PlacedStamp& s : stamps) {
    if (left == 0) {
      // One draw for a whole group, giving 0 to 7. With groups {3, 1} and five stamps, draws
      // happen at stamps 0, 3 and 4, so stamps must arrive in group order. A listed size of 0
      // still takes one stamp.
      variant = static_cast<int>(rng.NextUInt() & 7u);
      // A stamp beyond the listed groups forms a group of one.
      left = group < groups.size() ? SimMath::Max(groups[group], 1) : 1;
      ++group;
    }
    --left;
    int c0, r0, c1, r1;
    Bounds(s, c0, r0, c1, r1);
    // The longer side in cells, whichever way the stamp lies: a pillar pair gives 4.
    const int cells = SimMath::Max(c1 - c0 + 1, r1 - r0 + 1);
    slots.emplace_back(DressingKind::Stamp, BoundsCentre(grid, c0, r0, c1, r1),
                       s.Vertical ? Vec2(0, one) : Vec2(one, 0),
                       SimScalar(cells) * RoomGrid::CellSize, WallSide::North, s.Kind, variant);
  }
  return slots;
}

}  // namespace sim::RoomStamps
