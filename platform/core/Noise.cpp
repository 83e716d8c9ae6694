/*
 * Computes gradient noise: Perlin finds the cell holding the point, hashes its four corners
 * through a shuffled table, dots each corner's gradient with the offset from that corner, and
 * blends the four results. The table is built from a fixed seed on first use and only read
 * afterwards.
 */
#include "platform/core/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/Random.h"

namespace platform::Noise {

namespace {

// A fixed shuffle of 0..255, doubled so corner hashes need no wrap.
const std::array<std::uint8_t, 512>& Permutation() {
  static const std::array<std::uint8_t, 512> table = [] {
    std::array<std::uint8_t, 256> shuffled{};
    for (int i = 0; i < 256; ++i)
      shuffled[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    Random random(0x5045524C494Eull);
    for (int i = 255; i > 0; --i)
      std::swap(shuffled[static_cast<std::size_t>(i)],
                shuffled[static_cast<std::size_t>(random.Range(0, i + 1))]);
    std::array<std::uint8_t, 512> doubled{};
    for (std::size_t i = 0; i < 512; ++i) doubled[i] = shuffled[i & 255];
    return doubled;
  }();
  return table;
}

// Eight unit gradients; with unit gradients the noise stays within
// +-sqrt(2)/2 in two dimensions, which sets the scale below.
float Dot(std::uint8_t hash, float x, float y) noexcept {
  constexpr float d = 0.70710678f;
  switch (hash & 7) {
    case 0:
      return x;
    case 1:
      return -x;
    case 2:
      return y;
    case 3:
      return -y;
    case 4:
      return d * (x + y);
    case 5:
      return d * (x - y);
    case 6:
      return d * (-x + y);
    default:
      return d * (-x - y);
  }
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
float Fade(float t) noexcept { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float a, float b, float t) noexcept { return a + (b - a) * t; }

}  // namespace

float Perlin(float x, float y) noexcept {
  // NaN and infinity lie in no cell and could not be converted to an index, so they get the middle
  // value.
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float cellX = std::floor(x);
  const float cellY = std::floor(y);
  const float fx = x - cellX;
  const float fy = y - cellY;
  // Wrapping the cell index keeps huge coordinates in the table.
  const auto ix =
      static_cast<std::size_t>(static_cast<std::int64_t>(std::fmod(cellX, 256.0f) + 256.0f) & 255);
  // Adding 256 lifts negative remainders: cell -3 gives 253, while cell 0 gives 256, which the
  // mask returns to 0.
  const auto iy =
      static_cast<std::size_t>(static_cast<std::int64_t>(std::fmod(cellY, 256.0f) + 256.0f) & 255);
  const auto& p = Permutation();
  // The largest index formed here is 255 + 255 + 1 = 511, the doubled table's last entry.
  const std::uint8_t a = p[p[ix] + iy];
  const std::uint8_t b = p[p[ix + 1] + iy];
  const std::uint8_t c = p[p[ix] + iy + 1];
  const std::uint8_t d = p[p[ix + 1] + iy + 1];
  const float u = Fade(fx);
  const float v = Fade(fy);
  const float n = Lerp(Lerp(Dot(a, fx, fy), Dot(b, fx - 1.0f, fy), u),
                       Lerp(Dot(c, fx, fy - 1.0f), Dot(d, fx - 1.0f, fy - 1.0f), u), v);
  // The scale takes +-0.707 to +-0.5 around the middle; the clamp removes any rounding excess.
  return std::clamp(0.5f + n * 0.70710678f, 0.0f, 1.0f);
}

}  // namespace platform::Noise
