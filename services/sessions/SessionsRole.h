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
};

void AddSessionsRole(httplib::Server& server, SessionStore& store, const ServiceKeys& keys,
                     SessionsSettings settings, UnixSecondsClock now);

}  // namespace services
