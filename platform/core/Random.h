#pragma once
// Presentation randomness: jitter, variation, cosmetic picks. Never the
// simulation's generator, and never for anything every peer must agree on
// unless seeded from shared values. A seeded instance repeats its sequence;
// Global() is the process-wide one.
#include <cstdint>

#include "platform/core/MathTypes.h"

namespace platform {

class Random {
 public:
  explicit Random(std::uint64_t seed) noexcept { Reseed(seed); }

  void Reseed(std::uint64_t seed) noexcept;

  std::uint32_t NextUInt() noexcept;
  // Uniform in [0, 1).
  float Value() noexcept;
  // Uniform between min and max.
  float Range(float min, float max) noexcept;
  // Uniform integer in [min, max); min when max <= min.
  int Range(int min, int max) noexcept;
  // Uniform in the disc of radius 1.
  Vector2 InsideUnitCircle() noexcept;

  // Starts from GlobalSeed each process; backends may reseed it.
  static Random& Global() noexcept;
  static constexpr std::uint64_t GlobalSeed = 0x56454C4D4F5241ull;

 private:
  std::uint64_t _state = 0;
};

}  // namespace platform
