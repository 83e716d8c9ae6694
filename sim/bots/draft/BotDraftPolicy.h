#pragma once
// The theme rules of a bot's build: which card of a hand fits its theme,
// which ultimate facet to take, which relics a theme prefers, how well a
// skill node fits, which theme a build leans to, and which theme an
// automatic bot gets so that companions spread over the themes.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sim/core/BotTheme.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/Card.h"
#include "sim/core/stats/StatId.h"

namespace sim {

class RunPlayer;
struct SkillNode;

namespace BotDraftPolicy {

inline constexpr std::array<BotTheme, 4> Themes{BotTheme::SingleTarget, BotTheme::AreaClear,
                                                BotTheme::CrowdControl, BotTheme::Support};

// "Auto" for anything but the four themes.
std::string_view Title(BotTheme theme) noexcept;
// One list per equip slot, in order of preference; any other value gives AreaClear's.
std::span<const std::vector<RelicId>, 4> Items(BotTheme theme) noexcept;

std::int32_t PickCard(const RunPlayer& member, BotTheme theme, bool hurt);
std::int32_t Score(const Card& card, BotTheme theme, bool hurt, bool full);
std::int32_t PickUltimateFacet(const RunPlayer& member, BotTheme theme);
BotTheme Assign(std::int32_t runSeed, std::int32_t seat, std::int32_t taken);
constexpr std::int32_t Bit(BotTheme theme) noexcept {
  return 1 << static_cast<std::int32_t>(theme);
}
BotTheme Refit(const RunPlayer& member, BotTheme current);
BotTheme Dominant(const RunPlayer& member, BotTheme current);
std::int32_t Weight(const RunPlayer& member, BotTheme theme);
std::int32_t TreeScore(const SkillNode& node, const RunPlayer& member, BotTheme theme);
bool ThemeStat(BotTheme theme, StatId stat) noexcept;
bool Holds(const RunPlayer& member, Element element);
bool Reacts(const RunPlayer& member, ReactedState reaction);
bool Applies(const RunPlayer& member, StatusKind status);
bool HoldsForm(const RunPlayer& member, AbilityForm form);

}  // namespace BotDraftPolicy
}  // namespace sim
