#include "sim/core/records/HazardState.h"

#include "sim/combat/HazardSystem.h"

namespace sim {

bool HazardState::Ticks() const noexcept { return HazardSystem::Ticks(Kind); }

}  // namespace sim
