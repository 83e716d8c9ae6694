#pragma once
// The run's small vocabularies, light enough for any record to include. The
// numbers travel in snapshots and hashes: never renumber. RoomReward lives
// with RoomSpec, which it describes.
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/core/ids/RoomSpec.h"

namespace sim {

// The service a room gives once cleared. Elite and Gauntlet exist for the
// records; no rule produces them.
enum class RoomType : std::int32_t {
  Combat = 0,
  Shop = 1,
  Elite = 2,
  Rest = 3,
  Gauntlet = 4,
};

// Only Heal is accepted by the rest action.
enum class RestChoice : std::int32_t {
  Heal = 0,
  Point = 1,
  Fortify = 2,
};

enum class RoomPhase : std::int32_t {
  Fighting = 0,
  Cleared = 1,
};

// The value's name, or "" for a number without one.
constexpr std::string_view NameOf(RoomType value) noexcept {
  switch (value) {
    case RoomType::Combat:
      return "Combat";
    case RoomType::Shop:
      return "Shop";
    case RoomType::Elite:
      return "Elite";
    case RoomType::Rest:
      return "Rest";
    case RoomType::Gauntlet:
      return "Gauntlet";
  }
  return {};
}

constexpr std::string_view NameOf(RestChoice value) noexcept {
  switch (value) {
    case RestChoice::Heal:
      return "Heal";
    case RestChoice::Point:
      return "Point";
    case RestChoice::Fortify:
      return "Fortify";
  }
  return {};
}

constexpr std::string_view NameOf(RoomPhase value) noexcept {
  switch (value) {
    case RoomPhase::Fighting:
      return "Fighting";
    case RoomPhase::Cleared:
      return "Cleared";
  }
  return {};
}

namespace detail {
template <class E>
std::string RunEnumText(E value) {
  const std::string_view name = NameOf(value);
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<std::int32_t>(value));
}
}  // namespace detail

// The value's name, or its number for a value without one.
inline std::string ToString(RoomType value) { return detail::RunEnumText(value); }
inline std::string ToString(RestChoice value) { return detail::RunEnumText(value); }
inline std::string ToString(RoomPhase value) { return detail::RunEnumText(value); }

}  // namespace sim
