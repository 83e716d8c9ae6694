#pragma once
// Exact shape tests on vectors, boxes, oriented boxes and capsules. Hits,
// contacts, attacks, collision and the bots all decide outcomes on these, so
// each comparison, tolerance and tie-break is deliberate.
#include <algorithm>
#include <cstdint>

#include "sim/core/Shapes.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim::Geometry {

// The 2-D cross product a.X * b.Y - a.Y * b.X.
constexpr SimScalar Cross(Vec2 a, Vec2 b) { return a.X * b.Y - a.Y * b.X; }

// The point of segment a-b nearest to point; a degenerate segment gives a.
Vec2 ClosestPointOnSegment(Vec2 a, Vec2 b, Vec2 point);

// Whether p-pEnd and q-qEnd cross, ends inclusive; near-parallel segments
// never cross. point is Zero unless they cross.
bool SegmentsCross(Vec2 p, Vec2 pEnd, Vec2 q, Vec2 qEnd, Vec2& point);

// Squared distance between p1-q1 and p2-q2, with the nearest point on each.
SimScalar SegmentDistanceSquared(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2, Vec2& onFirst, Vec2& onSecond);
// SegmentDistanceSquared of segments that do not cross: the nearest of each
// end to the other segment. Each nearest point lies within its segment's box.
SimScalar EndDistanceSquared(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2, Vec2& onFirst, Vec2& onSecond);

// The squared distance from point to the nearest point of the segment from a
// along d (of squared length lengthSquared), as EndDistanceSquared measures
// each of its candidates.
SimScalar PointAlongSquared(Vec2 a, Vec2 d, SimScalar lengthSquared, Vec2 point);

// Keeps the candidate pair only when strictly closer than best.
void Consider(Vec2 onFirst, Vec2 onSecond, SimScalar& best, Vec2& bestFirst, Vec2& bestSecond);

// Touching counts. contact is the midpoint of the nearest points, set either way.
bool Overlaps(Capsule a, Capsule b, Vec2& contact);

// Whether a ray with a unit direction comes within reach of the capsule's
// segment no later than length (the capsule's own radius is not used), and
// at what distance; 0 when it starts within reach or misses.
bool RayEntersCapsule(Vec2 origin, Vec2 direction, SimScalar length, Capsule capsule,
                      SimScalar reach, SimScalar& distance);
void ConsiderSphereEntry(Vec2 origin, Vec2 direction, Vec2 centre, SimScalar reach,
                         SimScalar& best);
void ConsiderCylinderEntry(Vec2 origin, Vec2 direction, Vec2 a, Vec2 b, SimScalar reach,
                           SimScalar& best);
void TryCylinderRoot(SimScalar t, Vec2 origin, Vec2 direction, Vec2 a, Vec2 axisUnit,
                     SimScalar axisLength, SimScalar& best);

// 0 inside the box.
SimScalar DistanceToBox(Box box, Vec2 p);

namespace detail {
bool CircleNearBoxOverlaps(Vec2 centre, SimScalar radius, Box box, Vec2& push);
}

// Circle against box; adding push to the centre leaves the circle touching
// the box from outside. push is Zero when they do not overlap.
inline bool CircleOverlapsBox(Vec2 centre, SimScalar radius, Box box, Vec2& push) {
  // Most boxes of a room lie far off on some axis: told here, before a call.
  __extension__ using Wide = __int128;
  const Wide reach =
      (radius.Raw < 0 ? -Wide{radius.Raw} : Wide{radius.Raw}) + Wide{SimScalar::Scale};
  const Wide x = centre.X.Raw;
  const Wide y = centre.Y.Raw;
  if (box.Min.X <= box.Max.X && box.Min.Y <= box.Max.Y && radius.Raw != INT64_MIN &&
      (x - box.Max.X.Raw > reach || box.Min.X.Raw - x > reach || y - box.Max.Y.Raw > reach ||
       box.Min.Y.Raw - y > reach)) {
    push = Vec2::Zero;
    return false;
  }
  return detail::CircleNearBoxOverlaps(centre, radius, box, push);
}

