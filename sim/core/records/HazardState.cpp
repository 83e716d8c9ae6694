/*
 * Answers the record's own tick question from the shared kind table.
 */
#include "sim/core/records/HazardState.h"

#include "sim/core/records/HazardKinds.h"

namespace sim {

bool HazardState::Ticks() const noexcept { return HazardKinds::Ticks(Kind); }

}  // namespace sim
