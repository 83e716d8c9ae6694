#include "platform/audio/Resampler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace platform {

namespace {

// --- the interpolation kernel -------------------------------------------

constexpr int KernelHalfWidth = 8;  // zero crossings each side
constexpr int KernelResolution = 512;
constexpr double MaxStepForCutoff = 4.0;
// Zeros past the last crossing, so a tap a hair beyond it needs no test.
constexpr std::size_t KernelSize = KernelHalfWidth * KernelResolution + 8;
std::array<float, KernelSize> kernel{};

// Each entry of the kernel beside its rise to the next, the difference the
// one-frame path works out at each tap: one read gives a lane both. A
// frame's taps lie within the kernel's reach, so their coordinates stay
// under KernelHalfWidth * KernelResolution and a hair (the rounding of a
// few float additions) and the four-frame path needs no clamp to the
// table; a lane without its extra tap still works one out a tap past its
// reach (then thrown away), which the zeros after the kernel's hold.
struct Entry {
  float At = 0.0f;
  float Rise = 0.0f;
};
constexpr std::size_t EntryCount = KernelSize + KernelResolution + 8;
std::array<Entry, EntryCount> entries{};

double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 32; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

void BuildKernel() {
  constexpr double beta = 8.0;
  const double norm = BesselI0(beta);
  for (std::size_t i = 0; i < kernel.size(); ++i) {
    const double u = static_cast<double>(i) / KernelResolution;
    if (u >= KernelHalfWidth) {
      kernel[i] = 0.0f;
      continue;
    }
    const double sinc = u == 0.0 ? 1.0 : std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
    const double r = u / KernelHalfWidth;
    kernel[i] = static_cast<float>(sinc * BesselI0(beta * std::sqrt(1.0 - r * r)) / norm);
  }
  // Whole zero crossings are exact zeros, so pitch 1 on whole frames copies.
  for (int z = 1; z <= KernelHalfWidth; ++z)
    kernel[static_cast<std::size_t>(z) * KernelResolution] = 0.0f;
  for (std::size_t i = 0; i + 1 < kernel.size(); ++i)
    entries[i] = {kernel[i], kernel[i + 1] - kernel[i]};
}

// --- one frame at a time ---------------------------------------------------

float Fetch(const ResampleClip& v, std::int64_t frame, int channel) noexcept {
  const auto frames = static_cast<std::int64_t>(v.Frames);
  if (frame < 0 || frame >= frames) {
    if (!v.Loop) return 0.0f;
    frame %= frames;
    if (frame < 0) frame += frames;
  }
  return v.Data[static_cast<std::size_t>(frame) * static_cast<std::size_t>(v.Channels) +
                static_cast<std::size_t>(channel)];
}

// One frame of the clip at a fractional position, band-limited to `cutoff`.
void Sample(const ResampleClip& v, double position, float cutoff, float& left,
            float& right) noexcept {
  const double base = std::floor(position);
  const auto whole = static_cast<std::int64_t>(base);
  if (position == base && cutoff >= 1.0f) {
    left = Fetch(v, whole, 0);
    right = v.Channels > 1 ? Fetch(v, whole, 1) : left;
    return;
  }
  const double reach = KernelHalfWidth / static_cast<double>(cutoff);
  const auto first = static_cast<std::int64_t>(std::floor(position - reach)) + 1;
  const auto last = static_cast<std::int64_t>(std::floor(position + reach));
  float l = 0.0f;
  float r = 0.0f;
  const float scale = cutoff * KernelResolution;
  // Kernel coordinate of the first tap; it rises by `scale` a tap.
  float u = static_cast<float>(static_cast<double>(first) - position) * scale;
  auto weight = [&](float at) {
    const float a = std::fabs(at);
    const auto k = std::min(static_cast<std::size_t>(a), kernel.size() - 2);
    const float frac = a - static_cast<float>(k);
    return kernel[k] + (kernel[k + 1] - kernel[k]) * frac;
  };
  if (first >= 0 && last < static_cast<std::int64_t>(v.Frames)) {
    // Inside the clip: no wrap or edge to test per tap.
    const std::size_t ch = static_cast<std::size_t>(v.Channels);
    const float* x = v.Data + static_cast<std::size_t>(first) * ch;
    const auto taps = static_cast<std::size_t>(last - first + 1);
    if (ch == 1) {
      for (std::size_t t = 0; t < taps; ++t, u += scale) l += weight(u) * x[t];
    } else {
      for (std::size_t t = 0; t < taps; ++t, u += scale) {
        const float w = weight(u);
        l += w * x[2 * t];
        r += w * x[2 * t + 1];
      }
    }
  } else {
    for (std::int64_t i = first; i <= last; ++i, u += scale) {
      const float w = weight(u);
      if (w == 0.0f) continue;
      l += w * Fetch(v, i, 0);
      if (v.Channels > 1) r += w * Fetch(v, i, 1);
    }
  }
  left = l * cutoff;
  right = v.Channels > 1 ? r * cutoff : left;
}

// A position moved past the clip's end: round a loop, or a one-shot ended
// (false, at 0).
bool Wrap(const ResampleClip& clip, double& position) noexcept {
  const auto frames = static_cast<double>(clip.Frames);
  if (position < frames) return true;
  if (!clip.Loop) {
    position = 0.0;
    return false;
  }
  position = std::fmod(position, frames);
  return true;
}

// Adds one frame and moves on; false when a one-shot ended.
bool MixFrame(const ResampleClip& clip, const ResampleMix& mix, float cutoff, double& position,
              float* frame) noexcept {
  float l = 0.0f;
  float r = 0.0f;
  Sample(clip, position, cutoff, l, r);
  frame[0] += l * mix.Left;
  frame[1] += r * mix.Right;
  position += mix.Step;
  return Wrap(clip, position);
}

// --- the faster paths ------------------------------------------------------

// Step 1 from a whole frame inside the clip: every frame is the clip's own,
// as the one-frame path reads it, and the position stays whole (a sum of
// whole numbers far below 2^53, wrapping to exactly 0).
bool Copy(const ResampleClip& clip, const ResampleMix& mix, double& position, float* out,
          std::size_t channels, std::size_t from, std::size_t to) noexcept {
  const auto ch = static_cast<std::size_t>(clip.Channels);
  for (std::size_t f = from; f < to;) {
    const auto at = static_cast<std::uint64_t>(position);
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(to - f, clip.Frames - at));
    const float* x = clip.Data + at * ch;
    float* o = out + f * channels;
    for (std::size_t i = 0; i < n; ++i, o += channels, x += ch) {
      const float left = x[0];
      o[0] += left * mix.Left;
      o[1] += (ch > 1 ? x[1] : left) * mix.Right;
    }
    position += static_cast<double>(n);
    f += n;
    if (!Wrap(clip, position)) return false;
  }
  return true;
}

