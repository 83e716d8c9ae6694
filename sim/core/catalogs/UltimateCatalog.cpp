/*
 * Answers lookups about the class ultimates from constant tables. Theme and facet queries scan the
 * rows through Find and turn a miss into a zero or empty value; TryFacet goes from name back to
 * option through FacetName.
 */
#include "sim/core/catalogs/UltimateCatalog.h"

#include <array>

namespace sim::UltimateCatalog {

namespace {

struct Row {
  AbilityId Ultimate;
  ThemeWeights Themes;
  std::array<std::string_view, 2> Names;
  std::array<ThemeWeights, 2> FacetThemes;
};

constexpr std::array<AbilityId, 3> kAll{AbilityId::Inferno, AbilityId::Whiteout,
                                        AbilityId::Tempest};

constexpr std::array<Row, 3> kRows{{
    {AbilityId::Inferno, {1, 3, 0, 0}, {"Firestorm", "HeatShock"}, {{{0, 3, 0, 0}, {0, 0, 3, 1}}}},
    {AbilityId::Whiteout,
     {0, 1, 3, 2},
     {"Icebreak", "GlacialDraw"},
     {{{1, 2, 0, 0}, {0, 0, 3, 2}}}},
    {AbilityId::Tempest,
     {3, 1, 0, 0},
     {"LightningRod", "Stormline"},
     {{{3, 0, 0, 0}, {0, 3, 0, 0}}}},
}};

const Row* Find(AbilityId ultimate) {
  for (const Row& row : kRows)
    if (row.Ultimate == ultimate) return &row;
  return nullptr;
}

}  // namespace

std::span<const AbilityId> All() { return kAll; }

// Tests the number range 10 to 12 instead of the tables, so an ultimate numbered outside that run
// would fail here even with a row in kRows.
bool IsUltimate(AbilityId ability) {
  return ability >= AbilityId::Inferno && ability <= AbilityId::Tempest;
}

ThemeWeights Themes(AbilityId ultimate) {
  const Row* row = Find(ultimate);
  return row != nullptr ? row->Themes : ThemeWeights{};
}

ThemeWeights FacetThemes(AbilityId ultimate, int option) {
  const Row* row = Find(ultimate);
  if (row == nullptr || option < 1 || option > 2) return {};
  // Options count from 1 and the array from 0: option 2 reads index 1.
  return row->FacetThemes[static_cast<std::size_t>(option - 1)];
}

std::string_view FacetName(AbilityId ultimate, int option) {
  const Row* row = Find(ultimate);
  if (row == nullptr || option < 1 || option > 2) return {};
  return row->Names[static_cast<std::size_t>(option - 1)];
}

bool TryFacet(AbilityId ultimate, std::string_view name, int& option) {
  for (int candidate = 1; candidate <= 2; ++candidate) {
    const std::string_view facetName = FacetName(ultimate, candidate);
    // FacetName is empty for a non-ultimate; without the first test an empty name would match
    // option 1 there.
    if (!facetName.empty() && facetName == name) {
      option = candidate;
      return true;
    }
  }
  option = 0;
  return false;
}

}  // namespace sim::UltimateCatalog
