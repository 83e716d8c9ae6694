#pragma once
// The two lines the Discord client shows for a sampled presence.
#include <cstdint>
#include <string>

#include "game/presence/PresenceTypes.h"

namespace game::DiscordPresenceText {

// The party line never names more than this many players.
inline constexpr std::int32_t MaxParty = 4;

PresenceLines Map(const PresenceState& state);
// "Solo" for a party of 1 or less, else "Party of N" with N at most 4.
std::string Party(std::int32_t partySize);

}  // namespace game::DiscordPresenceText
