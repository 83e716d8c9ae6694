/*
 * Builds quaternions from angles in degrees; Euler and the opposed case of FromToRotation go
 * through AngleAxis, which normalises its axis and so needs one of non-zero length.
 */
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

namespace {

Vector3 Normalised(Vector3 v) {
  const float length = glm::length(v);
  return length <= 1e-5f ? Vector3(0.0f) : v / length;
}

}  // namespace

Quaternion FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = Normalised(from);
  const Vector3 b = Normalised(to);
  if (a == Vector3(0.0f) || b == Vector3(0.0f)) return IdentityRotation;
  const float c = glm::dot(a, b);
  if (c < -0.99999f) {
    Vector3 axis = glm::cross(Axes::Up, a);
    // Up crossed with a near-vertical `a` almost vanishes and gives no usable axis, so Right takes
    // its place.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Axes::Right, a);
    return AngleAxis(180.0f, Normalised(axis));
  }
  const Vector3 v = glm::cross(a, b);
  // Normalising halves the angle: at 90 degrees w is 1 and `v` has length 1, which scale to 0.707
  // each, the cosine and sine of 45.
  return glm::normalize(Quaternion(1.0f + c, v.x, v.y, v.z));
}

}  // namespace platform
