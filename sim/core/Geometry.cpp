#include "sim/core/Geometry.h"

#include <algorithm>
#include <cstdint>

#include "sim/core/ScalarWide.h"

namespace sim::Geometry {

namespace {

constexpr SimScalar kRaw1 = SimScalar::FromRaw(1);
// Cross products this small are treated as parallel.
constexpr SimScalar kParallel = SimScalar::FromRaw(4);
// Slack of the coarse box rejection (2^-16).
constexpr SimScalar kCoarseSlack = SimScalar::FromRaw(65536);
constexpr SimScalar kHalf = SimScalar::Decimal("0.5");
// Sample spacing along a swept move.
constexpr SimScalar kSampleStep = SimScalar::FromRaw(0x0CCCCCD0);  // 0.05
constexpr int kRefineSteps = 12;

// Which end ClosestAlong gave, when it gave one by its clamps: the start,
// the end a + d (which is the segment's end exactly), or neither.
enum class AlongEnd { Start, End, Neither };

// The nearest point of the segment from a along d, of squared length
// lengthSquared. Inline: the distance tests call it four times each.
[[gnu::always_inline]] inline Vec2 ClosestAlong(Vec2 a, Vec2 d, SimScalar lengthSquared, Vec2 point,
                                                AlongEnd& end) {
  end = AlongEnd::Start;
  if (lengthSquared < kRaw1) return a;
  const SimScalar along = Vec2::Dot(point - a, d);
  // A ratio that clamps to an end needs no quotient, as long as the quotient
  // would not have failed; d * 0 and d * 1 are exact.
  if ((ScalarWide::Magnitude(along.Raw) >> 32) < static_cast<std::uint64_t>(lengthSquared.Raw)) {
    if (along.Raw <= 0) return a;
    end = AlongEnd::End;
    if (along >= lengthSquared) return a + d;
    end = AlongEnd::Neither;
    // Between the ends the quotient lies in (0, 1): the plain floor of the
    // positive ratio, with no sign, range or clamp left to apply.
    const auto bits = static_cast<std::uint64_t>(along.Raw);
    const auto t = static_cast<std::int64_t>(ScalarWide::DivideWords(
        bits >> 32, bits << 32, static_cast<std::uint64_t>(lengthSquared.Raw)));
    return a + d * SimScalar::FromRaw(t);
  }
  // Only to fail as the quotient does.
  end = AlongEnd::Neither;
  const SimScalar t = SimMath::Clamp(along / lengthSquared, SimScalar::Zero, SimScalar::One);
  return a + d * t;
}

[[gnu::always_inline]] inline Vec2 ClosestAlong(Vec2 a, Vec2 d, SimScalar lengthSquared,
                                                Vec2 point) {
  AlongEnd end;
  return ClosestAlong(a, d, lengthSquared, point, end);
}

}  // namespace

Vec2 ClosestPointOnSegment(Vec2 a, Vec2 b, Vec2 point) {
  const Vec2 d = b - a;
  return ClosestAlong(a, d, d.LengthSquared(), point);
}

SimScalar PointAlongSquared(Vec2 a, Vec2 d, SimScalar lengthSquared, Vec2 point) {
  return (point - ClosestAlong(a, d, lengthSquared, point)).LengthSquared();
}

namespace {

// The candidate, crossing and end tests, inline where a distance runs them
// all.
[[gnu::always_inline]] inline void ConsiderOf(Vec2 onFirst, Vec2 onSecond, SimScalar& best,
                                              Vec2& bestFirst, Vec2& bestSecond) {
  const SimScalar d = (onFirst - onSecond).LengthSquared();
  if (d < best) {
    best = d;
    bestFirst = onFirst;
    bestSecond = onSecond;
  }
}

[[gnu::always_inline]] inline bool CrossOf(Vec2 p, Vec2 pEnd, Vec2 q, Vec2 qEnd, Vec2& point) {
  const Vec2 r = pEnd - p;
  const Vec2 s = qEnd - q;
  const SimScalar den = Cross(r, s);
  point = Vec2::Zero;
  if (SimMath::Abs(den) < kParallel) return false;
  const Vec2 w = q - p;
  const SimScalar tn = Cross(w, s);
  const SimScalar un = Cross(w, r);
  const SimScalar zero = SimScalar::Zero;
  const bool cross = den > zero ? zero <= tn && tn <= den && zero <= un && un <= den
                                : den <= tn && tn <= zero && den <= un && un <= zero;
  if (!cross) return false;
  point = p + r * (tn / den);
  return true;
}

[[gnu::always_inline]] inline SimScalar EndDistanceOf(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2,
                                                      Vec2& onFirst, Vec2& onSecond) {
  onFirst = p1;
  onSecond = p2;
  SimScalar best = SimScalar::MaxValue;
  // On equal distances the earlier candidate stays, so the second end of a
  // segment that is a point repeats the first and is left out.
  const Vec2 second = q2 - p2;
  const SimScalar secondSquared = second.LengthSquared();
  ConsiderOf(p1, ClosestAlong(p2, second, secondSquared, p1), best, onFirst, onSecond);
  if (q1 != p1)
    ConsiderOf(q1, ClosestAlong(p2, second, secondSquared, q1), best, onFirst, onSecond);
  const Vec2 first = q1 - p1;
  const SimScalar firstSquared = first.LengthSquared();
  ConsiderOf(ClosestAlong(p1, first, firstSquared, p2), p2, best, onFirst, onSecond);
  if (q2 != p2) ConsiderOf(ClosestAlong(p1, first, firstSquared, q2), q2, best, onFirst, onSecond);
  return best;
}

}  // namespace

void Consider(Vec2 onFirst, Vec2 onSecond, SimScalar& best, Vec2& bestFirst, Vec2& bestSecond) {
  ConsiderOf(onFirst, onSecond, best, bestFirst, bestSecond);
}

bool SegmentsCross(Vec2 p, Vec2 pEnd, Vec2 q, Vec2 qEnd, Vec2& point) {
  return CrossOf(p, pEnd, q, qEnd, point);
}

namespace {

// SegmentDistanceSquared where a segment is a point (p1 == q1 or p2 == q2).
// Inline, for the capsule test, whose capsules are mostly circles.
[[gnu::always_inline]] inline SimScalar PointDistanceOf(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2,
                                                        Vec2& onFirst, Vec2& onSecond) {
  SimScalar best = SimScalar::MaxValue;
  onFirst = p1;
  onSecond = p2;
  // A candidate equal to one already considered measures the same and
  // is not strictly closer: an end the nearest point was clamped to is
  // left out.
  AlongEnd end;
  if (p1 == q1) {
    const Vec2 second = q2 - p2;
    ConsiderOf(p1, ClosestAlong(p2, second, second.LengthSquared(), p1, end), best, onFirst,
               onSecond);
    if (end != AlongEnd::Start) ConsiderOf(p1, p2, best, onFirst, onSecond);
    if (end != AlongEnd::End && q2 != p2) ConsiderOf(p1, q2, best, onFirst, onSecond);
  } else {
    const Vec2 first = q1 - p1;
    ConsiderOf(p1, p2, best, onFirst, onSecond);
    ConsiderOf(q1, p2, best, onFirst, onSecond);
    const Vec2 nearest = ClosestAlong(p1, first, first.LengthSquared(), p2, end);
    if (end == AlongEnd::Neither) ConsiderOf(nearest, p2, best, onFirst, onSecond);
  }
  return best;
}

}  // namespace

SimScalar SegmentDistanceSquared(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2, Vec2& onFirst,
                                 Vec2& onSecond) {
  // A segment that is a point (a circle's capsule) crosses nothing, as its
  // cross product is exactly zero, and its own nearest point to anything is
  // itself: the end candidates that remain, in their order.
  if (p1 == q1 || p2 == q2) return PointDistanceOf(p1, q1, p2, q2, onFirst, onSecond);
  Vec2 crossing;
  if (CrossOf(p1, q1, p2, q2, crossing)) {
    onFirst = crossing;
    onSecond = crossing;
    return SimScalar::Zero;
  }
  return EndDistanceOf(p1, q1, p2, q2, onFirst, onSecond);
}

SimScalar EndDistanceSquared(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2, Vec2& onFirst, Vec2& onSecond) {
  return EndDistanceOf(p1, q1, p2, q2, onFirst, onSecond);
}

bool Overlaps(Capsule a, Capsule b, Vec2& contact) {
  Vec2 onFirst;
  Vec2 onSecond;
  const SimScalar d = a.A == a.B || b.A == b.B
                          ? PointDistanceOf(a.A, a.B, b.A, b.B, onFirst, onSecond)
                          : SegmentDistanceSquared(a.A, a.B, b.A, b.B, onFirst, onSecond);
  const SimScalar reach = a.Radius + b.Radius;
  // A product by a half truncates toward zero, as the quotient by two does,
  // and never fails; only the sum can. A square is the product by itself.
  static_assert(kHalf.Raw == std::int64_t{1} << 31);
  const Vec2 sum = onFirst + onSecond;
  contact = Vec2(SimScalar::FromRaw(sum.X.Raw / 2), SimScalar::FromRaw(sum.Y.Raw / 2));
  return SimScalar::FromRaw(ScalarWide::Square(reach.Raw)) >= d;
}

bool RayEntersCapsule(Vec2 origin, Vec2 direction, SimScalar length, Capsule capsule,
                      SimScalar reach, SimScalar& distance) {
  distance = SimScalar::Zero;
  const Vec2 nearest = ClosestPointOnSegment(capsule.A, capsule.B, origin);
  if (reach * reach >= (origin - nearest).LengthSquared()) return true;
  SimScalar best = SimScalar::MaxValue;
  ConsiderSphereEntry(origin, direction, capsule.A, reach, best);
  ConsiderSphereEntry(origin, direction, capsule.B, reach, best);
  ConsiderCylinderEntry(origin, direction, capsule.A, capsule.B, reach, best);
  if (length >= best) {
    distance = best;
    return true;
  }
  return false;
}

void ConsiderSphereEntry(Vec2 origin, Vec2 direction, Vec2 centre, SimScalar reach,
                         SimScalar& best) {
  const Vec2 m = origin - centre;
  const SimScalar b = Vec2::Dot(direction, m);
  const SimScalar c = m.LengthSquared() - reach * reach;
  const SimScalar disc = b * b - c;
  if (disc < SimScalar::Zero) return;
  const SimScalar q = SimMath::Sqrt(disc);
  SimScalar t = -b - q;
  if (t < SimScalar::Zero) {
    t = -b + q;
    if (t < SimScalar::Zero) return;
  }
  if (t < best) best = t;
}

void ConsiderCylinderEntry(Vec2 origin, Vec2 direction, Vec2 a, Vec2 b, SimScalar reach,
                           SimScalar& best) {
  const Vec2 axis = b - a;
  if (axis.LengthSquared() < kRaw1) return;
  const SimScalar len = SimMath::Sqrt(axis.LengthSquared());
  const Vec2 u = axis / len;
  const Vec2 w = origin - a;
  const Vec2 dp = direction - u * Vec2::Dot(direction, u);
  const Vec2 wp = w - u * Vec2::Dot(w, u);
  const SimScalar qa = dp.LengthSquared();
  // A ray along the axis never enters the band through its side.
  if (qa < kRaw1) return;
  const SimScalar qb = Vec2::Dot(dp, wp);
  const SimScalar qc = wp.LengthSquared() - reach * reach;
  const SimScalar disc = qb * qb - qa * qc;
  if (disc < SimScalar::Zero) return;
  const SimScalar q = SimMath::Sqrt(disc);
  TryCylinderRoot((-qb - q) / qa, origin, direction, a, u, len, best);
  TryCylinderRoot((-qb + q) / qa, origin, direction, a, u, len, best);
}

void TryCylinderRoot(SimScalar t, Vec2 origin, Vec2 direction, Vec2 a, Vec2 axisUnit,
                     SimScalar axisLength, SimScalar& best) {
  if (t < SimScalar::Zero || t >= best) return;
  const Vec2 p = origin + direction * t;
  const SimScalar s = Vec2::Dot(p - a, axisUnit);
  if (SimScalar::Zero <= s && s <= axisLength) best = t;
}

SimScalar DistanceToBox(Box box, Vec2 p) {
  const SimScalar dx =
      SimMath::Max(SimMath::Max(box.Min.X - p.X, SimScalar::Zero), p.X - box.Max.X);
  const SimScalar dy =
      SimMath::Max(SimMath::Max(box.Min.Y - p.Y, SimScalar::Zero), p.Y - box.Max.Y);
  return SimMath::Sqrt(dx * dx + dy * dy);
}

namespace {

// The push out of a box the circle overlaps, d being the centre less its
// nearest point of the box and d2 its square. Out of line, so that the
// usual miss is told without the frame the root and the quotient need.
[[gnu::noinline]] Vec2 BoxPush(Vec2 centre, SimScalar radius, const Box& box, Vec2 d,
                               SimScalar d2) {
  if (d2 < kRaw1) {
    // Centre inside (or on an edge): leave by the nearest side, ties in the
    // order left, right, bottom, top.
    const SimScalar left = (centre.X - box.Min.X) + radius;
    const SimScalar right = (box.Max.X - centre.X) + radius;
    const SimScalar bottom = (centre.Y - box.Min.Y) + radius;
    const SimScalar top = (box.Max.Y - centre.Y) + radius;
    const SimScalar m = SimMath::Min(SimMath::Min(left, right), SimMath::Min(bottom, top));
    if (left == m) return Vec2(-left, 0);
    if (right == m) return Vec2(right, 0);
    if (bottom == m) return Vec2(0, -bottom);
    return Vec2(0, top);
  }
  const SimScalar dist = SimMath::Sqrt(d2);
  return d * ((radius - dist) / dist);
}

}  // namespace

bool detail::CircleNearBoxOverlaps(Vec2 centre, SimScalar radius, Box box, Vec2& push) {
  push = Vec2::Zero;
  const Vec2 nearest(SimMath::Clamp(centre.X, box.Min.X, box.Max.X),
                     SimMath::Clamp(centre.Y, box.Min.Y, box.Max.Y));
  const Vec2 d = centre - nearest;
  // Far circles are rejected before any square is formed, so they never overflow.
  const SimScalar lim = SimMath::Abs(radius) + kCoarseSlack;
  if (d.X > lim || d.X < -lim || d.Y > lim || d.Y < -lim) return false;
  const SimScalar d2 = d.LengthSquared();
  if (radius * radius < d2) return false;
  push = BoxPush(centre, radius, box, d, d2);
  return true;
}

bool detail::CircleNearObbOverlaps(Vec2 centre, SimScalar radius, Obb box, Vec2& push) {
  push = Vec2::Zero;
  const Vec2 across = box.Across();
  const Vec2 rel = centre - box.Centre;
  const SimScalar lx = Vec2::Dot(rel, box.Axis);
  const SimScalar ly = Vec2::Dot(rel, across);
  const SimScalar cx = SimMath::Clamp(lx, -box.HalfLength, box.HalfLength);
  const SimScalar cy = SimMath::Clamp(ly, -box.HalfWidth, box.HalfWidth);
  const SimScalar ex = lx - cx;
  const SimScalar ey = ly - cy;
  const SimScalar d2 = ex * ex + ey * ey;
  const SimScalar r2 = radius * radius;
  if (r2 < d2) return false;
  if (d2 < kRaw1) {
    const SimScalar f = (lx + box.HalfLength) + radius;
    const SimScalar g = (box.HalfLength - lx) + radius;
    const SimScalar h = (ly + box.HalfWidth) + radius;
    const SimScalar k = (box.HalfWidth - ly) + radius;
    const SimScalar m = SimMath::Min(SimMath::Min(f, g), SimMath::Min(h, k));
    if (f == m)
      push = box.Axis * -f;
    else if (g == m)
      push = box.Axis * g;
    else if (h == m)
      push = across * -h;
    else
      push = across * k;
  } else {
    const SimScalar dist = SimMath::Sqrt(d2);
    const SimScalar s = (radius - dist) / dist;
    push = box.Axis * (ex * s) + across * (ey * s);
  }
  return true;
}

namespace {

// Whether a circle of the radius moving from a to b surely never overlaps
// the box, told by sums alone: the move's box lies further off its centre
// on an axis than 2 (H + W + |r|) + 1/64. An axis whose parts' magnitudes
// sum to one or more is at least 1/sqrt 2 long, so a centre that overlaps
// lies within sqrt 2 (H + W + |r|) of the box's centre, give or take the
// few raws the exact test rounds. Halves below zero, or any value at 2^52
// raws or more, give false.
bool MoveFarFromObb(Vec2 a, Vec2 b, SimScalar radius, const Obb& box) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 52;
  const auto fits = [](std::int64_t v) { return v < kLimit && v > -kLimit; };
  if (!fits(a.X.Raw) || !fits(a.Y.Raw) || !fits(b.X.Raw) || !fits(b.Y.Raw) ||
      !fits(box.Centre.X.Raw) || !fits(box.Centre.Y.Raw) || !fits(box.Axis.X.Raw) ||
      !fits(box.Axis.Y.Raw) || !fits(radius.Raw) || box.HalfLength.Raw < 0 ||
      box.HalfWidth.Raw < 0 || box.HalfLength.Raw >= kLimit || box.HalfWidth.Raw >= kLimit)
    return false;
  const auto magnitude = [](std::int64_t v) { return v < 0 ? -v : v; };
  if (magnitude(box.Axis.X.Raw) + magnitude(box.Axis.Y.Raw) < SimScalar::One.Raw) return false;
  constexpr std::int64_t kMargin = std::int64_t{1} << 26;  // 1/64
  const std::int64_t reach =
      2 * (box.HalfLength.Raw + box.HalfWidth.Raw + magnitude(radius.Raw)) + kMargin;
  const std::int64_t cx = box.Centre.X.Raw;
  const std::int64_t cy = box.Centre.Y.Raw;
  return std::min(a.X.Raw, b.X.Raw) - cx > reach || cx - std::max(a.X.Raw, b.X.Raw) > reach ||
         std::min(a.Y.Raw, b.Y.Raw) - cy > reach || cy - std::max(a.Y.Raw, b.Y.Raw) > reach;
}

}  // namespace

