#pragma once
// The summary a boss view's benchmark prints for the frames it timed in one fight: the sort and
// the percentiles are the same for every boss, so their figures compare from line to line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {

// Sorts `micros` (the frames' times) and prints its median, p99 and most, and the heap
// allocations counted after the first 120 frames of warm-up.
inline void PrintViewFrames(const char* view, int seed, int from, std::vector<double>& micros,
                            std::uint64_t afterWarmUp, int allocatingFrames, int frames) {
  std::sort(micros.begin(), micros.end());
  const double median = micros[micros.size() / 2];
  const double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  std::printf("%s view after-frame, seed %d fight from tick %d, %zu frames\n", view, seed, from,
              micros.size());
  std::printf("  median %.2f us, p99 %.2f us, max %.2f us\n", median, p99, micros.back());
  std::printf("  heap allocations after warm-up: %llu in %d frames (%.4f per frame)\n",
              static_cast<unsigned long long>(afterWarmUp), allocatingFrames,
              frames > 120 ? static_cast<double>(afterWarmUp) / (frames - 120) : 0.0);
}

}  // namespace bench
