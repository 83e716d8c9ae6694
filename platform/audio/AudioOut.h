#pragma once
// The seam to a sound device. A device pulls the mixer (Audio::Render) on
// its own thread; the null device stands in when none opens and advances the
// mix with each frame's unscaled time, so schedules, fades and endings go on
// in a silent game.
#include <cstdint>

namespace platform {

class IAudioOut {
 public:
  virtual ~IAudioOut() = default;
  virtual int Rate() const noexcept = 0;
  // Frames handed to the device so far.
  virtual std::uint64_t FramesPulled() const noexcept = 0;
  // Main thread, once a frame, with the frame's unscaled time.
  virtual void Frame(double unscaledSeconds) = 0;
};

class NullAudioOut final : public IAudioOut {
 public:
  // Resets the mixer at `rate`, rendered on the main thread.
  explicit NullAudioOut(int rate = 48000);
  int Rate() const noexcept override { return _rate; }
  std::uint64_t FramesPulled() const noexcept override;
  void Frame(double unscaledSeconds) override;

 private:
  int _rate;
};

}  // namespace platform
