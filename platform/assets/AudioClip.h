#pragma once
// A sound as float PCM, interleaved by channel. The synthesiser makes them
// and the audio module plays them.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
  static constexpr int DefaultRate = 48000;

  std::string Name;
  int SampleRate = DefaultRate;
  int Channels = 1;
  std::vector<float> Samples;

  std::size_t Frames() const noexcept {
    return Channels > 0 ? Samples.size() / static_cast<std::size_t>(Channels) : 0;
  }
  double Seconds() const noexcept {
    return SampleRate > 0 ? static_cast<double>(Frames()) / SampleRate : 0.0;
  }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
