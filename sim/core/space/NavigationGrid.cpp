// One navigation grid: blocked cells for a body radius, lazily tested links
// and a small cache of breadth-first distance fields.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "sim/core/Geometry.h"
#include "sim/core/ScalarWide.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/SightSweep.h"
#include "sim/core/space/WallIndex.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {

namespace {

constexpr SimScalar kHalf = SimScalar::Decimal("0.5");
constexpr SimScalar kSeedShortTrim = SimScalar::Decimal("0.0009765625");  // 1/1024
// How much farther than the lane radius a box must lie from a lane for the
// sweep to leave it out: far above any rounding of the lane tests.
constexpr SimScalar kSightMargin = SimScalar::Decimal("0.015625");  // 1/64
// The shortest lane the sweep handles; shorter ones make the rounding of the
// lane tests grow and are tested against every wall.
constexpr SimScalar kSightShortestLane = SimScalar::Decimal("0.25");
constexpr SimScalar kSightLargestSolid = SimScalar(1024);

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

// The corners of the axis-aligned box around a solid or an obstacle body.
Vec2 ObbExtent(const Obb& box) {
  const Vec2 across = box.Across();
  return Vec2(SimMath::Abs(box.Axis.X) * box.HalfLength + SimMath::Abs(across.X) * box.HalfWidth,
              SimMath::Abs(box.Axis.Y) * box.HalfLength + SimMath::Abs(across.Y) * box.HalfWidth);
}
Vec2 ObbLow(const Obb& box) { return box.Centre - ObbExtent(box); }
Vec2 ObbHigh(const Obb& box) { return box.Centre + ObbExtent(box); }
Vec2 CircleLow(const CollisionBody& body) { return body.Position - Vec2(body.Radius, body.Radius); }
Vec2 CircleHigh(const CollisionBody& body) {
  return body.Position + Vec2(body.Radius, body.Radius);
}

// Whether a body of the radius standing at the point keeps off the solid.
bool ClearOfBox(Vec2 point, SimScalar radius, const Obb& box) {
  const Vec2 rel = point - box.Centre;
  const Vec2 local(Vec2::Dot(rel, box.Axis), Vec2::Dot(rel, box.Across()));
  const Box frame(Vec2(-box.HalfLength, -box.HalfWidth), Vec2(box.HalfLength, box.HalfWidth));
  return EnemyNavigation::ClearBox(local, local, radius, frame, false);
}
bool ClearOfCircle(Vec2 point, SimScalar radius, const CollisionBody& body) {
  const SimScalar reach = radius + body.Radius;
  return (point - body.Position).LengthSquared() >= reach * reach;
}
bool SameObb(const Obb& a, const Obb& b) {
  return a.Centre == b.Centre && a.Axis == b.Axis && a.HalfLength == b.HalfLength &&
         a.HalfWidth == b.HalfWidth;
}

// Calls changed on each solid of was or now that came, went or moved. One
// leaving or joining the list shifts those after it, which stay where they
// were: past such a one the walk pairs the rest by value, so they are not
// taken for moved. Any solid left unpaired is called, so what it does not
// call is the same solid in the same place.
template <class T, class Same, class Changed>
void EachChanged(const std::vector<T>& was, const std::vector<T>& now, Same same, Changed changed) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < was.size() && j < now.size()) {
    if (same(was[i], now[j])) {
      ++i;
      ++j;
    } else if (i + 1 < was.size() && same(was[i + 1], now[j])) {
      changed(was[i++]);
    } else if (j + 1 < now.size() && same(was[i], now[j + 1])) {
      changed(now[j++]);
    } else {
      changed(was[i++]);
      changed(now[j++]);
    }
  }
  for (; i < was.size(); ++i) changed(was[i]);
  for (; j < now.size(); ++j) changed(now[j]);
}

// Of a cell's centre, how far the swept box of a lane reaches that stays
// within a step (or two) of it, with a clearance no larger than the links'.
SimScalar StepReach(SimScalar clearance) { return EnemyNavigation::Cell + clearance; }
SimScalar WideReach(SimScalar clearance) {
  return EnemyNavigation::Cell + EnemyNavigation::Cell + clearance;
}

int FloorInt(SimScalar x) { return static_cast<int>(SimMath::Floor(x)); }

// x / Cell: with cells of half a metre the quotient is exactly twice x, so no
// wide division is needed where doubling cannot overflow.
static_assert(EnemyNavigation::Cell == SimScalar::FromRaw(std::int64_t{1} << 31));
SimScalar InCells(SimScalar x) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 62;
  if (x.Raw > -kLimit && x.Raw < kLimit) return SimScalar::FromRaw(x.Raw * 2);
  return x / EnemyNavigation::Cell;
}
int CeilInt(SimScalar x) { return static_cast<int>(SimMath::Ceiling(x)); }

template <class T>
void GrowTo(std::vector<T>& list, std::int32_t count) {
  if (list.size() < At(count)) list.resize(At(count));
}

// A cell's word and bit in a flood plane: column + 1 of row + 1, stride
// words a row, so the cells' neighbours all lie inside the plane.
struct PlaneBit {
  std::int32_t Word;
  std::uint64_t Mask;
};

constexpr std::uint64_t kWordEnds = std::uint64_t{1} | std::uint64_t{1} << 63;

PlaneBit PlaneAt(std::int32_t column, std::int32_t row, std::int32_t stride) {
  const std::int32_t bit = column + 1;
  return {(row + 1) * stride + (bit >> 6), std::uint64_t{1} << (bit & 63)};
}

// The lower-left one of the four cells whose centres surround a point, and
// where the point lies between their centres.
struct Surround {
  int Column;
  int Row;
  SimScalar Tx;
  SimScalar Ty;
};

Surround SurroundOf(Vec2 from, Vec2 origin) {
  const Vec2 offset = from - origin;
  const Vec2 u = Vec2(InCells(offset.X), InCells(offset.Y)) - Vec2(kHalf, kHalf);
  const SimScalar fa = SimMath::Floor(u.X);
  const SimScalar fb = SimMath::Floor(u.Y);
  return {static_cast<int>(fa), static_cast<int>(fb), u.X - fa, u.Y - fb};
}

// Visits those of the four cells that lie in the grid and are unblocked, in
// the gradient's order, with their place i, j among the four; a visit that
// returns false stops it, and then so does the answer.
template <class Visit>
bool EachAround(const Surround& around, std::int32_t columns, std::int32_t rows,
                const std::uint8_t* blocked, Visit visit) {
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int column = around.Column + i;
      const int row = around.Row + j;
      if (column < 0 || column >= columns || row < 0 || row >= rows) continue;
      const std::int32_t cell = column + row * columns;
      if (blocked[cell] == 0 && !visit(cell, column, row, i, j)) return false;
    }
  return true;
}

// Of columns first to last (within 1 to the row's length - 2) of the row
// that starts at cell start, bit k of ways: neighbour k's flag is clear.
// Eight cells a word at a time, as the sim may use no vector registers.
void ClearWays(std::uint8_t* ways, const std::uint8_t* flags, std::int32_t start,
               const std::array<std::int32_t, 8>& steps, std::int32_t first, std::int32_t last) {
  constexpr std::uint64_t kLow = 0x0101010101010101u;
  constexpr std::uint64_t kSeven = 0x7f7f7f7f7f7f7f7fu;
  // A 1 in each byte that is zero: no sum carries into the next byte.
  const auto zeros = [](std::uint64_t w) { return (~(((w & kSeven) + kSeven) | w) >> 7) & kLow; };
  std::int32_t column = first;
  for (; column + 8 <= last + 1; column += 8) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) {
      std::uint64_t w;
      std::memcpy(&w, flags + (start + column + steps[At(k)]), sizeof w);
      bits |= zeros(w) << k;
    }
    std::memcpy(ways + column, &bits, sizeof bits);
  }
  for (; column <= last; ++column) {
    unsigned bits = 0;
    for (int k = 0; k < 8; ++k)
      bits |= (flags[At(start + column + steps[At(k)])] == 0 ? 1u : 0u) << k;
    ways[column] = static_cast<std::uint8_t>(bits);
  }
}

// Bit k of byte j goes to bit j of byte k: an 8 by 8 bit matrix transposed.
std::uint64_t TransposeBits(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAu;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCu;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0u;
  x ^= t ^ (t << 28);
  return x;
}

// A 1 at the low bit of each byte that is not zero.
std::uint64_t NonZeroBytes(std::uint64_t w) {
  constexpr std::uint64_t kLow = 0x0101010101010101u;
  constexpr std::uint64_t kSeven = 0x7f7f7f7f7f7f7f7fu;
  return ((((w & kSeven) + kSeven) | w) >> 7) & kLow;
}

}  // namespace

EnemyNavigation::Grid::Grid(EnemyNavigation* owner) : _owner(owner) {
  for (std::size_t k = 0; k < 8; ++k)
    _unitSteps[k] = Vec2(SimScalar(Dx[k]), SimScalar(Dy[k])).Normalized();
  // Two cell centres differ by exactly whole cells, so the distance between
  // them depends on the cell steps alone.
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      _stepLengths[At(7 * (dy + 3) + dx + 3)] =
          Vec2::Distance(Vec2::Zero, Vec2(SimScalar(dx) * Cell, SimScalar(dy) * Cell));
}

EnemyNavigation::Grid::~Grid() = default;

std::int32_t EnemyNavigation::Grid::DistanceAt(const Field& field, std::int32_t column,
                                               std::int32_t row) const {
  const auto [word, mask] = PlaneAt(column, row, _stride);
  return (field.Planes[At(word)] & mask) != 0 ? field.Distance[At(column + row * _columns)] : -1;
}

void EnemyNavigation::Grid::Build(SimScalar radius, std::int32_t revision) {
  Radius = radius;
  Revision = revision;
  ++_builds;
  _origin = _owner->_origin;
  _columns = _owner->_columns;
  _rows = _owner->_rows;
  _count = _columns * _rows;
  GrowTo(_points, _count);
  GrowTo(_blocked, _count);
  GrowTo(_wallBlocked, _count);
  GrowTo(_checked, _count);
  GrowTo(_links, _count);
  GrowTo(_beyondBound, _count);
  GrowTo(_wallNear, _count);
  GrowTo(_wallOnlyNear, _count);
  GrowTo(_open, _count);
  GrowTo(_wallHints, _count);
  GrowTo(_columnDistancesSquared, _columns);
  std::fill(_checked.begin(), _checked.begin() + _count, std::uint8_t{0});
  std::fill(_links.begin(), _links.begin() + _count, std::uint8_t{0});
  std::fill(_wallHints.begin(), _wallHints.begin() + _count, std::int32_t{-1});
  const SimScalar c = SimMath::Max(SimScalar::Zero, radius + Margin - Slack);
  const RoomShape* room = _owner->_room.get();
  // Only a round bound puts a centre beyond it.
  const bool bounded = room != nullptr && room->Bound;
  _anyBeyondBound = false;
  // (n + 1/2) cells of half a metre, exactly: n 2^31 + 2^30 raws.
  const auto offset = [](std::int32_t n) {
    return SimScalar::FromRaw(std::int64_t{n} * (std::int64_t{1} << 31) + (std::int64_t{1} << 30));
  };
  for (std::int32_t row = 0; row < _rows; ++row) {
    const SimScalar y = _origin.Y + offset(row);
    for (std::int32_t column = 0; column < _columns; ++column) {
      const std::int32_t i = column + row * _columns;
      const Vec2 centre(_origin.X + offset(column), y);
      _points[At(i)] = centre;
      _beyondBound[At(i)] = bounded && room->BodyBeyondBound(centre, c) ? 1 : 0;
      _blocked[At(i)] = _beyondBound[At(i)];
      _anyBeyondBound = _anyBeyondBound || _beyondBound[At(i)] != 0;
    }
  }
  BlockWalls(c);
  MarkWallNear(c);
  // What the room alone makes of the cells, kept for updates that move only
  // solids.
  std::copy(_blocked.begin(), _blocked.begin() + _count, _wallBlocked.begin());
  std::copy(_wallNear.begin(), _wallNear.begin() + _count, _wallOnlyNear.begin());
  const CellSpan all{0, _columns - 1, 0, _rows - 1};
  MarkSolidNear(c, all);
  BlockObstacles(c, all);
  // The flood's bounds and blocking tests, once per build instead of once
  // per neighbour it looks at.
  for (int k = 0; k < 8; ++k) _steps[At(k)] = Dx[At(k)] + Dy[At(k)] * _columns;
  LinkRows(all);
  _stride = (_columns + 2 + 63) / 64;
  const std::int32_t planeWords = PlaneWords();
  GrowTo(_moves, 8 * planeWords);
  GrowTo(_pending, planeWords);
  GrowTo(_free, planeWords);
  // A step writes a word past each end of the rows it reaches.
  GrowTo(_next, planeWords + 2);
  GrowTo(_untested, planeWords);
  std::fill(_moves.begin(), _moves.begin() + 8 * planeWords, std::uint64_t{0});
  std::fill(_pending.begin(), _pending.begin() + planeWords, std::uint64_t{0});
  std::fill(_free.begin(), _free.begin() + planeWords, std::uint64_t{0});
  std::fill(_next.begin(), _next.begin() + planeWords + 2, std::uint64_t{0});
  FillPlanes(all);
  KeepBuiltSolids();
  for (auto& field : _fields)
    if (field) field->Valid = false;
  if (_visibility) _visibility->Invalidate();
}

