/*
 * Checks the clock that turns state arrivals into the tick a guest draws. Observe feeds it a tick,
 * an arrival time and a reset flag, and RenderTick then advances with the time passed in, at 30
 * ticks a second in these examples. A buffered clock trails the newest state by a delay that grows
 * with jitter, while an unbuffered one has no delay.
 */
#include "net/authority/guest/AuthorityGamePlaybackClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sim/core/Errors.h"

namespace {

using net::AuthorityGamePlaybackClock;

TEST(AuthorityGamePlaybackClock, TheBufferedClockStartsTwoTicksBehindAndTheOtherOnTheState) {
  AuthorityGamePlaybackClock buffered(true);
  AuthorityGamePlaybackClock unbuffered(false);
  EXPECT_EQ(buffered.RenderTick(0), 0);
  buffered.Observe(100, 0, false);
  unbuffered.Observe(100, 0, false);
  EXPECT_EQ(buffered.RenderTick(0), 98);
  EXPECT_EQ(buffered.DelayTicks(), 2);
  EXPECT_EQ(unbuffered.RenderTick(0), 100);
  EXPECT_EQ(unbuffered.DelayTicks(), 0);
  double last = 100;
  for (const double at : {0.05, 0.1, 0.5, 1.0, 5.0}) {
    const double tick = unbuffered.RenderTick(at);
    EXPECT_LE(tick, 103) << at;
    EXPECT_GE(tick, last) << at;
    last = tick;
  }
  // With no newer state the clock runs on for three ticks and stops: 100 + 3 = 103.
  EXPECT_EQ(last, 103);
}

TEST(AuthorityGamePlaybackClock, JitterFollowsHowArrivalsDisagreeWithTheirTicks) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, double>> states;  // (tick, arrival) after tick 0 at time 0
    double jitter;                               // the delay is 2 + 2 × jitter, at most 7
  };
  const double f = 1.0 / 15;
  // A sample enters the jitter with weight 0.25. One at the limit of 5 gives 1.25, so the delay is
  // 2 + 2 × 1.25 = 4.5.
  const std::vector<Row> rows = {
      {"every 2 ticks on time", {{2, f}, {4, 2 * f}, {6, 3 * f}}, 0},
      {"6 ticks, on time", {{6, 0.2}}, 2 * 0.25},
      {"a sample above 5 counts as 5", {{2, 1.0}}, 5 * 0.25},
      {"the delay stops at 7", {{2, 1}, {4, 2}, {6, 3}, {8, 4}, {10, 5}, {12, 6}}, -1},
      {"an older tick changes nothing", {{2, f}, {1, 0.3}}, 0},
      {"an earlier arrival changes nothing", {{2, f}, {8, 0.05}}, 0},
  };
  for (const Row& row : rows) {
    AuthorityGamePlaybackClock clock(true);
    clock.Observe(0, 0, false);
    for (const auto& [tick, at] : row.states) clock.Observe(tick, at, false);
    // The negative jitter is a marker for the row that expects the delay at its limit of 7.
    if (row.jitter < 0)
      EXPECT_EQ(clock.DelayTicks(), 7) << row.name;
    else
      EXPECT_NEAR(clock.DelayTicks(), 2 + 2 * row.jitter, 1e-9) << row.name;
  }
}

TEST(AuthorityGamePlaybackClock, AfterAGapItCatchesUpAtMostHalfAgainAsFast) {
  AuthorityGamePlaybackClock clock(true);
  clock.Observe(100, 0, false);
  ASSERT_EQ(clock.RenderTick(0), 98);
  clock.Observe(160, 1.0, false);  // jitter 5 × 0.25 → delay 4.5
  // 30 elapsed ticks; the target is 155.5, so at most 45 more: 143.
  EXPECT_NEAR(clock.RenderTick(1.0), 143, 1e-9);
  // Half again the normal speed would allow 143 + 45 = 188, but the newest state is 160, so 163 is
  // the end.
  EXPECT_LE(clock.RenderTick(2.0), 163);

  AuthorityGamePlaybackClock paused(true);
  paused.Observe(100, 0, false);
  ASSERT_EQ(paused.RenderTick(0), 98);
  paused.Pause(1.0);
  EXPECT_EQ(paused.RenderTick(1.0), 98) << "time before a pause does not count";
}

TEST(AuthorityGamePlaybackClock, OnlyAResetMovesTheRenderTickBack) {
  AuthorityGamePlaybackClock clock(true);
  clock.Observe(100, 0, false);
  // 0.05 s is 1.5 ticks, added to the start at 98.
  EXPECT_NEAR(clock.RenderTick(0.05), 99.5, 1e-9);
  // A small step that came late puts the target behind: the clock slows
  // down to half speed but does not go back.
  clock.Observe(101, 0.06, false);
  // 0.01 s is 0.3 ticks, halved to 0.15 and added to 99.5.
  EXPECT_NEAR(clock.RenderTick(0.06), 99.65, 1e-9);
  EXPECT_EQ(clock.RenderTick(0.5), 104) << "never more than 3 past the newest state";
  // The true flag is the reset, which lets tick 40 replace 101 and puts the clock at 40 - 2 = 38.
  clock.Observe(40, 0.6, true);
  EXPECT_EQ(clock.RenderTick(0.6), 38);
  EXPECT_THROW(clock.Observe(-1, 1, false), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(clock.Observe(1, std::numeric_limits<double>::quiet_NaN(), false),
               sim::ArgumentOutOfRangeException);
  // One second has passed since tick 40 arrived at 0.6, but half a second counts: 40 + 15 = 55.
  // The two refused calls above left that state in place.
  EXPECT_NEAR(clock.Estimate(1.6), 55, 1e-9) << "at most half a second past the newest state";
}

}  // namespace
