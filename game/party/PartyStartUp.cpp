/*
 * Registers one load hook that passes on the command line before it resets the party's services.
 */
#include "game/party/PartyStartUp.h"

#include <vector>

#include "game/party/PartyDoor.h"
#include "game/party/PartyPump.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/core/Application.h"

namespace game::PartyStartUp {

void AddHooks(std::span<const std::string> arguments) {
  // The hook runs later than this call, so it keeps its own copies of the strings, not the span.
  platform::Application::AddLoadHook(
      platform::LoadHookTime::BeforeFirstScene,
      [kept = std::vector<std::string>(arguments.begin(), arguments.end())] {
        net::ServicesAuthentication::SetArguments(kept);
        net::ServicesAuthentication::ResetOnLoad();
        PartyDoor::ResetOnLoad();
        PartyPump::ResetRecoveryOffer();
      });
}

}  // namespace game::PartyStartUp
