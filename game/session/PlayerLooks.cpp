/*
 * Answers what a player wears by trying sources in a fixed order: the local profile for the local
 * player, the look held by the party for a member, and otherwise a default look or an empty
 * string. Who plays an id is decided by PlayerNames, so the answers depend on the runner
 * registered there.
 */
#include "game/session/PlayerLooks.h"

#include <cstdint>

#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Achievements.h"
#include "game/session/RunnerNames.h"

namespace game {

namespace PlayerLooks {
namespace {

// The party look of the member who plays the id; none for anyone else.
const PlayerLook* MemberLook(int playerId) {
  std::int64_t transportId = -1;
  if (PlayerNames::IsBot(playerId) || !PlayerNames::TryMember(playerId, transportId))
    return nullptr;
  // TryMember succeeds only while there is a current party, hence no null test here. The id came
  // from a 32-bit member id, so the cast loses nothing. The pointer leads into the party's own
  // data, so callers copy from it at once.
  return &RunLaunch::CurrentParty()->LookOf(static_cast<std::int32_t>(transportId));
}

}  // namespace

PlayerLook For(int playerId) {
  if (PlayerNames::IsLocal(playerId)) return PlayerLook::Local();
  if (const PlayerLook* look = MemberLook(playerId)) return *look;
  return PlayerLook::Default();
}

std::string ItemFor(int playerId, sim::ClassId classId, CosmeticSlot slot) {
  if (PlayerNames::IsLocal(playerId)) return PlayerAchievements::Equipped(classId, slot);
  if (const PlayerLook* look = MemberLook(playerId)) return look->Item(classId, slot);
  return {};
}

std::string TitleFor(int playerId) {
  if (PlayerNames::IsLocal(playerId)) return PlayerAchievements::Title();
  if (const PlayerLook* look = MemberLook(playerId)) return look->Title();
  return {};
}

}  // namespace PlayerLooks

}  // namespace game
