#pragma once
// How boss timings shrink with the run floor, and how many attacks a chain
// holds at each meeting and phase.
#include "sim/core/SimScalar.h"

namespace sim::BossLadder {

inline constexpr SimScalar Limit = SimScalar::Decimal("0.25");
inline constexpr SimScalar Span = SimScalar::Decimal("0.75");
inline constexpr SimScalar Decay = SimScalar::FromRaw(3865470566);  // 0.9
inline constexpr SimScalar UltimateWindUpBase = 5;
// Floors past this one scale like it.
inline constexpr int DeepestFloor = 400;

// The encounter clamped to the meetings of the intensity table (1 to 4).
int Meeting(int encounter) noexcept;
// Links per chain; phaseIndex is clamped to the row.
int Intensity(int encounter, int phaseIndex) noexcept;
// Limit + Span x Decay^(floor - 1), each power truncated as the scalar
// product does; 1 for floor 1 and below.
SimScalar M(int floor) noexcept;
SimScalar Scaled(SimScalar baseSeconds, int floor);
// At least one tick.
int Ticks(SimScalar baseSeconds, int floor);
SimScalar UltimateWindUp(int floor) noexcept;

}  // namespace sim::BossLadder
