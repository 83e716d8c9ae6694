#include "presentation/looks/RollingRock.h"

#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

float RollingRock::Diameter(float radius) {
  const float meteor = sim::ToSingle(sim::AbilityCatalog::Get(sim::AbilityId::Meteor).Radius);
  const float nominal = sim::ToSingle(sim::Tuning::RollingBoulderRadius);
  return radius * 0.8f * meteor / nominal;
}

}  // namespace presentation
