#pragma once
// The one channel through which interface elements ask for their sounds;
// the audio layer listens and plays them. Main thread only; listeners run
// at once, in the order they were added.
#include <cstdint>
#include <functional>

namespace game {

enum class UiCue : std::int32_t {
  None = 0,
  Hover = 1,
  Click = 2,
  Confirm = 3,
  Back = 4,
  Refused = 5,
  TreeHover = 6,
  TreePlan = 7,
};

namespace UiSounds {

// Nothing for None or without listeners; else raises Played.
void Play(UiCue cue);
// Subscribes to Played; the id removes the listener again.
int AddPlayed(std::function<void(UiCue)> listener);
void RemovePlayed(int id);

}  // namespace UiSounds

}  // namespace game
