#pragma once
// A list of callbacks raised on the main thread. Subscribing and
// unsubscribing are safe from inside a handler: a handler added during a raise
// is first called on the next raise, and one removed during a raise is not
// called again. Raising allocates nothing.
#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace net {

template <class... Args>
class PartyEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns a token for Unsubscribe (never 0).
  int Subscribe(Handler handler) {
    _handlers.push_back(Entry{++_lastToken, std::move(handler)});
    return _lastToken;
  }

  void Unsubscribe(int token) {
    for (auto& entry : _handlers) {
      if (entry.Token != token) continue;
      entry.Token = 0;
      entry.Call = nullptr;
    }
    if (_raising == 0) Compact();
  }

  bool Empty() const noexcept {
    for (const auto& entry : _handlers)
      if (entry.Token != 0) return false;
    return true;
  }

  void Raise(Args... args) {
    const std::size_t count = _handlers.size();
    ++_raising;
    try {
      for (std::size_t i = 0; i < count; ++i) {
        // A deque keeps the running entry in place while a handler appends,
        // and removals wait until the outermost raise ends.
        if (_handlers[i].Token != 0) _handlers[i].Call(args...);
      }
    } catch (...) {
      --_raising;
      if (_raising == 0) Compact();
      throw;
    }
    --_raising;
    if (_raising == 0) Compact();
  }

 private:
  struct Entry {
    int Token = 0;
    Handler Call;
  };

  void Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _handlers.size(); ++i)
      if (_handlers[i].Token != 0) {
        if (kept != i) _handlers[kept] = std::move(_handlers[i]);
        ++kept;
      }
    _handlers.resize(kept);
  }

  std::deque<Entry> _handlers;
  int _lastToken = 0;
  int _raising = 0;
};

}  // namespace net
