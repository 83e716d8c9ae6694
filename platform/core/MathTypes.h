#pragma once
// Vector, quaternion and matrix storage for the platform, and the axis and
// angle conventions the game's formulas rely on: left-handed axes with x to
// the right, y up and z forward; angles in degrees; Euler angles applied z
// first, then x, then y.
#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace Axes {
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
}  // namespace Axes

inline constexpr Quaternion IdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// A turn of `degrees` about `axis`; positive y turns forward toward right,
// positive x turns forward down, positive z turns right toward up.
Quaternion AngleAxis(float degrees, Vector3 axis);

// Rotates by z, then by x, then by y (all in degrees).
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

// The shortest turn taking the direction `from` onto `to`; none when either
// is (nearly) zero, half a turn about a perpendicular axis when they oppose.
Quaternion FromToRotation(Vector3 from, Vector3 to);

}  // namespace platform
