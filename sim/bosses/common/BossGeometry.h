#pragma once
// Rotation and sector tests shared by the boss attacks.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim::BossGeometry {

// radians = (degrees * pi) / 180: rounds differently from BossMovement::Rotate.
Vec2 Rotate(Vec2 direction, SimScalar degrees);
// Whether a circle at `at` touches the sector of full opening `degrees` and
// the given reach around unit `direction`.
bool InSector(Vec2 origin, Vec2 direction, Vec2 at, SimScalar radius, SimScalar reach,
              SimScalar degrees);
// Distance from p to the segment from the origin along unit u of that length.
SimScalar EdgeDistance(Vec2 p, Vec2 u, SimScalar length);

}  // namespace sim::BossGeometry
