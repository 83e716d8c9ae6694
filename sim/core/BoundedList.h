#pragma once
// A list of at most N values held in place, for a list with a known bound
// that one step fills and drops: filling it never reaches for the heap, and
// past its bound it throws rather than grow.
#include <array>
#include <cstddef>
#include <span>

#include "sim/core/Errors.h"

namespace sim {

template <class T, std::size_t N>
class BoundedList {
 public:
  std::size_t size() const noexcept { return _size; }
  bool empty() const noexcept { return _size == 0; }
  void clear() noexcept { _size = 0; }

  void push_back(const T& value) {
    if (_size == N) throw InvalidOperationException("a bounded list is full");
    _items[_size++] = value;
  }
  void append(std::span<const T> values) {
    for (const T& value : values) push_back(value);
  }

  T& operator[](std::size_t i) noexcept { return _items[i]; }
  const T& operator[](std::size_t i) const noexcept { return _items[i]; }
  T* begin() noexcept { return _items.data(); }
  T* end() noexcept { return _items.data() + _size; }
  const T* begin() const noexcept { return _items.data(); }
  const T* end() const noexcept { return _items.data() + _size; }
  operator std::span<const T>() const noexcept { return {_items.data(), _size}; }

 private:
  std::array<T, N> _items{};
  std::size_t _size = 0;
};

}  // namespace sim
