/*
 * Checks the summary made from a list of frame times: average, 99th percentile, worst frame, and a
 * verdict held against fixed limits. The enemy and effect averages are passed in and carried
 * through to the report.
 */
#include "game/devtools/FrameStats.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

TEST(FrameStatsSummaryTest, OneFrameGivesEqualAverageP99AndWorst) {
  const std::vector<float> one = {7.5f};
  const auto summary = FrameStatsSummary::From(one, 40, 12);
  EXPECT_FLOAT_EQ(summary.AverageMs, 7.5f);
  EXPECT_FLOAT_EQ(summary.P99Ms, 7.5f);
  EXPECT_FLOAT_EQ(summary.WorstMs, 7.5f);
  EXPECT_EQ(summary.Frames, 1);
  EXPECT_TRUE(summary.Passes());
  EXPECT_EQ(summary.ToString(),
            "frames 1\naverage 7.50 ms (pass <= 8.3)\np99 7.50 ms (pass <= 16.7)\n"
            "worst 7.50 ms\nenemies 40.0\neffects 12.0\nresult PASS\n");
}

TEST(FrameStatsSummaryTest, NoFramesFail) {
  // The average of no frames is 0, which is within the limit, so the verdict must also require a
  // frame.
  const auto summary = FrameStatsSummary::From({}, 3, 4);
  EXPECT_EQ(summary.Frames, 0);
  EXPECT_EQ(summary.AverageMs, 0);
  EXPECT_FLOAT_EQ(summary.AverageEnemies, 3);
  EXPECT_FALSE(summary.Passes());
  EXPECT_NE(summary.ToString().find("result FAIL\n"), std::string::npos);
}

TEST(FrameStatsSummaryTest, P99IsThe594thOf600AndLimitsAreInclusive) {
  std::vector<float> times;
  // Filled from slowest to fastest, so the percentile is right only if From orders the times
  // itself: 0.99 * 600 = 594, and the 594th smallest is 5.94.
  for (int i = 600; i >= 1; --i) times.push_back(static_cast<float>(i) / 100.0f);
  const auto summary = FrameStatsSummary::From(times, 0, 0);
  EXPECT_EQ(summary.Frames, 600);
  EXPECT_FLOAT_EQ(summary.P99Ms, 5.94f);
  EXPECT_FLOAT_EQ(summary.WorstMs, 6.0f);
  EXPECT_FLOAT_EQ(summary.AverageMs, 3.005f);

  // The average is 33.3 / 3 = 11.1, over its limit, while the slowest frame sits exactly on the
  // 16.7 limit for p99.
  const std::vector<float> slowTail = {8.3f, 8.3f, 16.7f};
  EXPECT_FALSE(FrameStatsSummary::From(slowTail, 0, 0).Passes());  // average above 8.3
  const std::vector<float> atLimit = {8.3f};
  EXPECT_TRUE(FrameStatsSummary::From(atLimit, 0, 0).Passes());
}

}  // namespace
}  // namespace game
