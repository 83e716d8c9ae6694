#pragma once
// Quarter-wave sine table read by SimScalarMath's Sin and Cos: entry i is the
// raw sine of i/4096 of a quarter turn, so entry 4096 is exactly 1.
#include <array>
#include <cstdint>

#include "sim/core/ScalarErrors.h"

namespace sim::SimTrigTable {

// Stored as generated data (see tools/gen_trig_table.py): building it at run
// time would need floating point.
extern const std::array<std::int64_t, 4097> Raw;

inline std::int64_t At(int index) {
  if (static_cast<unsigned>(index) >= Raw.size()) [[unlikely]]
    detail::ThrowIndexOutOfRange();
  return Raw[static_cast<unsigned>(index)];
}

}  // namespace sim::SimTrigTable
