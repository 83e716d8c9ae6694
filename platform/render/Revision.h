#pragma once
// A resource's version for caches keyed by address and version (the window's
// mesh and texture uploads, the draw list's copies of property blocks). Each
// resource counts from its own base, 2^32 apart, and a copy or an assignment
// starts a new base, so a resource made or assigned where a gone one lay
// never shows a version the cache holds. A move carries the version with the
// contents it names and starts the source, left empty, on a new base: no two
// holders ever show one version.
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
  Revision(Revision&& other) noexcept : _value(other._value) { other._value = Base(); }
  Revision& operator=(Revision&& other) noexcept {
    if (this == &other) return *this;
    _value = other._value;
    other._value = Base();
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
