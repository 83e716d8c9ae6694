#pragma once
// The reach shape of an interactable: a circle (radius 0 is a point) or a
// box, measured in float metres since only prompts read it.
#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"

namespace game {

struct Footprint {
  sim::Box Box{};
  sim::Vec2 Centre{};
  float Radius = 0.0f;
  bool Round = false;

  static Footprint Rect(sim::Box box);
  static Footprint Circle(sim::Vec2 centre, float radius);
  static Footprint At(sim::Vec2 point);

  float DistanceTo(sim::Vec2 p) const;
  // Within the interaction range of 1.5 m.
  bool InReach(sim::Vec2 p) const;

  friend bool operator==(const Footprint& a, const Footprint& b) {
    return a.Box.Min == b.Box.Min && a.Box.Max == b.Box.Max && a.Centre == b.Centre &&
           a.Radius == b.Radius && a.Round == b.Round;
  }
};

}  // namespace game
