/*
 * Checks how a cue that may arrive late is turned into a wait before it starts and a time to hold
 * it, or is dropped. TrySchedule does the arithmetic on plain numbers; TryTime applies it to a
 * whole call and returns a copy whose timing is already settled. Refused schedules are expected to
 * come back zeroed, so callers never see old values.
 */
#include "game/cues/PresentationCueTiming.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

struct CueCase {
  const char* Name;
  float Delay;
  bool AlignEnd;
  float Hold;
  float Age;
  float Clip;
  float Pitch;
  bool Plays;
  float Wait;
  float Held;
};

TEST(PresentationCueTiming, SchedulesOrDropsLateCues) {
  // An aligned cue ends at Delay, so it starts at Delay minus the clip length: 1.0 - 0.6 = 0.4,
  // and at age 0.1 the wait is 0.3. At age 0.7 the start has passed and the 0.3 s up to the end is
  // held. A pitch of 0.05 counts as 0.1, which stretches a 0.1 s clip to 1 s; with the end at 2 s
  // that leaves a wait of 1 s.
  const CueCase cases[] = {
      {"plain delay, early", 0.5f, false, 0, 0.2f, 0, 1, true, 0.3f, 0},
      {"plain delay, late starts at once", 0.5f, false, 0, 0.7f, 0, 1, true, 0, 0},
      {"aligned end, early", 1.0f, true, 0, 0.1f, 0.6f, 1, true, 0.3f, 0.6f},
      {"aligned end, inside the clip", 1.0f, true, 0, 0.7f, 0.6f, 1, true, 0, 0.3f},
      {"aligned end reached", 1.0f, true, 0, 1.0f, 0.6f, 1, false, 0, 0},
      {"aligned end passed", 1.0f, true, 0, 1.5f, 0.6f, 1, false, 0, 0},
      {"tiny pitch counts as 0.1", 2.0f, true, 0, 0, 0.1f, 0.05f, true, 1.0f, 1.0f},
      {"hold window passed", 0, false, 0.5f, 0.6f, 0, 1, false, 0, 0},
      {"hold partly used", 0, false, 0.5f, 0.2f, 0, 1, true, 0, 0.3f},
      {"negative age and delay count as 0", -1.0f, false, 0, -3.0f, 0, 1, true, 0, 0},
      {"aligned without delay plays through", 0, true, 0, 0.4f, 0.6f, 1, true, 0, 0},
  };
  for (const CueCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The 9s must be overwritten in every case, also in those that do not play.
    PresentationCueSchedule schedule{.WaitSeconds = 9, .HoldSeconds = 9};
    EXPECT_EQ(PresentationCueTiming::TrySchedule(c.Delay, c.AlignEnd, c.Hold, c.Age, c.Clip,
                                                 c.Pitch, schedule),
              c.Plays);
    EXPECT_NEAR(schedule.WaitSeconds, c.Wait, 1e-6f);
    EXPECT_NEAR(schedule.HoldSeconds, c.Held, 1e-6f);
  }
}

TEST(PresentationCueTiming, RefusesNonFiniteInputs) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float bad[][3] = {{nan, 0, 0},  {inf, 0, 0}, {0, nan, 0},
                          {0, -inf, 0}, {0, 0, nan}, {0, 0, inf}};
  for (const auto& [delay, hold, age] : bad) {
    PresentationCueSchedule schedule{.WaitSeconds = 9, .HoldSeconds = 9};
    EXPECT_FALSE(PresentationCueTiming::TrySchedule(delay, false, hold, age, 0, 1, schedule));
    EXPECT_EQ(schedule.WaitSeconds, 0.0f);
    EXPECT_EQ(schedule.HoldSeconds, 0.0f);
  }
}

// Stands in for a sound call: TryTime works on this test's own type through its field names. Key
// takes no part in the timing and shows that the other fields are carried over.
struct Call {
  int Key = 0;
  float Delay = 0;
  bool AlignEnd = false;
  float Hold = 0;
  float Age = 0;
  float Pitch = 1;
};

TEST(PresentationCueTiming, TimesACallForBothSoundLayers) {
  Call timed{.Key = -1};
  float wait = 9;
  const Call aligned{.Key = 7, .Delay = 1.0f, .AlignEnd = true, .Age = 0.1f, .Pitch = 1};
  ASSERT_TRUE(PresentationCueTiming::TryTime(aligned, true, 0.6f, timed, wait));
  EXPECT_EQ(timed.Key, 7);
  // Delay, AlignEnd and Age are cleared because their effect now sits in wait and Hold; left set,
  // they would be counted again if the timed call were scheduled once more.
  EXPECT_EQ(timed.Delay, 0.0f);
  EXPECT_FALSE(timed.AlignEnd);
  EXPECT_EQ(timed.Age, 0.0f);
  EXPECT_NEAR(timed.Hold, 0.6f, 1e-6f);
  EXPECT_NEAR(wait, 0.3f, 1e-6f);
  // A wait of 1 ms or less fires at once; just above it waits.
  ASSERT_TRUE(PresentationCueTiming::TryTime(Call{.Delay = 0.001f}, true, 0, timed, wait));
  EXPECT_EQ(wait, 0.0f);
  ASSERT_TRUE(PresentationCueTiming::TryTime(Call{.Delay = 0.0015f}, true, 0, timed, wait));
  // The tolerance is far below the 0.0015 s wait, so a wait rounded down to 0 would fail.
  EXPECT_NEAR(wait, 0.0015f, 1e-7f);
  // Nothing to play, or a moment already passed: not timed.
  EXPECT_FALSE(PresentationCueTiming::TryTime(Call{.Delay = 0.5f}, false, 0, timed, wait));
  EXPECT_FALSE(PresentationCueTiming::TryTime(Call{.Delay = 1.0f, .AlignEnd = true, .Age = 1.0f},
                                              true, 0.6f, timed, wait));
}

}  // namespace
}  // namespace game
