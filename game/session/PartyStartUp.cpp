#include "game/session/PartyStartUp.h"

#include <optional>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/PartyDoor.h"
#include "game/session/PartyPump.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/core/Application.h"

namespace game::PartyStartUp {

void FollowPreferences() {
  // Every change of the preferences re-sends the local look and name, so a
  // change made outside the hub's panels reaches the party too.
  static std::optional<std::size_t> subscribed;
  if (subscribed) Preferences::RemoveChanged(*subscribed);
  subscribed = Preferences::AddChanged([] { RunLaunch::SendLocalLook(); });
}

void AddHooks(std::span<const std::string> arguments) {
  platform::Application::AddLoadHook(
      platform::LoadHookTime::BeforeFirstScene,
      [kept = std::vector<std::string>(arguments.begin(), arguments.end())] {
        net::ServicesAuthentication::SetArguments(kept);
        net::ServicesAuthentication::ResetOnLoad();
        PartyDoor::ResetOnLoad();
        PartyPump::ResetRecoveryOffer();
        FollowPreferences();
      });
}

}  // namespace game::PartyStartUp
