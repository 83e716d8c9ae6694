#pragma once
// A high-resolution stopwatch in ticks of its own frequency. Tests replace the
// time source so that timings come out exact.
#include <cstdint>

namespace platform {

class Stopwatch {
 public:
  // Ticks per second.
  static std::int64_t Frequency() noexcept;
  static std::int64_t Timestamp() noexcept;
  // Replaces the time source; nullptr restores the real one.
  static void SetSource(std::int64_t (*source)() noexcept) noexcept;
};

}  // namespace platform
