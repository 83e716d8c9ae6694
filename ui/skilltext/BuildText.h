#pragma once
// Texts about a build that are not ability templates: relics at a tier and
// what raising one changes, room modifiers, stat modifier phrases, and the
// display names of abilities, slots, tiers, statuses and forms. Numbers use
// the invariant culture and round midpoints to even. Nothing here throws:
// what has no text answers the empty text or the member's name.
#include <string>
#include <string_view>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/stats/Modifier.h"

namespace sim {
struct TierDef;
struct SkillNode;
}  // namespace sim

namespace ui::BuildText {

// Two decimals, "0.##".
std::string N(float value);
std::string Number(float value);
// Two decimals with at least one, "0.0#".
std::string S(float value);
// The fraction times 100, one decimal, "0.#".
std::string P(float fraction);
std::string Percent(float fraction);
std::string More(float multiplier);
std::string Less(float multiplier);
std::string Ord(float n);

std::string Item(sim::RelicId id, int tier);
std::string ItemChange(sim::RelicId id, int toTier);
std::string RoomModifier(const sim::RoomMod& mod);
std::string Modifier(const sim::Modifier& m);
std::string Subject(const sim::Modifier& m);
std::string Noun(const sim::Modifier& m);
std::string Ability(sim::AbilityId id);
std::string AbilityName(sim::AbilityId id);
std::string SlotName(sim::EquipSlot slot);
std::string_view TierName(int tier);
std::string StatusName(sim::StatusKind status);
std::string StatusNoun(sim::StatusKind status);
std::string ItemStatusName(sim::StatusKind status);
std::string HitStatusName(sim::StatusKind status);
std::string FormName(sim::AbilityForm form);
std::string Move(std::string_view label, std::string_view from, std::string_view to);
std::string New(std::string_view clause);
std::string Treads(const sim::TierDef& t, sim::AbilityId line, sim::AbilityId blast,
                   std::string_view element, std::string_view lineName);
std::string Node(const sim::SkillNode& node);

}  // namespace ui::BuildText