void EnemyNavigation::Grid::KeepBuiltSolids() {
  _builtRoom = _owner->_roomSerial;
  _builtCircles.assign(_owner->_circles.begin(), _owner->_circles.end());
  _builtBoxes.assign(_owner->_boxes.begin(), _owner->_boxes.end());
}

bool EnemyNavigation::Grid::Update(std::int32_t revision) {
  if (_builtRoom != _owner->_roomSerial || _origin != _owner->_origin ||
      _columns != _owner->_columns || _rows != _owner->_rows)
    return false;
  const SimScalar c = SimMath::Max(SimScalar::Zero, Radius + Margin - Slack);
  // The cells a solid that came, went or moved may block or come near: the
  // reach the near bits tell of, as MarkSolidNear widens it. Any other
  // cell, and the links from it, stay as they were.
  const SimScalar reach = WideReach(c) + kSightMargin;
  _dirtySpans.clear();
  _changedSolids.clear();
  const auto dirty = [&](Vec2 low, Vec2 high) {
    _changedSolids.emplace_back(low, high);
    const CellSpan span = CellsNear(low, high, reach);
    if (span.Column0 <= span.Column1 && span.Row0 <= span.Row1) _dirtySpans.push_back(span);
  };
  // A cell's blocked and near bits and its links read the set of solids
  // near it, not their order in the lists.
  EachChanged(
      _builtCircles, _owner->_circles,
      [](const CollisionBody& a, const CollisionBody& b) { return a == b; },
      [&](const CollisionBody& body) { dirty(CircleLow(body), CircleHigh(body)); });
  EachChanged(_builtBoxes, _owner->_boxes, SameObb,
              [&](const Obb& box) { dirty(ObbLow(box), ObbHigh(box)); });
  // Spans that overlap or touch (a body's old and new place, mostly) become
  // the one span around both, so no cell is redone twice over.
  for (std::size_t i = 0; i < _dirtySpans.size(); ++i)
    for (std::size_t j = i + 1; j < _dirtySpans.size();) {
      CellSpan& a = _dirtySpans[i];
      const CellSpan& b = _dirtySpans[j];
      if (b.Column0 > a.Column1 + 1 || a.Column0 > b.Column1 + 1 || b.Row0 > a.Row1 + 1 ||
          a.Row0 > b.Row1 + 1) {
        ++j;
        continue;
      }
      a = {SimMath::Min(a.Column0, b.Column0), SimMath::Max(a.Column1, b.Column1),
           SimMath::Min(a.Row0, b.Row0), SimMath::Max(a.Row1, b.Row1)};
      _dirtySpans[j] = _dirtySpans.back();
      _dirtySpans.pop_back();
      j = i + 1;
    }
  // However many cells, redoing them costs less than a build, which redoes
  // the room's own part as well.
  Revision = revision;
  ForgetSightAnswersNear();
  // Each span as the build would make it, the blocked cells of all first:
  // the open ways of a cell read its neighbours'.
  for (const CellSpan& span : _dirtySpans)
    for (std::int32_t row = span.Row0; row <= span.Row1; ++row) {
      const auto first = static_cast<std::ptrdiff_t>(row * _columns + span.Column0);
      const auto end = static_cast<std::ptrdiff_t>(row * _columns + span.Column1 + 1);
      std::copy(_wallBlocked.begin() + first, _wallBlocked.begin() + end, _blocked.begin() + first);
      std::copy(_wallOnlyNear.begin() + first, _wallOnlyNear.begin() + end,
                _wallNear.begin() + first);
    }
  for (const CellSpan& span : _dirtySpans) {
    MarkSolidNear(c, span);
    BlockObstacles(c, span);
  }
  // A changed blocked cell changes its neighbours' open ways; the links
  // those cells had tested are dropped with them and tested again on use.
  for (const CellSpan& span : _dirtySpans) {
    const CellSpan links{SimMath::Max(0, span.Column0 - 1),
                         SimMath::Min(_columns - 1, span.Column1 + 1),
                         SimMath::Max(0, span.Row0 - 1), SimMath::Min(_rows - 1, span.Row1 + 1)};
    for (std::int32_t row = links.Row0; row <= links.Row1; ++row) {
      const auto from = static_cast<std::ptrdiff_t>(row * _columns + links.Column0);
      const auto to = static_cast<std::ptrdiff_t>(row * _columns + links.Column1 + 1);
      std::fill(_checked.begin() + from, _checked.begin() + to, std::uint8_t{0});
      std::fill(_links.begin() + from, _links.begin() + to, std::uint8_t{0});
    }
    LinkRows(links);
    FillPlanes(links);
  }
  std::fill(_next.begin(), _next.begin() + PlaneWords() + 2, std::uint64_t{0});
  std::fill(_wallHints.begin(), _wallHints.begin() + _count, std::int32_t{-1});
  KeepBuiltSolids();
  for (auto& field : _fields)
    if (field) field->Valid = false;
  if (_visibility) _visibility->Invalidate();
  return true;
}

void EnemyNavigation::Grid::ForgetSightAnswersNear() {
  // A lane runs within its radius of the box between its cell's centre and
  // the goal, and its answer reads only the solids near that box and its
  // cell's blocked flag: a cell whose box stays well clear of every changed
  // solid, outside the cells an update redoes, keeps its answer.
  if (_count == 0) return;
  const SimScalar reach = Radius + Cell;
  const Vec2 gridLow = _points[0];
  const Vec2 gridHigh = _points[At(_count - 1)];
  for (SightAnswers& answers : _sightAnswers) {
    if (answers.Build != _builds) continue;
    std::uint8_t* const known = KnownOf(answers);
    const std::uint8_t* const rowsCleared = known + _count;
    const auto forget = [&](const CellSpan& span) {
      for (std::int32_t row = span.Row0; row <= span.Row1; ++row)
        if (rowsCleared[row] != 0)
          std::fill(known + row * _columns + span.Column0,
                    known + row * _columns + span.Column1 + 1, std::uint8_t{0});
    };
    const Vec2 goal = answers.Goal;
    for (const Box& solid : _changedSolids) {
      // The centres whose box with the goal meets the solid's, grown by the
      // reach: on an axis, any where the goal's side is within reach of
      // it, else those from the solid's near edge away from the goal.
      const auto side = [&](SimScalar g, SimScalar low, SimScalar high, SimScalar first,
                            SimScalar last, SimScalar& from, SimScalar& to) {
        from = g >= low - reach ? first : low;
        to = g <= high + reach ? last : high;
      };
      SimScalar x0;
      SimScalar x1;
      SimScalar y0;
      SimScalar y1;
      side(goal.X, solid.Min.X, solid.Max.X, gridLow.X, gridHigh.X, x0, x1);
      side(goal.Y, solid.Min.Y, solid.Max.Y, gridLow.Y, gridHigh.Y, y0, y1);
      const CellSpan span = CellsNear(Vec2(x0, y0), Vec2(x1, y1), reach);
      if (span.Column0 <= span.Column1 && span.Row0 <= span.Row1) forget(span);
    }
    for (const CellSpan& span : _dirtySpans) forget(span);
  }
}

void EnemyNavigation::Grid::BlockObstacles(SimScalar clearance, const CellSpan& cells) {
  // Each solid over the cells it may reach only, with a cell to spare: any
  // other centre lies beyond its reach by far more than the tests round.
  const auto block = [&](Vec2 low, Vec2 high, auto blocks) {
    const auto [c0, c1, r0, r1] = CellsNear(low, high, clearance);
    const std::int32_t last = SimMath::Min(c1, cells.Column1);
    for (std::int32_t row = SimMath::Max(r0, cells.Row0); row <= SimMath::Min(r1, cells.Row1);
         ++row)
      for (std::int32_t column = SimMath::Max(c0, cells.Column0); column <= last; ++column) {
        const std::int32_t i = column + row * _columns;
        if (_blocked[At(i)] == 0 && blocks(_points[At(i)])) _blocked[At(i)] = 1;
      }
  };
  for (const Obb& box : _owner->_boxes)
    block(ObbLow(box), ObbHigh(box), [&](Vec2 p) { return !ClearOfBox(p, clearance, box); });
  for (const CollisionBody& body : _owner->_circles)
    block(CircleLow(body), CircleHigh(body),
          [&](Vec2 p) { return !ClearOfCircle(p, clearance, body); });
}

void EnemyNavigation::Grid::LinkRows(const CellSpan& cells) {
  // Where no wall or solid comes near, a link's test is the bound's alone,
  // already made for the cell it leads to.
  const std::int32_t inner0 = SimMath::Max(1, cells.Column0);
  const std::int32_t inner1 = SimMath::Min(_columns - 2, cells.Column1);
  for (std::int32_t row = cells.Row0; row <= cells.Row1; ++row) {
    const std::int32_t start = row * _columns;
    const bool innerRow = row > 0 && row < _rows - 1;
    // The inner cells of a row all at once, a way at a time, into their open
    // bits and their bound links.
    if (innerRow && inner0 <= inner1) {
      ClearWays(_open.data() + start, _blocked.data(), start, _steps, inner0, inner1);
      if (_anyBeyondBound)
        ClearWays(_links.data() + start, _beyondBound.data(), start, _steps, inner0, inner1);
      else
        std::fill(_links.begin() + start + inner0, _links.begin() + start + inner1 + 1,
                  std::uint8_t{0xff});
    }
    for (std::int32_t column = cells.Column0; column <= cells.Column1; ++column) {
      const std::int32_t i = column + start;
      if (innerRow && column > 0 && column < _columns - 1) {
        if ((_wallNear[At(i)] & NearStep) == 0)
          _checked[At(i)] = 0xff;
        else
          _links[At(i)] = 0;
        continue;
      }
      unsigned inside = 0;
      unsigned open = 0;
      unsigned inBound = 0;
      for (int k = 0; k < 8; ++k) {
        const std::int32_t x = column + Dx[At(k)];
        const std::int32_t y = row + Dy[At(k)];
        if (x < 0 || x >= _columns || y < 0 || y >= _rows) continue;
        const std::int32_t next = i + _steps[At(k)];
        inside |= 1u << k;
        open |= (_blocked[At(next)] == 0 ? 1u : 0u) << k;
        inBound |= (_beyondBound[At(next)] == 0 ? 1u : 0u) << k;
      }
      _open[At(i)] = static_cast<std::uint8_t>(open);
      if ((_wallNear[At(i)] & NearStep) == 0) {
        _checked[At(i)] = static_cast<std::uint8_t>(inside);
        _links[At(i)] = static_cast<std::uint8_t>(inBound);
      }
    }
  }
}

