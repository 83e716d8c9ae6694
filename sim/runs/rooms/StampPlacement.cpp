/*
 * Furnishes a room by marking stamps straight into the caller's grid, so each placement limits the
 * ones after it. Place hands over to a Placer, which visits shuffled zones of the grid, rolls a
 * kind for each and gathers the spots where it may stand, then takes random ones until one holds.
 * Stones go in together with their mirror images or not at all; props go in singly along the
 * walls. Both share one stamp target and one limit on solid cells, and each success adds its size
 * to the groups list. PlaceService works apart from this, on plain floor.
 */
#include "sim/runs/rooms/StampPlacement.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::RoomStamps {

namespace {

// A spot that passed the gathering checks. Index means different things for stones and props, so a
// list must be used up by the same kind of search that filled it.
struct Candidate {
  int Column = 0;
  int Row = 0;
  bool Vertical = false;
  int Index = 0;  // section index for stones, wall-run index for props
  int Side = 0;
};

// How a turning stamp should lie against its section's axis; Any skips the test.
enum class Wish { Any, Crosswise, Lengthwise };

// One start is enough: if the first open cell reaches the rest, so does any other. A grid without
// open cells counts as connected.
bool AllConnected(const RoomGrid& grid) {
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c)
      if (grid.IsOpen(c, r)) return grid.Connected(c, r);
  return true;
}

// Counts what a footprint adds to the cover limit; cells that are not solid cost nothing.
int SolidOf(std::span<const FootprintCell> cells) noexcept {
  int solid = 0;
  for (const FootprintCell& cell : cells)
    if (cell.Solid) ++solid;
  return solid;
}

// The state of one Place call; its scratch lists are made once and cleared
// before each use.
class Placer {
  using Section = StampSections::Section;

 public:
  Placer(RoomGrid& grid, SimRandom& rng, int floorCells, const StampSections& mirror,
         RoomTheme theme, std::vector<int>& groups)
      : _grid(grid),
        _rng(rng),
        _floorCells(floorCells),
        _mirror(mirror),
        _theme(theme),
        _groups(groups) {}

  // Works once per Placer, since the result is moved out of _placed at the end. The order of draws
  // from _rng decides the room, so an added, dropped or moved draw changes every stamp after it.
  std::vector<PlacedStamp> Run() {
    // Grows by one stamp per 15 floor cells before clamping: 180 cells give 0 + 6 = 6, and 300
    // give 720 / 90 + 6 = 14.
    _target = SimMath::Clamp((6 * _floorCells - 1080) / 90 + 6, Tuning::StampMin, Tuning::StampMax);
    _maxCells = Tuning::StampCoverPercent * _floorCells / 100;

    // Rounded up so that a partial strip at the far edge still gets a zone: 21 columns make 6
    // zones across.
    const int across = (_grid.Columns + 3) / 4;
    const int down = (_grid.Rows + 3) / 4;
    std::vector<int> blocks(static_cast<std::size_t>(across * down));
    for (std::size_t k = 0; k < blocks.size(); ++k) blocks[k] = static_cast<int>(k);
    // Shuffles the zones, so that a room which reaches its target early isn't filled from one
    // corner only.
    for (int i = static_cast<int>(blocks.size()) - 1; i >= 1; --i) {
      const int j = static_cast<int>(_rng.NextUInt() % static_cast<std::uint32_t>(i + 1));
      std::swap(blocks[static_cast<std::size_t>(i)], blocks[static_cast<std::size_t>(j)]);
    }

    _stampCells = 0;
    _props = 0;
    _low = 0;
    _high = 0;
    _large = false;
    _runProps.assign(_grid.Runs.size(), 0);

    for (int pass = 0; pass < Tuning::StampZonePasses; ++pass) {
      if (Full()) break;
      for (const int block : blocks) {
        if (Full()) break;
        StampKind kind = RollKind(_rng, _theme);
        // Once a large prop stands, later large rolls become plain props. _large is set on success
        // only, so a failed try leaves the chance open.
        if (_large && IsLarge(kind)) kind = StampKind::Prop;
        const int originC = 4 * (block % across);
        const int originR = 4 * (block / across);
        if (Try(kind, originC, originR)) continue;
        // A failed stone falls back to a pillar, a failed prop to a plain prop.
        if (kind == StampKind::Pillar || kind == StampKind::Prop) continue;
        // The fallback makes its own draws and gathers its own candidates; if it fails too, the
        // zone stays empty until the next pass.
        Try(IsProp(kind) ? StampKind::Prop : StampKind::Pillar, originC, originR);
      }
    }
    return std::move(_placed);
  }

