// The detour graph of one grid: nodes just outside every box corner and
// around every obstacle body, lanes tested on first need, and plain
// quadratic Dijkstra costs toward the goal.
#include <algorithm>
#include <bit>
#include <cstddef>

#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"

namespace sim {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// These are the states of one lane in _edges. A lane leaves kUntested at most once per Build, so
// each costly lane test is paid for once however often the goal changes.
constexpr std::uint8_t kUntested = 0;
constexpr std::uint8_t kBlocked = 1;
constexpr std::uint8_t kClear = 2;

}  // namespace

// A lane from the point to itself asks whether a body of this radius can stand there. Spots inside
// another obstacle or off the floor are dropped here, so the node count is often below what
// Reserve allowed for.
void EnemyNavigation::Visibility::Add(Vec2 point, SimScalar radius) {
  if (_owner->ClearWithStart(point, point, radius, false)) _nodes.push_back(point);
}

// Pushes each face out by radius plus Margin, so a lane between two neighbouring corners runs
// parallel to the face with Margin to spare. With half sizes 2 and 1 and a radius of 0.5, the
// nodes sit at 2.5 and 1.5 from the centre, plus Margin on both.
void EnemyNavigation::Visibility::Corners(const Obb& box, SimScalar radius) {
  const SimScalar e = box.HalfLength + radius + Margin;
  const SimScalar f = box.HalfWidth + radius + Margin;
  const Vec2 along = box.Axis * e;
  const Vec2 across = box.Across() * f;
  Add(box.Centre + along + across, radius);
  Add(box.Centre + along - across, radius);
  Add(box.Centre - along + across, radius);
  Add(box.Centre - along - across, radius);
}

void EnemyNavigation::Visibility::Reserve() {
  // Room for every node the walls, boxes and bodies may give, rounded up, so
  // a graph rebuilt as obstacles come and go keeps its lists instead of
  // growing them node by node.
  const std::size_t most = std::bit_ceil(4 * (_owner->_wallArray.size() + _owner->_boxes.size()) +
                                         12 * _owner->_circles.size());
  // The capacity of _nodes stands in for all four lists. For 3 walls, 1 box and 2 bodies the bound
  // is 4 * 4 + 12 * 2 = 40, rounded up to 64 nodes and 4096 edge cells.
  if (_nodes.capacity() >= most) return;
  _nodes.reserve(most);
  _edges.resize(most * most);
  _cost.resize(most);
  _visited.resize(most);
}

// Replaces the nodes and forgets each lane result. It leaves _costsValid alone, so code that
// clears _valid must clear that flag too, or costs of the old nodes may be read for the new ones.
void EnemyNavigation::Visibility::Build(SimScalar radius) {
  _nodes.clear();
  Reserve();
  const SimScalar two = 2;
  for (const Box& wall : _owner->_wallArray) {
    const Vec2 half = (wall.Max - wall.Min) / two;
    Corners(Obb((wall.Min + wall.Max) / two, Vec2(SimScalar::One, SimScalar::Zero), half.X, half.Y),
            radius);
  }
  for (const Obb& box : _owner->_boxes) Corners(box, radius);
  // A dodecagon around the inflated circle: its corners lie outside it.
  const SimScalar enclose = SimMath::Cos(SimMath::Pi / 12);
  // Dividing by cos(15 degrees) puts the middle of each side, not the corners, at reach from the
  // centre. For a reach of 1 the nodes lie at about 1.035 and the lane between two neighbours
  // comes no closer than 1, so it does not cut into the circle.
  for (const CollisionBody& body : _owner->_circles) {
    const SimScalar reach = radius + body.Radius + Margin;
    for (int i = 0; i < 12; ++i) {
      const SimScalar theta = SimScalar(i) * SimMath::Pi / 6;
      Add(body.Position + Vec2(SimMath::Cos(theta), SimMath::Sin(theta)) * reach / enclose, radius);
    }
  }
  const int count = static_cast<int>(_nodes.size());
  const std::size_t cells = At(count) * At(count);
  if (_edges.size() < cells) _edges.resize(cells);
  // The row stride is the current node count, so old results would be read for the wrong pairs if
  // they were kept. Only the first count * count cells are in use; the list may be longer.
  std::fill(_edges.begin(), _edges.begin() + static_cast<std::ptrdiff_t>(cells), kUntested);
  if (_cost.size() < At(count)) _cost.resize(At(count));
  if (_visited.size() < At(count)) _visited.resize(At(count));
  _valid = true;
}

