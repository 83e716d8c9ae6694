/*
 * Turns a boss-to-anvil offset into a yaw, and a flash into a brightness factor.
 */
#include "presentation/kit/AnvilLook.h"

#include <algorithm>
#include <cmath>

#include "game/world/SimSpace.h"

namespace presentation::AnvilLook {

float AnvilYaw(sim::Vec2 boss, sim::Vec2 anvil) {
  const platform::Vector3 to = game::SimSpace::ToWorld(anvil - boss, 0.0f);
  if (to.x * to.x + to.z * to.z <= 1e-6f) return 0.0f;
  return std::atan2(to.x, to.z) * 57.29578f;
}

float AnvilCrackGlow(float flash) noexcept {
  // A flash of 0.5 gives 1.7; zero and below give 1.
  return flash < 0.0f ? 1.0f : 1.0f + AnvilHitFlare * std::clamp(flash, 0.0f, 1.0f);
}

}  // namespace presentation::AnvilLook
