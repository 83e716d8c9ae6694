#pragma once
// The two clocks: monotonic for measuring time (never jumps, unrelated to the
// date) and wall for dates (UTC, may jump when the system clock is set).
#include <chrono>

namespace platform::Clock {

using Monotonic = std::chrono::steady_clock;
using Wall = std::chrono::system_clock;

Monotonic::time_point MonotonicNow() noexcept;

// Seconds on the monotonic clock from an arbitrary fixed origin.
double MonotonicSeconds() noexcept;

// UTC, counted from the Unix epoch.
Wall::time_point WallNow() noexcept;

}  // namespace platform::Clock
