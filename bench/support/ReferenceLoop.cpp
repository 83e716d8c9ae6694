/*
 * Fills two operand arrays from a fixed seed, then times fifteen passes of multiplies over them
 * and keeps the quickest. The first ReferenceMs call pays for all the passes on its own thread, so
 * make it outside any timed section.
 */
#include "bench/support/ReferenceLoop.h"

#include "bench/support/CpuClock.h"
#include "bench/support/RandomOperands.h"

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

template <class T>
inline void Opaque(T& value) {
  // Emits no instruction, but the compiler must assume the value was read and changed, so it can
  // neither fold nor drop the multiply.
  asm volatile("" : "+r"(value));
}

double Measure() {
  std::array<std::int64_t, kCount> a{};
  std::array<std::int64_t, kCount> b{};
  std::uint64_t state = 0x5EED5EED;
  for (std::size_t i = 0; i < kCount; ++i) {
    // The operands velmora_bench_sim's multiply takes: magnitudes below 2^47.
    a[i] = RandomRaw(state, 47);
    b[i] = RandomRaw(state, 47);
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
        // Widened before multiplying: the product can reach 94 bits, and the shift brings it below
        // 2^62, which fits the result.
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
