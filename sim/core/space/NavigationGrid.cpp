// One navigation grid: blocked cells for a body radius and lazily tested
// links, built for a room and updated as solids move. Its distance fields
// live in the NavigationGrid*.cpp files beside this one.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/NavigationGridDetail.h"
#include "sim/core/space/SightSweep.h"

namespace sim {

using namespace navigation_grid;

namespace {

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
bool SameBox(const Box& a, const Box& b) { return a.Min == b.Min && a.Max == b.Max; }
bool SameBoundAndOpenings(const RoomShape& a, const RoomShape& b) {
  if (a.Bound.has_value() != b.Bound.has_value()) return false;
  if (a.Bound && (a.Bound->Centre != b.Bound->Centre || a.Bound->Radius != b.Bound->Radius))
    return false;
  return std::equal(a.Openings.begin(), a.Openings.end(), b.Openings.begin(), b.Openings.end(),
                    SameBox);
}

// Spans that overlap or touch (a body's old and new place, mostly) become
// the one span around both, so no cell is redone twice over.
void MergeTouching(std::vector<EnemyNavigation::Grid::CellSpan>& spans) {
  using CellSpan = EnemyNavigation::Grid::CellSpan;
  for (std::size_t i = 0; i < spans.size(); ++i)
    for (std::size_t j = i + 1; j < spans.size();) {
      CellSpan& a = spans[i];
      const CellSpan& b = spans[j];
      if (b.Column0 > a.Column1 + 1 || a.Column0 > b.Column1 + 1 || b.Row0 > a.Row1 + 1 ||
          a.Row0 > b.Row1 + 1) {
        ++j;
        continue;
      }
      a = {SimMath::Min(a.Column0, b.Column0), SimMath::Max(a.Column1, b.Column1),
           SimMath::Min(a.Row0, b.Row0), SimMath::Max(a.Row1, b.Row1)};
      spans[j] = spans.back();
      spans.pop_back();
      j = i + 1;
    }
}

// Whether the rooms have the same bound and openings and the walls of one
// are the other's with some more at the end, and those more walls.
bool WallsAddedOrTaken(const RoomShape& was, const RoomShape& now, std::span<const Box>& more) {
  if (!SameBoundAndOpenings(was, now)) return false;
  const std::vector<Box>& shorter = was.Walls.size() <= now.Walls.size() ? was.Walls : now.Walls;
  const std::vector<Box>& longer = was.Walls.size() <= now.Walls.size() ? now.Walls : was.Walls;
  for (std::size_t i = 0; i < shorter.size(); ++i)
    if (!SameBox(shorter[i], longer[i])) return false;
  more = std::span<const Box>(longer).subspan(shorter.size());
  return true;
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
int CeilInt(SimScalar x) { return static_cast<int>(SimMath::Ceiling(x)); }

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

namespace {

// (n + 1/2) cells of half a metre, exactly: n 2^31 + 2^30 raws.
SimScalar CentreOffset(std::int32_t n) {
  return SimScalar::FromRaw(std::int64_t{n} * (std::int64_t{1} << 31) + (std::int64_t{1} << 30));
}

// The cell centres of a grid of the rectangle given, row after row.
void FillCentres(Vec2* points, Vec2 origin, std::int32_t columns, std::int32_t rows) {
  for (std::int32_t row = 0; row < rows; ++row) {
    const SimScalar y = origin.Y + CentreOffset(row);
    Vec2* const rowPoints = points + std::ptrdiff_t{row} * columns;
    for (std::int32_t column = 0; column < columns; ++column)
      rowPoints[column] = Vec2(origin.X + CentreOffset(column), y);
  }
}

}  // namespace

void EnemyNavigation::ReserveBasis() {
  if (!_room || !_room->Bound) return;
  const std::int32_t count = _columns * _rows;
  GrowTo(_basis.BoundSquared, count);
  GrowTo(_basis.InOpening, count);
}

const EnemyNavigation::CellBasis& EnemyNavigation::Basis() {
  CellBasis& basis = _basis;
  if (basis.Room == _roomSerial && basis.Origin == _origin && basis.Columns == _columns &&
      basis.Rows == _rows)
    return basis;
  basis.Room = _roomSerial;
  basis.Origin = _origin;
  basis.Columns = _columns;
  basis.Rows = _rows;
  ReserveBasis();
  const RoomShape& room = *_room;
  const Vec2 centre = room.Bound->Centre;
  for (std::int32_t row = 0; row < _rows; ++row) {
    const SimScalar y = _origin.Y + CentreOffset(row);
    for (std::int32_t column = 0; column < _columns; ++column) {
      const Vec2 point(_origin.X + CentreOffset(column), y);
      const auto i = At(column + row * _columns);
      basis.BoundSquared[i] = (point - centre).LengthSquared();
      basis.InOpening[i] = room.InOpening(point) ? 1 : 0;
    }
  }
  return basis;
}

void EnemyNavigation::Grid::Build(SimScalar radius, std::int32_t revision) {
  BuildFrom(radius, revision, true);
}

void EnemyNavigation::Grid::BuildAlone(SimScalar radius, std::int32_t revision) {
  BuildFrom(radius, revision, false);
}

void EnemyNavigation::Grid::BuildFrom(SimScalar radius, std::int32_t revision, bool fromBasis) {
  Radius = radius;
  Revision = revision;
  ++_builds;
  _origin = _owner->_origin;
  _columns = _owner->_columns;
  _rows = _owner->_rows;
  _count = _columns * _rows;
  Reserve(_columns, _rows);
  std::fill(_checked.begin(), _checked.begin() + _count, std::uint8_t{0});
  std::fill(_links.begin(), _links.begin() + _count, std::uint8_t{0});
  std::fill(_wallHints.begin(), _wallHints.begin() + _count, std::int32_t{-1});
  const SimScalar c = SimMath::Max(SimScalar::Zero, radius + Margin - Slack);
  const RoomShape* room = _owner->_room.get();
  // Through locals: the stores may alias any member.
  Vec2* const points = _points.data();
  std::uint8_t* const beyond = _beyondBound.data();
  FillCentres(points, _origin, _columns, _rows);
  // Only a round bound puts a centre beyond it.
  bool anyBeyond = false;
  if (room != nullptr && room->Bound && fromBasis) {
    // BodyBeyondBound of each centre, its square and opening as the basis
    // holds them.
    const CellBasis& basis = _owner->Basis();
    const SimScalar r = room->Bound->Radius - c;
    if (r > SimScalar::Zero) {
      const SimScalar r2 = r * r;
      for (std::int32_t i = 0; i < _count; ++i) {
        const bool out = basis.BoundSquared[At(i)] > r2 && basis.InOpening[At(i)] == 0;
        beyond[i] = out ? 1 : 0;
        anyBeyond = anyBeyond || out;
      }
    } else {
      std::fill(beyond, beyond + _count, std::uint8_t{0});
    }
  } else if (room != nullptr && room->Bound) {
    for (std::int32_t i = 0; i < _count; ++i) {
      const bool out = room->BodyBeyondBound(points[i], c);
      beyond[i] = out ? 1 : 0;
      anyBeyond = anyBeyond || out;
    }
  } else {
    std::fill(beyond, beyond + _count, std::uint8_t{0});
  }
  _anyBeyondBound = anyBeyond;
  std::copy(beyond, beyond + _count, _blocked.begin());
  const CellSpan all{0, _columns - 1, 0, _rows - 1};
  BlockWalls(c, all);
  MarkWallNear(c, all);
  // What the room alone makes of the cells, kept for updates that move only
  // solids.
  std::copy(_blocked.begin(), _blocked.begin() + _count, _wallBlocked.begin());
  std::copy(_wallNear.begin(), _wallNear.begin() + _count, _wallOnlyNear.begin());
  MarkSolidNear(c, all);
  BlockObstacles(c, all);
  // The flood's bounds and blocking tests, once per build instead of once
  // per neighbour it looks at.
  for (int k = 0; k < 8; ++k) _steps[At(k)] = Dx[At(k)] + Dy[At(k)] * _columns;
  LinkRows(all);
  _stride = (_columns + 2 + 63) / 64;
  const std::int32_t planeWords = PlaneWords();
  std::fill(_moves.begin(), _moves.begin() + 8 * planeWords, std::uint64_t{0});
  std::fill(_pending.begin(), _pending.begin() + planeWords, std::uint64_t{0});
  std::fill(_free.begin(), _free.begin() + planeWords, std::uint64_t{0});
  std::fill(_next.begin(), _next.begin() + planeWords + 2, std::uint64_t{0});
  FillPlanes(all);
  KeepBuiltSolids();
  for (auto& field : _fields) field->Valid = false;
  if (_visibility) _visibility->Invalidate();
}

void EnemyNavigation::Grid::Reserve(std::int32_t columns, std::int32_t rows) {
  const std::int32_t count = columns * rows;
  GrowTo(_points, count);
  GrowTo(_blocked, count);
  GrowTo(_wallBlocked, count);
  GrowTo(_checked, count);
  GrowTo(_links, count);
  GrowTo(_beyondBound, count);
  GrowTo(_wallNear, count);
  GrowTo(_wallOnlyNear, count);
  GrowTo(_open, count);
  GrowTo(_wallHints, count);
  GrowTo(_columnDistancesSquared, columns);
  // The flood's planes, as a build lays them out.
  const std::int32_t planeWords = (rows + 2) * ((columns + 2 + 63) / 64);
  GrowTo(_moves, 8 * planeWords);
  GrowTo(_pending, planeWords);
  GrowTo(_free, planeWords);
  // A step writes a word past each end of the rows it reaches.
  GrowTo(_next, planeWords + 2);
  GrowTo(_untested, planeWords);
  // Every field slot, so that no walker's first ask of a goal allocates.
  for (auto& field : _fields) {
    if (!field) field = std::make_unique<Field>();
    field->Distance.Reserve(count);
    field->SeedCells.Reserve(count);
    GrowTo(field->Planes, 2 * planeWords);
  }
  if (!_visibility) _visibility = std::make_unique<Visibility>(_owner);
  _visibility->Reserve();
  if (!_sight) _sight = std::make_unique<SightSweep>();
  _sight->Reserve(_owner->_wallArray.size(), kRoomSolids);
  _sightKnown.reserve(_sightAnswers.size() * static_cast<std::size_t>(count + rows));
  _sightColumns.reserve(static_cast<std::size_t>(count));
  _sightRowEnds.reserve(static_cast<std::size_t>(rows));
  _nearWalls.reserve(_owner->_wallArray.size());
  _nearSolids.reserve(kRoomSolids);
  _builtCircles.reserve(kRoomSolids);
  _builtBoxes.reserve(kRoomSolids);
  _changedSolids.reserve(2 * kRoomSolids);
  _dirtySpans.reserve(2 * kRoomSolids);
}

void EnemyNavigation::Grid::KeepBuiltSolids() {
  _builtRoom = _owner->_roomSerial;
  _builtShape = _owner->_room;
  _builtCircles.assign(_owner->_circles.begin(), _owner->_circles.end());
  _builtBoxes.assign(_owner->_boxes.begin(), _owner->_boxes.end());
}

bool EnemyNavigation::Grid::Update(std::int32_t revision) {
  if (_origin != _owner->_origin || _columns != _owner->_columns || _rows != _owner->_rows)
    return false;
  std::span<const Box> changedWalls;
  const bool roomChanged = _builtRoom != _owner->_roomSerial;
  if (roomChanged && (!_builtShape || !_owner->_room ||
                      !WallsAddedOrTaken(*_builtShape, *_owner->_room, changedWalls)))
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
  // A wall's cells are those its near bits reach, which the solids' reach
  // holds; the lanes from any other cell keep outside its swept box.
  for (const Box& wall : changedWalls)
    dirty(Vec2(SimMath::Min(wall.Min.X, wall.Max.X), SimMath::Min(wall.Min.Y, wall.Max.Y)),
          Vec2(SimMath::Max(wall.Min.X, wall.Max.X), SimMath::Max(wall.Min.Y, wall.Max.Y)));
  MergeTouching(_dirtySpans);
  // However many cells, redoing them costs less than a build, which redoes
  // every cell.
  Revision = revision;
  ForgetSightAnswersNear();
  // Each span as the build would make it, the blocked cells of all first:
  // the open ways of a cell read its neighbours'. The room's own part is
  // made again where the walls changed, and kept as the build keeps it.
  for (const CellSpan& span : _dirtySpans) {
    const auto rowCells = [&](std::int32_t row, std::vector<std::uint8_t>& from,
                              std::vector<std::uint8_t>& to) {
      const auto first = static_cast<std::ptrdiff_t>(row * _columns + span.Column0);
      const auto end = static_cast<std::ptrdiff_t>(row * _columns + span.Column1 + 1);
      std::copy(from.begin() + first, from.begin() + end, to.begin() + first);
    };
    if (roomChanged) {
      for (std::int32_t row = span.Row0; row <= span.Row1; ++row)
        rowCells(row, _beyondBound, _blocked);
      BlockWalls(c, span);
      MarkWallNear(c, span);
    }
    for (std::int32_t row = span.Row0; row <= span.Row1; ++row) {
      if (roomChanged) {
        rowCells(row, _blocked, _wallBlocked);
        rowCells(row, _wallNear, _wallOnlyNear);
      } else {
        rowCells(row, _wallBlocked, _blocked);
        rowCells(row, _wallOnlyNear, _wallNear);
      }
    }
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
    std::int32_t column = cells.Column0;
    if (innerRow && inner0 <= inner1) {
      for (; column < inner0; ++column) LinkEdgeCell(column, row);
      // The inner cells of a row all at once, a way at a time, into their
      // open bits and their bound links.
      ClearWays(_open.data() + start, _blocked.data(), start, _steps, inner0, inner1);
      if (_anyBeyondBound)
        ClearWays(_links.data() + start, _beyondBound.data(), start, _steps, inner0, inner1);
      else
        std::fill(_links.begin() + start + inner0, _links.begin() + start + inner1 + 1,
                  std::uint8_t{0xff});
      // An inner cell that nothing comes near has all its links known, as
      // the bound's; one that something does has them all to test. Eight
      // cells at once: NearStep is each byte's low bit.
      static_assert(NearStep == 1);
      for (; column + 8 <= inner1 + 1; column += 8) {
        constexpr std::uint64_t kLow = 0x0101010101010101u;
        std::uint64_t near;
        std::uint64_t checked;
        std::uint64_t links;
        std::memcpy(&near, _wallNear.data() + start + column, sizeof near);
        std::memcpy(&checked, _checked.data() + start + column, sizeof checked);
        std::memcpy(&links, _links.data() + start + column, sizeof links);
        const std::uint64_t nearBytes = (near & kLow) * 0xffu;
        checked = (checked & nearBytes) | ~nearBytes;
        links &= ~nearBytes;
        std::memcpy(_checked.data() + start + column, &checked, sizeof checked);
        std::memcpy(_links.data() + start + column, &links, sizeof links);
      }
      for (; column <= inner1; ++column) {
        const std::int32_t i = column + start;
        if ((_wallNear[At(i)] & NearStep) == 0)
          _checked[At(i)] = 0xff;
        else
          _links[At(i)] = 0;
      }
    }
    for (; column <= cells.Column1; ++column) LinkEdgeCell(column, row);
  }
}

void EnemyNavigation::Grid::LinkEdgeCell(std::int32_t column, std::int32_t row) {
  const std::int32_t i = column + row * _columns;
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

void EnemyNavigation::Grid::BlockWalls(SimScalar radius, const CellSpan& cells) {
  const SimScalar c = radius;
  for (const Box& box : _owner->_wallArray) {
    auto [c0, c1, r0, r1] = CellsNear(box.Min, box.Max, c);
    // The lane test's own first check, for a centre off the box by more
    // than the radius on an axis, reads a centre's column on one axis and
    // its row on the other: the centres grow along each, so the cells it
    // lets by are one run of columns in one run of rows.
    const auto offX = [&](int column) {
      const SimScalar x = _points[At(column)].X;
      return x + c < box.Min.X || x - c > box.Max.X;
    };
    const auto offY = [&](int row) {
      const SimScalar y = _points[At(row * _columns)].Y;
      return y + c < box.Min.Y || y - c > box.Max.Y;
    };
    while (c0 <= c1 && offX(c0)) ++c0;
    while (c1 >= c0 && offX(c1)) --c1;
    while (r0 <= r1 && offY(r0)) ++r0;
    while (r1 >= r0 && offY(r1)) --r1;
    // The cells left are those the test does not let by at once, on the
    // build's whole grid as on any span of it.
    c0 = SimMath::Max(c0, cells.Column0);
    c1 = SimMath::Min(c1, cells.Column1);
    r0 = SimMath::Max(r0, cells.Row0);
    r1 = SimMath::Min(r1, cells.Row1);
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column) {
        const std::int32_t i = column + row * _columns;
        if (_blocked[At(i)] != 0) continue;
        const Vec2 centre = _points[At(i)];
        // A centre on the box (edges included) meets it whatever the radius.
        const bool on = box.Min.X <= centre.X && centre.X <= box.Max.X && box.Min.Y <= centre.Y &&
                        centre.Y <= box.Max.Y;
        if (on || !ClearPointNearBox(centre, c, box)) _blocked[At(i)] = 1;
      }
  }
}

void EnemyNavigation::Grid::MarkWallNear(SimScalar clearance, const CellSpan& cells) {
  for (std::int32_t row = cells.Row0; row <= cells.Row1; ++row)
    std::fill(_wallNear.begin() + row * _columns + cells.Column0,
              _wallNear.begin() + row * _columns + cells.Column1 + 1, std::uint8_t{0});
  const SimScalar stepReach = StepReach(clearance);
  const SimScalar wideReach = WideReach(clearance);
  for (const Box& box : _owner->_wallArray) {
    const SimScalar lowX = SimMath::Min(box.Min.X, box.Max.X);
    const SimScalar highX = SimMath::Max(box.Min.X, box.Max.X);
    const SimScalar lowY = SimMath::Min(box.Min.Y, box.Max.Y);
    const SimScalar highY = SimMath::Max(box.Min.Y, box.Max.Y);
    const CellSpan reached = CellsNear(Vec2(lowX, lowY), Vec2(highX, highY), wideReach);
    // A bit is set by a test of the centre alone, so the cells of a span
    // get what the whole grid's do.
    const int c0 = SimMath::Max(reached.Column0, cells.Column0);
    const int c1 = SimMath::Min(reached.Column1, cells.Column1);
    const int r0 = SimMath::Max(reached.Row0, cells.Row0);
    const int r1 = SimMath::Min(reached.Row1, cells.Row1);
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

}  // namespace sim
