#pragma once
// The process-wide sign-in: initialises the party services (with the profile
// and service address of the command line), signs the player in anonymously
// once, publishes the player id and tells interested parts once that a
// sign-in happened. One caller at a time passes the gate; later callers then
// mostly find nothing left to do. Main thread only.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/transport/PartyTransport.h"

namespace platform::online {
class AuthenticationService;
class SessionService;
}  // namespace platform::online

namespace net::ServicesAuthentication {

// The command line the services are initialised from ("-profile",
// "-velmora-party-service").
void SetArguments(std::span<const std::string> arguments);
const std::vector<std::string>& Arguments();

void EnsureAsync(PartyDone done);
// Raised once, after the first successful EnsureAsync of the process.
int OnSignedIn(std::function<void()> handler);

// The services, made on first use and polled every frame from then on.
platform::online::AuthenticationService& Authentication();
platform::online::SessionService& Sessions();

// The start-up hook: nobody signed in, no event raised yet.
void ResetOnLoad();

}  // namespace net::ServicesAuthentication