void EnemyNavigation::Grid::FillPlanes(const CellSpan& cells) {
  // A word of each plane at a time, gathered in registers: the columns whose
  // bits lie in word w of a row are 64 w - 1 to 64 w + 62. Only the cells'
  // bits are made; the others keep theirs.
  const std::int32_t w0 = (cells.Column0 + 1) >> 6;
  const std::int32_t w1 = (cells.Column1 + 1) >> 6;
  for (std::int32_t row = cells.Row0; row <= cells.Row1; ++row)
    for (std::int32_t w = w0; w <= w1; ++w) {
      const std::int32_t word = (row + 1) * _stride + w;
      const std::int32_t first = SimMath::Max(cells.Column0, 64 * w - 1);
      const std::int32_t end = SimMath::Min(cells.Column1 + 1, 64 * w + 63);
      if (first >= end) continue;
      // Bits first + 1 - 64 w to end - 64 w.
      const auto low = static_cast<unsigned>(first + 1 - 64 * w);
      const auto high = static_cast<unsigned>(end - 64 * w);
      const std::uint64_t mask =
          (high == 63u ? ~std::uint64_t{0} : (std::uint64_t{1} << (high + 1)) - 1) &
          ~((std::uint64_t{1} << low) - 1);
      std::array<std::uint64_t, 8> ways{};
      std::uint64_t pending = 0;
      std::int32_t column = first;
      // Eight cells at once from byte i on, the first drop / 8 of them left
      // out: byte j bit k of their ways turned into byte k bit j, each byte
      // then the plane's eight bits from column's on.
      const auto eight = [&](std::int32_t i, unsigned drop, std::int32_t at) {
        std::uint64_t open;
        std::uint64_t checked;
        std::uint64_t links;
        std::memcpy(&open, _open.data() + i, sizeof open);
        std::memcpy(&checked, _checked.data() + i, sizeof checked);
        std::memcpy(&links, _links.data() + i, sizeof links);
        open >>= drop;
        checked >>= drop;
        links >>= drop;
        const unsigned shift = static_cast<unsigned>(at + 1) & 63u;
        const std::uint64_t known = TransposeBits(open & checked & links);
        for (int k = 0; k < 8; ++k) ways[At(k)] |= (known >> (8 * k) & 0xffu) << shift;
        pending |= (TransposeBits(NonZeroBytes(open & ~checked)) & 0xffu) << shift;
      };
      for (; column + 8 <= end; column += 8) eight(column + row * _columns, 0, column);
      // The last few cells as eight ending at the last: the bytes before
      // them, shifted out, leave zeros that set no bit.
      const std::int32_t last = end + row * _columns - 8;
      if (column < end && last >= 0) {
        eight(last, static_cast<unsigned>(8 * (8 - (end - column))), column);
        column = end;
      }
      for (; column < end; ++column) {
        const std::int32_t i = column + row * _columns;
        const unsigned shift = static_cast<unsigned>(column + 1) & 63u;
        const unsigned open = _open[At(i)];
        const unsigned checked = _checked[At(i)];
        const unsigned known = open & checked & _links[At(i)];
        for (int k = 0; k < 8; ++k) ways[At(k)] |= std::uint64_t{known >> k & 1u} << shift;
        pending |= std::uint64_t{(open & ~checked) != 0} << shift;
      }
      std::uint64_t allWays = mask;
      for (int k = 0; k < 8; ++k) {
        std::uint64_t& plane = _moves[At(word * 8 + k)];
        plane = (plane & ~mask) | ways[At(k)];
        allWays &= ways[At(k)];
      }
      _pending[At(word)] = (_pending[At(word)] & ~mask) | pending;
      _free[At(word)] = (_free[At(word)] & ~mask) | allWays;
    }
}

EnemyNavigation::Grid::CellSpan EnemyNavigation::Grid::CellsNear(Vec2 low, Vec2 high,
                                                                 SimScalar reach) const {
  return {SimMath::Max(0, FloorInt(InCells(low.X - reach - _origin.X) - kHalf) - 1),
          SimMath::Min(_columns - 1, CeilInt(InCells(high.X + reach - _origin.X) - kHalf) + 1),
          SimMath::Max(0, FloorInt(InCells(low.Y - reach - _origin.Y) - kHalf) - 1),
          SimMath::Min(_rows - 1, CeilInt(InCells(high.Y + reach - _origin.Y) - kHalf) + 1)};
}

void EnemyNavigation::Grid::BlockWalls(SimScalar radius) {
  const SimScalar c = radius;
  for (const Box& box : _owner->_wallArray) {
    const auto [c0, c1, r0, r1] = CellsNear(box.Min, box.Max, c);
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column) {
        const std::int32_t i = column + row * _columns;
        if (_blocked[At(i)] != 0) continue;
        const Vec2 centre = _points[At(i)];
        // The lane test's own first check, for a centre off the box by more
        // than the radius on an axis.
        if (centre.X + c < box.Min.X || centre.X - c > box.Max.X || centre.Y + c < box.Min.Y ||
            centre.Y - c > box.Max.Y)
          continue;
        // A centre on the box (edges included) meets it whatever the radius.
        const bool on = box.Min.X <= centre.X && centre.X <= box.Max.X && box.Min.Y <= centre.Y &&
                        centre.Y <= box.Max.Y;
        if (on || !ClearBox(centre, centre, c, box, false)) _blocked[At(i)] = 1;
      }
  }
}

void EnemyNavigation::Grid::MarkWallNear(SimScalar clearance) {
  std::fill(_wallNear.begin(), _wallNear.begin() + _count, std::uint8_t{0});
  const SimScalar stepReach = StepReach(clearance);
  const SimScalar wideReach = WideReach(clearance);
  for (const Box& box : _owner->_wallArray) {
    const SimScalar lowX = SimMath::Min(box.Min.X, box.Max.X);
    const SimScalar highX = SimMath::Max(box.Min.X, box.Max.X);
    const SimScalar lowY = SimMath::Min(box.Min.Y, box.Max.Y);
    const SimScalar highY = SimMath::Max(box.Min.Y, box.Max.Y);
    const auto [c0, c1, r0, r1] = CellsNear(Vec2(lowX, lowY), Vec2(highX, highY), wideReach);
    // The wall test's own outside check, against the largest swept box.
    const auto reaches = [&](Vec2 p, SimScalar reach) {
      return !(box.Min.X > p.X + reach || box.Min.Y > p.Y + reach || box.Max.X < p.X - reach ||
               box.Max.Y < p.Y - reach);
    };
    // It splits into a test of the centre's column and one of its row; the
    // columns that pass are one run, as the centres grow along a row.
    struct Run {
      int First = 0;
      int Last = -1;
      bool Whole = true;
    };
    const auto runOf = [&](SimScalar reach, int first, int last) {
      Run run;
      for (int column = first; column <= last; ++column) {
        const SimScalar x = _points[At(column)].X;
        if (box.Min.X > x + reach || box.Max.X < x - reach) continue;
        if (run.Last < run.First)
          run.First = column;
        else if (run.Last != column - 1)
          run.Whole = false;
        run.Last = column;
      }
      return run;
    };
    const Run step = runOf(stepReach, c0, c1);
    const Run wide = runOf(wideReach, c0, c1);
    for (int row = r0; row <= r1; ++row) {
      std::uint8_t* const near = _wallNear.data() + row * _columns;
      if (!step.Whole || !wide.Whole) {
        for (int column = c0; column <= c1; ++column) {
          const Vec2 p = _points[At(column + row * _columns)];
          if (reaches(p, stepReach)) near[column] |= NearStep;
          if (reaches(p, wideReach)) near[column] |= NearWide;
        }
        continue;
      }
      const SimScalar y = _points[At(row * _columns)].Y;
      if (!(box.Min.Y > y + stepReach || box.Max.Y < y - stepReach))
        for (int column = step.First; column <= step.Last; ++column) near[column] |= NearStep;
      if (!(box.Min.Y > y + wideReach || box.Max.Y < y - wideReach))
        for (int column = wide.First; column <= wide.Last; ++column) near[column] |= NearWide;
    }
  }
}

void EnemyNavigation::Grid::MarkSolidNear(SimScalar clearance, const CellSpan& cells) {
  // The solid tests round a few raws off the walls' exact outside check, so
  // a solid must miss the reach by far more than that to leave the bits.
  const SimScalar stepReach = StepReach(clearance) + kSightMargin;
  const SimScalar wideReach = WideReach(clearance) + kSightMargin;
  const auto mark = [&](Vec2 low, Vec2 high) {
    const auto [c0, c1, r0, r1] = CellsNear(low, high, wideReach);
    const int last = SimMath::Min(c1, cells.Column1);
    for (int row = SimMath::Max(r0, cells.Row0); row <= SimMath::Min(r1, cells.Row1); ++row)
      for (int column = SimMath::Max(c0, cells.Column0); column <= last; ++column) {
        const std::int32_t i = column + row * _columns;
        const Vec2 p = _points[At(i)];
        const auto reaches = [&](SimScalar reach) {
          return !(low.X > p.X + reach || low.Y > p.Y + reach || high.X < p.X - reach ||
                   high.Y < p.Y - reach);
        };
        if (reaches(stepReach)) _wallNear[At(i)] |= NearStep;
        if (reaches(wideReach)) _wallNear[At(i)] |= NearWide;
      }
  };
  for (const Obb& box : _owner->_boxes) mark(ObbLow(box), ObbHigh(box));
  for (const CollisionBody& body : _owner->_circles) mark(CircleLow(body), CircleHigh(body));
}

bool EnemyNavigation::Grid::ClearAround(Vec2 from, Vec2 to, SimScalar radius, std::int32_t cell,
                                        std::uint8_t within) const {
  if ((_wallNear[At(cell)] & within) == 0) {
    // Every wall and solid lies outside the lane's swept box, so only the
    // bound is left of the full test.
    const RoomShape* room = _owner->_room.get();
    return room == nullptr ||
           !room->BodyBeyondBound(to, SimMath::Max(SimScalar::Zero, radius - Slack));
  }
  // Only solids near: the walls' bits tell the walls let the lane by.
  if ((_wallOnlyNear[At(cell)] & within) == 0) return _owner->ClearPastWalls(from, to, radius);
  return _owner->ClearWithStart(from, to, radius, false);
}

bool EnemyNavigation::Grid::ClearPointObstacles(Vec2 point, SimScalar radius) const {
  for (const Obb& box : _owner->_boxes)
    if (!ClearOfBox(point, radius, box)) return false;
  for (const CollisionBody& body : _owner->_circles)
    if (!ClearOfCircle(point, radius, body)) return false;
  return true;
}

std::int32_t EnemyNavigation::Grid::Neighbour(std::int32_t i, int k) const {
  const std::int32_t column = i % _columns + Dx[At(k)];
  const std::int32_t row = i / _columns + Dy[At(k)];
  if (column < 0 || column >= _columns || row < 0 || row >= _rows) return -1;
  return column + row * _columns;
}