using Lanes = float __attribute__((vector_size(16)));
using LaneInts = std::int32_t __attribute__((vector_size(16)));
using Pair = float __attribute__((vector_size(8)));  // an entry's At and Rise
constexpr int LaneCount = 4;

Lanes Pick(LaneInts mask, Lanes yes, Lanes no) noexcept {
  return std::bit_cast<Lanes>((std::bit_cast<LaneInts>(yes) & mask) |
                              (std::bit_cast<LaneInts>(no) & ~mask));
}

// One tap of four frames: each lane's weight as the one-frame path works it
// out at its kernel coordinate, times that frame's sample `t` taps on.
// Inlined into the tap loop, so the lanes' pointers stay in registers.
// Adjacent (the lanes' first taps on consecutive frames, as a step near 1
// mostly makes them): the four samples are one read of the clip.
template <int Channels, bool Adjacent>
[[gnu::always_inline]] inline void Tap(Lanes u, const std::array<const float*, LaneCount>& x,
                                       const std::array<std::size_t, LaneCount>& t, Lanes& l,
                                       Lanes& r) noexcept {
  const Lanes a = std::bit_cast<Lanes>(std::bit_cast<LaneInts>(u) & 0x7fffffff);
  const LaneInts k = __builtin_convertvector(a, LaneInts);
  const Lanes frac = a - __builtin_convertvector(k, Lanes);
  // Whole and at least 0: read as unsigned, indices need no sign.
#if defined(__SSE2__)
  // Two lanes' indices to a register at a time, and each entry read
  // straight into its half of a pair of lanes.
  std::array<std::uint64_t, LaneCount / 2> two{};
  std::memcpy(two.data(), &k, sizeof two);
  const auto entry = [](std::uint64_t at) {
    return reinterpret_cast<const __m64*>(&entries[static_cast<std::size_t>(at)]);
  };
  const Lanes low = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), entry(two[0] & 0xffffffffu)),
                                 entry(two[0] >> 32));
  const Lanes high = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), entry(two[1] & 0xffffffffu)),
                                  entry(two[1] >> 32));