// Seeds each node that can finish on its own, then spreads the costs over clear lanes. With a
// range, any node far enough from the goal, and in sight of it if asked, costs zero. Without one,
// nodes with a clear lane to the goal cost their distance, or the proxy alone costs zero. MaxValue
// marks a node with no way found.
void EnemyNavigation::Visibility::Costs(Vec2 goal, SimScalar radius, SimScalar range, bool sight) {
  const int count = static_cast<int>(_nodes.size());
  const bool goalClear = _owner->ClearWithStart(goal, goal, radius, false);
  int proxy = -1;
  if (range == SimScalar::Zero && !goalClear) {
    // A goal no body can stand on is reached through the nearest node that
    // sees it.
    SimScalar bestSquared{};
    for (int n = 0; n < count; ++n) {
      const SimScalar squared = (_nodes[At(n)] - goal).LengthSquared();
      // The cheap distance test comes before the lane test, and bestSquared is read only once a
      // proxy exists. A tie keeps the lower node number.
      if (proxy >= 0 && squared >= bestSquared) continue;
      if (!_owner->ClearWithStart(_nodes[At(n)], goal, SimScalar::Zero, false)) continue;
      proxy = n;
      bestSquared = squared;
    }
  }
  const SimScalar far = range + Margin;
  for (int n = 0; n < count; ++n) {
    const Vec2 node = _nodes[At(n)];
    _visited[At(n)] = 0;
    SimScalar cost = SimScalar::MaxValue;
    if (range > SimScalar::Zero) {
      if (Vec2::Distance(node, goal) >= far &&
          (!sight || _owner->ClearLane(node, goal, radius, false)))
        cost = SimScalar::Zero;
    } else if (goalClear) {
      if (_owner->ClearWithStart(node, goal, radius, false)) cost = Vec2::Distance(node, goal);
    } else if (n == proxy) {
      cost = SimScalar::Zero;
    }
    _cost[At(n)] = cost;
  }
  // Each round settles the cheapest open node. If A sees the goal at 4 and B does not, a clear
  // lane of 3 between them gives B a cost of 7 once A is settled.
  for (int round = 0; round < count; ++round) {
    int pick = -1;
    for (int n = 0; n < count; ++n)
      if (_visited[At(n)] == 0 && (pick < 0 || _cost[At(n)] < _cost[At(pick)])) pick = n;
    // The nodes left cannot be reached. Stopping here also keeps MaxValue out of the addition
    // below.
    if (pick < 0 || _cost[At(pick)] == SimScalar::MaxValue) break;
    _visited[At(pick)] = 1;
    const Vec2 from = _nodes[At(pick)];
    for (int j = 0; j < count; ++j) {
      if (_visited[At(j)] != 0) continue;
      std::uint8_t& edge = _edges[At(pick) * At(count) + At(j)];
      if (edge == kUntested) {
        edge = _owner->ClearWithStart(from, _nodes[At(j)], radius, false) ? kClear : kBlocked;
        // A lane counts the same both ways, so the mirrored cell is filled as well and the pair is
        // not tested again from the other end.
        _edges[At(j) * At(count) + At(pick)] = edge;
      }
      if (edge != kClear) continue;
      const SimScalar through = _cost[At(pick)] + Vec2::Distance(from, _nodes[At(j)]);
      if (through < _cost[At(j)]) _cost[At(j)] = through;
    }
  }
}

// Returns the unit direction to the first node of the cheapest detour, or zero if no node helps.
// The costs are kept until goal, range or sight changes. The radius is not compared, so a graph
// serves one radius until both valid flags are cleared.
Vec2 EnemyNavigation::Visibility::Direction(Vec2 from, Vec2 goal, SimScalar radius, SimScalar range,
                                            bool sight) {
  if (!_valid) Build(radius);
  const int count = static_cast<int>(_nodes.size());
  if (count == 0) return Vec2::Zero;
  if (!_costsValid || _costGoal != goal || _costRange != range || _costSight != sight) {
    Costs(goal, radius, range, sight);
    _costsValid = true;
    _costGoal = goal;
    _costRange = range;
    _costSight = sight;
  }
  int best = -1;
  SimScalar bestSum{};
  for (int n = 0; n < count; ++n) {
    const SimScalar cost = _cost[At(n)];
    if (cost == SimScalar::MaxValue) continue;
    const Vec2 node = _nodes[At(n)];
    const SimScalar distance = Vec2::Distance(from, node);
    // A mover already on a node has no usable direction to it, so it must look on to the next one.
    if (distance <= Slack) continue;
    const SimScalar sum = distance + cost;
    if (best >= 0 && sum >= bestSum) continue;
    // The lane is tested last, for nodes that would beat the best so far. With sums 9 and then 8,
    // the second node is tested and wins if its lane is clear; if it is blocked, the first one
    // stays.
    if (!_owner->ClearWithStart(from, node, radius, false)) continue;
    best = n;
    bestSum = sum;
  }
  if (best < 0) return Vec2::Zero;
  return (_nodes[At(best)] - from).Normalized();
}

}  // namespace sim
