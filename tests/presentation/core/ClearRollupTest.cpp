/*
 * Pins down the timetable by which a room's gold and XP count up after a clear, using hand-worked
 * times in seconds. Start turns the room's events and the player's totals after the gain into the
 * values before it. The timing functions lay that gain out as one segment per level with a pause
 * after each level crossed, and squeeze the whole when it is too long. Xp and ShownGold then read
 * the timetable at a given age. Nothing is kept between calls, so each case passes its full input
 * again.
 */
#include "presentation/kit/ClearRollup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/core/RunState.h"

namespace presentation {
namespace {

constexpr double Eps = 1e-9;

// If the XP a level needs is ever retuned, this test fails beside the worked numbers and points to
// the cause. The assert ends just this test; the others still run.
TEST(ClearRollup, LevelsOneAndTwoNeedAHundred) {
  // Every case below is worked with these two levels.
  ASSERT_EQ(sim::RunState::XpToNext(1), 100);
  ASSERT_EQ(sim::RunState::XpToNext(2), 100);
}

// Raw covers the XP segments and pauses before any squeezing, without the 0.4 s lead-in. Seconds
// is the full length with it, and Crossing1 is when the first level fills, or infinity if it never
// does.
struct TimingCase {
  int Level;
  int XpBefore;
  int Gain;
  double Raw;
  double Seconds;
  double Crossing1;
};

TEST(ClearRollup, TimetableLengthsAndCrossings) {
  const double inf = std::numeric_limits<double>::infinity();
  // Filling 80 of 100 XP takes 0.56 s and 70 takes 0.49 s, both at 0.7 s per full level, but 50
  // takes 0.4 s and not 0.35. In the second case the roll starts at 0.4, crosses at 0.4 + 0.56 =
  // 0.96, pauses 0.25 s and ends at 1.21 + 0.49 = 1.7.
  const std::vector<TimingCase> cases = {
      {1, 0, 50, 0.4, 1.2, inf},                    // one short segment, gold sets the length
      {1, 20, 150, 0.56 + 0.25 + 0.49, 1.7, 0.96},  // a level crossed mid-roll
      {1, 20, 80, 0.56 + 0.25, 1.21, 0.96},         // ends exactly on a boundary: its pause counts
      {1, 0, 0, 0.0, 1.2, inf},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.Gain);
    EXPECT_NEAR(ClearRollup::RawSeconds(c.Level, c.XpBefore, c.Gain), c.Raw, Eps);
    EXPECT_NEAR(ClearRollup::Seconds(c.Level, c.XpBefore, c.Gain), c.Seconds, Eps);
    // The longest raw time here is 1.3 s, well under the 2.6 s cap, so nothing is squeezed.
    EXPECT_DOUBLE_EQ(ClearRollup::Scale(c.Level, c.XpBefore, c.Gain), 1.0);
    const double crossing = ClearRollup::Crossing(c.Level, c.XpBefore, c.Gain, 1);
    // Infinity needs its own branch, because infinity minus infinity is NaN and EXPECT_NEAR would
    // fail on it.
    if (std::isinf(c.Crossing1))
      EXPECT_TRUE(std::isinf(crossing) && crossing > 0);
    else
      EXPECT_NEAR(crossing, c.Crossing1, Eps);
    EXPECT_TRUE(std::isinf(ClearRollup::Crossing(c.Level, c.XpBefore, c.Gain, 2)));
    EXPECT_TRUE(std::isinf(ClearRollup::Crossing(c.Level, c.XpBefore, c.Gain, 0)));
  }
}

TEST(ClearRollup, HoldingIsThePauseAfterEachLevel) {
  // [0.96, 1.21), probed just inside each edge: the sums are not exact in binary.
  EXPECT_FALSE(ClearRollup::Holding(1, 20, 150, 0.9599));
  EXPECT_TRUE(ClearRollup::Holding(1, 20, 150, 0.9601));
  EXPECT_TRUE(ClearRollup::Holding(1, 20, 150, 1.2099));
  EXPECT_FALSE(ClearRollup::Holding(1, 20, 150, 1.2101));
  EXPECT_FALSE(ClearRollup::Holding(1, 0, 50, 0.5));
}

TEST(ClearRollup, BarEasesOnTheLastSegmentAndFillsLinearlyOnLevelOnes) {
  // Fill is the share of the shown level's XP, so 47 of 100 reads as 0.47.
  struct BarCase {
    int XpBefore;
    int Gain;
    double Age;
    int Level;
    double Fill;
  };
  const std::vector<BarCase> cases = {
      {0, 50, 0.4, 1, 0.0},   // the roll starts late
      {0, 50, 0.7, 1, 0.47},  // three quarters: round(50 * 0.9375)
      {0, 50, 0.8, 1, 0.5},
      {0, 50, 5.0, 1, 0.5},
      {20, 150, 1.0, 2, 0.0},  // in the pause: the new level shows empty
      {20, 150, 1.21 + 0.49, 2, 0.7},
      {20, 80, 0.4 + 0.29, 1, 0.61},  // linear and floored: 20 + floor(0.518 * 80)
      {20, 80, 1.5, 2, 0.0},          // ended on the boundary
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Gain << " at " << c.Age);
    // No case expects level 0 or fill -1, so an output that Xp left unwritten would fail.
    int level = 0;
    double fill = -1;
    ClearRollup::Xp(1, c.XpBefore, c.Gain, c.Age, level, fill);
    EXPECT_EQ(level, c.Level);
    EXPECT_NEAR(fill, c.Fill, Eps);
  }
}

