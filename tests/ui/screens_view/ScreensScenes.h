#pragma once
// What the switcher's tests share: the game's scenes dressed with the HUD
// and the switcher over a local input that stays still, and the archive
// client aimed at a service on loopback with no waits between attempts.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/archive/RunArchiveCloud.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "presentation/kit/CardPreviews.h"
#include "tests/game/session/OpenHub.h"
#include "ui/hudview/HudView.h"
#include "ui/screens/ScreensView.h"

namespace screens_testing {

class IdleInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 aim) override {
    return sim::PlayerCommand(playerId, {}, aim, sim::Buttons::None, std::nullopt, {});
  }
};

inline void DressScenes(
    std::function<std::unique_ptr<presentation::CardPreviews>()> previews = nullptr) {
  game::GameScenes::SetSceneDressing(nullptr);
  game::GameScenes::SetInterfaceDressing(
      [previews = std::move(previews)](platform::GameObject& runner) {
        ui::AddHudView(runner);
        ui::AddScreensView(runner, previews);
      });
  game::GameScenes::Register(game_testing::OpenHub(), [] { return std::make_shared<IdleInput>(); });
  game::GameScenes::AddStartUpHooks({});
}

inline void AimArchiveAt(std::string address) {
  game::RunArchiveCloud::SetHooksForTests(game::RunArchiveCloud::Hooks{
      .SignIn = [] { return platform::Async<std::string>::Succeeded("token-7"); },
      .Wait = [](int) { return platform::Async<platform::Unit>::Succeeded({}); },
      .Arguments =
          [address = std::move(address)] {
            return std::vector<std::string>{"-velmora-run-service", address};
          },
  });
}

}  // namespace screens_testing
