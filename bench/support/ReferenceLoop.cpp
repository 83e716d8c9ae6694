#include "bench/support/ReferenceLoop.h"

#include "bench/support/CpuClock.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace bench {
namespace {

__extension__ typedef __int128 I128;

constexpr std::size_t kCount = 1024;
constexpr int kRounds = 1024;  // kCount * kRounds = 2^20 products a loop
constexpr int kPasses = 15;

// The operands velmora_bench_sim's multiply takes: magnitudes below 2^47.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::int64_t RandomRaw(std::uint64_t& state) {
  const std::uint64_t r = SplitMix(state);
  const auto magnitude = static_cast<std::int64_t>((r >> 17) | 1);
  return (r & 1) ? -magnitude : magnitude;
}

template <class T>
inline void Opaque(T& value) {
  asm volatile("" : "+r"(value));
}

double Measure() {
  std::array<std::int64_t, kCount> a{};
  std::array<std::int64_t, kCount> b{};
  std::uint64_t state = 0x5EED5EED;
  for (std::size_t i = 0; i < kCount; ++i) {
    a[i] = RandomRaw(state);
    b[i] = RandomRaw(state);
  }
  std::int64_t best = INT64_MAX;
  for (int pass = 0; pass < kPasses; ++pass) {
    const std::int64_t start = CpuNanos();
    for (int round = 0; round < kRounds; ++round)
      for (std::size_t i = 0; i < kCount; ++i) {
        std::int64_t x = a[i];
        std::int64_t y = b[i];
        Opaque(x);
        Opaque(y);
        auto r = static_cast<std::int64_t>((static_cast<I128>(x) * y) >> 32);
        Opaque(r);
      }
    best = std::min(best, CpuNanos() - start);
  }
  return static_cast<double>(best) / 1e6;
}

}  // namespace

double ReferenceMs() {
  static const double ms = Measure();
  return ms;
}

}  // namespace bench
