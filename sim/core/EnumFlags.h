#pragma once
// Enumerations as integers: their underlying value, and the bit operators of
// a flags enumeration.
#include <cstdint>
#include <string>
#include <type_traits>

namespace sim {

template <class E>
constexpr auto ToUnderlying(E value) noexcept {
  static_assert(std::is_enum_v<E>);
  return static_cast<std::underlying_type_t<E>>(value);
}

// The enumerator's name, or its number for a value without one. The number
// is widened first so an 8-bit value prints as digits, not as a character.
template <class E>
std::string NameOrNumber(E value) {
  const auto name = NameOf(value);
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<std::int64_t>(ToUnderlying(value)));
}

}  // namespace sim

// Defines | & ^ ~ |= &= and HasAny for a flags enumeration E; use it in E's
// own namespace so lookup finds the operators. maybe_unused keeps a use in an
// anonymous namespace free of unused-function warnings.
#define SIM_FLAGS(E)                                                                        \
  [[maybe_unused]] constexpr E operator|(E a, E b) noexcept {                               \
    return static_cast<E>(::sim::ToUnderlying(a) | ::sim::ToUnderlying(b));                 \
  }                                                                                         \
  [[maybe_unused]] constexpr E operator&(E a, E b) noexcept {                               \
    return static_cast<E>(::sim::ToUnderlying(a) & ::sim::ToUnderlying(b));                 \
  }                                                                                         \
  [[maybe_unused]] constexpr E operator^(E a, E b) noexcept {                               \
    return static_cast<E>(::sim::ToUnderlying(a) ^ ::sim::ToUnderlying(b));                 \
  }                                                                                         \
  [[maybe_unused]] constexpr E operator~(E a) noexcept {                                    \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(~::sim::ToUnderlying(a))); \
  }                                                                                         \
  [[maybe_unused]] constexpr E& operator|=(E& a, E b) noexcept { return a = a | b; }        \
  [[maybe_unused]] constexpr E& operator&=(E& a, E b) noexcept { return a = a & b; }        \
  [[maybe_unused]] constexpr bool HasAny(E value) noexcept {                                \
    return ::sim::ToUnderlying(value) != 0;                                                 \
  }
