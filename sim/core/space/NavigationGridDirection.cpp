// A walker's step toward a goal: the ring search over its field, the detour
// where the grid has none, and the step that keeps a range.
#include <algorithm>
#include <cstddef>

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/NavigationGridDetail.h"

namespace sim {

using namespace navigation_grid;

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

bool EnemyNavigation::Grid::ClearTarget(Vec2 target) {
  const std::int32_t revision = _owner->_revision;
  if (revision != _targetRevision || target != _target) {
    _targetRevision = revision;
    _target = target;
    _targetClear = _owner->ClearWithStart(target, target, SimScalar::Zero, false);
  }
  return _targetClear;
}

Vec2 EnemyNavigation::Grid::Detour(Vec2 from, Vec2 goal, SimScalar range, bool sight) {
  UsedVisibility = true;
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
  if (sight && !ClearTarget(target)) target = goal;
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
  // The cost's raw orders as the cost does; a plain integer leaves the list
  // unset until written, where a scalar would have every slot zeroed first.
  struct Candidate {
    std::int64_t Cost;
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
        candidates[count++] = {cost.Raw, i};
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

Vec2 EnemyNavigation::Grid::AlignSafe(Vec2 from, Vec2 goal, SimScalar range, bool sight,
                                      std::int32_t here) {
  const SimScalar slack2 = Slack * Slack;
  const auto [c0, c1, r0, r1] = QuerySpan(here, _columns, _rows);
  // The nearest cell passing every test, the first in scan order among
  // equals: the tests are pure, so the cells are tested nearest first and
  // the first to pass is it; the lanes of the farther ones go unasked.
  // Raw squares, so the list is left unset until written (see Direction).
  struct Candidate {
    std::int64_t Squared;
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
      candidates[count++] = {squared.Raw, i};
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
