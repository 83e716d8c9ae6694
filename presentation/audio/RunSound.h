#pragma once
// The game's sound layer over a run stepped somewhere else, without scenes
// or a runner (velmora-headless, and the tests that listen to a whole run):
// an audio view with the stand-in bank and mixer, a presentation loop over
// the run's world that holds each tick's events, and a camera over the
// first living player, looking straight down so that the listener, which
// is the camera without a world view, stands where that player stands.
//
// The caller steps the engine's frames (the headless backend's Step, which
// also renders the frame's sound): two frames of 1/60 s a tick, as the
// window plays a run, the first after Tick, the second after Between.
#include <span>

#include "game/session/GameLoop.h"
#include "sim/core/SimEvent.h"

namespace sim {
class SimWorld;
}

namespace platform {
class Camera;
class GameObject;
}  // namespace platform

namespace presentation {

class AudioView;

class RunSound {
 public:
  static constexpr double FrameSeconds = 1.0 / 60.0;
  static constexpr int FramesPerTick = 2;

  // On a live engine (the headless backend made first); the view applies
  // the profile's volumes on its first frame.
  explicit RunSound(sim::SimWorld& world);
  ~RunSound();
  RunSound(const RunSound&) = delete;
  RunSound& operator=(const RunSound&) = delete;

  // The frame of a tick just stepped, with the tick's events and the
  // effects that ended in it.
  void Tick(std::span<const sim::SimEvent> events);
  // The frame between two ticks.
  void Between();

  AudioView& View() noexcept { return *_view; }

 private:
  void Present();

  sim::SimWorld& _world;
  game::GameLoop _loop;
  platform::GameObject* _cameraObject = nullptr;
  platform::Camera* _camera = nullptr;
  platform::GameObject* _viewObject = nullptr;
  AudioView* _view = nullptr;
};

}  // namespace presentation
