#pragma once
// The Forge Colossus's furnace vent as a forecast sees it: while the vent
// winds up it drags the walker toward the body, stopping at contact.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct PlayerState;

class BotVentPull {
 public:
  constexpr BotVentPull() noexcept = default;
  // Empty unless the vent is being wound up by a living Forge body.
  BotVentPull(const SimWorld& world, const PlayerState& player);

  constexpr bool Present() const noexcept { return _end > 0; }
  // The point after the vent's pull at that tick.
  Vec2 Apply(const SimWorld& world, Vec2 point, int tick) const;

 private:
  Vec2 _centre{};
  SimScalar _range{};
  SimScalar _step{};     // metres per tick
  SimScalar _contact{};  // body radius + player radius
  int _end = 0;          // last tick of the pull (inclusive)
  int _dashEnd = 0;
  int _immuneEnd = 0;
  int _pauseEnd = 0;
};

}  // namespace sim
