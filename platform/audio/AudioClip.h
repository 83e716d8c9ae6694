#pragma once
// A sound as float PCM, interleaved by channel (mono or stereo). The
// synthesiser makes them and the mixer plays them. A clip with a Maker
// holds no samples until its data is asked for (Audio::LoadData); the
// load finishes on a later frame, so whoever asks never waits.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AudioDataState : std::int32_t { Unloaded = 0, Loading = 1, Loaded = 2 };

struct AudioClip {
  static constexpr int DefaultRate = 48000;

  std::string Name;
  int SampleRate = DefaultRate;
  int Channels = 1;
  std::vector<float> Samples;
  // Makes the samples on a load request; empty for a clip made up front.
  std::function<std::vector<float>()> Maker;
  // The length of a clip whose data is not loaded yet.
  std::size_t DeclaredFrames = 0;

  std::size_t Frames() const noexcept {
    if (Maker && State != AudioDataState::Loaded) return DeclaredFrames;
    return Channels > 0 ? Samples.size() / static_cast<std::size_t>(Channels) : 0;
  }
  double Seconds() const noexcept {
    return SampleRate > 0 ? static_cast<double>(Frames()) / SampleRate : 0.0;
  }
  AudioDataState DataState() const noexcept { return Maker ? State : AudioDataState::Loaded; }

  // Written only by the load on the main thread, before any voice reads the
  // samples; clips are never made const, only handed out as such.
  mutable AudioDataState State = AudioDataState::Unloaded;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
