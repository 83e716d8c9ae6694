#pragma once
// A monotonic clock in seconds for the silence timers and the time stamps of
// received frames: never less than an earlier reading, even when its source
// steps backwards.
#include <functional>

namespace net::lockstep {

class NetworkClock {
 public:
  using Source = std::function<double()>;
  // Without a source, a monotonic high-resolution counter.
  explicit NetworkClock(Source seconds = {});
  // Seconds since construction.
  float Now();

 private:
  Source _seconds;
  double _origin;
  float _now = 0.0f;
};

}  // namespace net::lockstep