namespace detail {
bool CircleNearObbOverlaps(Vec2 centre, SimScalar radius, Obb box, Vec2& push);

struct ClearFigures {
  std::uint64_t M = 0, A = 0, H = 0, R = 0;
};

// M, A, H and |r| for the clearance tests, or false where they cannot be had: an offset that
// does not fit a word is beyond the limit anyway, and a negative half fails the exact test.
[[gnu::always_inline]] inline bool ClearFiguresOf(Vec2 centre, SimScalar radius, const Obb& box,
                                                  ClearFigures& out) {
  const auto magnitude = [](std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    return v < 0 ? 0 - u : u;
  };
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  if (__builtin_sub_overflow(centre.X.Raw, box.Centre.X.Raw, &dx) ||
      __builtin_sub_overflow(centre.Y.Raw, box.Centre.Y.Raw, &dy))
    return false;
  const std::int64_t length = box.HalfLength.Raw;
  const std::int64_t width = box.HalfWidth.Raw;
  if ((length | width) < 0) return false;
  out.M = std::max(magnitude(dx), magnitude(dy));
  out.A = std::max(magnitude(box.Axis.X.Raw), magnitude(box.Axis.Y.Raw));
  out.H = static_cast<std::uint64_t>(std::max(length, width));
  out.R = magnitude(radius.Raw);
  return true;
}

// Whether the circle surely misses the box, told without its frame: true
// only where the exact test gives false without failing. Let M and A be the
// larger raw magnitude of the centre's offset and of the axis, H the larger
// half, T = H + |r| + 2^17 + 2. The offset's frame coordinates satisfy
// lx^2 + ly^2 = |offset|^2 |axis|^2 / 2^64 >= M^2 A^2 / 2^64, so if
// 2 M A >= 3 T 2^32 one of them exceeds M A / (sqrt 2 2^32) >= 1.06 T. Each
// Dot truncates two products, so the computed one is off by under 2 raw and
// lies beyond its half by at least |r| + 2^17; its square then floors at
// least 4 above r^2's, so d2 > r2 whatever the other term. The limits keep
// every step of the exact test in range: halves not negative (its Clamp),
// |r| <= 2^46 and M A < 2^77 (its squares and sums), A <= 2^62 (its
// Across), M <= 2^62 (its offset). Any axis length works, zero included.
[[gnu::always_inline]] inline bool CircleClearOfObb(Vec2 centre, SimScalar radius, Obb box) {
  __extension__ using UWide = unsigned __int128;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 62;
  ClearFigures f;
  if (!ClearFiguresOf(centre, radius, box, f)) return false;
  const auto [m, a, h, r] = f;
  if (h > kLimit || r > (std::uint64_t{1} << 46) || a > kLimit || m > kLimit) return false;
  const UWide ma = UWide{m} * a;
  if (ma >= (UWide{1} << 77)) return false;
  const std::uint64_t t = h + r + (std::uint64_t{1} << 17) + 2;
  return 2 * ma >= 3 * (UWide{t} << 32);
}

// The raws a circle is tested over against boxes' bounds: the centre +- G
// on each axis, G = g + g / 2 + 1 >= 1.5 g, g = |r| + 2^17 + 2; the whole
// range (which tells nothing) past |r| <= 2^46 or a centre raw past 2^43.
struct CircleReach {
  std::int64_t LowX = INT64_MIN;
  std::int64_t LowY = INT64_MIN;
  std::int64_t HighX = INT64_MAX;
  std::int64_t HighY = INT64_MAX;
};

[[gnu::always_inline]] inline CircleReach ReachOf(Vec2 centre, SimScalar radius) {
  constexpr std::int64_t kCentre = std::int64_t{1} << 43;
  constexpr std::int64_t kRadius = std::int64_t{1} << 46;
  const std::int64_t x = centre.X.Raw;
  const std::int64_t y = centre.Y.Raw;
  const std::int64_t r = radius.Raw;
  if (r > kRadius || r < -kRadius || x > kCentre || x < -kCentre || y > kCentre || y < -kCentre)
    return {};
  const std::int64_t g = (r < 0 ? -r : r) + (std::int64_t{1} << 17) + 2;
  const std::int64_t grown = g + (g >> 1) + 1;
  return {x - grown, y - grown, x + grown, y + grown};
}

// Whether the circle's reach lies wholly off the box's bound on an axis:
// true only where the exact test gives false without failing. Let (X, Y)
// be the centre's offset, u = (X ax + Y ay) / 2^32 and v = (Y ax - X ay) /
// 2^32 its frame coordinates before the Dots truncate, s = ax^2 + ay^2.
// Where |u| >= L + g the computed one, off by under 2 raw, lies beyond its
// half by more than |r| + 2^17, and as in CircleClearOfObb d2 > r2; so
// too for v and W. Otherwise |u| < L + g and |v| < W + g, and as X = 2^32
// (ax u - ay v) / s, |X| < 2^32 (|ax| L + |ay| W) / s + k g with k = 2^32
// (|ax| + |ay|) / s <= 2^32 sqrt(2 / s) < 1.5: within the bound's E plus
// G. Y is the same mirrored. The bound's and the reach's limits keep every
// step of the exact test in range: offsets below 2^44, axis parts at most
// 2^33, halves at most 2^44 and |r| at most 2^46 leave every square and
// sum below 2^62.
[[gnu::always_inline]] inline bool OffObbBound(const CircleReach& reach, const Obb& box) {
  const Obb::RawBound& b = box.Bound();
  return reach.HighX < b.MinX || reach.LowX > b.MaxX || reach.HighY < b.MinY || reach.LowY > b.MaxY;
}

// CircleClearOfObb for every centre within reach (raws, on each axis) of
// from: the test grows with the offset's larger component, which such a
// centre keeps within reach of from's, and its range checks are made at
// the largest it can be.
[[gnu::always_inline]] inline bool CircleClearOfObbNear(Vec2 from, std::int64_t reach,
                                                        SimScalar radius, Obb box) {
  __extension__ using UWide = unsigned __int128;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 62;
  constexpr std::int64_t kReachLimit = std::int64_t{1} << 48;
  if (reach < 0 || reach > kReachLimit) return false;
  ClearFigures f;
  if (!ClearFiguresOf(from, radius, box, f)) return false;
  const auto [m, a, h, r] = f;
  const auto grown = static_cast<std::uint64_t>(reach);
  // Each centre's own offsets (within reach of from's) must pass the checks too.
  if (h > kLimit || r > (std::uint64_t{1} << 46) || a > kLimit || m > kLimit - grown) return false;
  if (UWide{m + grown} * a >= (UWide{1} << 77) || m < grown) return false;
  const std::uint64_t t = h + r + (std::uint64_t{1} << 17) + 2;
  return 2 * (UWide{m - grown} * a) >= 3 * (UWide{t} << 32);
}
}  // namespace detail

