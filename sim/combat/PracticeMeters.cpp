/*
 * Looks a meter up by the enemy's Id on each call and passes the amount on, stamped with the
 * world's current tick.
 */
#include "sim/combat/PracticeMeters.h"

#include "sim/core/PracticeRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PracticeState.h"

namespace sim::PracticeMeters {

void Record(SimWorld& world, const EnemyState& dummy, SimScalar amount) {
  if (DummyMeter* meter = PracticeRules::Meter(world, dummy.Id)) meter->Add(amount, world.Tick);
}

}  // namespace sim::PracticeMeters
