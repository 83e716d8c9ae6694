#pragma once
// The first room of a generated floor holds still for a short intro before
// its first wave: nothing moves, casts or spawns while it lasts.
#include <cstdint>

#include "sim/core/SimScalar.h"

namespace sim {

class RunState;
class SimWorld;

namespace FloorIntroRules {

// Length of the intro (105 ticks).
inline constexpr SimScalar Seconds = SimScalar::Decimal("3.5");
// Opening stretch during which the views keep their first shot.
inline constexpr SimScalar HoldSeconds = SimScalar::FromRaw(0x133333400);  // 1.2

// Intro hold in ticks for the run's current room; 0 where there is none.
int32_t DelayTicks(const RunState* run);

// True while the tick lies in the hold before the room's first wave.
bool Active(const SimWorld* world, SimScalar tick);

// Seconds since the intro began; the views ask at fractional ticks.
SimScalar Elapsed(const SimWorld* world, SimScalar tick);

}  // namespace FloorIntroRules

}  // namespace sim
