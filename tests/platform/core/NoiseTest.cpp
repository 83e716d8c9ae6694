#include "platform/core/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

TEST(Noise, PerlinStaysWithinZeroToOneEverywhere) {
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = -600; i <= 600; ++i)
    for (int j = -600; j <= 600; j += 7) {
      const float value =
          Noise::Perlin(static_cast<float>(i) * 0.37f, static_cast<float>(j) * 0.53f + 0.25f);
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
  for (float far : {1.0e5f, -1.0e5f, 3.0e7f}) {
    const float value = Noise::Perlin(far + 0.3f, far * 0.5f + 0.7f);
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 1.0f);
  }
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, 1.0f);
  // It actually varies: the camera shake maps it to -1..1.
  EXPECT_LT(lowest, 0.25f);
  EXPECT_GT(highest, 0.75f);
}

TEST(Noise, PerlinIsContinuousAndHalfAtWholeNumbers) {
  const float step = 1.0e-3f;
  float largestJump = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float x = -10.0f + static_cast<float>(i) * step;
    const float y = 3.3f + static_cast<float>(i) * step * 0.5f;
    largestJump =
        std::max(largestJump, std::fabs(Noise::Perlin(x + step, y) - Noise::Perlin(x, y)));
    largestJump =
        std::max(largestJump, std::fabs(Noise::Perlin(x, y + step) - Noise::Perlin(x, y)));
  }
  // The gradient of the noise is bounded, so a tiny step makes a tiny change,
  // across cell edges too.
  EXPECT_LT(largestJump, 4.0f * step);
  for (float x : {-3.0f, 0.0f, 5.0f, 255.0f, 256.0f})
    for (float y : {-1.0f, 0.0f, 17.0f}) EXPECT_FLOAT_EQ(Noise::Perlin(x, y), 0.5f);
  EXPECT_FLOAT_EQ(Noise::Perlin(NAN, 1.0f), 0.5f);
}

}  // namespace
}  // namespace platform
