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

// A wait this short fires the call at once.
inline constexpr float FireNowSeconds = 0.001f;

// One call of a sound layer made ready to fire: timed is a copy with no
// delay, no end alignment, age 0 and the schedule's hold, and wait its
// seconds to go (0: fire it now). Call is any record with Delay, AlignEnd,
// Hold, Age and Pitch. A call whose sound has no clip (playable false) is
// never timed, as is one whose moment has passed.
template <class Call>
bool TryTime(const Call& call, bool playable, float clipSeconds, Call& timed, float& wait) {
  PresentationCueSchedule schedule;
  if (!playable || !TrySchedule(call.Delay, call.AlignEnd, call.Hold, call.Age, clipSeconds,
                                call.Pitch, schedule))
    return false;
  timed = call;
  timed.Delay = 0.0f;
  timed.AlignEnd = false;
  timed.Age = 0.0f;
  timed.Hold = schedule.HoldSeconds;
  wait = schedule.WaitSeconds <= FireNowSeconds ? 0.0f : schedule.WaitSeconds;
  return true;
}

}  // namespace PresentationCueTiming

}  // namespace game
