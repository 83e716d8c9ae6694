#pragma once
// The class ultimates, their bots' theme weights and their two facet options
// (1 and 2; 0 means none) by name. Their ability definitions are in
// AbilityCatalog.
#include <span>
#include <string_view>

#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/ids/AbilityId.h"

namespace sim::UltimateCatalog {

// Inferno, Whiteout, Tempest.
std::span<const AbilityId> All();
bool IsUltimate(AbilityId ability);
// All zeros for an id that is not an ultimate.
ThemeWeights Themes(AbilityId ultimate);
// All zeros for an option other than 1 or 2, or a non-ultimate.
ThemeWeights FacetThemes(AbilityId ultimate, int option);
// Empty for an option other than 1 or 2, or a non-ultimate.
std::string_view FacetName(AbilityId ultimate, int option);
// The option whose name matches exactly (case counts); option is 0 when none does.
bool TryFacet(AbilityId ultimate, std::string_view name, int& option);

}  // namespace sim::UltimateCatalog