TEST(ClearRollup, ALargeGainIsFittedIntoTheCap) {
  const int gain = 1000;  // ten levels: far past 2.6 s unscaled
  const double raw = ClearRollup::RawSeconds(1, 0, gain);
  ASSERT_GT(raw, ClearRollup::XpCapSeconds);
  const double scale = ClearRollup::Scale(1, 0, gain);
  // The cap applies to the XP part alone. The 0.4 s lead-in is not squeezed, which makes the total
  // 0.4 + 2.6 = 3.0.
  EXPECT_NEAR(scale, 2.6 / raw, Eps);
  EXPECT_NEAR(ClearRollup::XpSeconds(1, 0, gain), 2.6, Eps);
  EXPECT_NEAR(ClearRollup::Seconds(1, 0, gain), 3.0, Eps);
  // Every segment and pause shrinks alike.
  const double first = ClearRollup::Segment(sim::RunState::XpToNext(1), 1) * scale;
  EXPECT_NEAR(ClearRollup::Crossing(1, 0, gain, 1), 0.4 + first, Eps);
  EXPECT_NEAR(
      ClearRollup::Crossing(1, 0, gain, 2),
      0.4 + first + 0.25 * scale + ClearRollup::Segment(sim::RunState::XpToNext(2), 2) * scale,
      Eps);
  int level = 0;
  double fill = 0;
  // Age 3.0 is the end of the timetable, so the whole gain has been counted in.
  ClearRollup::Xp(1, 0, gain, 3.0, level, fill);
  EXPECT_GT(level, 9);
}

TEST(ClearRollup, GoldRollsAndSpendingComesOutOfThePendingPart) {
  EXPECT_EQ(ClearRollup::Gold(40, 100, 0.6), 115);
  EXPECT_EQ(ClearRollup::Gold(40, 100, 1.2), 140);
  // The lower of the live gold and the rolled amount is shown. At 0.6 s the roll stands at 115
  // with 25 pending: spending 10 leaves 130 live and 115 still shows, while spending 30 leaves
  // 110, which takes over.
  EXPECT_EQ(ClearRollup::ShownGold(140, 40, 100, 0.6), 115);
  EXPECT_EQ(ClearRollup::ShownGold(130, 40, 100, 0.6), 115);  // spent 10
  EXPECT_EQ(ClearRollup::ShownGold(110, 40, 100, 0.6), 110);  // spent 30: live
  EXPECT_EQ(ClearRollup::ShownGold(140, 40, 100, 0.0), 40);
}

TEST(ClearRollup, StartNeedsARewardAndWalksLevelsBack) {
  sim::RunPlayer member;
  member.PlayerId = 2;
  member.Level = 2;
  member.Xp = 70;
  member.Gold = 140;
  std::vector<sim::SimEvent> events = {
      {.Type = sim::SimEventType::GoldGained, .Subject = 2, .Amount = sim::SimScalar(100)},
      {.Type = sim::SimEventType::GoldGained, .Subject = 3, .Amount = sim::SimScalar(100)},
      {.Type = sim::SimEventType::XpGained, .Subject = 2, .Amount = sim::SimScalar(150)},
  };
  // The stray GoldBefore shows that a refused Start also resets its output.
  RollupStart start{.GoldBefore = 9};
  EXPECT_FALSE(ClearRollup::Start(events, 2, &member, start));
  EXPECT_EQ(start, RollupStart{});

  // The reward's subject is neither player 2 nor 3, yet it lets player 2's roll start.
  events.push_back({.Type = sim::SimEventType::RewardGranted,
                    .Subject = 4,
                    .Other = static_cast<int>(sim::RoomReward::Gold)});
  ASSERT_TRUE(ClearRollup::Start(events, 2, &member, start));
  // Player 3's gold is left out, so gold before is 140 - 100 = 40. XP walks back from 70 at level
  // 2: 70 - 150 = -80, plus level 1's 100 gives 20.
  EXPECT_EQ(start, (RollupStart{.GoldBefore = 40,
                                .GoldGain = 100,
                                .LevelBefore = 1,
                                .XpBefore = 20,
                                .XpGain = 150,
                                .Door = sim::RoomReward::Gold}));
  EXPECT_FALSE(ClearRollup::Start(events, 2, nullptr, start));

  // Here 30 - 150 would fall below level 1, so the walk stops at level 1 with 0 XP.
  member.Level = 1;
  member.Xp = 30;
  ASSERT_TRUE(ClearRollup::Start(events, 2, &member, start));
  EXPECT_EQ(start.LevelBefore, 1);
  EXPECT_EQ(start.XpBefore, 0);

  int level = 0;
  int xp = 0;
  ClearRollup::Before(2, 70, 150, level, xp);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(xp, 20);
  ClearRollup::Before(1, 30, 150, level, xp);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(xp, 0);
}

TEST(ClearRollup, PointsHeldBackUntilTheirLevelShows) {
  // One point is held back for each level not yet shown: 3 - (5 - 3) = 1. A shown level past the
  // real one adds nothing.
  EXPECT_EQ(ClearRollup::Points(3, 5, 3), 1);
  EXPECT_EQ(ClearRollup::Points(3, 5, 5), 3);
  EXPECT_EQ(ClearRollup::Points(3, 5, 6), 3);
}

}  // namespace
}  // namespace presentation
