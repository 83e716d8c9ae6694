#pragma once
// Turns a boss toward its target at a fixed rate.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim::BossTurn {

inline constexpr SimScalar Slack = SimScalar::FromRaw(429496);  // 0.0001 s

// Signed degrees from facing to toward, counter-clockwise positive; 0 for a
// toward shorter than about 0.0001.
SimScalar Degrees(Vec2 facing, Vec2 toward);
int Ticks(Vec2 facing, Vec2 toward);
Vec2 Step(Vec2 facing, Vec2 toward);

}  // namespace sim::BossTurn
