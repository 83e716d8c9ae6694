#pragma once
// Two gradients (or two particle colours) the same key by key, for tests that
// set colours in place and compare them with fresh ones.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/particles/ParticleCurves.h"
#include "platform/render/Gradient.h"

namespace presentation_tests {

inline void ExpectSameGradient(const platform::Gradient& a, const platform::Gradient& b) {
  ASSERT_EQ(a.ColorKeys().size(), b.ColorKeys().size());
  ASSERT_EQ(a.AlphaKeys().size(), b.AlphaKeys().size());
  for (std::size_t k = 0; k < a.ColorKeys().size(); ++k) {
    EXPECT_EQ(a.ColorKeys()[k].Rgb, b.ColorKeys()[k].Rgb);
    EXPECT_EQ(a.ColorKeys()[k].Time, b.ColorKeys()[k].Time);
  }
  for (std::size_t k = 0; k < a.AlphaKeys().size(); ++k) {
    EXPECT_EQ(a.AlphaKeys()[k].Alpha, b.AlphaKeys()[k].Alpha);
    EXPECT_EQ(a.AlphaKeys()[k].Time, b.AlphaKeys()[k].Time);
  }
}

inline void ExpectSameColour(const platform::MinMaxGradient& a, const platform::MinMaxGradient& b) {
  EXPECT_EQ(a.Mode, b.Mode);
  EXPECT_EQ(a.ColorMin, b.ColorMin);
  EXPECT_EQ(a.ColorMax, b.ColorMax);
  ExpectSameGradient(a.GradientMin, b.GradientMin);
  ExpectSameGradient(a.GradientMax, b.GradientMax);
}

}  // namespace presentation_tests
