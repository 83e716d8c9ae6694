#pragma once
// The party's start-up hooks: the command line the services are signed in
// with, and the door, the sign-in and the recovery offer idle again.
#include <span>
#include <string>

namespace game::PartyStartUp {

void AddHooks(std::span<const std::string> arguments);

}  // namespace game::PartyStartUp
