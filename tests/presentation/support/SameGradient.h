#pragma once
// Two gradients the same key by key, for tests that set colours in place and
// compare them with fresh ones.
#include <gtest/gtest.h>

#include <cstddef>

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

}  // namespace presentation_tests
