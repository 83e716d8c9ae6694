#pragma once

#include <httplib.h>

#include <string>

#include "services/common/Http.h"
#include "services/common/ServerSecret.h"
#include "services/sessions/SessionStore.h"

namespace services {

struct SessionsSettings {
  std::string RelayHost;  // what clients are told to reach the relay at
  std::uint16_t RelayPort = 0;
  // Per minute, each counted per player and per address; 0 unlimited.
  std::int32_t CreatesPerMinute = 10;
  std::int32_t JoinsPerMinute = 30;
  // Join codes that named no session, per address and per player: past it, joins wait.
  std::int32_t FailedJoinsPerMinute = 10;
};

void AddSessionsRole(httplib::Server& server, SessionStore& store, const ServiceKeys& keys,
                     SessionsSettings settings, UnixSecondsClock now);

}  // namespace services
