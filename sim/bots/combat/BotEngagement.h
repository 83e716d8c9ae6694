#pragma once
// The two small value types of the bots' combat policy: the band of distances
// a bot keeps from its target, and the ground an area spell would cover.
#include <cstdint>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct EnemyState;

namespace BotCombatPolicy {

struct EngagementBand {
  SimScalar Near{};
  SimScalar Far{};
  SimScalar ApproachStart{};
  SimScalar ApproachStop{};

  constexpr EngagementBand() noexcept = default;
  constexpr EngagementBand(SimScalar near, SimScalar far, SimScalar start, SimScalar stop) noexcept
      : Near(near), Far(far), ApproachStart(start), ApproachStop(stop) {}

  friend constexpr bool operator==(const EngagementBand&, const EngagementBand&) = default;
};

struct AreaShape {
  Capsule A{};
  Capsule B{};
  Capsule C{};
  std::int32_t N = 0;
  bool Swept = false;
  Vec2 Origin{};
  Vec2 Direction{};
  SimScalar Distance{};
  SimScalar HalfWidth{};
  SimScalar Radius{};

  // A fourth capsule replaces the third.
  void Add(Capsule shape) noexcept;
  bool Touches(const EnemyState& enemy) const;
  bool NearBarrel(const SimWorld& world) const;
};

}  // namespace BotCombatPolicy
}  // namespace sim