 private:
  // Counts stamps and not groups, so every mirror image uses up a part of the target.
  bool Full() const noexcept { return static_cast<int>(_placed.size()) >= _target; }
  int Count() const noexcept { return static_cast<int>(_placed.size()); }
  // Reaching the limit exactly is allowed: with a limit of 40 and 38 cells covered, 2 more pass
  // and 3 do not.
  bool Covered(int solid) const noexcept { return _stampCells + solid > _maxCells; }

  bool Try(StampKind kind, int originC, int originR) {
    return IsProp(kind) ? TryProp(kind) : TryStone(kind, originC, originR);
  }

  static bool Turns(StampKind kind) noexcept {
    return kind == StampKind::PillarPair || kind == StampKind::LowWall || kind == StampKind::Rubble;
  }

  // Searches the zone first, crosswise before lengthwise for kinds that turn. If nothing holds
  // there, it searches the whole grid for spots where the stamp is its own mirror image, which
  // need no room for a twin.
  bool TryStone(StampKind kind, int originC, int originR) {
    // Drawn for turning kinds as well, though they try both ways and ignore it; skipping the draw
    // would shift all later ones.
    const bool rolled = (_rng.NextUInt() & 1u) != 0;
    const bool turns = Turns(kind);
    const int zone = Tuning::StampZoneCells;
    if (turns) {
      for (const Wish want : {Wish::Crosswise, Wish::Lengthwise}) {
        Gather(kind, turns, rolled, originC, originR, zone, zone, false, want);
        if (Attempt(kind)) return true;
      }
    } else {
      Gather(kind, turns, rolled, originC, originR, zone, zone, false, Wish::Any);
      if (Attempt(kind)) return true;
    }
    Gather(kind, turns, rolled, 0, 0, _grid.Columns, _grid.Rows, true, Wish::Any);
    return Attempt(kind);
  }

  // Fills _candidates with the anchors in the given window where one copy of the stamp may stand.
  // Mirror images are tested later, in Attempt, as they depend on each other. The window limits
  // the anchor only, so cells may reach beyond it.
  void Gather(StampKind kind, bool turns, bool rolled, int c0, int r0, int w, int h, bool onAxis,
              Wish want) {
    _candidates.clear();
    const int clr = IsLine(kind) ? 2 : 1;
    const std::span<const Section> sections = _mirror.Sections();
    const int ways = turns ? 2 : 1;
    for (int o = 0; o < ways; ++o) Shape(o, kind, turns ? o == 1 : rolled);
    for (int r = r0; r < r0 + h; ++r)
      for (int c = c0; c < c0 + w; ++c)
        for (int o = 0; o < ways; ++o) {
          const bool vertical = turns ? o == 1 : rolled;
          const Turned& shape = _turned[static_cast<std::size_t>(o)];
          const std::span<const FootprintCell> cells = shape.Cells;
          const int b0 = c + shape.C0;
          const int s0 = r + shape.R0;
          const int b1 = c + shape.C1;
          const int s1 = r + shape.R1;
          const int index = _mirror.SectionOf(b0, s0, b1, s1);
          // The stamp must lie inside one section, or it would have no single axis to mirror
          // across. A room without sections therefore gets no stones, only props.
          if (index < 0) continue;
          const Section& section = sections[static_cast<std::size_t>(index)];
          if (want != Wish::Any && Lengthwise(section, vertical) != (want == Wish::Lengthwise))
            continue;
          const bool square = section.Axis == StampSections::Axis::Square;
          if (onAxis || square) {
            StampSections::Orbit(section, kind, vertical, b0, s0, b1, s1, _orbit);
            const std::size_t n = _orbit.size();
            // In a square section a spot can have up to eight images. Only a stamp that maps onto
            // itself or makes a set of four is kept, which bars the crowded full set.
            if (n != 1 && n != 4) continue;
            if (onAxis && n != 1) continue;
            // On a straight axis, a turning stamp that is its own image must also run along that
            // axis and not across it.
            if (turns && onAxis && !square &&
                vertical != (section.Axis == StampSections::Axis::Vertical))
              continue;
          }
          if (Covered(shape.Solid)) continue;
          if (!Fits(_grid, c, r, cells, clr, clr)) continue;
          if (kind == StampKind::Pillar && CrowdsPillar(_placed, c, r, Count())) continue;
          if (CrowdsLine(_placed, b0, s0, b1, s1, Count())) continue;
          _candidates.push_back(Candidate{c, r, vertical, index, 0});
        }
  }

