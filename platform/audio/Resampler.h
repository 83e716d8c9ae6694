#pragma once
// The mixer's reading of one voice's clip at its step (clip frames an
// output frame): band-limited interpolation through a Kaiser-windowed sinc
// of eight zero crossings a side, its cut-off lowered below the clip's
// Nyquist when the step is above 1, and a whole frame read as it is when
// the step is at most 1. Device thread only; no lock, no allocation.
//
// Mix is the mixer's: a voice at step 1 on whole frames (the clip's rate
// the mix's, pitch 1) is added sample by sample, and the interpolated
// frames are worked out four at a time, each in its own lane with the same
// operations in the same order as the one-frame path (MixEachFrame), so
// both give the same samples to the bit.
#include <cstddef>
#include <cstdint>

namespace platform {

struct ResampleClip {
  const float* Data = nullptr;  // frames of Channels interleaved samples
  std::uint64_t Frames = 0;
  int Channels = 1;  // 1 or 2
  bool Loop = false;
};

struct ResampleMix {
  double Step = 1.0;
  float Left = 1.0f;  // gains
  float Right = 1.0f;
};

class Resampler {
 public:
  // Builds the kernel; the mixer calls it before its first block.
  static void Prepare() noexcept;
  // The kernel's cut-off for a step, as a share of the clip's Nyquist.
  static float CutoffFor(double step) noexcept;

  // Adds the voice's frames for [from, to) of `out` (frames of `channels`
  // samples, at least 2; the clip's left and right go to the first two)
  // from `position` on, moving `position` on by the step a frame and
  // wrapping it round a loop. False when a one-shot ended (its position is
  // then 0, the rest of the block left as it was).
  static bool Mix(const ResampleClip& clip, const ResampleMix& mix, double& position, float* out,
                  std::size_t channels, std::size_t from, std::size_t to) noexcept;
  // The same, every frame through the one-frame sampler.
  static bool MixEachFrame(const ResampleClip& clip, const ResampleMix& mix, double& position,
                           float* out, std::size_t channels, std::size_t from,
                           std::size_t to) noexcept;
};

}  // namespace platform