bool EnemyNavigation::Grid::Link(std::int32_t i, int k, std::int32_t next) {
  const auto bit = static_cast<std::uint8_t>(1u << k);
  if ((_checked[At(i)] & bit) == 0) {
    _checked[At(i)] |= bit;
    const auto [word, mask] = PlaneAt(i % _columns, i / _columns, _stride);
    if (ClearAround(_points[At(i)], _points[At(next)], Radius + Margin, i, NearStep)) {
      _links[At(i)] |= bit;
      if ((_open[At(i)] & bit) != 0) {
        std::uint64_t* const ways = _moves.data() + At(word * 8);
        ways[k] |= mask;
        if ((ways[0] & ways[1] & ways[2] & ways[3] & ways[4] & ways[5] & ways[6] & ways[7] &
             mask) != 0)
          _free[At(word)] |= mask;
      }
    }
    if ((_open[At(i)] & ~_checked[At(i)]) == 0) _pending[At(word)] &= ~mask;
  }
  return (_links[At(i)] & bit) != 0;
}

const EnemyNavigation::Field& EnemyNavigation::Grid::Get(std::int32_t seed, SimScalar range,
                                                         bool sight, Vec2 goal) {
  Field& field = Lookup(seed, range, sight, goal);
  if (!field.Whole) SeedRange(field, false);
  Spread(field, -1);
  for (std::int32_t row = 0; row < _rows; ++row)
    for (std::int32_t column = 0; column < _columns; ++column)
      field.Distance[At(column + row * _columns)] = DistanceAt(field, column, row);
  return field;
}

EnemyNavigation::Field& EnemyNavigation::Grid::Lookup(std::int32_t seed, SimScalar range,
                                                      bool sight, Vec2 goal) {
  // Walkers after one goal ask in runs; valid fields are a prefix of the
  // slots and no two share a key, so the last one asked is the loop's.
  if (Field* last = _lastField; last != nullptr && last->Valid && last->Seed == seed &&
                                last->Range == range && last->Sight == sight &&
                                last->Goal == goal) {
    last->Used = ++_owner->_clock;
    return *last;
  }
  int stop = -1;
  int oldest = -1;
  for (int s = 0; s < static_cast<int>(_fields.size()); ++s) {
    Field* field = _fields[At(s)].get();
    if (field == nullptr || !field->Valid) {
      stop = s;
      break;
    }
    if (field->Seed == seed && field->Range == range && field->Sight == sight &&
        field->Goal == goal) {
      field->Used = ++_owner->_clock;
      _lastField = field;
      return *field;
    }
    if (oldest < 0 || field->Used < _fields[At(oldest)]->Used) oldest = s;
  }
  const int slot = stop >= 0 ? stop : oldest;
  if (!_fields[At(slot)]) _fields[At(slot)] = std::make_unique<Field>();
  Field& field = *_fields[At(slot)];
  _lastField = &field;
  // The distances toward one goal cell do not depend on the rest of the key:
  // another field of the same cell gives them as far as it got.
  const Field* same = nullptr;
  if (range == SimScalar::Zero)
    for (int s = 0; s < (stop >= 0 ? stop : static_cast<int>(_fields.size())); ++s) {
      const Field& other = *_fields[At(s)];
      if (other.Range == SimScalar::Zero && other.Seed == seed) same = &other;
    }
  const std::int32_t planeWords = PlaneWords();
  field.Distance.Reserve(_count);
  GrowTo(field.Planes, 2 * planeWords);
  field.Seed = seed;
  field.Range = range;
  field.Sight = sight;
  field.Goal = goal;
  field.Valid = true;
  field.Used = ++_owner->_clock;
  field.Whole = true;
  field.Boxed = false;
  if (same != nullptr) {
    if (same != &field) {
      // Byte by byte: the cells it has not reached are unset.
      std::memcpy(field.Distance.data(), same->Distance.data(), At(_count) * sizeof(std::int32_t));
      std::copy(same->Planes.begin(), same->Planes.begin() + 2 * planeWords, field.Planes.begin());
      field.Level = same->Level;
      field.FrontRow0 = same->FrontRow0;
      field.FrontRow1 = same->FrontRow1;
    }
    return field;
  }
  field.Level = 0;
  field.FrontRow0 = 0;
  field.FrontRow1 = -1;
  if (range > SimScalar::Zero) {
    // Seeded when a walker asks, over no more of the grid than it reads;
    // the seeding clears the front, and nothing reads it before.
    field.Whole = false;
    return field;
  }
  // A distance counts only where its cell is reached, so the cells the
  // flood never reaches need no fill.
  std::fill(Front(field), Front(field) + planeWords, std::uint64_t{0});
  std::fill(Reached(field), Reached(field) + planeWords, std::uint64_t{0});
  field.Distance[At(seed)] = 0;
  const auto [word, mask] = PlaneAt(seed % _columns, seed / _columns, _stride);
  Reached(field)[word] |= mask;
  Front(field)[word] |= mask;
  field.FrontRow0 = field.FrontRow1 = seed / _columns;
  return field;
}

namespace {

// What a cell's seed lane test gave for one goal and range.
constexpr std::uint8_t kUnknown = 0;
constexpr std::uint8_t kSeed = 1;
constexpr std::uint8_t kNoSeed = 2;

}  // namespace

std::uint8_t* EnemyNavigation::Grid::SightMemo(Vec2 goal, SimScalar range, std::int32_t row0,
                                               std::int32_t row1) {
  SightAnswers* answers = &_sightAnswers[0];
  bool found = false;
  for (SightAnswers& other : _sightAnswers) {
    if (other.Build == _builds && other.Goal == goal && other.Range == range) {
      answers = &other;
      found = true;
      break;
    }
    if (other.Used < answers->Used) answers = &other;
  }
  answers->Used = ++_sightClock;
  if (!found) {
    answers->Build = _builds;
    answers->Goal = goal;
    answers->Range = range;
    // Every set of this build at once: the layout moves only with a build,
    // which leaves no set of the one before.
    GrowTo(_sightKnown, static_cast<std::int32_t>(_sightAnswers.size()) * (_count + _rows));
  }
  std::uint8_t* const known = KnownOf(*answers);
  std::uint8_t* const rowsCleared = known + _count;
  if (!found) std::fill(rowsCleared, rowsCleared + _rows, std::uint8_t{0});
  // A set is cleared a row at a time as seedings first read the row; rows
  // next to each other are one stretch of memory, cleared at once.
  for (std::int32_t row = row0; row <= row1;) {
    if (rowsCleared[row] != 0) {
      ++row;
      continue;
    }
    const std::int32_t from = row;
    for (; row <= row1 && rowsCleared[row] == 0; ++row) rowsCleared[row] = 1;
    std::fill(known + from * _columns, known + row * _columns, kUnknown);
  }
  return known;
}

