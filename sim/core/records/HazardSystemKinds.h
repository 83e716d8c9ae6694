#pragma once
// The hazard kind tables, which the hazard record answers from as well.
#include "sim/core/SimEnums.h"

namespace sim::HazardSystem {

// Ticks: the hazard lives between its live and end ticks (the ice trail and
// the elite frost kinds without damage); otherwise it strikes once. Any
// unnamed kind value is fire.
bool Ticks(HazardKind kind) noexcept;
sim::Element ElementOf(HazardKind kind) noexcept;
// Boss attack markers that only wait for their end.
bool Inert(HazardKind kind) noexcept;

}  // namespace sim::HazardSystem
