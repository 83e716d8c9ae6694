#pragma once
// The opening clock every element boss's view reads: seconds since the
// body began to emerge, carried across the emerging, rift-closing and intro
// stages. Kept here so no fight's folder includes another's.
#include "sim/core/ids/AiTypes.h"

namespace presentation::BossIntroClock {

// Emerging, the rift's close and the intro, seconds.
float HoldSeconds() noexcept;
// -1 outside an opening, in any other stage, or once HoldSeconds have gone.
float Since(const sim::AiState& ai, bool opening, float renderTick);

}  // namespace presentation::BossIntroClock
