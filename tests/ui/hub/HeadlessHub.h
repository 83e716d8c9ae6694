#pragma once
// A real hub scene on the headless backend: the open test hub with its
// runner and local input, the HUD and the hub view on its interface, and the
// scene dressing a test gives (the hub flow, and the world view when pings
// are wanted).
#include <functional>
#include <memory>

#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Application.h"
#include "platform/core/Objects.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"

namespace ui_testing {

class HeadlessHubTest : public platform::test::TempFolderTest {
 protected:
  static constexpr double Frame = 1.0 / 60.0;

  void StartHub(platform::PlatformKind kind,
                std::function<void(platform::GameObject&)> sceneDressing) {
    Backend = std::make_unique<platform::Platform>();
    Backend->SetPlatformKind(kind);
    game::GameScenes::Register(game_testing::OpenHub(), [](platform::GameObject& object) {
      return game::PlayerInputSource::AddTo(object);
    });
    game::GameScenes::SetSceneDressing(std::move(sceneDressing));
    game::GameScenes::SetInterfaceDressing([](platform::GameObject& runner) {
      ui::AddHudView(runner);
      ui::AddHubView(runner);
    });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    Backend->Step(Frame, 2);
  }
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing({});
    game::GameScenes::SetInterfaceDressing({});
    game::MobileInputMode::Reset();
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }
  static game::SimRunner& Runner() {
    return *platform::Objects::FindAll<game::SimRunner>(true).front();
  }

  std::unique_ptr<platform::Platform> Backend;
};

}  // namespace ui_testing
