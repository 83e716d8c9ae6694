// Rekeying a gradient in place keeps its keys in time order, equal times in
// the order given; a width curve set in place is the curve made fresh.
#include <gtest/gtest.h>

#include <array>

#include "platform/render/Gradient.h"

namespace {

using platform::GradientAlphaKey;
using platform::GradientColorKey;
using platform::Vector3;

TEST(Gradient, AssignKeysOrdersByTimeAndKeepsTies) {
  platform::Gradient gradient;
  const std::array<GradientColorKey, 3> unsorted{
      {{Vector3(1, 0, 0), 1.0f}, {Vector3(0, 1, 0), 0.0f}, {Vector3(0, 0, 1), 0.5f}}};
  const std::array<GradientAlphaKey, 2> alphas{{{0.2f, 1.0f}, {0.8f, 0.0f}}};
  gradient.AssignKeys(unsorted, alphas);
  ASSERT_EQ(gradient.ColorKeys().size(), 3u);
  EXPECT_EQ(gradient.ColorKeys()[0].Rgb, Vector3(0, 1, 0));
  EXPECT_EQ(gradient.ColorKeys()[2].Rgb, Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(gradient.Evaluate(0.0f).a, 0.8f);
  // A step: two keys at one time stay in the order given.
  const std::array<GradientColorKey, 4> step{{{Vector3(0, 0, 0), 0.0f},
                                              {Vector3(1, 0, 0), 0.5f},
                                              {Vector3(0, 1, 0), 0.5f},
                                              {Vector3(0, 0, 1), 1.0f}}};
  gradient.AssignKeys(step, alphas);
  EXPECT_EQ(gradient.ColorKeys()[1].Rgb, Vector3(1, 0, 0));
  EXPECT_EQ(gradient.ColorKeys()[2].Rgb, Vector3(0, 1, 0));
}

TEST(WidthCurve, SetInPlaceEvaluatesAsAFreshCurve) {
  // From the default, from a curve of three keys, and over one already set.
  platform::WidthCurve curve;
  platform::WidthCurve keyed({{0.0f, 3.0f}, {0.25f, 0.5f}, {1.0f, 2.0f}});
  const std::array<std::array<float, 2>, 3> widths{{{1.0f, 0.0f}, {0.25f, 0.25f}, {2.0f, 0.5f}}};
  for (const auto& [start, end] : widths) {
    curve.Set(start, end);
    keyed.Set(start, end);
    const platform::WidthCurve fresh(start, end);
    for (const float at : {-0.5f, 0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f, 1.5f}) {
      EXPECT_EQ(curve.Evaluate(at), fresh.Evaluate(at)) << start << " " << end << " at " << at;
      EXPECT_EQ(keyed.Evaluate(at), fresh.Evaluate(at)) << start << " " << end << " at " << at;
    }
  }
}

}  // namespace
