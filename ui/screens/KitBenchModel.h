#pragma once
// The practice kit bench's records from a run member: one card per ability
// (Bolt and the nine draftable ones) with its facets, the ultimate with its
// facet options, and the count line. Each record carries the action its press
// sends; the enabling repeats the simulation's practice checks, which decide.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"

namespace sim {
class RunPlayer;
}

namespace ui {

struct BenchFacet {
  sim::FacetId Facet = sim::FacetId::None;
  std::int32_t Tier = 0;
  bool CanSet = false;
  std::array<sim::PlayerAction, 4> Set{};
};

struct BenchAbility {
  sim::AbilityId Ability = sim::AbilityId::None;
  bool Held = false;
  bool CanToggle = false;
  sim::PlayerAction Toggle;
  std::vector<BenchFacet> Facets;
};

struct BenchChoice {
  sim::AbilityId Ultimate = sim::AbilityId::None;
  std::int32_t Option = 0;
  std::string Name;
  bool Held = false;
  bool CanSet = false;
  sim::PlayerAction Set;
};

struct BenchUltimate {
  sim::AbilityId Ultimate = sim::AbilityId::None;
  std::int32_t Facet = 0;
  std::vector<BenchChoice> Ultimates;
  std::vector<BenchChoice> Facets;
};

namespace KitBenchModel {

inline constexpr std::string_view NoneName = "None";
inline constexpr int ActiveLimit = 3;

std::vector<BenchAbility> Rows(const sim::RunPlayer& member);
BenchAbility Row(const sim::RunPlayer& member, sim::AbilityId id);
BenchUltimate Ultimate(const sim::RunPlayer& member);
// "2 / 3 actives".
std::string ActivesText(const sim::RunPlayer& member);

}  // namespace KitBenchModel

}  // namespace ui
