// Emission shapes: every point and direction stays inside its shape.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <numbers>
#include <vector>

#include "platform/particles/ParticleShapes.h"

namespace {

using namespace platform;

// Multiplying radians by this gives degrees, so pi/2 from atan2 reads as 90.
constexpr float Degrees = 180.0f / std::numbers::pi_v<float>;
// Allowance for rounding in lengths and positions. Angle checks carry their own: a cosine one
// float step below 1 (about 6e-8) already reads as about 0.02 degrees.
constexpr float Slack = 1e-4f;

float AngleBetween(Vector3 a, Vector3 b) {
  // Rounding can push the dot product of two parallel unit vectors just past 1, where acos returns
  // NaN and every bound fails; the clamp prevents that. Neither vector may be zero, as it has no
  // direction to normalize.
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) *
         Degrees;
}

struct ShapeCase {
  const char* name;
  ShapeModule shape;
  // Fails the test with a message for a point outside the shape.
  std::function<void(const ShapePoint&)> check;
};

// Fields not passed in keep the module's defaults. The point cone and the raised cone rely on
// this: they set no Angle, yet are checked against 25 degrees.
ShapeModule Make(ShapeType type, float radius, float arc = 360.0f) {
  ShapeModule shape;
  shape.Type = type;
  shape.Radius = radius;
  shape.Arc = arc;
  return shape;
}

TEST(ParticleShapes, PointsAndDirectionsStayInsideTheirShapes) {
  ShapeModule cone = Make(ShapeType::Cone, 0.5f);
  cone.Angle = 25.0f;
  ShapeModule pointCone = Make(ShapeType::Cone, 0.0f);
  ShapeModule shell = Make(ShapeType::Sphere, 2.0f);
  // With no thickness every point must lie on the surface, so the check asks for a length of 2
  // rather than at most 2.
  shell.RadiusThickness = 0.0f;
  ShapeModule box = Make(ShapeType::Box, 0.0f);
  // Scale holds full edge lengths and the box is centred, so the checks bound each axis by half:
  // 1, 0.5 and 1.5.
  box.Scale = {2.0f, 1.0f, 3.0f};
  ShapeModule raised = Make(ShapeType::Cone, 0.5f);
  // A turn of -90 degrees about x takes forward to up. The base disc then lies flat, so each point
  // keeps the height given by Position, 1.
  raised.Rotation = {-90.0f, 0.0f, 0.0f};
  raised.Position = {0.0f, 1.0f, 0.0f};

  const std::vector<ShapeCase> cases = {
      {"sphere of radius 2", Make(ShapeType::Sphere, 2.0f),
       [](const ShapePoint& p) {
         EXPECT_LE(glm::length(p.Position), 2.0f + Slack);
         EXPECT_LT(AngleBetween(p.Position, p.Direction), 0.1f);
       }},
      {"sphere surface", shell,
       [](const ShapePoint& p) { EXPECT_NEAR(glm::length(p.Position), 2.0f, Slack); }},
      {"cone of 25 degrees", cone,
       [](const ShapePoint& p) {
         EXPECT_EQ(p.Position.z, 0.0f);
         EXPECT_LE(glm::length(p.Position), 0.5f + Slack);
         EXPECT_LE(AngleBetween(p.Direction, Axes::Forward), 25.0f + 0.01f);
       }},
      {"point cone", pointCone,
       [](const ShapePoint& p) {
         EXPECT_EQ(p.Position, Vector3(0.0f));
         EXPECT_LE(AngleBetween(p.Direction, Axes::Forward), 25.0f + 0.01f);
       }},
      {"circle arc of 90 degrees", Make(ShapeType::Circle, 1.5f, 90.0f),
       [](const ShapePoint& p) {
         EXPECT_EQ(p.Position.z, 0.0f);
         EXPECT_LE(glm::length(p.Position), 1.5f + Slack);
         const float angle = std::atan2(p.Direction.y, p.Direction.x) * Degrees;
         EXPECT_GE(angle, -0.01f);
         EXPECT_LE(angle, 90.0f + 0.01f);
         EXPECT_LT(AngleBetween(p.Position, p.Direction), 0.1f);
       }},
      {"edge of radius 1.5", Make(ShapeType::Edge, 1.5f),
       [](const ShapePoint& p) {
         EXPECT_LE(std::abs(p.Position.x), 1.5f);
         EXPECT_EQ(p.Position.y, 0.0f);
         EXPECT_EQ(p.Position.z, 0.0f);
         EXPECT_EQ(p.Direction, Axes::Up);
       }},
      {"box of 2 by 1 by 3", box,
       [](const ShapePoint& p) {
         EXPECT_LE(std::abs(p.Position.x), 1.0f);
         EXPECT_LE(std::abs(p.Position.y), 0.5f);
         EXPECT_LE(std::abs(p.Position.z), 1.5f);
         EXPECT_EQ(p.Direction, Axes::Forward);
       }},
      {"cone turned up and raised", raised,
       [](const ShapePoint& p) {
         EXPECT_NEAR(p.Position.y, 1.0f, Slack);
         EXPECT_LE(AngleBetween(p.Direction, Axes::Up), 25.0f + 0.01f);
       }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded afresh for each case, so adding or reordering cases leaves the samples of the others
    // unchanged.
    Random random(42);
    // The bounds start inverted, so the first sample replaces both.
    Vector3 low(1e9f), high(-1e9f);
    for (int i = 0; i < 400; ++i) {
      const ShapePoint p = SampleShape(c.shape, random);
      EXPECT_NEAR(glm::length(p.Direction), 1.0f, Slack);
      c.check(p);
      low = glm::min(low, p.Position);
      high = glm::max(high, p.Position);
    }
    // Points spread over the shape rather than sitting in one place.
    if (c.shape.Radius > 0.0f || c.shape.Type == ShapeType::Box) {
      EXPECT_GT(glm::length(high - low), 0.5f);
    }
  }
}

TEST(ParticleShapes, AnArcOfNinetyFillsItsQuarterAndAShapeSwitchedOffEmitsForward) {
  Random random(3);
  const ShapeModule quarter = Make(ShapeType::Circle, 1.0f, 90.0f);
  int nearStart = 0, nearEnd = 0;
  for (int i = 0; i < 400; ++i) {
    const ShapePoint p = SampleShape(quarter, random);
    const float angle = std::atan2(p.Direction.y, p.Direction.x) * Degrees;
    // Spread evenly over 90 degrees, 400 points would put about 44 in each 10 degree end. Asking
    // for more than 10 leaves room for chance but catches an arc that stops short.
    nearStart += angle < 10.0f ? 1 : 0;
    nearEnd += angle > 80.0f ? 1 : 0;
  }
  EXPECT_GT(nearStart, 10);
  EXPECT_GT(nearEnd, 10);

  ShapeModule off = Make(ShapeType::Sphere, 3.0f);
  // The radius of 3 stays set, so a sampler that ignored the switch would scatter points away from
  // the origin.
  off.Enabled = false;
  const ShapePoint p = SampleShape(off, random);
  EXPECT_EQ(p.Position, Vector3(0.0f));
  EXPECT_EQ(p.Direction, Axes::Forward);
}

}  // namespace