bool SegmentHitsObb(Vec2 a, Vec2 b, SimScalar radius, Obb box, SimScalar& t) {
  t = SimScalar::Zero;
  // Most solids lie far off every move: no sample of it could overlap.
  if (MoveFarFromObb(a, b, radius, box)) return false;
  Vec2 push;
  if (CircleOverlapsObb(a, radius, box, push)) return true;
  const Vec2 across = box.Across();
  const Vec2 ra = a - box.Centre;
  const Vec2 rb = b - box.Centre;
  const SimScalar sA = Vec2::Dot(ra, box.Axis);
  const SimScalar sB = Vec2::Dot(rb, box.Axis);
  const SimScalar qA = Vec2::Dot(ra, across);
  const SimScalar qB = Vec2::Dot(rb, across);
  SimScalar enter = SimScalar::Zero;
  SimScalar exit = SimScalar::One;
  if (!Slab(sA, sB - sA, -box.HalfLength - radius, box.HalfLength + radius, enter, exit))
    return false;
  if (!Slab(qA, qB - qA, -box.HalfWidth - radius, box.HalfWidth + radius, enter, exit))
    return false;

  // Sample the narrowed part of the move about every 0.05, then refine the
  // first overlapping sample against the one before it.
  const Vec2 d = b - a;
  const SimScalar len = d.Length();
  const SimScalar span = exit - enter;
  const int n = SimMath::Max(1, static_cast<int>(SimMath::Ceiling((span * len) / kSampleStep)));
  const SimScalar count = n;
  for (int i = 0; i <= n; ++i) {
    const SimScalar s = enter + (span * SimScalar(i)) / count;
    if (!CircleOverlapsObb(a + d * s, radius, box, push)) continue;
    SimScalar lo = i == 0 ? s : enter + (span * SimScalar(i - 1)) / count;
    SimScalar hi = s;
    for (int step = 0; step < kRefineSteps; ++step) {
      const SimScalar mid = (lo + hi) * kHalf;
      if (CircleOverlapsObb(a + d * mid, radius, box, push))
        hi = mid;
      else
        lo = mid;
    }
    t = hi;
    return true;
  }
  return false;
}

}  // namespace sim::Geometry