  // Prepares one orientation before the scan, so that the loops over the cells only add offsets to
  // ready bounds.
  void Shape(int way, StampKind kind, bool vertical) {
    Turned& shape = _turned[static_cast<std::size_t>(way)];
    // Through the kept list, held in place, so a search allocates nothing.
    Footprint(kind, vertical, _cells);
    // Held has a fixed size, so a larger footprint must stop here before the copy writes past its
    // end.
    if (_cells.size() > shape.Held.size()) [[unlikely]]
      throw InvalidOperationException("A stamp footprint has more cells than a dais.");
    std::copy(_cells.begin(), _cells.end(), shape.Held.begin());
    shape.Cells = std::span<const FootprintCell>(shape.Held.data(), _cells.size());
    Bounds(0, 0, shape.Cells, shape.C0, shape.R0, shape.C1, shape.R1);
    shape.Solid = SolidOf(shape.Cells);
  }

  // Removes a random candidate by moving the last one into its place, which is cheap and fine
  // because order has no meaning here. The list must not be empty, or the modulo divides by zero.
  Candidate Take() {
    const auto index =
        static_cast<std::size_t>(_rng.NextUInt() % static_cast<std::uint32_t>(_candidates.size()));
    const Candidate taken = _candidates[index];
    _candidates[index] = _candidates.back();
    _candidates.pop_back();
    return taken;
  }

  // Places a candidate with all its images, or undoes the group and tries the next. An undone
  // group leaves the grid, the cell count and _placed as they were, so the checks made in Gather
  // still hold for the remaining candidates.
  bool Attempt(StampKind kind) {
    const int clr = IsLine(kind) ? 2 : 1;
    const std::span<const Section> sections = _mirror.Sections();
    while (!_candidates.empty()) {
      const Candidate pick = Take();
      Footprint(kind, pick.Vertical, _cells);
      const int solid = SolidOf(_cells);
      int b0, s0, b1, s1;
      Bounds(pick.Column, pick.Row, _cells, b0, s0, b1, s1);
      StampSections::Orbit(sections[static_cast<std::size_t>(pick.Index)], kind, pick.Vertical, b0,
                           s0, b1, s1, _orbit);
      // Stamps from this index on belong to the current group; the crowding checks stop short of
      // it and the undo goes back to it.
      const int first = Count();
      bool refused = false;
      for (std::size_t m = 0; m < _orbit.size(); ++m) {
        const StampSections::Image& image = _orbit[m];
        Footprint(kind, image.Vertical, _cells);
        // Image 0 is the candidate itself, already checked by Gather. Later images are tested
        // against a grid that holds the earlier ones. With a target of 6 and 5 stamps placed, the
        // first of a pair makes 6, so its twin is refused and both are taken back.
        if (m > 0) {
          int i0, j0, i1, j1;
          Bounds(image.Column, image.Row, _cells, i0, j0, i1, j1);
          // Images of one group never crowd each other.
          if (Full() || Covered(solid) || !Fits(_grid, image.Column, image.Row, _cells, clr, clr) ||
              CrowdsLine(_placed, i0, j0, i1, j1, first) ||
              (kind == StampKind::Pillar &&
               CrowdsPillar(_placed, image.Column, image.Row, first))) {
            refused = true;
            break;
          }
        }
        const PlacedStamp stamp(kind, image.Column, image.Row, image.Vertical);
        Mark(_grid, stamp, _cells);
        _stampCells += solid;
        _placed.push_back(stamp);
      }
      if (!refused) {
        _groups.push_back(static_cast<int>(_orbit.size()));
        return true;
      }
      // Takes the images back newest first; each has the same number of solid cells, so one value
      // serves for all.
      while (Count() > first) {
        Remove(_grid, _placed.back());
        _stampCells -= solid;
        _placed.pop_back();
      }
    }
    return false;
  }

