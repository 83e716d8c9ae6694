#include "sim/core/records/HazardState.h"

#include "sim/core/records/HazardSystemKinds.h"

namespace sim {

bool HazardState::Ticks() const noexcept { return HazardSystem::Ticks(Kind); }

}  // namespace sim
