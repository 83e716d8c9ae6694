#pragma once
// One requested sound: what the cue maps and trackers hand the audio view.
#include <string_view>

#include "sim/core/Vec2.h"

namespace presentation {

struct CueCall {
  // Keys are static strings of the catalog, so a call never allocates.
  std::string_view Key;
  sim::Vec2 Position{};
  bool Positional = false;
  int Owner = 0;
  float Pitch = 1.0f;
  // Seconds after the event at which the sound starts (or ends, with AlignEnd).
  float Delay = 0.0f;
  bool AlignEnd = false;
  // Seconds after its start at which the voice is faded; 0 for no limit.
  float Hold = 0.0f;
  // The body or attack whose interruption cancels the sound; 0 for none.
  int Source = 0;
  float Age = 0.0f;
  float GainDb = 0.0f;

  CueCall AtAge(float age) const noexcept {
    CueCall copy = *this;
    copy.Age = age;
    return copy;
  }
};

}  // namespace presentation
