#pragma once
// Finds a listed scalar's raw value by name ("X" or "X[i]") in the full listing.
#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/core/tuning/TuningListing.h"

namespace sim::Tuning::testing {

inline const Listing& FullListing() {
  static const Listing listing = ListAll();
  return listing;
}

inline std::optional<std::int64_t> ListedRaw(std::string_view name) {
  for (const ListedScalar& scalar : FullListing().Scalars())
    if (scalar.Name == name) return scalar.Raw;
  return std::nullopt;
}

// Raw value expected for one listed name.
struct ExpectedRaw {
  const char* Name;
  std::int64_t Raw;
};

}  // namespace sim::Tuning::testing
