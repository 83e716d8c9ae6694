#pragma once
// Turning a direction by degrees, as the enemy tick turns bodies and aims;
// shots, orbs, orbits and effect outlines turn the same way.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim::Turning {

// Counter-clockwise by degrees.
Vec2 Rotate(Vec2 direction, SimScalar degrees);
// from turned toward to by at most maxDegrees, normalised.
Vec2 TurnToward(Vec2 from, Vec2 to, SimScalar maxDegrees);

}  // namespace sim::Turning
