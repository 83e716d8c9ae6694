#pragma once
// The facets players draft onto their abilities, with the tier values their
// rules read, and the bots' theme weights of facets and drafted abilities.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sim/core/BotTheme.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"

namespace sim {

// Weights by bot theme; all zeros stands for no weights.
struct ThemeWeights {
  int SingleTarget = 0;
  int AreaClear = 0;
  int CrowdControl = 0;
  int Support = 0;

  constexpr ThemeWeights() noexcept = default;
  constexpr ThemeWeights(int singleTarget, int areaClear, int crowdControl, int support) noexcept
      : SingleTarget(singleTarget),
        AreaClear(areaClear),
        CrowdControl(crowdControl),
        Support(support) {}

  constexpr int For(BotTheme theme) const noexcept {
    switch (theme) {
      case BotTheme::SingleTarget:
        return SingleTarget;
      case BotTheme::AreaClear:
        return AreaClear;
      case BotTheme::CrowdControl:
        return CrowdControl;
      case BotTheme::Support:
        return Support;
      case BotTheme::None:
        break;
    }
    return 0;
  }

  friend constexpr bool operator==(const ThemeWeights&, const ThemeWeights&) = default;
};

class FacetDef {
 public:
  using Tiers = std::array<SimScalar, 3>;

  FacetDef(FacetId id, AbilityId ability, RuleId rule, ThemeWeights themes, const Tiers& a,
           const Tiers& b);

  FacetId Id;
  AbilityId Ability;
  RuleId Rule;
  ThemeWeights Themes;

  // The value at tier 1 to 3; any other tier throws ArgumentOutOfRangeException ("tier").
  SimScalar A(int tier) const;
  SimScalar B(int tier) const;

 private:
  Tiers _a;
  Tiers _b;
};

namespace FacetCatalog {

// The abilities a player can draft, in offer order.
std::span<const AbilityId> Draftable();
// Every facet, in id order.
std::span<const FacetDef> All();
// The ability's facets in id order; empty when it has none.
std::span<const FacetDef* const> For(AbilityId ability);
// Throws ArgumentException ("id") outside Fork..EyeOfTheStorm.
const FacetDef& Get(FacetId id);
// All zeros for an ability that is not drafted.
ThemeWeights AbilityThemes(AbilityId ability);

}  // namespace FacetCatalog

}  // namespace sim