#else
  std::array<std::uint32_t, LaneCount> at{};
  std::memcpy(at.data(), &k, sizeof at);
  Pair e[LaneCount];
  for (int j = 0; j < LaneCount; ++j)
    std::memcpy(&e[j], &entries[static_cast<std::size_t>(at[j])], sizeof(Pair));
  const Lanes low = __builtin_shufflevector(e[0], e[1], 0, 1, 2, 3);
  const Lanes high = __builtin_shufflevector(e[2], e[3], 0, 1, 2, 3);
#endif
  const Lanes w = __builtin_shufflevector(low, high, 0, 2, 4, 6) +
                  __builtin_shufflevector(low, high, 1, 3, 5, 7) * frac;
  if constexpr (Adjacent) {
    Lanes first;
    std::memcpy(&first, x[0] + Channels * t[0], sizeof first);
    if constexpr (Channels == 1) {
      l += w * first;
    } else {
      Lanes second;
      std::memcpy(&second, x[0] + Channels * t[0] + LaneCount, sizeof second);
      l += w * __builtin_shufflevector(first, second, 0, 2, 4, 6);
      r += w * __builtin_shufflevector(first, second, 1, 3, 5, 7);
    }
  } else {
    const Lanes left = {x[0][Channels * t[0]], x[1][Channels * t[1]], x[2][Channels * t[2]],
                        x[3][Channels * t[3]]};
    l += w * left;
    if constexpr (Channels > 1) {
      const Lanes right = {x[0][2 * t[0] + 1], x[1][2 * t[1] + 1], x[2][2 * t[2] + 1],
                           x[3][2 * t[3] + 1]};
      r += w * right;
    }
  }
}

// The one-frame path's std::floor of a position near the clip (well inside
// 2^63), as a whole number: the same value, without the call to libm that
// x86-64's baseline, having no rounding instruction, makes of std::floor.
std::int64_t FloorOf(double x) noexcept {
  const auto whole = static_cast<std::int64_t>(x);
  return static_cast<double>(whole) > x ? whole - 1 : whole;
}

