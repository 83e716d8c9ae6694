#pragma once
// Counts requests per key (an address, a player) in fixed windows, so one
// client's flood is answered 429 with the time until its next window while
// everyone else is served. Safe to share between the server's threads.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace services {

class RateLimit {
 public:
  // limit requests per windowSeconds and key; limit 0 lets everything through.
  RateLimit(std::int32_t limit, std::int64_t windowSeconds)
      : _limit(limit), _window(windowSeconds) {}

  // 0 when the request may go on, else the seconds until the key's next window.
  std::int64_t Take(const std::string& key, std::int64_t nowSeconds);
  // As Take, without counting a request: whether the key's window is already full.
  std::int64_t Spent(const std::string& key, std::int64_t nowSeconds);

 private:
  struct Window {
    std::int64_t Start = 0;
    std::int32_t Count = 0;
  };
  std::int32_t _limit;
  std::int64_t _window;
  std::mutex _mutex;
  std::unordered_map<std::string, Window> _windows;
  std::int64_t Count(const std::string& key, std::int64_t nowSeconds, bool take);
};

}  // namespace services
