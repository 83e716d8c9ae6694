#include "platform/particles/ParticleShapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace platform {

namespace {

constexpr float Radians = std::numbers::pi_v<float> / 180.0f;

// A distance from the centre: uniform over the area (power 2) or volume
// (power 3) between the inner rim, set by the thickness, and the radius.
float RadialDistance(const ShapeModule& shape, Random& random, float power) {
  const float inner = std::pow(1.0f - shape.RadiusThickness, power);
  const float u = inner + (1.0f - inner) * random.Value();
  return shape.Radius * std::pow(u, 1.0f / power);
}

float ArcAngle(const ShapeModule& shape, Random& random) {
  return random.Value() * shape.Arc * Radians;
}

ShapePoint Local(const ShapeModule& shape, Random& random) {
  switch (shape.Type) {
    case ShapeType::Sphere: {
      // Azimuth within the arc about z, height uniform: a uniform direction.
      const float azimuth = ArcAngle(shape, random);
      const float z = random.Range(-1.0f, 1.0f);
      const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
      const Vector3 direction(ring * std::cos(azimuth), ring * std::sin(azimuth), z);
      return {direction * RadialDistance(shape, random, 3.0f), direction};
    }
    case ShapeType::Cone: {
      const float azimuth = ArcAngle(shape, random);
      const float distance = RadialDistance(shape, random, 2.0f);
      const Vector3 radial(std::cos(azimuth), std::sin(azimuth), 0.0f);
      // The rim leaves at the full angle, the centre straight up the axis;
      // a point cone spreads within the angle.
      const float share = shape.Radius > 0.0f ? distance / shape.Radius : random.Value();
      const float tilt = shape.Angle * Radians * share;
      return {radial * distance, radial * std::sin(tilt) + Vector3(0.0f, 0.0f, std::cos(tilt))};
    }
    case ShapeType::Circle: {
      const float azimuth = ArcAngle(shape, random);
      const Vector3 radial(std::cos(azimuth), std::sin(azimuth), 0.0f);
      return {radial * RadialDistance(shape, random, 2.0f), radial};
    }
    case ShapeType::Edge:
      return {Vector3(random.Range(-shape.Radius, shape.Radius), 0.0f, 0.0f), Axes::Up};
    case ShapeType::Box:
      return {
          Vector3(random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)),
          Axes::Forward};
  }
  return {};
}

}  // namespace

ShapePoint SampleShape(const ShapeModule& shape, Random& random) {
  if (!shape.Enabled) return {};
  const ShapePoint local = Local(shape, random);
  const bool turned = shape.Rotation != Vector3(0.0f);
  const Quaternion rotation = turned ? Euler(shape.Rotation) : IdentityRotation;
  ShapePoint placed;
  placed.Position = rotation * (local.Position * shape.Scale) + shape.Position;
  placed.Direction = turned ? glm::normalize(rotation * local.Direction) : local.Direction;
  return placed;
}

}  // namespace platform
