/*
 * Moves a value toward a target as a critically damped spring, one step per call. The caller keeps
 * the velocity and passes it back each time; the scalar and vector forms share the same steps and
 * differ in how they limit distance and detect overshoot.
 */
#include "platform/core/Smoothing.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace platform {

namespace {

// The spring's decay over one step, exp(-omega dt) by its Taylor series.
float Decay(float omegaDt) noexcept {
  // For omegaDt = 1 this is 1 / 2.715, about 0.368, close to exp(-1).
  return 1.0f / (1.0f + omegaDt + 0.48f * omegaDt * omegaDt + 0.235f * omegaDt * omegaDt * omegaDt);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) noexcept {
  // Written as a negation so that NaN also returns here.
  if (!(deltaTime > 0.0f)) return current;
  // Keeps the division below finite for a zero or negative time.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega * deltaTime);
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed; with no speed limit the bounds are infinite and goal
  // is the target.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float goal = current - change;
  // From 0 to 10 at rest, with smoothTime 1 and deltaTime 0.5: omega 2, change -10, pull -10, so
  // velocity becomes about 7.37 and next about 2.63.
  const float pull = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * pull) * decay;
  float next = goal + (change + pull) * decay;
  // Past the target (or onto it from where it started): stop there.
  if ((target - current > 0.0f) == (next > target)) {
    next = target;
    velocity = 0.0f;
  }
  return next;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) noexcept {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega * deltaTime);
  Vector3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float length = glm::length(change);
  // Scales the whole vector, so the limit keeps its direction.
  if (length > maxChange) change *= maxChange / length;
  const Vector3 goal = current - change;
  const Vector3 pull = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * pull) * decay;
  Vector3 next = goal + (change + pull) * decay;
  // A positive dot product means next lies beyond the target as seen from current.
  if (glm::dot(target - current, next - target) > 0.0f) {
    next = target;
    velocity = Vector3(0.0f);
  }
  return next;
}

}  // namespace platform
