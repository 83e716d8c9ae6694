/*
 * Gathers the solids that change during play into lists of oriented boxes, and uses such lists to
 * free players from the service box and to route around shelves. Live picks the base list and
 * appends the service box; Barrels and Shelves rebuild their cached lists when the standing set or
 * its placement changes. EjectFromService tests candidate spots against the live list, and
 * AroundShelves links waypoints that Clear finds passable.
 */
#include "sim/combat/RoomSolids.h"

#include <cstddef>
#include <memory>

#include "sim/combat/Collision.h"
#include "sim/combat/Demolition.h"
#include "sim/core/BossHooks.h"
#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::RoomSolids {

namespace {

constexpr int kMaxShelves = HoundState::RackCount;
constexpr int kMaxNodes = 2 + 4 * kMaxShelves;  // start, goal, four corners per shelf
// Slack added to a radius so that a circle resting against a box still counts as touching it
// despite rounding.
constexpr SimScalar kNearlyTouching = SimScalar::FromRaw(4294967);  // about 0.001
constexpr SimScalar kGoalMargin = SimScalar::FromRaw(257698032);    // 0.06
// Keeps corner waypoints a little beyond the mover's radius, so a walk along a shelf's side does
// not graze that shelf.
constexpr SimScalar kCornerMargin = SimScalar::FromRaw(343597376);  // 0.08

// Working arrays of one route search, indexed by node: 0 is the start, 1 the goal, and shelf s has
// its corners at 2 + 4s to 5 + 4s.
struct RouteCache {
  std::array<Vec2, kMaxNodes> Points{};
  std::array<SimScalar, kMaxNodes> Distance{};
  std::array<int, kMaxNodes> Next{};
  std::array<bool, kMaxNodes> Visited{};
};

}  // namespace

// base must not view list, because list is cleared before base is copied into it.
std::span<const Obb> Live(std::span<const Obb> base, const std::optional<Box>& serviceBox,
                          std::vector<Obb>& list) {
  if (!serviceBox) return base;
  const Box& box = *serviceBox;
  // A box from (2, 1) to (6, 3) has half extents (2, 1) and so its centre at (4, 2).
  const Vec2 half = (box.Max - box.Min) / SimScalar(2);
  list.clear();
  list.insert(list.end(), base.begin(), base.end());
  list.push_back(Obb(box.Min + half, Vec2(1, 0), half.X, half.Y));
  return list;
}

std::span<const Obb> Live(const SimWorld& world, std::span<const Obb> base) {
  // The test is for spots, not standing barrels: once the last barrel is gone the result is an
  // empty list, and shelves are still not consulted.
  if (!world.BarrelSpots.empty()) {
    base = Barrels(world);
  } else if (base.empty()) {
    // At most one of the two stands: the Hound's shelves or the Lich's rime walls.
    base = Shelves(world);
    if (base.empty() && world.Boss != nullptr) {
      if (const auto walls = BossHooks::For(world.Boss->Kind).Walls) base = walls(world);
    }
  }
  if (!world.Run) return base;
  return Live(base, world.Run->PostClearServiceBox(), world.Query.Solids.WithService);
}

// An empty argument falls back to the shelves alone; the boss's walls, which Live tries next, are
// not looked up here.
std::span<const Obb> EnemySolids(const SimWorld& world, std::span<const Obb> shelves) {
  if (!world.BarrelSpots.empty()) return Barrels(world);
  return shelves.empty() ? Shelves(world) : shelves;
}

std::span<const Obb> Shelves(const SimWorld& world) {
  if (world.Boss == nullptr) return Empty;
  const auto shelves = BossHooks::For(world.Boss->Kind).Shelves;
  return shelves != nullptr ? shelves(world) : Empty;
}

// Compares the solid spots with the positions cached last time and rebuilds on any difference.
// With A, B, C cached, losing B shows as a mismatch at the second entry; losing C passes the loop,
// but the count of 2 against 3 gives it away.
std::span<const Obb> Barrels(const SimWorld& world) {
  SolidLists& lists = world.Query.Solids;
  const std::size_t held = lists.BarrelAt.size();
  std::size_t k = 0;
  bool same = true;
  for (const BarrelSpot& spot : world.BarrelSpots) {
    if (!spot.Solid()) continue;
    // The count is tested first, so an additional solid spot never reads past the cached
    // positions.
    if (k == held || lists.BarrelAt[k] != spot.Position) {
      same = false;
      break;
    }
    ++k;
  }
  if (same && k == held) return lists.BarrelBodies;
  lists.BarrelAt.clear();
  lists.BarrelBodies.clear();
  for (const BarrelSpot& spot : world.BarrelSpots) {
    if (!spot.Solid()) continue;
    lists.BarrelAt.push_back(spot.Position);
    lists.BarrelBodies.push_back(Demolition::Body(spot.Position));
  }
  return lists.BarrelBodies;
}

