// The movement questions walkers ask every tick, and the refresh that keeps
// the room state they are answered against.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "sim/core/SimMath.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/RoomClearance.h"

namespace sim {

namespace {

bool SameBox(const Obb& a, const Obb& b) {
  return a.Centre == b.Centre && a.Axis == b.Axis && a.HalfLength == b.HalfLength &&
         a.HalfWidth == b.HalfWidth;
}

// A minimum extent for rooms without a round bound, on each side of the centre.
constexpr SimScalar kHalfMinimumExtent = 8;

// ClearWithStart(from, from + step, radius, false). A step of at most half
// a cell each way, from anywhere in a cell, keeps its swept box within a
// cell and the links' clearance of the cell's centre, where a grid of this
// radius built for the present state knows whether any wall comes near;
// none is built for it.
bool ClearShortStep(const EnemyNavigation& navigation,
                    std::span<const std::unique_ptr<EnemyNavigation::Grid>> grids,
                    std::int32_t revision, Vec2 from, Vec2 step, SimScalar radius) {
  constexpr std::int64_t kHalfCell = EnemyNavigation::Cell.Raw / 2;
  if (step.X.Raw >= -kHalfCell && step.X.Raw <= kHalfCell && step.Y.Raw >= -kHalfCell &&
      step.Y.Raw <= kHalfCell)
    for (const auto& grid : grids)
      if (grid && grid->Radius == radius && grid->Revision == revision) {
        const std::int32_t here = grid->CellOf(from);
        if (here >= 0)
          return grid->ClearAround(from, from + step, radius, here,
                                   EnemyNavigation::Grid::NearStep);
        break;
      }
  return navigation.ClearWithStart(from, from + step, radius, false);
}

}  // namespace

Vec2 EnemyNavigation::Min(Vec2 a, Vec2 b) {
  return Vec2(SimMath::Min(a.X, b.X), SimMath::Min(a.Y, b.Y));
}

Vec2 EnemyNavigation::Max(Vec2 a, Vec2 b) {
  return Vec2(SimMath::Max(a.X, b.X), SimMath::Max(a.Y, b.Y));
}

void EnemyNavigation::Refresh(const std::shared_ptr<const RoomShape>& room,
                              std::span<const std::shared_ptr<EnemyState>> enemies,
                              std::span<const Obb> solids) {
  const std::shared_ptr<const RoomShape>& shape = room ? room : RoomShape::Empty();
  bool changed = false;
  const bool taken = shape.get() != _room.get() || !_wallsCopied;
  if (taken) {
    _room = shape;
    ++_roomSerial;
    _wallArray.assign(shape->Walls.begin(), shape->Walls.end());
    _wallOrder.resize(_wallArray.size());
    for (std::size_t i = 0; i < _wallOrder.size(); ++i)
      _wallOrder[i] = static_cast<std::int32_t>(i);
    _wallsCopied = true;
    RefreshWallTiles();
    // The solids and bodies a fight brings come and go within this room
    // for the whole of it, so the lists holding them grow only here.
    _circles.reserve(kRoomSolids);
    _boxes.reserve(kRoomSolids);
    _circleBounds.reserve(kRoomSolids);
    _boxBounds.reserve(kRoomSolids);
    changed = true;
  }

  std::size_t bodies = 0;
  for (const auto& enemy : enemies) {
    if (!enemy->Alive() || !EnemyKinds::IsObstacle(enemy->Kind)) continue;
    const CollisionBody body(enemy->Position, enemy->Radius);
    if (bodies == _circles.size()) {
      _circles.push_back(body);
      changed = true;
    } else if (!(_circles[bodies] == body)) {
      _circles[bodies] = body;
      changed = true;
    }
    ++bodies;
  }
  if (_circles.size() > bodies) {
    _circles.resize(bodies);
    changed = true;
  }

  std::size_t boxes = 0;
  for (const Obb& solid : solids) {
    if (boxes == _boxes.size()) {
      _boxes.push_back(solid);
      changed = true;
    } else if (!SameBox(_boxes[boxes], solid)) {
      _boxes[boxes] = solid;
      changed = true;
    }
    ++boxes;
  }
  if (_boxes.size() > boxes) {
    _boxes.resize(boxes);
    changed = true;
  }

  if (!changed) return;
  ++_revision;
  const std::int32_t columns = _columns;
  const std::int32_t rows = _rows;
  ComputeRectangle();
  ComputeSolidBounds();
  // Every grid slot is made and sized as a room (or a wider rectangle)
  // comes, so a walker of a new size mid-fight builds without allocating.
  if (taken || _columns != columns || _rows != rows) {
    for (auto& grid : _grids) {
      if (!grid) grid = std::make_unique<Grid>(this);
      grid->Reserve(_columns, _rows);
    }
    ReserveBasis();
  }
}

void EnemyNavigation::ComputeRectangle() {
  Vec2 lo;
  Vec2 hi;
  const auto& bound = _room->Bound;
  if (bound) {
    const Vec2 r(bound->Radius, bound->Radius);
    lo = bound->Centre - r;
    hi = bound->Centre + r;
  } else if (_wallArray.empty()) {
    lo = hi = _circles.empty() ? Vec2::Zero : _circles.front().Position;
  } else {
    lo = _wallArray.front().Min;
    hi = _wallArray.front().Max;
  }
  for (const Box& wall : _wallArray) {
    lo = Min(lo, wall.Min);
    hi = Max(hi, wall.Max);
  }
  for (const CollisionBody& body : _circles) {
    const Vec2 r(body.Radius, body.Radius);
    lo = Min(lo, body.Position - r);
    hi = Max(hi, body.Position + r);
  }
  for (const Obb& box : _boxes) {
    const Vec2 across = box.Across();
    const Vec2 extent(
        SimMath::Abs(box.Axis.X) * box.HalfLength + SimMath::Abs(across.X) * box.HalfWidth,
        SimMath::Abs(box.Axis.Y) * box.HalfLength + SimMath::Abs(across.Y) * box.HalfWidth);
    lo = Min(lo, box.Centre - extent);
    hi = Max(hi, box.Centre + extent);
  }
  if (!bound) {
    const Vec2 centre = (lo + hi) / SimScalar(2);
    const Vec2 half(kHalfMinimumExtent, kHalfMinimumExtent);
    lo = Min(lo, centre - half);
    hi = Max(hi, centre + half);
  }
  _origin = lo;
  _columns = SimMath::Max(1, static_cast<int>(SimMath::Ceiling((hi.X - lo.X) / Cell)));
  _rows = SimMath::Max(1, static_cast<int>(SimMath::Ceiling((hi.Y - lo.Y) / Cell)));
}

EnemyNavigation::Grid& EnemyNavigation::For(SimScalar radius) {
  int slot = -1;
  for (int s = 0; s < static_cast<int>(_grids.size()); ++s)
    if (_grids[static_cast<std::size_t>(s)] &&
        _grids[static_cast<std::size_t>(s)]->Radius == radius) {
      slot = s;
      break;
    }
  if (slot < 0)
    for (int s = 0; s < static_cast<int>(_grids.size()); ++s)
      if (!_grids[static_cast<std::size_t>(s)]) {
        slot = s;
        break;
      }
  if (slot < 0) {
    slot = 0;
    for (int s = 1; s < static_cast<int>(_grids.size()); ++s)
      if (_grids[static_cast<std::size_t>(s)]->Used < _grids[static_cast<std::size_t>(slot)]->Used)
        slot = s;
  }
  auto& held = _grids[static_cast<std::size_t>(slot)];
  if (!held) held = std::make_unique<Grid>(this);
  Grid& grid = *held;
  if (grid.Radius != radius || (grid.Revision != _revision && !grid.Update(_revision)))
    grid.Build(radius, _revision);
  grid.Used = ++_clock;
  return grid;
}

Vec2 EnemyNavigation::Toward(Vec2 from, Vec2 goal, SimScalar radius, bool laneBlocked) {
  CountQuery();
  if (!laneBlocked && Clear(from, goal, radius)) return (goal - from).Normalized();
  Grid& grid = For(radius);
  const Vec2 g = grid.Direction(from, goal, SimScalar::Zero, false);
  // Near walls the straight line and the grid's step are blended, so a
  // walker does not zigzag between cell centres in open rooms.
  if (!laneBlocked && !grid.UsedVisibility && g != Vec2::Zero && _circles.empty() &&
      _boxes.empty()) {
    const SimScalar t = SimMath::Clamp(RoomClearance::Along(*_room, from, goal, radius) / radius,
                                       SimScalar::Zero, SimScalar::One);
    const Vec2 v = (goal - from).Normalized() * t + g * (SimScalar::One - t);
    if (v.LengthSquared() > Slack * Slack) return v.Normalized();
  }
  return g;
}

Vec2 EnemyNavigation::Retreat(Vec2 from, Vec2 threat, SimScalar radius, SimScalar safeDistance) {
  return Spacing(from, threat, radius, safeDistance, false);
}

Vec2 EnemyNavigation::Reposition(Vec2 from, Vec2 threat, SimScalar radius, SimScalar safeDistance) {
  CountQuery();
  return Spacing(from, threat, radius, safeDistance, true);
}

Vec2 EnemyNavigation::Spacing(Vec2 from, Vec2 threat, SimScalar radius, SimScalar safeDistance,
                              bool sight) {
  const Vec2 v = from - threat;
  const SimScalar dist = v.Length();
  // The lane from here to the threat is v turned about, of the very same
  // squares and so the same root.
  if (dist >= safeDistance && (!sight || ClearLaneOf(from, threat, dist, radius, false)))
    return Vec2::Zero;
  if (Slack < dist && dist < safeDistance) {
    const Vec2 c = threat + v * (safeDistance / dist);
    if (ClearWithStart(from, c, radius, false) && (!sight || ClearLane(c, threat, radius, false)))
      return v / dist;
  }
  return For(radius).Direction(from, threat, safeDistance, sight);
}

Vec2 EnemyNavigation::Wander(Vec2 from, Vec2 heading, SimScalar radius) {
  CountQuery();
  if (heading == Vec2::Zero) return Vec2::Zero;
  const Vec2 probe = heading.Normalized() * SimScalar(2);
  if (ClearWithStart(from, from + probe, radius, false)) return heading;
  // +45, -45, +90, -90, +135, -135, +180, -180 degrees.
  static constexpr std::array<int, 8> kTurns{1, -1, 2, -2, 3, -3, 4, -4};
  for (const int n : kTurns) {
    const SimScalar theta = SimScalar(n) * SimMath::Pi / 4;
    const SimScalar cos = SimMath::Cos(theta);
    const SimScalar sin = SimMath::Sin(theta);
    const Vec2 turned(probe.X * cos - probe.Y * sin, probe.X * sin + probe.Y * cos);
    if (ClearWithStart(from, from + turned, radius, false))
      return turned.Normalized() * heading.Length();
  }
  return Vec2::Zero;
}

bool EnemyNavigation::ClearStep(Vec2 from, Vec2 step, SimScalar radius) {
  CountQuery();
  return ClearWithStart(from, from + step, radius, false);
}

namespace {

// SafeStep past a blocked step: the axis parts, then the fallback. Kept out
// of line, so the clear step most walkers take saves no registers for it.
[[gnu::noinline]] Vec2 StepAside(const EnemyNavigation& navigation, Vec2 from, Vec2 requested,
                                 Vec2 fallback, SimScalar radius) {
  const Vec2 x(requested.X, SimScalar::Zero);
  const Vec2 y(SimScalar::Zero, requested.Y);
  const bool xClear = x != Vec2::Zero && navigation.ClearWithStart(from, from + x, radius, false);
  const bool yClear = y != Vec2::Zero && navigation.ClearWithStart(from, from + y, radius, false);
  if (xClear && yClear) return SimMath::Abs(requested.Y) > SimMath::Abs(requested.X) ? y : x;
  if (xClear) return x;
  if (yClear) return y;
  const Vec2 slide = fallback.ClampLength(requested.Length());
  if (navigation.ClearWithStart(from, from + slide, radius, false)) return slide;
  return Vec2::Zero;
}

}  // namespace

Vec2 EnemyNavigation::SafeStep(Vec2 from, Vec2 requested, Vec2 fallback, SimScalar radius) {
  if (requested == Vec2::Zero) return Vec2::Zero;
  if (ClearShortStep(*this, _grids, _revision, from, requested, radius)) return requested;
  return StepAside(*this, from, requested, fallback, radius);
}

}  // namespace sim
