#pragma once
// The simulation's only source of chance: a 32-bit xorshift generator
// (shifts 13, 17, 5) with one state word. Replays compare worlds bit for bit,
// so every draw advances the state exactly as written here.
#include <cstdint>

#include "sim/core/SimScalar.h"

namespace sim {

class SimRandom {
 public:
  // Seed 0 would be a dead state, so it maps to a fixed non-zero word; the
  // odd multiplier keeps every other seed non-zero.
  explicit SimRandom(int seed) noexcept
      : _state(seed == 0 ? 0x9E3779B9u : static_cast<std::uint32_t>(seed) * 0x9E3779B1u) {}

  // A copy would fork the sequence; hand the generator on by move or by reference.
  SimRandom(const SimRandom&) = delete;
  SimRandom& operator=(const SimRandom&) = delete;
  SimRandom(SimRandom&&) noexcept = default;
  SimRandom& operator=(SimRandom&&) noexcept = default;

  std::uint32_t State() const noexcept { return _state; }

  // Puts back a captured state; 0 is refused and leaves the state as it was.
  void Restore(std::uint32_t state);

  std::uint32_t NextUInt() noexcept { return NextUInt(_state); }

  // One step on a state word the caller keeps; returns the new state.
  static std::uint32_t NextUInt(std::uint32_t& state) noexcept {
    std::uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
  }

  // Uniform in [0, bound). Steps whose value would bias the residues are
  // rejected and stay consumed.
  static std::uint32_t NextBelow(std::uint32_t& state, std::uint32_t bound) {
    if (bound == 0) [[unlikely]]
      ThrowZeroBound();
    const std::uint32_t limit = bound * (0xFFFFFFFFu / bound);
    std::uint32_t x = state;
    do {
      NextUInt(x);
    } while (x - 1 >= limit);
    state = x;
    return (x - 1) % bound;
  }

  // One step as a scalar in [0, 1): (x >> 8) * 2^-24, which is the raw x with
  // its low 8 bits cleared.
  SimScalar NextFloat() noexcept {
    return SimScalar::FromRaw(static_cast<std::int64_t>(NextUInt() & 0xFFFFFF00u));
  }

 private:
  [[noreturn]] [[gnu::cold]] static void ThrowZeroBound();

  std::uint32_t _state;
};

}  // namespace sim
