/*
 * Produces repeatable pseudo-random numbers from one 64-bit state. Reseed scrambles a seed into
 * that state, NextUInt advances it, and the float, integer and disc draws are built on NextUInt,
 * so each draw shifts the sequence for later ones.
 */
#include "platform/core/Random.h"

namespace platform {

void Random::Reseed(std::uint64_t seed) noexcept {
  // One splitmix64 step, so nearby seeds start far apart and 0 is no dead state.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  _state = z ^ (z >> 31);
  // Shifts and xors turn zero into zero, so a zero state would answer 0 for good.
  if (_state == 0) _state = 0x9E3779B97F4A7C15ull;
}

std::uint32_t Random::NextUInt() noexcept {
  // xorshift64*: the high half of the product is the well-mixed part.
  _state ^= _state >> 12;
  _state ^= _state << 25;
  _state ^= _state >> 27;
  return static_cast<std::uint32_t>((_state * 0x2545F4914F6CDD1Dull) >> 32);
}

float Random::Value() noexcept {
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, never 1.
  return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) noexcept { return min + (max - min) * Value(); }

int Random::Range(int min, int max) noexcept {
  if (max <= min) return min;
  // Widened first, since max - min can overflow an int. A draw of 0x80000000 over [0, 10) picks 5.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  const std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

Vector2 Random::InsideUnitCircle() noexcept {
  for (;;) {
    const Vector2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (point.x * point.x + point.y * point.y <= 1.0f) return point;
  }
}

Random& Random::Global() noexcept {
  static Random global(GlobalSeed);
  return global;
}

}  // namespace platform
