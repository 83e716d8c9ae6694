#pragma once
// A cheap first answer for the capsule overlap test, for callers that read
// its contact only when the capsules touch.
#include <algorithm>
#include <cstdint>

#include "sim/core/Geometry.h"
#include "sim/core/ScalarWide.h"
#include "sim/core/SegmentBox.h"
#include "sim/core/Shapes.h"

namespace sim::ReachBox {

// Whether the capsules' segment boxes lie reach + 2^16 raws or more apart on
// an axis, with reach = a.Radius + b.Radius not negative. Overlaps measures
// from points inside each segment's box (ends, or an end plus the direction
// times a ratio in 0..1), so the measured difference has that gap on the
// axis and its square, rounded down, exceeds the reach's square, rounded
// down. Summed in 128 bits where 64 could overflow, so nothing here can fail.
inline bool BoxesApart(const Capsule& a, const Capsule& b) {
  // With every coordinate and radius within 2^60 of zero each sum and
  // difference below fits 64 bits, so the same answer comes without the
  // wide sums: a value is within when adding 2^60 leaves it below 2^61, and
  // all are when their bits together are.
  constexpr std::uint64_t kNarrow = std::uint64_t{1} << 60;
  const auto shifted = [](std::int64_t v) { return static_cast<std::uint64_t>(v) + kNarrow; };
  if ((shifted(a.Radius.Raw) | shifted(b.Radius.Raw) | shifted(a.A.X.Raw) | shifted(a.A.Y.Raw) |
       shifted(a.B.X.Raw) | shifted(a.B.Y.Raw) | shifted(b.A.X.Raw) | shifted(b.A.Y.Raw) |
       shifted(b.B.X.Raw) | shifted(b.B.Y.Raw)) < 2 * kNarrow) {
    const std::int64_t reach = a.Radius.Raw + b.Radius.Raw;
    if (reach < 0) return false;
    const std::int64_t far = reach + (std::int64_t{1} << 16);
    const auto gap = [](std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
      return std::max(std::min(b0, b1) - std::max(a0, a1), std::min(a0, a1) - std::max(b0, b1));
    };
    return gap(a.A.X.Raw, a.B.X.Raw, b.A.X.Raw, b.B.X.Raw) >= far ||
           gap(a.A.Y.Raw, a.B.Y.Raw, b.A.Y.Raw, b.B.Y.Raw) >= far;
  }
  using Wide = ScalarWide::I128;
  const Wide reach = Wide{a.Radius.Raw} + b.Radius.Raw;
  if (reach < 0) return false;
  const Wide far = reach + (Wide{1} << 16);
  const auto gap = [](std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max(Wide{std::min(b0, b1)} - std::max(a0, a1),
                    Wide{std::min(a0, a1)} - std::max(b0, b1));
  };
  return gap(a.A.X.Raw, a.B.X.Raw, b.A.X.Raw, b.B.X.Raw) >= far ||
         gap(a.A.Y.Raw, a.B.Y.Raw, b.A.Y.Raw, b.B.Y.Raw) >= far;
}

// Past BoxesApart the end distance exceeds the reach, so only crossing
// segments can still touch; a point never crosses (its cross product is
// exactly zero).
inline bool ApartPastBoxes(const Capsule& a, const Capsule& b) {
  if (a.A == a.B || b.A == b.B) return true;
  Vec2 crossing{};
  return !Geometry::SegmentsCross(a.A, a.B, b.A, b.B, crossing);
}

// True only where Geometry::Overlaps(a, b, ·) is false.
inline bool Apart(const Capsule& a, const Capsule& b) {
  return BoxesApart(a, b) && ApartPastBoxes(a, b);
}

// Whether a lava grate of half size half at centre is surely out of reach
// of the capsule whose box is given. Its touch test takes the segment's
// nearest point to the centre, which lies in the segment's box, and a point
// farther from the centre on an axis than half and the capsule's radius
// together leaves the square part of the grate's distance, and so the
// distance, above the radius. Within 2^12 of zero only, where no step of
// that test can fail.
inline bool LavaApart(const SegmentBox& box, Vec2 centre, SimScalar half) {
  constexpr std::uint64_t kSmall = std::uint64_t{1} << 44;
  const auto small = [](std::int64_t v) {
    return static_cast<std::uint64_t>(v) + kSmall <= 2 * kSmall;
  };
  const std::int64_t x = centre.X.Raw;
  const std::int64_t y = centre.Y.Raw;
  if (!(small(box.MinX) && small(box.MaxX) && small(box.MinY) && small(box.MaxY) &&
        small(box.Radius) && small(x) && small(y) && small(half.Raw)))
    return false;
  const std::int64_t reach = box.Radius + half.Raw;
  return x - box.MaxX > reach || box.MinX - x > reach || y - box.MaxY > reach ||
         box.MinY - y > reach;
}

// Apart(a, b) for shapes whose boxes were found before: where both are
// narrow, BoxesApart's own narrow sums read from the boxes.
inline bool Apart(const Capsule& a, const SegmentBox& boxA, const Capsule& b,
                  const SegmentBox& boxB) {
  if (!boxA.Narrow || !boxB.Narrow) return Apart(a, b);
  const std::int64_t reach = boxA.Radius + boxB.Radius;
  if (reach < 0) return false;
  const std::int64_t far = reach + (std::int64_t{1} << 16);
  if (std::max(boxB.MinX - boxA.MaxX, boxA.MinX - boxB.MaxX) < far &&
      std::max(boxB.MinY - boxA.MaxY, boxA.MinY - boxB.MaxY) < far)
    return false;
  return ApartPastBoxes(a, b);
}

// True only where Apart(shape, Capsule::Circle(p, hitRadius)) holds for
// every point p an orb circling centre at orbitRadius can take: its cosine
// and sine are at most 1 in size, so each of p's coordinates lies within
// orbitRadius + 1 raw of centre's, and BoxesApart of that box apart from the
// shape's segment box holds for each point in it; a point is never crossed.
inline bool OrbitApart(const Capsule& shape, Vec2 centre, SimScalar orbitRadius,
                       SimScalar hitRadius) {
  using Wide = ScalarWide::I128;
  const Wide reach = Wide{shape.Radius.Raw} + hitRadius.Raw;
  constexpr std::int64_t kPlaced = std::int64_t{1} << 60;  // centre + offset fits
  if (reach < 0 || orbitRadius.Raw < 0 || orbitRadius.Raw > kPlaced || centre.X.Raw > kPlaced ||
      centre.X.Raw < -kPlaced || centre.Y.Raw > kPlaced || centre.Y.Raw < -kPlaced)
    return false;
  const Wide far = reach + (Wide{1} << 16) + orbitRadius.Raw + 1;
  const auto gap = [](std::int64_t a0, std::int64_t a1, std::int64_t c) {
    return std::max(Wide{c} - std::max(a0, a1), Wide{std::min(a0, a1)} - c);
  };
  return gap(shape.A.X.Raw, shape.B.X.Raw, centre.X.Raw) >= far ||
         gap(shape.A.Y.Raw, shape.B.Y.Raw, centre.Y.Raw) >= far;
}

// Overlaps, with contact set only when the capsules touch.
inline bool Touch(const Capsule& a, const Capsule& b, Vec2& contact) {
  return !Apart(a, b) && Geometry::Overlaps(a, b, contact);
}

}  // namespace sim::ReachBox
