#pragma once
// The look each player of the current scene wears: the local player's own,
// a party member's as received, else the default. Resolved against the
// scene's runner and the current party, so it lives above both.
#include <string>

#include "game/profile/PlayerLook.h"
#include "sim/core/ids/ClassId.h"

namespace game::PlayerLooks {

// The local player's own look, a party member's received one, else Default.
PlayerLook For(int playerId);
std::string ItemFor(int playerId, sim::ClassId classId, CosmeticSlot slot);
std::string TitleFor(int playerId);

}  // namespace game::PlayerLooks
