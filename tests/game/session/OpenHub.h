#pragma once
// The hub the session tests start in: an open floor with no walls and no
// practice portal, the rift in the north and a waystone in the west.
#include <memory>

#include "game/hub/HubData.h"

namespace game_testing {

inline std::shared_ptr<const game::HubData> OpenHub() {
  game::HubData::Settings settings;
  settings.PlayerSpawn = {1.0f, -4.0f};
  settings.Rift = {0.0f, 8.0f};
  settings.RunGateRadius = 2.0f;
  settings.Waystone = platform::Vector2{-8.0f, 0.0f};
  auto hub = std::make_shared<game::HubData>();
  hub->Configure(settings);
  return hub;
}

}  // namespace game_testing
