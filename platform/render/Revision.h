#pragma once
// A resource's version for caches keyed by address and version (the window's
// mesh and texture uploads). Each resource counts from its own base, 2^32
// apart, and a copy or an assignment starts a new base, so a resource made
// or assigned where a gone one lay never shows a version the cache holds.
#include <atomic>
#include <cstdint>

namespace platform {

class Revision {
 public:
  Revision() noexcept : _value(Base()) {}
  Revision(const Revision&) noexcept : _value(Base()) {}
  Revision& operator=(const Revision&) noexcept {
    _value = Base();
    return *this;
  }

  std::uint64_t Value() const noexcept { return _value; }
  void Touch() noexcept { ++_value; }

 private:
  static std::uint64_t Base() noexcept {
    static std::atomic<std::uint64_t> made{0};
    return (made.fetch_add(1, std::memory_order_relaxed) << 32) + 1;
  }

  std::uint64_t _value;
};

}  // namespace platform
