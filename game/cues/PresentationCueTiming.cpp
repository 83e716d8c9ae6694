/*
 * Finds the cue's start on the event's clock, takes the age off to get the wait, and shortens the
 * hold by what was already missed.
 */
#include "game/cues/PresentationCueTiming.h"

#include <algorithm>
#include <cmath>

namespace game {

bool PresentationCueTiming::TrySchedule(float delay, bool alignEnd, float hold, float age,
                                        float clipSeconds, float pitch,
                                        PresentationCueSchedule& schedule) {
  schedule = {};
  if (!std::isfinite(delay) || !std::isfinite(age) || !std::isfinite(hold)) return false;
  age = std::max(0.0f, age);
  delay = std::max(0.0f, delay);
  const bool aligned = alignEnd && delay > 0.0f;
  if (aligned && age >= delay) return false;
  float start = delay;
  // A 1 s clip at pitch 2 lasts 0.5 s, so with a delay of 2 it starts at 1.5. The floor of 0.1
  // keeps a zero pitch from dividing by zero.
  if (alignEnd) start = std::max(0.0f, delay - clipSeconds / std::max(0.1f, pitch));
  float held = 0.0f;
  if (hold > 0.0f) {
    held = start + hold - std::max(age, start);
    if (held <= 0.0f) return false;
  } else if (aligned) {
    held = delay - std::max(age, start);
  }
  schedule = {.WaitSeconds = std::max(0.0f, start - age), .HoldSeconds = held};
  return true;
}

}  // namespace game
