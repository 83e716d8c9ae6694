#pragma once
// The party's start-up hooks: the command line the services are signed in
// with, and the door, the sign-in and the recovery offer idle again; and the
// local look sent to the party on every change of the preferences.
#include <span>
#include <string>

namespace game::PartyStartUp {

void AddHooks(std::span<const std::string> arguments);
// Sends the local look to the party on every change of the preferences; a
// second call replaces the first subscription.
void FollowPreferences();

}  // namespace game::PartyStartUp
