#pragma once
// Rectangles in which overlap marks are drawn, and the stamp by which a mark's
// view tells whether the geometry it last wrote is still current. Presentation
// only: it reads fixed-point shapes and never feeds the simulation. Corners go
// through floats, which is precise enough to place drawings.
#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"

namespace presentation {

namespace OverlapGeometry {

// The capsule's bounding rectangle.
void Bounds(const sim::Capsule& capsule, sim::Vec2& min, sim::Vec2& max);
// The rectangle common to both bounding rectangles; false when it is empty
// (zero width or height counts as empty).
bool TryGetBounds(const sim::Capsule& a, const sim::Capsule& b, sim::Vec2& min, sim::Vec2& max);
// TryGetBounds of two capsules that touch; corners (0, 0) when they do not.
bool TryGetRegion(const sim::Capsule& a, const sim::Capsule& b, sim::Vec2& min, sim::Vec2& max);

}  // namespace OverlapGeometry

// What a mark's view last wrote to its material. C is the third capsule, or
// else the cut.
struct OverlapStamp {
  sim::Vec2 Centre{};
  sim::Capsule A{};
  sim::Capsule B{};
  sim::Capsule C{};
  bool HasC = false;
  float Hollow = 0.0f;
  float BoxX = 0.0f;
  float BoxY = 0.0f;
  float BoxBevel = 0.0f;
  float BoxMode = 0.0f;

  OverlapStamp() = default;
  OverlapStamp(sim::Vec2 centre, const sim::Capsule& a, const sim::Capsule& b,
               const sim::Capsule& c, bool hasC, float hollow, float boxX, float boxY,
               float boxBevel, float boxMode)
      : Centre(centre),
        A(a),
        B(b),
        C(c),
        HasC(hasC),
        Hollow(hollow),
        BoxX(boxX),
        BoxY(boxY),
        BoxBevel(boxBevel),
        BoxMode(boxMode) {}

  static bool Differs(const sim::Capsule& x, const sim::Capsule& y) noexcept {
    return x.A != y.A || x.B != y.B || x.Radius != y.Radius;
  }
  static bool NeedsRewrite(bool written, const OverlapStamp& last,
                           const OverlapStamp& now) noexcept;
};

}  // namespace presentation