  // Spreads props by keeping only the candidates on the wall runs that hold the fewest so far.
  // Props have no mirror images; a limit on each side of the main axis keeps them balanced
  // instead.
  bool TryProp(StampKind kind) {
    const bool rolled = (_rng.NextUInt() & 1u) != 0;
    const bool turns = kind == StampKind::PropLine || kind == StampKind::LargeLong;
    _candidates.clear();
    int best = INT_MAX;
    const int ways = turns ? 2 : 1;
    const auto verticalOf = [&](int o) {
      return turns ? o == 1 : (kind == StampKind::WallShelf ? false : rolled);
    };
    for (int o = 0; o < ways; ++o) Shape(o, kind, verticalOf(o));
    for (int r = 0; r < _grid.Rows; ++r)
      for (int c = 0; c < _grid.Columns; ++c)
        for (int o = 0; o < ways; ++o) {
          const bool vertical = verticalOf(o);
          const Turned& shape = _turned[static_cast<std::size_t>(o)];
          const int b0 = c + shape.C0;
          const int s0 = r + shape.R0;
          const int b1 = c + shape.C1;
          const int s1 = r + shape.R1;
          const int run = PropWall(_grid, kind, b0, s0, b1, s1, _runProps);
          if (run < 0) continue;
          const int runCount = _runProps[static_cast<std::size_t>(run)];
          if (runCount > best) continue;
          if (Covered(shape.Solid)) continue;
          if (!Fits(_grid, c, r, shape.Cells, 0, 1)) continue;
          if (CrowdsProp(_placed, b0, s0, b1, s1) || CrowdsLine(_placed, b0, s0, b1, s1, Count()))
            continue;
          const int side = _mirror.Side(b0, s0, b1, s1);
          // Props on the axis have side 0 and skip this test. With 5 props of which 4 are low, a
          // fifth low one gives 15 > 12 and is refused; with 3 low, 12 > 12 is false and it
          // passes.
          if (side != 0 && _props + 1 >= Tuning::PropBalanceFrom) {
            const int n = side < 0 ? _low : _high;
            // No side of the main axis holds more than two thirds of the props.
            if (3 * (n + 1) > 2 * (_props + 1)) continue;
          }
          // Lowered only after all the checks above, so an emptier run with no usable spot can't
          // discard good candidates elsewhere.
          if (runCount < best) {
            best = runCount;
            _candidates.clear();
          }
          _candidates.push_back(Candidate{c, r, vertical, run, side});
        }
    while (!_candidates.empty()) {
      const Candidate pick = Take();
      Footprint(kind, pick.Vertical, _cells);
      const PlacedStamp stamp(kind, pick.Column, pick.Row, pick.Vertical);
      Mark(_grid, stamp, _cells);
      // The test needs the prop in the grid, so it is marked first and removed again if it leaves
      // a dead end or cuts the floor apart. The counters change only after this.
      if (!_grid.NoDeadEnds() || !AllConnected(_grid)) {
        Remove(_grid, stamp);
        continue;
      }
      _stampCells += SolidOf(_cells);
      _placed.push_back(stamp);
      _groups.push_back(1);
      ++_props;
      ++_runProps[static_cast<std::size_t>(pick.Index)];
      if (pick.Side < 0) ++_low;
      if (pick.Side > 0) ++_high;
      if (IsLarge(kind)) _large = true;
      return true;
    }
    return false;
  }

  RoomGrid& _grid;
  SimRandom& _rng;
  const int _floorCells;
  const StampSections& _mirror;
  const RoomTheme _theme;
  std::vector<int>& _groups;

  int _stampCells = 0;
  int _maxCells = 0;
  int _target = 0;
  // Counts every prop, also those on the main axis, so it can exceed _low + _high.
  int _props = 0;
  int _low = 0;
  int _high = 0;
  bool _large = false;
  std::vector<FootprintCell> _cells;
  // A footprint turned one way, with its bounds about its anchor and its
  // solid cells: the same wherever it is tried, so made once a search.
  struct Turned {
    std::array<FootprintCell, 9> Held{};  // the largest footprint is the 3 x 3 dais
    // Views this object's own Held; a copied Turned would still point into the one it was copied
    // from.
    std::span<const FootprintCell> Cells;
    int C0 = 0;
    int R0 = 0;
    int C1 = 0;
    int R1 = 0;
    int Solid = 0;
  };
  std::array<Turned, 2> _turned;
  std::vector<Candidate> _candidates;
  std::vector<StampSections::Image> _orbit;
  std::vector<PlacedStamp> _placed;
  std::vector<int> _runProps;
};

}  // namespace

