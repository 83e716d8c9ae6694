#pragma once
// The archive cloud as the upload tests run it: at a stub's address, signed in at once, and on
// a clock that never sleeps.
#include <string>
#include <vector>

#include "game/archive/RunArchiveCloud.h"

namespace game_testing {

// Hooks for the service at `address`, a sign-in that answers `token` at once, and a clock that
// only notes each wait in `waits` (which must outlive the hooks).
inline game::RunArchiveCloud::Hooks CloudHooks(const std::string& address, const std::string& token,
                                               std::vector<int>& waits) {
  return game::RunArchiveCloud::Hooks{
      .SignIn = [token] { return platform::Async<std::string>::Succeeded(token); },
      .Wait =
          [&waits](int seconds) {
            waits.push_back(seconds);
            return platform::Async<platform::Unit>::Succeeded({});
          },
      .Arguments =
          [address] {
            return std::vector<std::string>{"-velmora-run-service", address};
          },
  };
}

}  // namespace game_testing
