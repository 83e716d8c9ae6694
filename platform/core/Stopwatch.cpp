/*
 * Reads time in nanoseconds from the steady clock, or from a replacement function while one is
 * set.
 */
#include "platform/core/Stopwatch.h"

#include <chrono>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t (*g_source)() noexcept = nullptr;

}  // namespace

// Fixed whatever the source, so a replacement must count nanoseconds too.
std::int64_t Stopwatch::Frequency() noexcept { return 1'000'000'000; }

std::int64_t Stopwatch::Timestamp() noexcept {
  if (g_source != nullptr) return g_source();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void Stopwatch::SetSource(std::int64_t (*source)() noexcept) noexcept { g_source = source; }

}  // namespace platform
