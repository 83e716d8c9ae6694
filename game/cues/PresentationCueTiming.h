#pragma once
// When a cue that belongs to an event (a sound) starts and how long it may
// hold, given how old the event already is when it is presented: a cue of
// an event shown late still lands where it belongs, or is dropped once its
// moment has passed.

namespace game {

struct PresentationCueSchedule {
  float WaitSeconds = 0.0f;
  // 0 plays the cue through.
  float HoldSeconds = 0.0f;
};

namespace PresentationCueTiming {

// With alignEnd the clip, played at its pitch, ends at the delay. Answers
// whether the cue should still be played; schedule is (0, 0) when not.
bool TrySchedule(float delay, bool alignEnd, float hold, float age, float clipSeconds, float pitch,
                 PresentationCueSchedule& schedule);

}  // namespace PresentationCueTiming

}  // namespace game
