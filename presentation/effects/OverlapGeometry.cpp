/*
 * Works out upright rectangles around capsules and around the overlap of two of them, and decides
 * whether a mark's stamp is out of date. TryGetRegion first asks the simulation's own overlap
 * test, then TryGetBounds crosses the two Bounds rectangles. The resulting rectangle encloses the
 * overlap and can be larger than it.
 */
#include "presentation/effects/OverlapGeometry.h"

#include <algorithm>

#include "sim/core/Geometry.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

namespace OverlapGeometry {

void Bounds(const sim::Capsule& capsule, sim::Vec2& min, sim::Vec2& max) {
  const float ax = sim::ToSingle(capsule.A.X), ay = sim::ToSingle(capsule.A.Y);
  const float bx = sim::ToSingle(capsule.B.X), by = sim::ToSingle(capsule.B.Y);
  const float r = sim::ToSingle(capsule.Radius);
  min = sim::Vec2(sim::FromSingle(std::min(ax, bx) - r), sim::FromSingle(std::min(ay, by) - r));
  max = sim::Vec2(sim::FromSingle(std::max(ax, bx) + r), sim::FromSingle(std::max(ay, by) + r));
}

bool TryGetBounds(const sim::Capsule& a, const sim::Capsule& b, sim::Vec2& min, sim::Vec2& max) {
  sim::Vec2 minA, maxA, minB, maxB;
  Bounds(a, minA, maxA);
  Bounds(b, minB, maxB);
  auto larger = [](sim::SimScalar x, sim::SimScalar y) {
    return sim::FromSingle(std::max(sim::ToSingle(x), sim::ToSingle(y)));
  };
  auto smaller = [](sim::SimScalar x, sim::SimScalar y) {
    return sim::FromSingle(std::min(sim::ToSingle(x), sim::ToSingle(y)));
  };
  // The common rectangle runs from the larger minimum to the smaller maximum: spans 0..4 and 3..7
  // give 3..4. Spans 0..2 and 3..5 give the inverted 3..2, which stays in min and max when false
  // is returned.
  min = sim::Vec2(larger(minA.X, minB.X), larger(minA.Y, minB.Y));
  max = sim::Vec2(smaller(maxA.X, maxB.X), smaller(maxA.Y, maxB.Y));
  return max.X > min.X && max.Y > min.Y;
}

bool TryGetRegion(const sim::Capsule& a, const sim::Capsule& b, sim::Vec2& min, sim::Vec2& max) {
  sim::Vec2 contact;
  // Rectangles of slanted capsules can cross while the capsules are apart, so the shapes
  // themselves are tested first.
  if (!sim::Geometry::Overlaps(a, b, contact)) {
    min = sim::Vec2::Zero;
    max = sim::Vec2::Zero;
    return false;
  }
  return TryGetBounds(a, b, min, max);
}

}  // namespace OverlapGeometry

bool OverlapStamp::NeedsRewrite(bool written, const OverlapStamp& last,
                                const OverlapStamp& now) noexcept {
  if (!written) return true;
  if (last.HasC != now.HasC || last.Centre != now.Centre) return true;
  if (last.Hollow != now.Hollow || last.BoxX != now.BoxX || last.BoxY != now.BoxY ||
      last.BoxBevel != now.BoxBevel || last.BoxMode != now.BoxMode)
    return true;
  if (Differs(last.A, now.A) || Differs(last.B, now.B)) return true;
  // HasC is equal on both sides by now, so a leftover C that is not in use causes no rewrite.
  return now.HasC && Differs(last.C, now.C);
}

}  // namespace presentation