// Circle against an oriented box in its own frame; push as for boxes.
inline bool CircleOverlapsObb(Vec2 centre, SimScalar radius, Obb box, Vec2& push) {
  // Most solids lie far off: told here, before a call.
  if (detail::CircleClearOfObb(centre, radius, box)) {
    push = Vec2::Zero;
    return false;
  }
  return detail::CircleNearObbOverlaps(centre, radius, box, push);
}

// Whether a circle moving from a to b touches the box, and the fraction of
// the move where it first does (0 when it starts touching or never does).
bool SegmentHitsObb(Vec2 a, Vec2 b, SimScalar radius, Obb box, SimScalar& t);

// Narrows [enter, exit] by one slab; with no movement on the axis only the
// start is tested and the interval is left alone. Inline, for
// SegmentIntersectsBox's walks over walls.
[[gnu::always_inline]] inline bool Slab(SimScalar start, SimScalar delta, SimScalar min,
                                        SimScalar max, SimScalar& enter, SimScalar& exit) {
  // A delta this small is no movement on the axis.
  constexpr SimScalar kStill = SimScalar::FromRaw(3);
  if (SimMath::Abs(delta) <= kStill) return min <= start && start <= max;
  const SimScalar ta = SimMath::SegmentRatio(min - start, delta);
  const SimScalar tb = SimMath::SegmentRatio(max - start, delta);
  enter = SimMath::Max(enter, SimMath::Min(ta, tb));
  exit = SimMath::Min(exit, SimMath::Max(ta, tb));
  return enter <= exit;
}

// Raw value above 2^61 or below -2^61.
constexpr bool Beyond(SimScalar value) noexcept {
  constexpr std::int64_t kLimit = std::int64_t{1} << 61;
  return value.Raw > kLimit || value.Raw < -kLimit;
}

// Quick rejection: the segment's extent on one axis lies wholly outside the
// slab. False when it cannot tell (values too large to subtract safely).
inline bool SlabMisses(SimScalar start, SimScalar delta, SimScalar min, SimScalar max) {
  // Below this delta the rejection cannot tell.
  constexpr SimScalar kMinRejectDelta = SimScalar::FromRaw(4);
  if (Beyond(start) || Beyond(delta) || Beyond(min) || Beyond(max)) return false;
  if (SimMath::Abs(delta) < kMinRejectDelta) return false;
  // Within +-2^61 none of these raw sums and differences can overflow.
  const std::int64_t hi = SimMath::Max(min, max).Raw;
  const std::int64_t lo = SimMath::Min(min, max).Raw;
  const std::int64_t begin = start.Raw;
  const std::int64_t end = begin + delta.Raw;
  // The whole-number part of |delta|, taken as a raw tolerance.
  const std::int64_t m = SimMath::Abs(delta).Raw >> 32;
  if (delta.Raw > 0) return begin - hi > m || lo - end > m;
  return lo - begin > m || end - hi > m;
}

// Inline, as a room's walls are walked with it and most are told apart by
// the quick rejection.
[[gnu::always_inline]] inline bool SegmentIntersectsBox(Vec2 a, Vec2 b, Box box) {
  const Vec2 d = b - a;
  SimScalar enter = SimScalar::Zero;
  SimScalar exit = SimScalar::One;
  if (SlabMisses(a.X, d.X, box.Min.X, box.Max.X) || SlabMisses(a.Y, d.Y, box.Min.Y, box.Max.Y))
    return false;
  if (!Slab(a.X, d.X, box.Min.X, box.Max.X, enter, exit)) return false;
  return Slab(a.Y, d.Y, box.Min.Y, box.Max.Y, enter, exit);
}

}  // namespace sim::Geometry
