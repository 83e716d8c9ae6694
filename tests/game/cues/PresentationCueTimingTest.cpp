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

}  // namespace
}  // namespace game
