/*
 * Reads the monotonic and wall clocks, and gives the monotonic reading also as seconds in a
 * double.
 */
#include "platform/sys/Clock.h"

namespace platform::Clock {

Monotonic::time_point MonotonicNow() noexcept { return Monotonic::now(); }

double MonotonicSeconds() noexcept {
  return std::chrono::duration<double>(Monotonic::now().time_since_epoch()).count();
}

Wall::time_point WallNow() noexcept { return Wall::now(); }

}  // namespace platform::Clock
