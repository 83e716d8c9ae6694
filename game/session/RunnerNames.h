#pragma once
// The names of the players in the current scene, resolved against the
// scene's runner. The runner registers itself at set-up and releases itself
// when destroyed. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {
class SimRunner;
}

namespace game::PlayerNames {

void Use(const SimRunner* runner);
// Forgets the runner only when it is the registered one.
void Release(const SimRunner* runner);

// A bot's companion name, the local player's profile name, a party member's
// roster name, or the fallback.
std::string For(int id);
bool IsLocal(int id);
bool IsBot(int id);
// Whether a party member plays the id; transportId is -1 otherwise.
bool TryMember(int id, std::int64_t& transportId);
// A companion name avoiding the party's names, or the local player's name
// when there is no party.
std::string PartyBotName(std::int32_t seed, int seat);
// The bot's draft theme title; none without a runner or for a non-bot.
std::optional<std::string_view> BotThemeTitle(int id);

}  // namespace game::PlayerNames
