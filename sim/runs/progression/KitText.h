#pragma once
// The one-line text form of a kit, as the stress runs' command line and the
// boss test replays give it:
//   "Bolt:Fork2;CinderOrbit:Corona2;FlameWall:Backdraft2;Meteor:ImpactCrater2;Inferno:Firestorm"
// Parts separated by ';': an ability's member name, optionally ':' and up to
// two facets (member name + tier digit 1 to 3) separated by ','; the ultimate
// last, optionally ':' and the exact name of one of its facet options.
#include <optional>
#include <string>
#include <string_view>

#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/runs/progression/KitSpec.h"

namespace sim {

class RunPlayer;

namespace KitString {

std::string Format(const KitSpec& kit);
std::string Format(const RunPlayer& member);

// Reads untrusted text; never throws for malformed text. On failure kit is
// empty. A null text fails.
bool TryParse(const char* text, std::optional<KitSpec>& kit);
bool TryParse(std::string_view text, std::optional<KitSpec>& kit);

// Whether the ability is one that a kit entry may name besides the Bolt.
bool IsDraftable(AbilityId ability);

// The member whose name is exactly name (letters only, case counts); value
// is None when there is none.
bool TryName(std::string_view name, AbilityId& value);
bool TryName(std::string_view name, FacetId& value);

}  // namespace KitString

}  // namespace sim