// The standing set is packed into a bit mask to compare it cheaply: stacks 0 and 2 standing give 1
// + 4 = 5. Mask, seat and footprint function must match for the kept list to be returned.
std::span<const Obb> Shelves(SolidLists& lists,
                             const std::array<bool, HoundState::RackCount>& standing, Vec2 seat,
                             RackFootprint footprint) {
  int mask = 0;
  int n = 0;
  for (int i = 0; i < kMaxShelves; ++i) {
    if (!standing[static_cast<std::size_t>(i)]) continue;
    mask |= 1 << i;
    ++n;
  }
  if (n == 0) return Empty;
  if (lists.ShelvesBuilt && lists.ShelfMask == mask && lists.ShelfSeat == seat &&
      lists.ShelfFootprint == footprint)
    return lists.Shelves;
  // Written into the spare list, then the two swap: a rebuilt list stands at
  // another address than the one it replaces, so a caller can tell it by
  // that, and the one replaced is kept for the next rebuild instead of let go.
  std::vector<Obb>& fresh = lists.SpareShelves;
  fresh.clear();
  for (int i = 0; i < kMaxShelves; ++i)
    if ((mask & (1 << i)) != 0) fresh.push_back(footprint(seat, i));
  lists.Shelves.swap(fresh);
  lists.ShelvesBuilt = true;
  lists.ShelfSeat = seat;
  lists.ShelfMask = mask;
  lists.ShelfFootprint = footprint;
  return lists.Shelves;
}

void EjectFromService(SimWorld& world, std::span<const Obb> base) {
  if (!world.Run) return;
  const std::optional<Box> box = world.Run->PostClearServiceBox();
  if (!box) return;
  const RoomPoints* arena = world.Run->Arena.get();
  // Live puts the service box into the solids, so a candidate spot that still touches the box is
  // refused too.
  EjectFromService(world, *box, Live(base, box, world.Query.Solids.WithService),
                   arena != nullptr ? &arena->PlayerSpawn : nullptr);
}

void EjectFromService(SimWorld& world, Box box, std::span<const Obb> solids,
                      const Vec2* playerSpawn) {
  const RoomShape& room = *world.Room();
  // Slightly more than the player's radius, so the side candidates stand just clear of the box and
  // the wall test does not push them again.
  const SimScalar r = Tuning::PlayerRadius + kNearlyTouching;
  const auto unblocked = [&](Vec2 candidate) {
    // A spot is free when the push-out leaves it exactly where it was.
    return Collision::PushOutOfWalls(room, candidate, Tuning::PlayerRadius, solids) == candidate;
  };
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    const Vec2 at = player.Position;
    Vec2 push;
    if (!Geometry::CircleOverlapsBox(at, r, box, push) || push == Vec2::Zero) continue;
    // The direct push comes first, then the four sides. For a box from (0, 0) to (4, 2), a player
    // at (1, 1.2) and a radius of 0.5, the upper side is about 1.3 away and the left one 1.5, so
    // left is taken when the upper spot is blocked.
    const std::array<Vec2, 5> candidates = {
        at + push,
        Vec2(box.Min.X - r, at.Y),
        Vec2(box.Max.X + r, at.Y),
        Vec2(at.X, box.Min.Y - r),
        Vec2(at.X, box.Max.Y + r),
    };
    Vec2 best = at;
    SimScalar bestDistance = SimScalar::MaxValue;
    for (const Vec2& candidate : candidates) {
      if (!unblocked(candidate)) continue;
      const SimScalar distance = (candidate - at).LengthSquared();
      if (distance < bestDistance) {  // ties keep the earlier candidate
        best = candidate;
        bestDistance = distance;
      }
    }
    // The spawn point is itself pushed out of the solids, since something may stand on it.
    if (best == at && playerSpawn != nullptr)
      best = Collision::PushOutOfWalls(room, *playerSpawn, Tuning::PlayerRadius, solids);
    player.Position = best;
  }
}

