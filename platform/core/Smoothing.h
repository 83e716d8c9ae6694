#pragma once
// Critically damped smoothing toward a target: fast at first, easing in, and
// never past the target. `velocity` carries the motion between calls. A
// deltaTime of 0 or less changes nothing.
#include <limits>

#include "platform/core/MathTypes.h"

namespace platform {

inline constexpr float NoSpeedLimit = std::numeric_limits<float>::infinity();

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = NoSpeedLimit) noexcept;

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = NoSpeedLimit) noexcept;

}  // namespace platform
