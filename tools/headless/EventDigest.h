#pragma once
// A 64-bit FNV-1a digest over every field of every event, in emission order,
// walking the fields as SimEvent::Visit lists them. Each field goes in as its
// fixed-width little-endian bytes, so the digest means the same on every
// compiler and processor.
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "sim/core/SimEvent.h"

namespace headless {

class EventDigest {
 public:
  static constexpr std::uint64_t Basis = 0xCBF29CE484222325ull;
  static constexpr std::uint64_t Prime = 0x100000001B3ull;

  void Add(std::span<const sim::SimEvent> events) noexcept {
    for (const sim::SimEvent& e : events) Add(e);
  }

  void Add(const sim::SimEvent& e) noexcept {
    e.Visit([this](std::string_view, const auto& value) noexcept { Field(value); });
  }

  std::uint64_t Value() const noexcept { return _hash; }

 private:
  void Byte(std::uint8_t b) noexcept { _hash = (_hash ^ b) * Prime; }
  void Bytes(std::uint64_t v, int count) noexcept {
    for (int i = 0; i < count; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  // An enumeration at the width of its underlying type, a bool as one byte,
  // a vector as its X then its Y.
  template <class T>
  void Field(const T& v) noexcept {
    if constexpr (std::is_same_v<T, bool>) {
      Byte(v ? 1 : 0);
    } else if constexpr (std::is_enum_v<T>) {
      using Bits = std::make_unsigned_t<std::underlying_type_t<T>>;
      Bytes(static_cast<Bits>(v), static_cast<int>(sizeof(T)));
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      Bytes(static_cast<std::uint32_t>(v), 4);
    } else if constexpr (std::is_same_v<T, sim::SimScalar>) {
      Bytes(static_cast<std::uint64_t>(v.Raw), 8);
    } else {
      static_assert(std::is_same_v<T, sim::Vec2>, "an event field needs a byte encoding here");
      Field(v.X);
      Field(v.Y);
    }
  }

  std::uint64_t _hash = Basis;
};

}  // namespace headless
