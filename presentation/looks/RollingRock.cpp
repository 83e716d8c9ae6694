/*
 * Computes a boulder's drawn diameter and its offset from the landing point; both functions are
 * stateless.
 */
#include "presentation/looks/RollingRock.h"

#include <algorithm>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

float RollingRock::Diameter(float radius) {
  const float meteor = sim::ToSingle(sim::AbilityCatalog::Get(sim::AbilityId::Meteor).Radius);
  const float nominal = sim::ToSingle(sim::Tuning::RollingBoulderRadius);
  return radius * 0.8f * meteor / nominal;
}

platform::Vector3 RollingRock::Fall(platform::Vector3 way, float speed, float fallSeconds,
                                    float height, float seconds) {
  if (seconds >= fallSeconds) return way * (speed * (seconds - fallSeconds));
  const float u = std::clamp(fallSeconds > 0.0f ? seconds / fallSeconds : 1.0f, 0.0f, 1.0f);
  // The remaining share runs from 1 to 0, faster toward the end: halfway through the fall it is
  // 0.625. Height and the run-up behind the landing point shrink together, meeting the rolling
  // branch at zero.
  const float left = 1.0f - (u + u * u) * 0.5f;
  return platform::Vector3(0.0f, height * left, 0.0f) - way * (speed * fallSeconds * 0.5f * left);
}

}  // namespace presentation