// Four frames from `position`, each in a lane; false (nothing done) when one
// of them needs what only the one-frame path does: a tap outside the clip,
// the end of the clip or tap counts further apart than a step can make them.
template <int Channels>
bool Four(const ResampleClip& clip, const ResampleMix& mix, float cutoff, double& position,
          float* out, std::size_t channels) noexcept {
  const double reach = KernelHalfWidth / static_cast<double>(cutoff);
  const float scale = cutoff * KernelResolution;
  const auto frames = static_cast<std::int64_t>(clip.Frames);
  std::array<double, LaneCount + 1> p{position};
  for (int j = 0; j < LaneCount; ++j) p[j + 1] = p[j] + mix.Step;
  if (!(p[LaneCount] < static_cast<double>(clip.Frames))) return false;
  std::array<const float*, LaneCount> x{};
  std::array<std::size_t, LaneCount> taps{};
  Lanes u{};
  for (int j = 0; j < LaneCount; ++j) {
    const std::int64_t first = FloorOf(p[j] - reach) + 1;
    const std::int64_t last = FloorOf(p[j] + reach);
    if (first < 0 || last >= frames) return false;
    x[j] = clip.Data + static_cast<std::size_t>(first) * Channels;
    taps[j] = static_cast<std::size_t>(last - first + 1);
    u[j] = static_cast<float>(static_cast<double>(first) - p[j]) * scale;
  }
  const std::size_t fewest = std::min(std::min(taps[0], taps[1]), std::min(taps[2], taps[3]));
  const std::size_t most = std::max(std::max(taps[0], taps[1]), std::max(taps[2], taps[3]));
  if (most > fewest + 1) return false;
  Lanes l{};
  Lanes r{};
  const Lanes rise = {scale, scale, scale, scale};
  bool adjacent = true;
  for (int j = 1; j < LaneCount; ++j) adjacent = adjacent && x[j] == x[0] + j * Channels;
  // Two taps a turn, in tap order: the sums take the same additions.
  std::size_t t = 0;
  if (adjacent) {
    for (; t + 2 <= fewest; t += 2) {
      Tap<Channels, true>(u, x, {t, t, t, t}, l, r);
      u += rise;
      Tap<Channels, true>(u, x, {t + 1, t + 1, t + 1, t + 1}, l, r);
      u += rise;
    }
    if (t < fewest) {
      Tap<Channels, true>(u, x, {t, t, t, t}, l, r);
      u += rise;
    }
  } else {
    for (; t + 2 <= fewest; t += 2) {
      Tap<Channels, false>(u, x, {t, t, t, t}, l, r);
      u += rise;
      Tap<Channels, false>(u, x, {t + 1, t + 1, t + 1, t + 1}, l, r);
      u += rise;
    }
    if (t < fewest) {
      Tap<Channels, false>(u, x, {t, t, t, t}, l, r);
      u += rise;
    }
  }
  if (most > fewest) {
    // The lanes with a tap more take it; the others keep their sums as they
    // are (their read stays inside the clip, on their first tap).
    LaneInts more{};
    std::array<std::size_t, LaneCount> at{};
    for (int j = 0; j < LaneCount; ++j) {
      more[j] = taps[j] > fewest ? -1 : 0;
      at[j] = taps[j] > fewest ? fewest : 0;
    }
    Lanes l2 = l;
    Lanes r2 = r;
    Tap<Channels, false>(u, x, at, l2, r2);
    l = Pick(more, l2, l);
    r = Pick(more, r2, r);
  }
  const Lanes cut = {cutoff, cutoff, cutoff, cutoff};
  Lanes left = l * cut;
  Lanes right = Channels > 1 ? r * cut : left;
  if (cutoff >= 1.0f)
    for (int j = 0; j < LaneCount; ++j) {
      const std::int64_t at = FloorOf(p[j]);
      if (p[j] != static_cast<double>(at)) continue;
      // A whole frame is read as it is.
      const float* frame = clip.Data + static_cast<std::size_t>(at) * Channels;
      left[j] = frame[0];
      right[j] = Channels > 1 ? frame[1] : frame[0];
    }
  // Each gain's product added as the one-frame path adds it, so that a
  // target that fuses a multiply and an add fuses both alike.
  for (int j = 0; j < LaneCount; ++j) {
    out[static_cast<std::size_t>(j) * channels] += left[j] * mix.Left;
    out[static_cast<std::size_t>(j) * channels + 1] += right[j] * mix.Right;
  }
  position = p[LaneCount];
  return true;
}

template <int Channels>
bool Interpolate(const ResampleClip& clip, const ResampleMix& mix, float cutoff, double& position,
                 float* out, std::size_t channels, std::size_t from, std::size_t to) noexcept {
  std::size_t f = from;
  while (f + LaneCount <= to) {
    if (Four<Channels>(clip, mix, cutoff, position, out + f * channels, channels)) {
      f += LaneCount;
      continue;
    }
    if (!MixFrame(clip, mix, cutoff, position, out + f * channels)) return false;
    ++f;
  }
  for (; f < to; ++f)
    if (!MixFrame(clip, mix, cutoff, position, out + f * channels)) return false;
  return true;
}

}  // namespace

void Resampler::Prepare() noexcept {
  static const bool built = [] {
    BuildKernel();
    return true;
  }();
  (void)built;
}

float Resampler::CutoffFor(double step) noexcept {
  return step <= 1.0 ? 1.0f : static_cast<float>(1.0 / std::min(step, MaxStepForCutoff));
}

bool Resampler::Mix(const ResampleClip& clip, const ResampleMix& mix, double& position, float* out,
                    std::size_t channels, std::size_t from, std::size_t to) noexcept {
  const float cutoff = CutoffFor(mix.Step);
  if (mix.Step == 1.0 && position >= 0.0 && position < static_cast<double>(clip.Frames) &&
      position == std::floor(position))
    return Copy(clip, mix, position, out, channels, from, to);
  return clip.Channels > 1 ? Interpolate<2>(clip, mix, cutoff, position, out, channels, from, to)
                           : Interpolate<1>(clip, mix, cutoff, position, out, channels, from, to);
}

bool Resampler::MixEachFrame(const ResampleClip& clip, const ResampleMix& mix, double& position,
                             float* out, std::size_t channels, std::size_t from,
                             std::size_t to) noexcept {
  const float cutoff = CutoffFor(mix.Step);
  for (std::size_t f = from; f < to; ++f)
    if (!MixFrame(clip, mix, cutoff, position, out + f * channels)) return false;
  return true;
}

}  // namespace platform
