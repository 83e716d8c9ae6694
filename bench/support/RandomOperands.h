#pragma once
// The benchmarks' operands come from SplitMix64: cheap, seeded and the same on
// every machine, so that two builds time the same values.
#include <cstdint>

namespace bench {

inline std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Raws of magnitude below 2^(bits) with a random sign; never zero.
inline std::int64_t RandomRaw(std::uint64_t& state, int bits) {
  const std::uint64_t r = SplitMix(state);
  const auto magnitude = static_cast<std::int64_t>((r >> (64 - bits)) | 1);
  return (r & 1) ? -magnitude : magnitude;
}

}  // namespace bench