void EnemyNavigation::Grid::SeedRange(Field& field, bool boxed, const CellSpan* kept) {
  const SimScalar range = field.Range;
  const bool sight = field.Sight;
  const Vec2 goal = field.Goal;
  const std::int32_t c0 = boxed ? field.Column0 : 0;
  const std::int32_t c1 = boxed ? field.Column1 : _columns - 1;
  const std::int32_t r0 = boxed ? field.Row0 : 0;
  const std::int32_t r1 = boxed ? field.Row1 : _rows - 1;
  std::uint64_t* const reached = Reached(field);
  std::uint64_t* const front = Front(field);
  const std::int32_t planeWords = PlaneWords();
  field.SeedCells.Reserve(_count);
  const auto mark = [&](std::int32_t column, std::int32_t row) {
    const auto [word, mask] = PlaneAt(column, row, _stride);
    reached[word] |= mask;
  };
  if (!boxed) {
    std::fill(field.Distance.begin(), field.Distance.begin() + _count, -1);
    std::fill(reached, reached + planeWords, std::uint64_t{0});
  } else {
    // A box reads its cells and the ring around them, no more: their
    // distances and their rows' reached bits.
    const std::int32_t top = SimMath::Max(0, r0 - 1);
    const std::int32_t bottom = SimMath::Min(_rows - 1, r1 + 1);
    const std::int32_t left = SimMath::Max(0, c0 - 1);
    const std::int32_t right = SimMath::Min(_columns - 1, c1 + 1);
    for (std::int32_t row = top; row <= bottom; ++row)
      std::fill(field.Distance.begin() + row * _columns + left,
                field.Distance.begin() + row * _columns + right + 1, -1);
    std::fill(reached + (top + 1) * _stride, reached + (bottom + 2) * _stride, std::uint64_t{0});
    // The ring around the box reads as reached, so the flood stays inside.
    for (const std::int32_t row : {r0 - 1, r1 + 1})
      if (row >= 0 && row < _rows)
        for (std::int32_t column = left; column <= right; ++column) mark(column, row);
    // A column's bit is at the same place of every row's words.
    for (const std::int32_t column : {c0 - 1, c1 + 1}) {
      if (column < 0 || column >= _columns || r0 > r1) continue;
      const auto [word, mask] = PlaneAt(column, r0, _stride);
      std::uint64_t* at = reached + word;
      for (std::int32_t row = r0; row <= r1; ++row, at += _stride) *at |= mask;
    }
  }
  std::fill(front, front + planeWords, std::uint64_t{0});
  field.Level = 0;
  // The front's rows are kept here and stored once: the stores below may
  // alias the field.
  std::int32_t frontRow0 = _rows;
  std::int32_t frontRow1 = -1;
  std::int32_t tail = 0;
  // Through locals, as are the grid's sizes below.
  std::int32_t* const distance = field.Distance.data();
  std::int32_t* const seedCells = field.SeedCells.data();
  const std::int32_t stride = _stride;
  // A row's seeds: the front's rows are taken once the row is done.
  const auto addSeedOfRow = [&](std::int32_t column, std::int32_t cell, std::int32_t rowWord) {
    distance[At(cell)] = 0;
    const std::int32_t bit = column + 1;
    const std::int32_t word = rowWord + (bit >> 6);
    const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
    reached[word] |= mask;
    front[word] |= mask;
    seedCells[At(tail++)] = cell;
  };
  const auto endRow = [&](std::int32_t row, std::int32_t tailBefore) {
    if (tail == tailBefore) return;
    frontRow0 = SimMath::Min(frontRow0, row);
    frontRow1 = SimMath::Max(frontRow1, row);
  };
  // A seed is one by its cell alone, so the seeds of a box this one holds
  // stay seeds, and only the cells around that box are looked at. Their
  // order changes no distance the flood gives.
  if (kept != nullptr) {
    const std::int32_t seeds = field.Seeds;
    const std::int32_t columns = _columns;
    for (std::int32_t s = 0; s < seeds; ++s) {
      const std::int32_t cell = seedCells[At(s)];
      const std::int32_t row = cell / columns;
      addSeedOfRow(cell % columns, cell, (row + 1) * stride);
      frontRow0 = SimMath::Min(frontRow0, row);
      frontRow1 = SimMath::Max(frontRow1, row);
    }
  }
  const SimScalar reach = range + Cell;
  const SimScalar reach2 = reach * reach;
  // The columns of a row to look at, in order: the row's part of the box,
  // less that of the kept box, and of those only the cells at least the
  // range away. Along a row the squared distance falls to the goal's column
  // and rises after it, so the cells within the range make one span: once
  // a cell within is met from each end, all between are too, unread. The
  // runs come back as plain spans so the loops over them keep their
  // counters in registers.
  struct Runs {
    std::int32_t From[4];
    std::int32_t To[4];
    int Count;
  };
  const auto beyond = [&](std::int32_t row, SimScalar rowPart, Runs& runs) {
    const SimScalar* const squares = _columnDistancesSquared.data();
    runs.Count = 0;
    const auto run = [&](std::int32_t from, std::int32_t to) {
      std::int32_t column = from;
      while (column <= to && squares[column] + rowPart >= reach2) ++column;
      if (column > to) {
        runs.From[runs.Count] = from;
        runs.To[runs.Count++] = to;
        return;
      }
      std::int32_t last = to;
      while (last > column && squares[last] + rowPart >= reach2) --last;
      runs.From[runs.Count] = from;
      runs.To[runs.Count++] = column - 1;
      runs.From[runs.Count] = last + 1;
      runs.To[runs.Count++] = to;
    };
    if (kept != nullptr && row >= kept->Row0 && row <= kept->Row1) {
      run(c0, kept->Column0 - 1);
      run(kept->Column1 + 1, c1);
    } else {
      run(c0, c1);
    }
  };
  SimScalar shortFraction = SimScalar::Zero;
  const SimScalar bodies = Radius + Tuning::PlayerRadius;
  if (sight && bodies < reach)
    shortFraction = SimMath::Max(SimScalar::Zero, SimScalar::One - bodies / reach - kSeedShortTrim);
  for (std::int32_t column = c0; column <= c1; ++column) {
    const SimScalar dx = _points[At(column)].X - goal.X;
    _columnDistancesSquared[At(column)] = dx * dx;
  }
  bool quick = false;
  field.Whole = !boxed;
  field.Boxed = boxed;
  // The lane answers this goal and range already had: only the cells never
  // asked about need the sweep and the tests.
  std::uint8_t* const known = sight ? SightMemo(goal, range, r0, r1) : nullptr;
  std::int32_t u0 = _columns;
  std::int32_t u1 = -1;
  std::int32_t v0 = _rows;
  std::int32_t v1 = -1;
  // Read through locals: the byte stores below may alias any member.
  const std::int32_t columns = _columns;
  const std::uint8_t* const blocked = _blocked.data();
  const SimScalar* const across = _columnDistancesSquared.data();
  // Only an open cell beyond the range ever has an answer: the pass below
  // reads just the seeds this pass lists and the cells it marks pending.
  std::int32_t* listed = nullptr;
  std::int32_t* rowEnds = nullptr;
  if (sight) {
    GrowTo(_sightColumns, _count);
    GrowTo(_sightRowEnds, _rows);
    listed = _sightColumns.data();
    rowEnds = _sightRowEnds.data();
    std::int32_t count = 0;
    for (std::int32_t row = r0; row <= r1; ++row) {
      const SimScalar dy = _points[At(row * columns)].Y - goal.Y;
      const SimScalar rowPart = dy * dy;
      std::uint8_t* const answers = known + row * columns;
      const std::uint8_t* const closed = blocked + row * columns;
      Runs runs;
      beyond(row, rowPart, runs);
      // Columns come in ascending order: the row's first and last open
      // ones bound it.
      std::int32_t low = -1;
      std::int32_t high = -1;
      for (int k = 0; k < runs.Count; ++k) {
        std::int32_t column = runs.From[k];
        const std::int32_t to = runs.To[k];
        // Eight cells at once: a low bit in each byte of a cell listed, as
        // a seed (its answer 1) or pending (answer 0 and open).
        for (; column + 8 <= to + 1; column += 8) {
          std::uint64_t said;
          std::uint64_t shut;
          std::memcpy(&said, answers + column, sizeof said);
          std::memcpy(&shut, closed + column, sizeof shut);
          constexpr std::uint64_t kLow = 0x0101010101010101u;
          const std::uint64_t pending = ~NonZeroBytes(said | shut) & kLow;
          std::uint64_t bits = (said & kLow) | pending;
          if (bits == 0) continue;
          if (pending != 0) {
            if (high < 0) low = column + (std::countr_zero(pending) >> 3);
            high = column + ((63 - std::countl_zero(pending)) >> 3);
          }
          for (; bits != 0; bits &= bits - 1)
            listed[count++] = column + (std::countr_zero(bits) >> 3);
        }
        for (; column <= to; ++column) {
          const std::uint8_t answer = answers[column];
          if (answer == kSeed) {
            listed[count++] = column;
          } else if (answer == kUnknown && closed[column] == 0) {
            listed[count++] = column;
            if (high < 0) low = column;
            high = column;
          }
        }
      }
      rowEnds[row] = count;
      if (high >= 0) {
        u0 = SimMath::Min(u0, low);
        u1 = SimMath::Max(u1, high);
        v0 = SimMath::Min(v0, row);
        v1 = row;
      }
    }
  }
  const bool swept = v1 >= 0 && BeginSight(goal, range, quick, u0, u1, v0, v1);
  // Read once: the byte stores below may alias both.
  const bool quickAnswers = quick;
  SightSweep* const sweep = _sight.get();
  for (std::int32_t row = r0; row <= r1; ++row) {
    const SimScalar dy = _points[At(row * columns)].Y - goal.Y;
    const SimScalar rowPart = dy * dy;
    const std::int32_t first = row * columns;
    const std::int32_t rowWord = (row + 1) * stride;
    const std::int32_t tailBefore = tail;
    if (!sight) {
      const std::uint8_t* const closed = blocked + first;
      Runs runs;
      beyond(row, rowPart, runs);
      for (int k = 0; k < runs.Count; ++k)
        for (std::int32_t column = runs.From[k]; column <= runs.To[k]; ++column)
          if (closed[column] == 0) addSeedOfRow(column, first + column, rowWord);
      endRow(row, tailBefore);
      continue;
    }
    std::uint8_t* const answers = known + first;
    const std::int32_t* const begin = row == r0 ? listed : listed + rowEnds[row - 1];
    const std::int32_t* const end = listed + rowEnds[row];
    // The row's listed columns ascend, and the sweep is asked of no others.
    if (swept && row >= v0 && row <= v1) {
      if (begin != end)
        sweep->NextRow(*begin, *(end - 1));
      else
        sweep->NextRow(0, -1);
    }
    for (const std::int32_t* at = begin; at != end; ++at) {
      const std::int32_t column = *at;
      if (answers[column] == kSeed) {
        addSeedOfRow(column, first + column, rowWord);
        continue;
      }
      const std::int32_t cell = first + column;
      const SimScalar squared = across[column] + rowPart;
      bool seed = true;
      if (swept) {
        // A wall hint only shortens a lane test of a quarter metre or
        // more, never changes its answer (a short stretch crossing the
        // hinted wall has the lane run into it; a hinted wall tested
        // without the beside filter only fails where that filter would
        // not have kept it out), so a cell settled without a test may
        // keep its own.
        // A deep cell fails its lane test and one near nothing passes it,
        // so no cell is both, and deep is asked first.
        if (sweep->Deep(column)) {
          seed = false;  // the lane runs through a wall or too close past its corner
        } else if (quickAnswers && !sweep->Near(column)) {
          // What the lane test gives a lane near nothing: a seed, no hint.
          _wallHints[At(cell)] = -1;
        } else {
          sweep->WallsNear(column, _nearWalls, _nearSolids);
          const std::span<const std::int32_t> solids(_nearSolids);
          seed = SeedLaneAmong(cell, goal, squared, shortFraction, _nearWalls, &solids);
        }
      } else {
        seed = SeedLane(cell, goal, squared, shortFraction);
      }
      answers[column] = seed ? kSeed : kNoSeed;
      if (seed) addSeedOfRow(column, cell, rowWord);
    }
    endRow(row, tailBefore);
  }
  field.FrontRow0 = tail == 0 ? 0 : frontRow0;
  field.FrontRow1 = frontRow1;
  field.Seeds = tail;
}

namespace {

// How far past the cells a walker's query reads the first box reaches.
constexpr std::int32_t kFirstDepth = 3;
// The cells a query reads lie within this many of the walker's cell.
constexpr std::int32_t kQueryReach = 3;

// Those cells, as far as the grid goes.
EnemyNavigation::Grid::CellSpan QuerySpanAt(std::int32_t column, std::int32_t row,
                                            std::int32_t columns, std::int32_t rows) {
  return {SimMath::Max(0, column - kQueryReach), SimMath::Min(columns - 1, column + kQueryReach),
          SimMath::Max(0, row - kQueryReach), SimMath::Min(rows - 1, row + kQueryReach)};
}
EnemyNavigation::Grid::CellSpan QuerySpan(std::int32_t here, std::int32_t columns,
                                          std::int32_t rows) {
  return QuerySpanAt(here % columns, here / columns, columns, rows);
}

}  // namespace

void EnemyNavigation::Grid::Prepare(Field& field, Vec2 from, std::int32_t here) {
  if (field.Whole) {
    SpreadToWalker(field, here);
    return;
  }
  if (field.Boxed) {
    SpreadToQuery(field, from, here);
    if (BoxAnswers(field, from, here)) return;
  }
  const std::int32_t hereColumn = here % _columns;
  const std::int32_t hereRow = here / _columns;
  std::int32_t depth = field.Boxed ? field.Depth : kFirstDepth;
  if (!field.Boxed) {
    // A walker this far inside the range has about as many steps to go to
    // the nearest seed: a first box that deep saves a second.
    const SimScalar inside =
        SimMath::Min(field.Range + Cell - Vec2::Distance(_points[At(here)], field.Goal),
                     SimScalar(_columns + _rows) * Cell);
    if (inside > SimScalar::Zero) depth = SimMath::Max(depth, FloorInt(InCells(inside)));
  }
  for (;;) {
    const std::int32_t reach = kQueryReach + depth;
    std::int32_t c0 = SimMath::Max(0, hereColumn - reach);
    std::int32_t c1 = SimMath::Min(_columns - 1, hereColumn + reach);
    std::int32_t r0 = SimMath::Max(0, hereRow - reach);
    std::int32_t r1 = SimMath::Min(_rows - 1, hereRow + reach);
    if (field.Boxed) {
      // The walkers the box answered keep being answered.
      c0 = SimMath::Min(c0, field.Column0);
      c1 = SimMath::Max(c1, field.Column1);
      r0 = SimMath::Min(r0, field.Row0);
      r1 = SimMath::Max(r1, field.Row1);
      if (c0 == field.Column0 && c1 == field.Column1 && r0 == field.Row0 && r1 == field.Row1) {
        depth *= 2;  // the box was not deep enough
        continue;
      }
    }
    const CellSpan before{field.Column0, field.Column1, field.Row0, field.Row1};
    const bool widened = field.Boxed;
    // A box of half the grid or more costs about what the whole grid does,
    // and the whole grid never needs a second try.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) * 2 >= _count) {
      SeedRange(field, false, widened ? &before : nullptr);
      SpreadToWalker(field, here);
      return;
    }
    field.Column0 = c0;
    field.Column1 = c1;
    field.Row0 = r0;
    field.Row1 = r1;
    field.Depth = depth;
    SeedRange(field, true, widened ? &before : nullptr);
    SpreadToQuery(field, from, here);
    if (BoxAnswers(field, from, here)) return;
    depth *= 2;
  }
}

void EnemyNavigation::Grid::SpreadToQuery(Field& field, Vec2 from, std::int32_t here) {
  SpreadToWalker(field, here);
  // A cell reached already would return from Spread at once.
  const std::uint64_t* const reached = Reached(field);
  EachAround(SurroundOf(from, _origin), _columns, _rows, _blocked.data(),
             [&](std::int32_t cell, int column, int row, int, int) {
               const auto [word, mask] = PlaneAt(column, row, _stride);
               if ((reached[word] & mask) == 0) Spread(field, cell);
               return true;
             });
}

