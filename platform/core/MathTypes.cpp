#include "platform/core/MathTypes.h"

#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace platform {

Quaternion AngleAxis(float degrees, Vector3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion Euler(float x, float y, float z) {
  return AngleAxis(y, Axes::Up) * AngleAxis(x, Axes::Right) * AngleAxis(z, Axes::Forward);
}

}  // namespace platform
