#pragma once
// The calling thread's CPU clock, which load from other processes on a shared
// machine does not advance, unlike the wall clock.
#include <time.h>

#include <cstdint>

namespace bench {

inline std::int64_t CpuNanos() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace bench