bool EnemyNavigation::Grid::BoxAnswers(const Field& field, Vec2 from, std::int32_t here) const {
  // Here is the cell of from: its column and row without a division.
  const auto hereColumn = static_cast<std::int32_t>(WholeCells(from.X - _origin.X));
  const auto hereRow = static_cast<std::int32_t>(WholeCells(from.Y - _origin.Y));
  const auto [c0, c1, r0, r1] = QuerySpanAt(hereColumn, hereRow, _columns, _rows);
  if (c0 < field.Column0 || c1 > field.Column1 || r0 < field.Row0 || r1 > field.Row1) return false;
  constexpr std::int32_t kFar = 1 << 30;
  // Steps from a cell that surely stay inside the box; the grid's own edges
  // bound every path anyway, so an edge on one lies kFar out.
  const std::int64_t left = field.Column0 > 0 ? field.Column0 : -std::int64_t{kFar};
  const std::int64_t right =
      field.Column1 < _columns - 1 ? field.Column1 : kFar + std::int64_t{_columns};
  const std::int64_t bottom = field.Row0 > 0 ? field.Row0 : -std::int64_t{kFar};
  const std::int64_t top = field.Row1 < _rows - 1 ? field.Row1 : kFar + std::int64_t{_rows};
  // The steps split into a row's part and a column's.
  const auto rowInner = [&](std::int32_t row) {
    return std::min({std::int64_t{kFar}, row - bottom, top - row});
  };
  const auto columnInner = [&](std::int32_t column) {
    return std::min(column - left, right - column);
  };
  const auto inner = [&](std::int32_t column, std::int32_t row) {
    return static_cast<std::int32_t>(std::min(columnInner(column), rowInner(row)));
  };
  // A distance no greater than the steps inside is the whole grid's; any
  // other cell is farther than its steps inside.
  const auto exactWithin = [&](std::int32_t column, std::int32_t row, std::int64_t steps) {
    const std::int32_t d = field.Distance[At(column + row * _columns)];
    return d >= 0 && d <= steps;
  };
  const auto exact = [&](std::int32_t column, std::int32_t row) {
    return exactWithin(column, row, inner(column, row));
  };
  if (_blocked[At(here)] != 0) {
    // A walker in a blocked cell has no distance of its own: its ring search
    // reads every open cell around it.
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column)
        if (_blocked[At(column + row * _columns)] == 0 && !exact(column, row)) return false;
    return true;
  }
  if (!exact(hereColumn, hereRow)) return false;
  const std::int32_t d0 = field.Distance[At(here)];
  if (d0 == 0) return true;
  // The ring search takes only cells nearer than the walker's own. Those
  // with d0 - 1 steps inside or more need no look: in a row that has them,
  // the columns from left + d0 - 1 to right - d0 + 1 are skipped.
  const std::int64_t need = d0 - 1;
  const std::int64_t skipFrom = left + need;
  const std::int64_t skipTo = right - need;
  for (int row = r0; row <= r1; ++row) {
    const std::int64_t rowSteps = rowInner(row);
    const bool rowDeep = rowSteps >= need;
    for (int column = c0; column <= c1; ++column) {
      if (rowDeep && column >= skipFrom && column <= skipTo) {
        column = static_cast<int>(skipTo);
        continue;
      }
      const std::int64_t steps = std::min(columnInner(column), rowSteps);
      if (steps < need && _blocked[At(column + row * _columns)] == 0 &&
          !exactWithin(column, row, steps))
        return false;
    }
  }
  // The gradient reads the four cells around the walker and, of each, the
  // neighbours nearer than it. None of those neighbours, all within the 4
  // by 4 block around the walker, has fewer steps inside than its corners.
  const Surround around = SurroundOf(from, _origin);
  const std::int64_t blockSteps =
      std::min(std::min(columnInner(around.Column - 1), columnInner(around.Column + 2)),
               std::min(rowInner(around.Row - 1), rowInner(around.Row + 2)));
  return EachAround(
      around, _columns, _rows, _blocked.data(),
      [&](std::int32_t cell, int column, int row, int, int) {
        const std::int32_t d = field.Distance[At(cell)];
        if (d == 0) return true;
        if (!exact(column, row)) return false;
        if (blockSteps >= d - 1) return true;
        for (int k = 0; k < 8; ++k) {
          const int x = column + Dx[At(k)];
          const int y = row + Dy[At(k)];
          if (x < 0 || x >= _columns || y < 0 || y >= _rows) continue;
          if (inner(x, y) < d - 1 && _blocked[At(x + y * _columns)] == 0 && !exact(x, y))
            return false;
        }
        return true;
      });
}

void EnemyNavigation::Grid::Spread(Field& field, std::int32_t until) {
  // Most rooms are one or two words wide: a known stride lets each row's
  // loop unroll.
  switch (_stride) {
    case 1:
      SpreadWith<1>(field, until);
      break;
    case 2:
      SpreadWith<2>(field, until);
      break;
    case 3:
      SpreadWith<3>(field, until);
      break;
    default:
      SpreadWith<0>(field, until);
      break;
  }
}

template <int kStride>
void EnemyNavigation::Grid::SpreadWith(Field& field, std::int32_t until) {
  std::int32_t* const distance = field.Distance.data();
  const std::int32_t stride = kStride > 0 ? kStride : _stride;
  std::uint64_t* const reached = Reached(field);
  const PlaneBit goal =
      until >= 0 ? PlaneAt(until % _columns, until / _columns, stride) : PlaneBit{0, 0};
  if ((reached[goal.Word] & goal.Mask) != 0) return;
  std::uint64_t* const front = Front(field);
  std::uint64_t* const next = _next.data() + 1;
  const std::uint64_t* const moves = _moves.data();
  const std::uint64_t* const pending = _pending.data();
  const std::uint64_t* const freeCells = _free.data();
  const std::int32_t columns = _columns;
  const std::int32_t rows = _rows;
  // The words of the front that hold a cell with a way not yet tested; of
  // the front this call starts from, all of them may.
  std::int32_t* const untested = _untested.data();
  std::int32_t untestedCount = -1;
  // A whole step at a time: every cell at the front spreads at once, and
  // the cells it reaches that had no distance are the next front. The step
  // that gives the cell asked for its distance is the last.
  while (field.FrontRow0 <= field.FrontRow1) {
    const std::int32_t r0 = field.FrontRow0;
    const std::int32_t r1 = field.FrontRow1;
    // Ways not yet tested are tested first. All of a cell's are tested at
    // once, those to reached cells too: a test is pure and only adds to the
    // planes, and the cell then leaves the pending plane, so later floods
    // through it ask nothing of it.
    const auto test = [&](std::int32_t at) __attribute__((always_inline)) {
      const std::int32_t row = at / stride - 1;
      const std::int32_t w = at - (row + 1) * stride;
      std::uint64_t* const ways = _moves.data() + At(at) * 8;
      const SimScalar reach = Radius + Margin;
      // As Link would leave them, way by way, with the cell's word and bit
      // known here and its pending bit cleared once.
      for (std::uint64_t bits = front[at] & pending[at]; bits != 0; bits &= bits - 1) {
        const int b = std::countr_zero(bits);
        const std::uint64_t mask = std::uint64_t{1} << b;
        const std::int32_t cell = w * 64 + b - 1 + row * columns;
        const unsigned left = _open[At(cell)] & ~unsigned{_checked[At(cell)]};
        const Vec2 centre = _points[At(cell)];
        unsigned clear = 0;
        for (unsigned way = left; way != 0; way &= way - 1) {
          const int k = std::countr_zero(way);
          if (ClearAround(centre, _points[At(cell + _steps[At(k)])], reach, cell, NearStep))
            clear |= 1u << k;
        }
        _checked[At(cell)] = static_cast<std::uint8_t>(_checked[At(cell)] | left);
        _links[At(cell)] = static_cast<std::uint8_t>(_links[At(cell)] | clear);
        for (unsigned way = clear; way != 0; way &= way - 1) ways[std::countr_zero(way)] |= mask;
        if ((ways[0] & ways[1] & ways[2] & ways[3] & ways[4] & ways[5] & ways[6] & ways[7] &
             mask) != 0)
          _free[At(at)] |= mask;
        _pending[At(at)] &= ~mask;
      }
    };
    if (untestedCount < 0) {
      for (std::int32_t at = (r0 + 1) * stride; at < (r1 + 2) * stride; ++at)
        if ((front[at] & pending[at]) != 0) test(at);
    } else {
      for (std::int32_t u = 0; u < untestedCount; ++u) test(untested[u]);
    }
    // The front spreads into the next front's plane, which is clear as a
    // step begins; then each row of that plane is read and cleared. A row
    // is settled only from that plane and its own reached bits, so one pass
    // after the other gives what rows interleaved would, with less to keep.
    const std::int32_t level = field.Level + 1;
    untestedCount = 0;
    // Inline: left to itself GCC makes it a call per row, an eighth of its cost.
    // The row's words from pointers to its first, carried from row to row:
    // the same words as by index, with no index to keep or spill.
    const auto spread = [&](std::uint64_t* const frontRow, std::uint64_t* const nextRow,
                            const std::uint64_t* const wayRow, const std::uint64_t* const freeRow)
        __attribute__((always_inline)) {
      // Unrolled: rows are a few words long, so most pay no loop of their own.
#pragma GCC unroll 3
      for (std::int32_t w = 0; w < stride; ++w) {
        const std::uint64_t cells = frontRow[w];
        if (cells == 0) continue;
        frontRow[w] = 0;
        // The bits whose cells may reach the next word, each its own way. The
        // first word's bit 0 and the last word's bit 63 are margin or past
        // it, never a cell: with the stride known, their tests and stores
        // go, and a row of one word has none.
        const std::uint64_t ends = kStride == 0 ? kWordEnds
                                                : (w > 0 ? std::uint64_t{1} : 0) |
                                                      (w + 1 < stride ? std::uint64_t{1} << 63 : 0);
        std::uint64_t* const middle = nextRow + w;
        std::uint64_t* const north = middle + stride;
        std::uint64_t* const south = middle - stride;
        // A cell with all eight ways clear reaches the three by three block
        // around it: itself too, which is reached and left out as rows
        // settle. Most cells away from walls are such.
        // Read once: the stores below might alias it.
        const std::uint64_t freeWord = freeRow[w];
        const std::uint64_t open = cells & freeWord;
        if (open != 0) {
          const std::uint64_t block = open | open << 1 | open >> 1;
          middle[0] |= block;
          north[0] |= block;
          south[0] |= block;
          if ((open & ends) != 0) {
            if ((ends >> 63) != 0) {
              const std::uint64_t up = open >> 63;
              middle[1] |= up;
              north[1] |= up;
              south[1] |= up;
            }
            if ((ends & 1) != 0) {
              const std::uint64_t down = open << 63;
              middle[-1] |= down;
              north[-1] |= down;
              south[-1] |= down;
            }
          }
        }
        const std::uint64_t bits = cells & ~freeWord;
        if (bits == 0) continue;
        const std::uint64_t* const way = wayRow + At(w) * 8;
        // Ways 0 to 7 lead east, west, north, south, north-east, north-west,
        // south-east and south-west. A way never leads off the grid, so what
        // a shift carries past a row's end is nothing.
        const std::uint64_t east = bits & way[0];
        const std::uint64_t west = bits & way[1];
        const std::uint64_t northEast = bits & way[4];
        const std::uint64_t northWest = bits & way[5];
        const std::uint64_t southEast = bits & way[6];
        const std::uint64_t southWest = bits & way[7];
        middle[0] |= east << 1 | west >> 1;
        north[0] |= (bits & way[2]) | northEast << 1 | northWest >> 1;
        south[0] |= (bits & way[3]) | southEast << 1 | southWest >> 1;
        // Only a cell at a word's first or last bit reaches the next word.
        if ((bits & ends) != 0) {
          if ((ends >> 63) != 0) {
            middle[1] |= east >> 63;
            north[1] |= northEast >> 63;
            south[1] |= southEast >> 63;
          }
          if ((ends & 1) != 0) {
            middle[-1] |= west << 63;
            north[-1] |= northWest << 63;
            south[-1] |= southWest << 63;
          }
        }
      }
    };
    // The row's cells carried from row to row, its words by one index into
    // every plane: a pointer a plane costs more instructions a word here.
    const auto settle = [&](std::int32_t* const cells, std::ptrdiff_t at0)
        __attribute__((always_inline)) {
#pragma GCC unroll 3
      for (std::int32_t w = 0; w < stride; ++w) {
        const std::ptrdiff_t at = at0 + w;
        std::uint64_t bits = next[at] & ~reached[at];
        next[at] = 0;
        if (bits == 0) continue;
        reached[at] |= bits;
        front[at] = bits;
        // Seldom: a flood's first pass through a cell tests all its ways.
        if ((bits & pending[at]) != 0) untested[untestedCount++] = static_cast<std::int32_t>(at);
        // Bit b of the word is column w * 64 + b - 1; the first word's bit 0
        // is the margin, never reached, so its bits count from bit 1.
        std::int32_t* const word = w == 0 ? cells : cells + (std::ptrdiff_t{w} * 64 - 1);
        if (w == 0) bits >>= 1;
        for (; bits != 0; bits &= bits - 1) word[std::countr_zero(bits)] = level;
      }
    };
    const std::int32_t bottom = SimMath::Max(0, r0 - 1);
    const std::int32_t top = SimMath::Min(rows - 1, r1 + 1);
    {
      const std::int32_t at0 = (r0 + 1) * stride;
      std::uint64_t* frontRow = front + at0;
      std::uint64_t* nextRow = next + at0;
      const std::uint64_t* wayRow = moves + At(at0) * 8;
      const std::uint64_t* freeRow = freeCells + at0;
      for (std::uint64_t* const end = front + (r1 + 2) * stride; frontRow != end;
           frontRow += stride, nextRow += stride, wayRow += std::ptrdiff_t{stride} * 8,
                                freeRow += stride)
        spread(frontRow, nextRow, wayRow, freeRow);
    }
    {
      std::int32_t* cells = distance + std::ptrdiff_t{bottom} * columns;
      for (std::ptrdiff_t at0 = std::ptrdiff_t{bottom + 1} * stride,
                          end = std::ptrdiff_t{top + 2} * stride;
           at0 != end; at0 += stride, cells += columns)
        settle(cells, at0);
    }
    // Every row of the old front was cleared as it spread, so the rows with
    // front bits now are those a settle gave cells: found from each end.
    const auto holdsFront = [&](std::int32_t row) {
      std::uint64_t any = 0;
#pragma GCC unroll 3
      for (std::int32_t w = 0; w < stride; ++w) any |= front[(row + 1) * stride + w];
      return any != 0;
    };
    std::int32_t first = bottom;
    while (first <= top && !holdsFront(first)) ++first;
    std::int32_t last = top;
    while (last > first && !holdsFront(last)) --last;
    field.Level = level;
    field.FrontRow0 = first > top ? 0 : first;
    field.FrontRow1 = first > top ? -1 : last;
    if ((reached[goal.Word] & goal.Mask) != 0) break;
  }
}

