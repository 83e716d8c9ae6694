#pragma once
// Kit entries written in one line: an ability and its facets with their tiers.
#include <initializer_list>
#include <utility>

#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/runs/progression/KitSpec.h"

namespace sim_testing {

inline sim::KitSpec::Entry MakeEntry(
    sim::AbilityId ability, std::initializer_list<std::pair<sim::FacetId, int>> facets = {}) {
  sim::KitSpec::Entry entry(ability);
  for (const auto& [facet, tier] : facets) {
    entry.Facets.push_back(facet);
    entry.Tiers.push_back(tier);
  }
  return entry;
}

}  // namespace sim_testing
