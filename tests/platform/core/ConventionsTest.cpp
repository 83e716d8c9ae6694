// The axis and angle conventions the game's formulas rely on.
#include "platform/core/MathTypes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace platform {
namespace {

// Compares each component with a small tolerance, because a 90 degree turn in floats leaves tiny
// remainders where an exact zero is expected.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Conventions, LeftHandedYUpZForwardWithEulerAnglesAppliedZThenXThenY) {
  const Vector3 down{0.0f, -1.0f, 0.0f};
  const Vector3 back{0.0f, 0.0f, -1.0f};
  struct Case {
    const char* Name;
    Quaternion Turn;
    Vector3 In;
    Vector3 Out;
  };
  // The two-angle cases are chosen so that the wrong order gives a different axis. With x before
  // y, pitch leaves right unchanged and yaw then takes it to back; yaw first would give back,
  // which pitch would then lift to up. Likewise z before y gives up, where the reverse would give
  // back.
  const Case cases[] = {
      {"yaw 90 turns forward to the right", Euler(0.0f, 90.0f, 0.0f), Axes::Forward, Axes::Right},
      {"pitch 90 turns forward down", Euler(90.0f, 0.0f, 0.0f), Axes::Forward, down},
      {"roll 90 turns right to up", Euler(0.0f, 0.0f, 90.0f), Axes::Right, Axes::Up},
      {"x applies before y", Euler(90.0f, 90.0f, 0.0f), Axes::Right, back},
      {"z applies before y", Euler(0.0f, 90.0f, 90.0f), Axes::Right, Axes::Up},
      {"z applies before x", Euler(90.0f, 0.0f, 90.0f), Axes::Right, Axes::Forward},
      {"yaw -90 turns forward to the left", Euler(0.0f, -90.0f, 0.0f), Axes::Forward, -Axes::Right},
      {"angle-axis about up", AngleAxis(90.0f, Axes::Up), Axes::Forward, Axes::Right},
      {"identity", IdentityRotation, Axes::Forward, Axes::Forward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectNear(c.Turn * c.In, c.Out);
  }
  // A right-handed frame would give up as right x forward.
  ExpectNear(glm::cross(Axes::Up, Axes::Forward), Axes::Right);
}

}  // namespace
}  // namespace platform