void EnemyNavigation::Grid::SpreadToWalker(Field& field, std::int32_t here) {
  if (_blocked[At(here)] == 0) {
    Spread(field, here);
    return;
  }
  // A blocked cell never gets a distance: flooding until it does would
  // flood the whole grid, where the ring search reads only the cells
  // within its reach.
  const auto [c0, c1, r0, r1] = QuerySpan(here, _columns, _rows);
  const std::uint64_t* const reached = Reached(field);
  for (int row = r0; row <= r1; ++row)
    for (int column = c0; column <= c1; ++column) {
      const std::int32_t cell = column + row * _columns;
      const auto [word, mask] = PlaneAt(column, row, _stride);
      // A cell reached already would return from Spread at once.
      if (_blocked[At(cell)] == 0 && (reached[word] & mask) == 0) Spread(field, cell);
    }
}

bool EnemyNavigation::Grid::SeedLane(std::int32_t cell, Vec2 goal, SimScalar squared,
                                     SimScalar shortFraction) {
  return SeedLaneAmong(cell, goal, squared, shortFraction, _owner->_wallOrder);
}

bool EnemyNavigation::Grid::SeedLaneAmong(std::int32_t cell, Vec2 goal, SimScalar squared,
                                          SimScalar shortFraction,
                                          std::span<const std::int32_t> walls,
                                          const std::span<const std::int32_t>* solids) {
  const Vec2 p = _points[At(cell)];
  std::int32_t& hint = _wallHints[At(cell)];
  const auto wallCount = static_cast<std::int32_t>(_owner->_wallArray.size());
  if (shortFraction > SimScalar::Zero && hint >= 0 && hint < wallCount) {
    // A short stretch toward the goal that still crosses the remembered wall
    // settles it without the full lane test.
    const Vec2 end = p + (goal - p) * shortFraction;
    const Vec2 d = end - p;
    if (SegmentCrossesBox(p, end, d.X, d.Y, _owner->_wallArray[At(hint)])) return false;
  }
  return _owner->ClearSeedLaneAmong(p, goal, Radius, squared, hint, walls, solids);
}

bool EnemyNavigation::Grid::BeginSight(Vec2 goal, SimScalar range, bool& quick,
                                       std::int32_t column0, std::int32_t column1,
                                       std::int32_t row0, std::int32_t row1) {
  if (range < Radius + kSightShortestLane || !SightSweep::Fits(goal, _origin, _columns, _rows))
    return false;
  const EnemyNavigation& owner = *_owner;
  // A solid's bounding box below is right for a unit axis and sizes of at
  // most one room; anything else is tested lane by lane.
  for (const Obb& box : owner._boxes)
    if (box.HalfLength < SimScalar::Zero || box.HalfWidth < SimScalar::Zero ||
        box.HalfLength > kSightLargestSolid || box.HalfWidth > kSightLargestSolid ||
        SimMath::Abs(box.Axis.X) > SimScalar::One || SimMath::Abs(box.Axis.Y) > SimScalar::One ||
        SimMath::Abs(box.Axis.LengthSquared() - SimScalar::One) > kSightMargin)
      return false;
  // Lanes end Radius + PlayerRadius short of the goal; within that the
  // sweep needs nothing.
  const SimScalar r = SimMath::Max(SimScalar::Zero, Radius - Slack);
  const SimScalar stop = Radius + Tuning::PlayerRadius - kSightMargin;
  if (!_sight) _sight = std::make_unique<SightSweep>();
  _sight->Begin({.Goal = goal,
                 .Clearance = r + kSightMargin,
                 .Stop = stop,
                 .Inset = kSightMargin,
                 .DeepStop = Radius + Tuning::PlayerRadius + kSightMargin,
                 .Graze = r - kSightMargin,
                 .Origin = _origin,
                 .Cell = Cell,
                 .Columns = _columns,
                 .Rows = _rows,
                 .FirstColumn = column0,
                 .LastColumn = column1,
                 .FirstRow = row0,
                 .LastRow = row1});
  // Every lane of the cells asked for lies between their centres and the
  // goal; a box well clear of that rectangle is near none of them.
  const Vec2 reach(Radius + Cell, Radius + Cell);
  const std::int32_t first = column0 + row0 * _columns;
  const std::int32_t last = column1 + row1 * _columns;
  const Vec2 low = Min(goal, _points[At(first)]) - reach;
  const Vec2 high = Max(goal, _points[At(last)]) + reach;
  const auto away = [&](const Box& box) {
    return box.Min.X <= box.Max.X && box.Min.Y <= box.Max.Y &&
           (box.Min.X > high.X || box.Max.X < low.X || box.Min.Y > high.Y || box.Max.Y < low.Y);
  };
  const auto add = [&](std::size_t i) {
    const Box& wall = owner._wallArray[i];
    if (away(wall)) return true;
    _sight->AddWall(wall, static_cast<std::int32_t>(i));
    return true;
  };
  // A wall off the room index's answer lies outside the rectangle, which is
  // away; the rest come in list order as before.
  WallIndex::Set near;
  std::size_t words = 0;
  if (owner._room != nullptr && owner._room->Walls.size() == owner._wallArray.size() &&
      owner._room->Index.Near(low.X.Raw, low.Y.Raw, high.X.Raw, high.Y.Raw, near, words)) {
    WallIndex::Each(near, words, add);
  } else {
    for (std::size_t i = 0; i < owner._wallArray.size(); ++i) add(i);
  }
  // A solid near no cell's lane lets that lane by, so each is added under
  // its own number and a lane tests only those near it.
  std::int32_t solid = 0;
  for (const Obb& box : owner._boxes) {
    const Vec2 across = box.Across();
    const Vec2 extent(
        SimMath::Abs(box.Axis.X) * box.HalfLength + SimMath::Abs(across.X) * box.HalfWidth,
        SimMath::Abs(box.Axis.Y) * box.HalfLength + SimMath::Abs(across.Y) * box.HalfWidth);
    const Box bounds(box.Centre - extent, box.Centre + extent);
    if (!away(bounds)) _sight->AddNear(bounds, SightSweep::SolidOwner(solid));
    ++solid;
  }
  for (const CollisionBody& body : owner._circles) {
    const SimScalar b = SimMath::Max(SimScalar::Zero, body.Radius);
    const Box bounds(body.Position - Vec2(b, b), body.Position + Vec2(b, b));
    if (!away(bounds)) _sight->AddNear(bounds, SightSweep::SolidOwner(solid));
    ++solid;
  }
  // A lane's end lies within Radius + PlayerRadius of the goal, so it stays
  // inside a round bound when the goal is that far (and a margin) inside.
  quick = true;
  if (owner._room && owner._room->Bound) {
    const Circle& bound = *owner._room->Bound;
    const SimScalar inside = bound.Radius - r - Radius - Tuning::PlayerRadius - kSightMargin;
    const Vec2 offset = goal - bound.Centre;
    const ScalarWide::I128 x = offset.X.Raw;
    const ScalarWide::I128 y = offset.Y.Raw;
    quick = inside > SimScalar::Zero && x * x + y * y <= ScalarWide::I128{inside.Raw} * inside.Raw;
  }
  return true;
}

std::int32_t EnemyNavigation::Grid::Project(Vec2 goal) const {
  const SimScalar q = Radius + Cell;
  const SimScalar q2 = q * q;
  const int c0 = SimMath::Max(0, FloorInt(InCells(goal.X - q - _origin.X)) - 1);
  const int c1 = SimMath::Min(_columns - 1, FloorInt(InCells(goal.X + q - _origin.X)) + 1);
  const int r0 = SimMath::Max(0, FloorInt(InCells(goal.Y - q - _origin.Y)) - 1);
  const int r1 = SimMath::Min(_rows - 1, FloorInt(InCells(goal.Y + q - _origin.Y)) + 1);
  std::int32_t best = -1;
  SimScalar bestSquared{};
  for (int row = r0; row <= r1; ++row)
    for (int column = c0; column <= c1; ++column) {
      const std::int32_t i = column + row * _columns;
      if (_blocked[At(i)] != 0) continue;
      const Vec2 centre = _points[At(i)];
      const SimScalar squared = (centre - goal).LengthSquared();
      if (squared > q2) continue;
      if (best >= 0 && squared >= bestSquared) continue;
      if (!_owner->ClearWithStart(centre, goal, SimScalar::Zero, false)) continue;
      best = i;
      bestSquared = squared;
    }
  return best;
}

