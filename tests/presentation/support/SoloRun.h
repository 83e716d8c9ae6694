#pragma once
// The solo run the views' run tests play: a headless platform opens the hub
// with a scene dressing and the local input, then a run of seed 1 starts with
// the bots' own choices for the other seats. Each test reads the runner, its
// loop and world, and the world view through the static helpers.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"

namespace presentation_testing {

inline constexpr double kRunFrame = 1.0 / 60.0;

// The local player stands still and casts nothing.
using game_testing::StillInput;

class SoloRunTest : public platform::test::TempFolderTest {
 protected:
  using Dressing = std::function<void(platform::GameObject&)>;
  using InputMaker = std::function<std::shared_ptr<game::LocalInput>()>;

  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  static InputMaker Still() {
    return [] { return std::make_shared<StillInput>(); };
  }

  // The hub, dressed (or not), one frame in; strict turns the platform's
  // warnings into failures.
  void OpenHub(Dressing dressing, InputMaker input = Still(), bool strict = false) {
    Backend = std::make_unique<platform::Platform>();
    if (strict) Backend->SetStrict(true);
    game::GameScenes::SetSceneDressing(std::move(dressing));
    game::GameScenes::Register(game_testing::OpenHub(), std::move(input));
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    Backend->Step(kRunFrame);
  }

  // The seed's run (1 unless given) loads; `frames` frames are played after
  // the load.
  void EnterRun(sim::ClassId local, int frames, int seed = 1) {
    game::RunLaunch::Claim(local);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(seed);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    if (frames > 0) Backend->Step(kRunFrame, frames);
  }

  static game::SimRunner& Runner() {
    return *platform::Objects::FindAll<game::SimRunner>(true).front();
  }
  static const game::GameLoop& Loop() { return *Runner().Loop(); }
  static const sim::SimWorld& World() { return Loop().World(); }
  static presentation::WorldView& SceneView() {
    return *platform::Objects::FindAll<presentation::WorldView>(true).front();
  }
  // Whether this frame's events hold one of the type; their subjects go to
  // `subjects` when given.
  static bool Has(sim::SimEventType type, std::vector<int>* subjects = nullptr) {
    bool found = false;
    for (const sim::SimEvent& e : Loop().FrameEvents())
      if (e.Type == type) {
        found = true;
        if (subjects != nullptr) subjects->push_back(e.Subject);
      }
    return found;
  }

  std::unique_ptr<platform::Platform> Backend;
};

}  // namespace presentation_testing
