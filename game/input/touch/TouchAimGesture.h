#pragma once
// A finger on a skill button that drags away takes over from the assisted
// aim: a directional ability then points at full range along the finger, a
// placed one moves from where the assistance first put it.
#include "sim/core/Vec2.h"

namespace sim {
struct AbilityDef;
}  // namespace sim

namespace game {

class TouchAimGesture {
 public:
  // The finger has taken over; once manual, always manual.
  bool Manual = false;

  // offset is the finger's drag in simulation units; answers this frame's aim.
  sim::Vec2 Update(sim::Vec2 assisted, sim::Vec2 offset, bool dragged, sim::Vec2 caster,
                   const sim::AbilityDef& ability);

 private:
  sim::Vec2 _direction{};
  bool _anchored = false;
  sim::Vec2 _placedAnchor{};  // the first assisted point, from the caster
};

}  // namespace game