Vec2 EnemyNavigation::Grid::Detour(Vec2 from, Vec2 goal, SimScalar range, bool sight) {
  UsedVisibility = true;
  if (!_visibility) _visibility = std::make_unique<Visibility>(_owner);
  return _visibility->Direction(from, goal, Radius, range, sight);
}

Vec2 EnemyNavigation::Grid::Direction(Vec2 from, Vec2 goal, SimScalar range, bool sight) {
  UsedVisibility = false;
  std::int32_t seed = CellOf(goal);
  if (seed < 0) return Detour(from, goal, range, sight);
  if (range == SimScalar::Zero && _blocked[At(seed)] != 0) {
    seed = Project(goal);
    if (seed < 0) return Detour(from, goal, range, sight);
  }
  Vec2 target = _points[At(seed)];
  if (sight && !_owner->ClearWithStart(target, target, SimScalar::Zero, false)) target = goal;
  Field& field = Lookup(seed, range, sight, target);
  const std::int32_t here = CellOf(from);
  if (here < 0) return Detour(from, goal, range, sight);
  // Reaching this cell settles every cell nearer the seeds, which is all the
  // ring search below can choose; an unreached cell needs the whole flood,
  // a blocked one the cells within the search's reach.
  Prepare(field, from, here);
  // As CellOf found them.
  const auto hereColumn = static_cast<std::int32_t>(WholeCells(from.X - _origin.X));
  const auto hereRow = static_cast<std::int32_t>(WholeCells(from.Y - _origin.Y));
  const std::int32_t d0 = DistanceAt(field, hereColumn, hereRow);
  if (d0 == 0) {
    if (range > SimScalar::Zero) return AlignSafe(from, goal, range, sight, here);
    return Vec2::Zero;
  }

  const SimScalar slack2 = Slack * Slack;
  std::int32_t best = -1;
  // The cheapest clear cell, the first in scan order among equals: the
  // candidates are tested cheapest first and the first clear one is it.
  struct Candidate {
    SimScalar Cost;
    std::int32_t Cell;
  };
  std::array<Candidate, (2 * kQueryReach + 1) * (2 * kQueryReach + 1)> candidates;
  for (int w = d0 > 0 ? 1 : 3;; w = 3) {
    const int r0 = SimMath::Max(0, hereRow - w);
    const int r1 = SimMath::Min(_rows - 1, hereRow + w);
    const int c0 = SimMath::Max(0, hereColumn - w);
    const int c1 = SimMath::Min(_columns - 1, hereColumn + w);
    std::size_t count = 0;
    for (int row = r0; row <= r1; ++row) {
      // The row's reached bits of columns c0 to c1 (at most seven), from
      // one word or two, at bits 0 up.
      const std::int32_t bit = c0 + 1;
      const std::uint64_t* words = field.Planes.data() + (row + 1) * _stride + (bit >> 6);
      const unsigned shift = static_cast<unsigned>(bit) & 63u;
      std::uint64_t reached = words[0] >> shift;
      if (shift + static_cast<unsigned>(c1 - c0) > 63u) reached |= words[1] << (64u - shift);
      for (int column = c0; column <= c1; ++column) {
        const std::int32_t i = column + row * _columns;
        const std::int32_t d =
            (reached >> (column - c0) & 1u) != 0 ? field.Distance[At(i)] : std::int32_t{-1};
        if (d < 0 || _blocked[At(i)] != 0) continue;
        if (d0 > 0 && d >= d0) continue;
        const Vec2 centre = _points[At(i)];
        // Past 2^19 raws on an axis the square alone exceeds slack2.
        const Vec2 off = centre - from;
        constexpr std::int64_t kNear = std::int64_t{1} << 19;
        static_assert((Slack * Slack).Raw < ((kNear * kNear) >> 32));
        if (off.X.Raw <= kNear && off.X.Raw >= -kNear && off.Y.Raw <= kNear &&
            off.Y.Raw >= -kNear && off.LengthSquared() <= slack2)
          continue;
        // d cells of half a metre, exactly.
        const SimScalar cost =
            SimScalar::FromRaw(std::int64_t{d} << 31) +
            (d0 < 0 ? Vec2::Distance(centre, from)
                    : _stepLengths[At(7 * (row - hereRow + 3) + column - hereColumn + 3)]);
        candidates[count++] = {cost, i};
      }
    }
    const auto before = [](const Candidate& a, const Candidate& b) {
      return a.Cost < b.Cost || (a.Cost == b.Cost && a.Cell < b.Cell);
    };
    if (w == 1) {
      // A walker lies within half a cell of its cell's centre, so its lanes
      // to the ring of half-width 1 stay within a step and a clearance of
      // it. Of the few there are, the cheapest left is taken each time,
      // the order a sort would give: the first is mostly clear.
      for (std::size_t left = count; left > 0 && best < 0; --left) {
        std::size_t m = 0;
        for (std::size_t c = 1; c < left; ++c)
          if (before(candidates[c], candidates[m])) m = c;
        const std::int32_t cell = candidates[m].Cell;
        if (ClearAround(from, _points[At(cell)], Radius, here, NearStep))
          best = cell;
        else
          candidates[m] = candidates[left - 1];
      }
    } else {
      std::sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count),
                before);
      for (std::size_t c = 0; c < count && best < 0; ++c)
        if (_owner->ClearWithStart(from, _points[At(candidates[c].Cell)], Radius, false))
          best = candidates[c].Cell;
    }
    if (best >= 0 || w == 3) break;
  }
  if (best < 0) return Detour(from, goal, range, sight);
  if (d0 > 0) {
    // The gradient reads the four cells around the walker.
    SpreadToQuery(field, from, here);
    const Vec2 g = SmoothGradient(from, field);
    // A unit step of a cell from the walker stays within two of its centre.
    if (g.LengthSquared() > slack2 && ClearAround(from, from + g * Cell, Radius, here, NearWide))
      return g;
  }
  return (_points[At(best)] - from).Normalized();
}

namespace {

// Neighbour step k within a 4 by 4 block of cells, a row of four a step.
constexpr std::array<int, 8> kBlockSteps = [] {
  std::array<int, 8> steps{};
  for (std::size_t k = 0; k < 8; ++k)
    steps[k] = 4 * EnemyNavigation::Dy[k] + EnemyNavigation::Dx[k];
  return steps;
}();

}  // namespace

Vec2 EnemyNavigation::Grid::SmoothGradient(Vec2 from, const Field& field) {
  const Surround around = SurroundOf(from, _origin);
  const SimScalar tx = around.Tx;
  const SimScalar ty = around.Ty;
  // The distances of the four cells and their neighbours, a block of 4 by 4
  // read once: the four share most of their neighbours. -1 off the grid.
  std::array<std::int32_t, 16> block;
  if (around.Column >= 1 && around.Column + 2 < _columns && around.Row >= 1 &&
      around.Row + 2 < _rows) {
    // Inside the grid: each row's four reached bits, columns - 1 to + 2 at
    // bits Column to Column + 3, from one word or two.
    const auto bit = static_cast<std::int32_t>(around.Column);
    for (int y = 0; y < 4; ++y) {
      const int row = around.Row - 1 + y;
      const std::uint64_t* words = field.Planes.data() + (row + 1) * _stride + (bit >> 6);
      const unsigned shift = static_cast<unsigned>(bit) & 63u;
      std::uint64_t reached = words[0] >> shift;
      if (shift > 60) reached |= words[1] << (64 - shift);
      const std::int32_t* distances = field.Distance.data() + (around.Column - 1 + row * _columns);
      for (int x = 0; x < 4; ++x)
        block[At(4 * y + x)] = (reached >> x & 1u) != 0 ? distances[x] : -1;
    }
  } else {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const int column = around.Column - 1 + x;
        const int row = around.Row - 1 + y;
        block[At(4 * y + x)] = column < 0 || column >= _columns || row < 0 || row >= _rows
                                   ? -1
                                   : DistanceAt(field, column, row);
      }
  }
  Vec2 sum = Vec2::Zero;
  EachAround(around, _columns, _rows, _blocked.data(),
             [&](std::int32_t cell, int, int, int i, int j) {
               const int at = 4 * (j + 1) + i + 1;
               std::int32_t bestDistance = block[At(at)];
               if (bestDistance <= 0) return true;
               int bestK = -1;
               // Only the open ways: inside the grid and unblocked.
               for (unsigned open = _open[At(cell)]; open != 0; open &= open - 1) {
                 const int k = std::countr_zero(open);
                 const std::int32_t d = block[At(at + kBlockSteps[At(k)])];
                 if (d < 0 || d >= bestDistance) continue;
                 // A link tested before answers from its bits.
                 const unsigned way = 1u << k;
                 if ((_checked[At(cell)] & way) != 0 ? (_links[At(cell)] & way) == 0
                                                     : !Link(cell, k, cell + _steps[At(k)]))
                   continue;
                 bestDistance = d;
                 bestK = k;
               }
               if (bestK < 0) return true;
               const SimScalar wx = i == 1 ? tx : SimScalar::One - tx;
               const SimScalar wy = j == 1 ? ty : SimScalar::One - ty;
               // A straight step's parts are 0 and +-1, whose products are exact:
               // only the second factor is left to multiply.
               if (bestK < 4) {
                 const SimScalar w = (Dx[At(bestK)] + Dy[At(bestK)] > 0 ? wx : -wx) * wy;
                 sum += Dx[At(bestK)] != 0 ? Vec2(w, SimScalar::Zero) : Vec2(SimScalar::Zero, w);
               } else {
                 sum += _unitSteps[At(bestK)] * wx * wy;
               }
               return true;
             });
  if (sum.LengthSquared() > Slack * Slack) return sum.Normalized();
  return Vec2::Zero;
}

Vec2 EnemyNavigation::Grid::AlignSafe(Vec2 from, Vec2 goal, SimScalar range, bool sight,
                                      std::int32_t here) {
  const SimScalar slack2 = Slack * Slack;
  const auto [c0, c1, r0, r1] = QuerySpan(here, _columns, _rows);
  // The nearest cell passing every test, the first in scan order among
  // equals: the tests are pure, so the cells are tested nearest first and
  // the first to pass is it; the lanes of the farther ones go unasked.
  struct Candidate {
    SimScalar Squared;
    std::int32_t Cell;
  };
  std::array<Candidate, (2 * kQueryReach + 1) * (2 * kQueryReach + 1)> candidates;
  std::size_t count = 0;
  for (int row = r0; row <= r1; ++row)
    for (int column = c0; column <= c1; ++column) {
      const std::int32_t i = column + row * _columns;
      if (_blocked[At(i)] != 0) continue;
      const Vec2 centre = _points[At(i)];
      const SimScalar squared = (centre - from).LengthSquared();
      if (squared <= slack2) continue;
      // Distance(centre, goal) < range, without the root.
      if ((centre - goal).LengthBelow(range)) continue;
      candidates[count++] = {squared, i};
    }
  for (std::size_t left = count; left > 0; --left) {
    std::size_t m = 0;
    for (std::size_t c = 1; c < left; ++c)
      if (candidates[c].Squared < candidates[m].Squared ||
          (candidates[c].Squared == candidates[m].Squared &&
           candidates[c].Cell < candidates[m].Cell))
        m = c;
    const Vec2 centre = _points[At(candidates[m].Cell)];
    if ((!sight || _owner->ClearLane(centre, goal, Radius, false)) &&
        _owner->ClearWithStart(from, centre, Radius, false))
      return (centre - from).Normalized();
    candidates[m] = candidates[left - 1];
  }
  return Vec2::Zero;
}

}  // namespace sim
