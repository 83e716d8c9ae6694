#pragma once
// Feeding a practice dummy's meter with the damage it takes; the rest of the
// practice room's tick is in sim/runs/practice/PracticeSystem.h.
#include "sim/core/SimScalar.h"

namespace sim {

class SimWorld;
struct EnemyState;

namespace PracticeMeters {

// Damage a dummy took; nothing for an enemy without a meter.
void Record(SimWorld& world, const EnemyState& dummy, SimScalar amount);

}  // namespace PracticeMeters

}  // namespace sim
