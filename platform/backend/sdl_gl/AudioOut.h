#pragma once
// The SDL audio device: interleaved stereo float samples pulled from a
// source on SDL's audio thread. The source runs there, so it must not block
// or allocate; with no source the device plays silence.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "platform/audio/AudioOut.h"

namespace platform {

class AudioOut final : public IAudioOut {
 public:
  // Fills `samples` (frames x channels, interleaved) at the device's rate.
  using Source = std::function<void(std::span<float> samples, int channels, int rate)>;

  // Throws Error when SDL's audio or an output device cannot open.
  AudioOut();
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  int Rate() const noexcept override { return _rate; }
  int Channels() const noexcept { return _channels; }
  // Waits until the audio thread is out of the old source. The device
  // starts pulling with the first source.
  void SetSource(Source source);
  // Frames handed to the device so far.
  std::uint64_t FramesPulled() const noexcept override {
    return _frames.load(std::memory_order_relaxed);
  }
  // Stops pulling (or starts again); once this returns the source is out.
  void SetPaused(bool paused);
  // The device keeps its own pace.
  void Frame(double) override {}

 private:
  static void Pull(void* self, std::uint8_t* bytes, int length);

  std::uint32_t _device = 0;
  int _rate = 0;
  int _channels = 0;
  std::mutex _sourceLock;
  Source _source;
  std::atomic<std::uint64_t> _frames{0};
};

}  // namespace platform
