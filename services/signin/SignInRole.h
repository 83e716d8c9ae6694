#pragma once

// Anonymous sign-in: a client's identity (a random secret it keeps) maps to a
// player id through a keyed digest, so the same identity always signs in as
// the same player and the service stores nothing.

#include <httplib.h>

#include <cstdint>
#include <string>

#include "services/common/Http.h"
#include "services/common/ServerSecret.h"

namespace services {

struct SignInSettings {
  std::int64_t TokenLifetimeSeconds = 3600;
  std::int32_t SignInsPerMinute = 30;  // per address, renewals included; 0 unlimited
};

std::string PlayerIdFor(const ServiceKeys& keys, std::string_view identity);

void AddSignInRole(httplib::Server& server, const ServiceKeys& keys, SignInSettings settings,
                   UnixSecondsClock now);

}  // namespace services
