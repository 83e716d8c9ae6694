#pragma once
// The three mage classes. The numbers travel in snapshots and recordings.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

enum class ClassId : std::int32_t {
  Pyromancer = 0,
  Cryomancer = 1,
  Stormcaller = 2,
};

// The value's name, or "" for a number without one.
std::string_view NameOf(ClassId value) noexcept;
// The value's name, or its number for a value without one.
std::string ToString(ClassId value);

}  // namespace sim
