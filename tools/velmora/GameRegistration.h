#pragma once
// What the game registers before its first scene: the scenes' dressing, the
// interface, the start-up hooks and the hub. Shared by the game and the
// whole-frame benchmark, so the benchmark measures the scenes the game plays.
#include <optional>
#include <string>
#include <vector>

#include "game/profile/ProfileData.h"

namespace velmora_tool {

struct GameRegistration {
  std::vector<std::string> Arguments;
  // In the window, where the display options and the boot fade apply.
  bool Window = false;
  // The hub dressed as in the window (with its panels) rather than bare.
  bool HubView = false;
  // A party client, which plays its hub through the hub flow as the window
  // does even when headless.
  bool PartyClient = false;
  // The bots' controller plays the local seat.
  bool Bots = false;
  // The bots stay put in the hub until this file exists (empty: they walk).
  std::string BotsGateFile{};
  // The touch choice for this session in place of the profile's, until the
  // player picks another in the settings.
  std::optional<game::TouchControls> Touch{};
};

void RegisterGame(const GameRegistration& registration);

}  // namespace velmora_tool
