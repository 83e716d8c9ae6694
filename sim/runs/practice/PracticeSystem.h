#pragma once
// The practice room's tick: announced enemies appear, dummies refill,
// ultimates stay ready and the portal vote ends the run.
#include "sim/combat/PracticeMeters.h"

namespace sim {

class PracticeState;
class RunState;
class SimWorld;

namespace PracticeSystem {

// Each member gets its practice point and the three dummies are spawned.
void Begin(SimWorld& world, RunState& run);
// Nothing without a run, once it is over, or outside practice.
void Step(SimWorld& world);
void AppearDue(SimWorld& world, PracticeState& practice);
void RefillDummies(SimWorld& world, PracticeState& practice);
void RefillUltimates(SimWorld& world, RunState& run);
void Portal(SimWorld& world, RunState& run, PracticeState& practice);

}  // namespace PracticeSystem

}  // namespace sim