// A weight of 0 keeps a kind out of the draw without changing the order of the others.
int StampWeight(StampKind kind, RoomTheme theme) noexcept {
  const bool sanctum = theme == RoomTheme::Sanctum;
  switch (kind) {
    case StampKind::Pillar:
      return Tuning::PillarWeight;
    case StampKind::PillarPair:
      return Tuning::PillarPairWeight;
    case StampKind::LowWall:
      return Tuning::LowWallWeight;
    case StampKind::Rubble:
      return Tuning::RubbleWeight;
    case StampKind::Dais:
      return Tuning::DaisWeight;
    case StampKind::Prop:
      return Tuning::PropWeight;
    case StampKind::PropLine:
      return Tuning::PropLineWeight;
    case StampKind::Large:
      return sanctum ? Tuning::LargeWeight : 0;
    case StampKind::LargeLong:
      return Tuning::LargeLongWeight;
    case StampKind::WallShelf:
      return sanctum ? Tuning::WallShelfWeight : 0;
  }
  return 0;
}

StampKind RollKind(SimRandom& rng, RoomTheme theme) {
  constexpr int last = static_cast<int>(LastKind);
  std::uint32_t sum = 0;
  for (int k = 0; k <= last; ++k)
    sum += static_cast<std::uint32_t>(StampWeight(static_cast<StampKind>(k), theme));
  // Walks down the weights until the roll drops below zero. With weights 3, 0, 2 a roll of 3 goes
  // to 0, stays 0, then falls to -2 and picks the third; a zero weight can't cause the drop.
  auto r = static_cast<std::int64_t>(rng.NextUInt() % sum);
  for (int k = 0; k < last; ++k) {
    r -= StampWeight(static_cast<StampKind>(k), theme);
    if (r < 0) return static_cast<StampKind>(k);
  }
  return LastKind;
}

bool AllPlain(const RoomGrid& grid, int c0, int r0, int c1, int r1) noexcept {
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (!grid.IsPlain(c, r)) return false;
  return true;
}

Vec2 FootprintCentre(const RoomGrid& grid, int c, int r) {
  return Vec2(grid.X(c) + SimScalar::Decimal("1.5") * RoomGrid::CellSize,
              grid.Y(r) + SimScalar::Decimal("0.5") * RoomGrid::CellSize);
}

// Needs a plain block of 7 x 5 cells, which leaves two free cells on every side of the 3 x 1
// footprint.
bool PlaceService(RoomGrid& grid, RoomReward reward, Vec2 playerSpawn, Box& serviceBox,
                  Vec2& servicePoint) {
  serviceBox = Box();
  servicePoint = Vec2::Zero;
  // Below any squared distance, so even a spot right at the spawn counts. The strict comparison
  // keeps the first of equally distant spots.
  SimScalar best = SimScalar(-1);
  int bestC = 0;
  int bestR = 0;
  bool found = false;
  for (int r = 0; r < grid.Rows; ++r)
    for (int d = 0; d < grid.Columns; ++d) {
      if (!AllPlain(grid, d - 2, r - 2, d + 4, r + 2)) continue;
      const SimScalar distance = (FootprintCentre(grid, d, r) - playerSpawn).LengthSquared();
      if (distance > best) {
        best = distance;
        bestC = d;
        bestR = r;
        found = true;
      }
    }
  if (!found) return false;
  for (int c = bestC; c < bestC + Tuning::ServiceCellsWide; ++c) {
    grid.SetCell(c, bestR, RoomGrid::Service);
    grid.SetCell(c, bestR - 1, RoomGrid::Reserved);
  }
  const Vec2 centre = FootprintCentre(grid, bestC, bestR);
  // Every reward other than Shop gets the campfire's size.
  const Vec2 size = reward == RoomReward::Shop ? Vec2(Tuning::StallWidth, Tuning::StallDepth)
                                               : Vec2(Tuning::CampfireWidth, Tuning::CampfireDepth);
  serviceBox = Box::FromCentre(centre, size);
  servicePoint = Vec2(centre.X, serviceBox.Min.Y - Tuning::ServicePointGap);
  return true;
}

std::vector<PlacedStamp> Place(RoomGrid& grid, SimRandom& rng, int floorCells,
                               const StampSections& mirror, RoomTheme theme,
                               std::vector<int>& groups) {
  Placer placer(grid, rng, floorCells, mirror, theme, groups);
  return placer.Run();
}

}  // namespace sim::RoomStamps
