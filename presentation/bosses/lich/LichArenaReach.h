#pragma once
// How far the Lich's lanes reach across its arena: a ray of a given
// radius runs until it leaves the arena or touches a grave pillar. The
// pillars of the last seat asked are kept, so a frame's many rays place
// them once.
#include <array>
#include <optional>
#include <span>

#include "sim/core/Vec2.h"

namespace sim {
struct BossState;
}

namespace presentation {

class LichArenaReach {
 public:
  // Free length of a ray of a circle of radius, at most limit, metres.
  float Reach(const sim::BossState& state, sim::Vec2 from, sim::Vec2 dir, float limit,
              float radius);
  // The six grave pillars about seat.
  std::span<const sim::Vec2> Pillars(sim::Vec2 seat);

 private:
  static bool Blocked(sim::Vec2 from, sim::Vec2 dir, float d, float radius, sim::Vec2 seat,
                      std::span<const sim::Vec2> pillars, float half);

  std::optional<std::array<sim::Vec2, 6>> _pillarsAt;
  sim::Vec2 _pillarSeat{};
};

}  // namespace presentation
