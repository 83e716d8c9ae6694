/*
 * Checks the arithmetic that keeps a box on screen, with plain rectangles and no panel or layout.
 * It begins with whether an anchor is outside and how scale and arrow follow the pin. The pull
 * inside the margin comes next, and the steps around blockers start from that pulled-in point. The
 * last test calls the search for a free position directly.
 */
#include "ui/kit/EdgePin.h"

#include <gtest/gtest.h>

#include <span>

namespace {

using platform::Rect;
using platform::Vector2;
using ui::EdgePin;

const Rect Screen{0.0f, 0.0f, 1280.0f, 720.0f};
const Vector2 Box{100.0f, 40.0f};
// With a centred pivot and a 12-unit margin, x runs from 12 + 50 = 62 to 1280 - 12 - 50 = 1218 and
// y from 32 to 688.
const Vector2 Centre{0.5f, 0.5f};

TEST(EdgePin, RightAndBottomEdgesCountAsOutside) {
  const std::pair<Vector2, float> cases[] = {
      {{0.0f, 0.0f}, 0.0f},     {{1279.9f, 719.9f}, 0.0f}, {{1280.0f, 300.0f}, 1.0f},
      {{300.0f, 720.0f}, 1.0f}, {{-0.1f, 300.0f}, 1.0f},
  };
  for (const auto& [anchor, target] : cases) {
    EXPECT_EQ(EdgePin::PinTarget(anchor, Screen), target) << anchor.x << "," << anchor.y;
  }
}

TEST(EdgePin, ScaleAndArrowFollowThePin) {
  // The pin is held to 0..1 and takes up to 0.2 off the scale: 0.5 gives 1 - 0.2 * 0.5 = 0.9.
  EXPECT_FLOAT_EQ(EdgePin::ScaleAt(-1.0f), 1.0f);
  EXPECT_FLOAT_EQ(EdgePin::ScaleAt(0.5f), 0.9f);
  EXPECT_FLOAT_EQ(EdgePin::ScaleAt(1.0f), 0.8f);
  EXPECT_FLOAT_EQ(EdgePin::ScaleAt(3.0f), 0.8f);
  EXPECT_FLOAT_EQ(EdgePin::ArrowAlphaAt(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(EdgePin::ArrowAlphaAt(0.3f), 0.3f);
  EXPECT_FLOAT_EQ(EdgePin::ArrowAlphaAt(2.0f), 1.0f);
}

TEST(EdgePin, InsideKeepsTheMarginAndTheLeftOrTopWinsWhenNarrow) {
  EXPECT_EQ(EdgePin::Inside({-50.0f, 300.0f}, Box, Screen, Centre), (Vector2{62.0f, 300.0f}));
  EXPECT_EQ(EdgePin::Inside({2000.0f, 900.0f}, Box, Screen, Centre), (Vector2{1218.0f, 688.0f}));
  // Bottom-centre pivot: the whole box stays above the bottom margin.
  EXPECT_EQ(EdgePin::Inside({640.0f, 900.0f}, Box, Screen, {0.5f, 1.0f}),
            (Vector2{640.0f, 708.0f}));
  // The right limit, 100 - 12 - 50 = 38, falls left of the left limit 62, so the limits cross and
  // 62 wins; likewise y takes 32 over 18.
  const Rect narrow{0.0f, 0.0f, 100.0f, 50.0f};
  EXPECT_EQ(EdgePin::Inside({90.0f, 40.0f}, Box, narrow, Centre), (Vector2{62.0f, 32.0f}));
}

TEST(EdgePin, ClampStepsAroundBlockers) {
  const Vector2 middle{640.0f, 360.0f};
  EXPECT_EQ(EdgePin::Clamp(middle, Box, Screen, nullptr, Centre, false), middle);
  // Both lie within the box's area, but a rectangle without width or height blocks nothing.
  const Rect flat[] = {{600.0f, 340.0f, 0.0f, 40.0f}, {600.0f, 340.0f, 80.0f, 0.0f}};
  const std::span<const Rect> ignored(flat);
  EXPECT_EQ(EdgePin::Clamp(middle, Box, Screen, &ignored, Centre, false), middle);
  // The nearest admissible side wins: here below.
  const Rect over[] = {{600.0f, 340.0f, 80.0f, 40.0f}};
  const std::span<const Rect> one(over);
  EXPECT_EQ(EdgePin::Clamp(middle, Box, Screen, &one, Centre, false), (Vector2{640.0f, 412.0f}));
  // Below leaves the safe rectangle; without preferring the edge it never goes up.
  const Rect low[] = {{600.0f, 660.0f, 80.0f, 60.0f}};
  // Below would need y = 720 + 12 + 20 = 752, past the limit 688, so the box goes left to 600 - 12
  // - 50 = 538.
  const std::span<const Rect> bottom(low);
  EXPECT_EQ(EdgePin::Clamp({640.0f, 700.0f}, Box, Screen, &bottom, Centre, false),
            (Vector2{538.0f, 688.0f}));
}

TEST(EdgePin, APinnedMarkerKeepsToItsEdgeUntilNothingThereIsFree) {
  // Pinned to the bottom edge: sideways along it beats a shorter move up.
  const Rect low[] = {{600.0f, 660.0f, 80.0f, 60.0f}};
  const std::span<const Rect> bottom(low);
  EXPECT_EQ(EdgePin::Clamp({640.0f, 800.0f}, Box, Screen, &bottom, Centre, true),
            (Vector2{538.0f, 688.0f}));
  // The blocker spans the full width, so no x along the bottom is free and the box rises to 660 -
  // 12 - 20 = 628.
  const Rect band[] = {{0.0f, 660.0f, 1280.0f, 60.0f}};
  const std::span<const Rect> all(band);
  EXPECT_EQ(EdgePin::Clamp({640.0f, 800.0f}, Box, Screen, &all, Centre, true),
            (Vector2{640.0f, 628.0f}));
  // Pinned to the right edge: below stays on it.
  const Rect side[] = {{1150.0f, 340.0f, 130.0f, 40.0f}};
  const std::span<const Rect> right(side);
  EXPECT_EQ(EdgePin::Clamp({1400.0f, 360.0f}, Box, Screen, &right, Centre, true),
            (Vector2{1218.0f, 412.0f}));
}

TEST(EdgePin, ClearPinnedPositionKeepsAFreeSpotAndFailsWhenBoxedIn) {
  // Holds the pivot's range, not the box's: 62 + 1156 = 1218 and 32 + 656 = 688 are the centred
  // box's far limits.
  const Rect allowed{62.0f, 32.0f, 1156.0f, 656.0f};
  const Rect apart[] = {{0.0f, 0.0f, 10.0f, 10.0f}};
  EXPECT_EQ(EdgePin::ClearPinnedPosition({640.0f, 360.0f}, Box, Centre, allowed, apart, true),
            (Vector2{640.0f, 360.0f}));
  const Rect everywhere[] = {{0.0f, 0.0f, 1280.0f, 720.0f}};
  EXPECT_FALSE(
      EdgePin::ClearPinnedPosition({640.0f, 360.0f}, Box, Centre, allowed, everywhere, true));
}

}  // namespace
