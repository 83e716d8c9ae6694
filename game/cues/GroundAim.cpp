/*
 * Solves the ray for the ground height: from y 10 with direction y -0.5 to ground 0, t is 20, and
 * x and z move 20 times their direction.
 */
#include "game/cues/GroundAim.h"

#include <cmath>

namespace game {

bool GroundAim::TryProject(const platform::Ray& ray, float groundY, platform::Vector3& point) {
  point = platform::Vector3(0.0f);
  if (std::abs(ray.Direction.y) < 1e-6f) return false;
  const float t = (groundY - ray.Origin.y) / ray.Direction.y;
  if (t <= 0.0f) return false;
  point = platform::Vector3(ray.Origin.x + ray.Direction.x * t, groundY,
                            ray.Origin.z + ray.Direction.z * t);
  return true;
}

}  // namespace game
