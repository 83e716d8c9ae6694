/*
 * Keeps one count per key for the current fixed window; Take and Spent share that path and differ
 * only in whether a request that fits is added.
 */
#include "services/common/RateLimit.h"

#include <algorithm>

namespace services {

std::int64_t RateLimit::Take(const std::string& key, std::int64_t nowSeconds) {
  return Count(key, nowSeconds, true);
}

std::int64_t RateLimit::Spent(const std::string& key, std::int64_t nowSeconds) {
  return Count(key, nowSeconds, false);
}

std::int64_t RateLimit::Count(const std::string& key, std::int64_t nowSeconds, bool take) {
  if (_limit <= 0) return 0;
  // With a 60-second window, second 125 falls in the window that began at 120.
  const std::int64_t start = nowSeconds - nowSeconds % _window;
  std::lock_guard lock(_mutex);
  // Bounded however many keys a flood invents: windows already over are forgotten.
  if (_windows.size() > 100'000)
    std::erase_if(_windows, [start](const auto& entry) { return entry.second.Start != start; });
  Window& window = _windows[key];
  if (window.Start != start) window = Window{start, 0};
  if (window.Count < _limit) {
    window.Count += take ? 1 : 0;
    return 0;
  }
  // In that window a key that is full at 125 waits 120 + 60 - 125 = 55 seconds.
  return std::max<std::int64_t>(1, start + _window - nowSeconds);
}

}  // namespace services
