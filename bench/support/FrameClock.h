#pragma once
// The wall clock the view benchmarks time a draw with: a frame's budget is
// wall time, waits and all.
#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Micros(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace bench
