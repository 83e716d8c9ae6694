#pragma once
// A run member's cooldown in a slot, as the casting rules compute it from the
// member's sheet; the rest of Builds is in sim/core/stats/Builds.h.
#include <cstdint>

#include "sim/core/SimScalar.h"

namespace sim {

class SimWorld;
struct PlayerState;

namespace Builds {

// 0 for an empty slot; throws IndexOutOfRangeException outside 0 to 3.
SimScalar CooldownSeconds(const SimWorld& world, const PlayerState& player, std::int32_t slot);

}  // namespace Builds

}  // namespace sim
