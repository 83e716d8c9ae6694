/*
 * Measures how far a point is from a circle or box, with Round choosing which fields count, and
 * compares that with the interaction range.
 */
#include "game/hub/Footprint.h"

#include <algorithm>

#include "sim/core/Geometry.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningCore.h"

namespace game {

Footprint Footprint::Rect(sim::Box box) {
  return {.Box = box,
          .Centre = (box.Min + box.Max) * sim::SimScalar::Decimal("0.5"),
          .Radius = 0.0f,
          .Round = false};
}

Footprint Footprint::Circle(sim::Vec2 centre, float radius) {
  return {.Box = {}, .Centre = centre, .Radius = radius, .Round = true};
}

Footprint Footprint::At(sim::Vec2 point) { return Circle(point, 0.0f); }

float Footprint::DistanceTo(sim::Vec2 p) const {
  // Clamped so that points inside the circle are at distance 0. With radius 1, a point 2.4 m from
  // the centre is 1.4 m away and in reach.
  if (Round) return std::max(0.0f, sim::ToSingle((p - Centre).Length()) - Radius);
  return sim::ToSingle(sim::Geometry::DistanceToBox(Box, p));
}

bool Footprint::InReach(sim::Vec2 p) const {
  return DistanceTo(p) <= sim::ToSingle(sim::Tuning::InteractRange);
}

}  // namespace game