bool Clear(const RoomShape& room, Vec2 from, Vec2 to, SimScalar radius,
           std::span<const Obb> shelves) {
  Vec2 stop;
  if (Collision::SweepHitsWall(room, from, to, radius, stop, true)) return false;
  const Vec2 d = to - from;
  Vec2 push;
  SimScalar t;
  for (const Obb& shelf : shelves) {
    // push leads out of the shelf, so a non-negative dot product means the move does not go
    // deeper. Without this exception a mover resting against a shelf could not leave it.
    if (Geometry::CircleOverlapsObb(from, radius + kNearlyTouching, shelf, push) &&
        Vec2::Dot(push, d) >= SimScalar::Zero)
      continue;  // starts against it and moves away or along
    if (Geometry::SegmentHitsObb(from, to, radius, shelf, t)) return false;
  }
  return true;
}

// Returns the goal unchanged without shelves, the adjusted goal when the straight way is clear,
// and otherwise the first stop of a shortest path. Callers ask again as they move, since the rest
// of the path is not returned.
Vec2 AroundShelves(const RoomShape& room, std::span<const Obb> shelves, Vec2 from, Vec2 goal,
                   SimScalar radius) {
  if (shelves.empty()) return goal;
  if (shelves.size() > static_cast<std::size_t>(kMaxShelves))
    throw ArgumentOutOfRangeException("shelves",
                                      "Specified argument was out of the range of valid values.");
  // A goal inside or against a shelf could not be reached by a circle of this radius, so it is
  // first moved out with some margin.
  const Vec2 target = Collision::PushOutOfWalls(room, goal, radius + kGoalMargin, shelves);
  if (Clear(room, from, target, radius, shelves)) return target;

  RouteCache route;
  const int n = 2 + 4 * static_cast<int>(shelves.size());
  route.Points[0] = from;
  route.Points[1] = target;
  for (std::size_t s = 0; s < shelves.size(); ++s) {
    const Obb& shelf = shelves[s];
    // With half length 2, half width 0.5 and radius 0.4, the corner waypoints lie 2.48 along and
    // 0.98 across from the centre.
    const Vec2 e = shelf.Axis * (shelf.HalfLength + radius + kCornerMargin);
    const Vec2 c = shelf.Across() * (shelf.HalfWidth + radius + kCornerMargin);
    const std::size_t at = 2 + 4 * s;
    route.Points[at] = shelf.Centre + e + c;
    route.Points[at + 1] = shelf.Centre + e - c;
    route.Points[at + 2] = shelf.Centre - e + c;
    route.Points[at + 3] = shelf.Centre - e - c;
  }
  for (int k = 0; k < n; ++k) {
    // MaxValue marks a node not reached yet and -1 one without a successor; zero would wrongly
    // name the start node.
    route.Distance[static_cast<std::size_t>(k)] = SimScalar::MaxValue;
    route.Next[static_cast<std::size_t>(k)] = -1;
    route.Visited[static_cast<std::size_t>(k)] = false;
  }
  // Searching from the goal leaves the start's next stop in Next[0], with no need to walk the path
  // back.
  route.Distance[1] = SimScalar::Zero;

  // Settled outward from the goal, so next[] points toward it.
  for (int round = 0; round < n; ++round) {
    int d = -1;
    for (int k = 0; k < n; ++k) {
      const auto ku = static_cast<std::size_t>(k);
      if (route.Visited[ku]) continue;
      if (d < 0 || route.Distance[ku] < route.Distance[static_cast<std::size_t>(d)]) d = k;
    }
    if (d < 0) break;
    const auto du = static_cast<std::size_t>(d);
    // The nearest open node is unreached, so the others are as well and no route exists.
    if (route.Distance[du] == SimScalar::MaxValue) break;
    if (d == 0)
      return route.Next[0] == -1 ? target : route.Points[static_cast<std::size_t>(route.Next[0])];
    route.Visited[du] = true;
    for (int k = 0; k < n; ++k) {
      const auto ku = static_cast<std::size_t>(k);
      if (route.Visited[ku]) continue;
      // Tested from k to d, the direction of travel, because Clear treats a shelf touched at the
      // start differently from one met on the way.
      if (!Clear(room, route.Points[ku], route.Points[du], radius, shelves)) continue;
      const SimScalar alt = route.Distance[du] + Vec2::Distance(route.Points[ku], route.Points[du]);
      if (alt < route.Distance[ku]) {
        route.Distance[ku] = alt;
        route.Next[ku] = d;
      }
    }
  }
  // Without a route the mover still gets the adjusted goal to head for.
  return target;
}

}  // namespace sim::RoomSolids
