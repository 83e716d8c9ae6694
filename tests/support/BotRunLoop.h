#pragma once
// A seed's four-seat bot run played through the game's loop on the headless
// backend, with a scene's and an interface's dressing: the seats take the
// classes in turn as velmora-headless gives them, and the local seat is
// played by the bots' controller. It is not that tool's run tick for tick
// (the runner marks its bot seats and holds the local seat through the floor
// intro), so tests read counts and ticks from the run's own events. A test
// fast-forwards to a tick (or an event) and then presents frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/render/Camera.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/BotTheme.h"
#include "sim/core/SimWorld.h"
#include "sim/runs/FloorIntroRules.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tools/common/SeatDriver.h"

namespace velmora_testing {

inline constexpr double kBotRunFrame = 1.0 / 60.0;

inline game::SimRunner* BotRunRunner() {
  auto runners = platform::Objects::FindAll<game::SimRunner>(true);
  return runners.empty() ? nullptr : runners.front();
}

// The local seat's command from the bots' controller; its picks and
// purchases go through the runner's queue as the local player's do.
class BotSeatInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    game::SimRunner* runner = BotRunRunner();
    if (runner == nullptr || runner->Loop() == nullptr || runner->Run() == nullptr)
      return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
    for (const sim::PlayerCommand& c : _driver.Commands(runner->Loop()->World())) {
      if (c.PlayerId != playerId) continue;
      if (c.Actions)
        for (const sim::PlayerAction& action : *c.Actions) runner->Queue(action);
      return c;
    }
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }

 private:
  headless::SeatDriver _driver{4};
};

class BotRunLoopTest : public platform::test::TempFolderTest {
 protected:
  using Dressing = std::function<void(platform::GameObject&)>;

  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::GameScenes::SetInterfaceDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  // The hub with the scene's and the interface's dressings, then the run of
  // `seed` with the bots' choices.
  using SeatInput = std::function<std::shared_ptr<game::LocalInput>()>;

  // The local seat is the bots' unless `input` makes another.
  void StartRun(Dressing sceneDressing, Dressing interfaceDressing, std::uint64_t seed = 1,
                sim::ClassId local = sim::ClassId::Pyromancer, SeatInput input = nullptr) {
    if (!input) input = [] { return std::make_shared<BotSeatInput>(); };
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::SetSceneDressing(std::move(sceneDressing));
    game::GameScenes::SetInterfaceDressing(std::move(interfaceDressing));
    game::GameScenes::Register(game_testing::OpenHub(), std::move(input));
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    Backend->Step(kBotRunFrame);
    game::RunLaunch::Claim(local);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(seed);
    // velmora-headless seats the classes in turn, without themes.
    sim::BotConfiguration& choices = game::RunLaunch::LocalBotChoices();
    choices = sim::BotConfiguration(static_cast<std::int32_t>(seed));
    for (int seat = 2; seat <= 4; ++seat)
      choices.Select(seat, (seat - 1) % sim::BotConfiguration::ClassCount, sim::BotTheme::None, 1);
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    Backend->Step(kBotRunFrame, 2);
  }

  static game::SimRunner& Runner() { return *BotRunRunner(); }
  static const game::GameLoop& Loop() { return *Runner().Loop(); }
  static const sim::SimWorld& World() { return Loop().World(); }

  // Whether the cameras draw. Off, they stay live (views that place things
  // on screen keep working) but cull every layer, so the headless backend
  // builds empty draw lists and the run plays many times faster.
  void Present(bool on) {
    for (platform::Camera* camera : platform::Objects::FindAll<platform::Camera>(true)) {
      if (on) {
        auto it = _masks.find(camera);
        if (it != _masks.end()) camera->SetCullingMask(it->second);
      } else if (camera->CullingMask() != 0) {
        _masks[camera] = camera->CullingMask();
        camera->SetCullingMask(0);
      }
    }
    if (on) _masks.clear();
  }

  // One frame.
  void Frame() { Backend->Step(kBotRunFrame); }
  // Frames until `done` answers true or `maxFrames` have run; false then.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Fast-forward: long frames of `seconds` (several ticks each, the views
  // seeing each batch once) while `more` answers true, at most `maxFrames`.
  void FastForward(const std::function<bool()>& more, int maxFrames, double seconds = 0.25) {
    for (int f = 0; f < maxFrames && more(); ++f) Backend->Step(seconds);
  }
  // Fast-forward to a few ticks before `tick`, then frames until it (drawn
  // or not, as `Present` last said).
  bool FramesToTick(int tick, int maxFrames = 40000) {
    FastForward([tick] { return World().Tick + 10 < tick; }, maxFrames);
    return FramesUntil([tick] { return World().Tick >= tick; }, maxFrames);
  }

  std::unique_ptr<platform::Platform> Backend;

 private:
  std::map<platform::Camera*, std::uint32_t> _masks;
};

}  // namespace velmora_testing
