// The audio view in the game: one live instance across scene loads, the
// sounds left after a run is over, and the first room of a four-seat bot
// run of seed 1 played through the loop with the stand-in bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/CueCatalog.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/core/WorldScene.h"
#include "presentation/rooms/RoomScene.h"
#include "sim/Simulation.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/RunState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tools/common/SeatDriver.h"

namespace {

using game::SimRunner;
using presentation::AudioView;

constexpr double kFrame = 1.0 / 60.0;

class StillInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }
};

class AudioScenes : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  void StartHub() {
    Backend = std::make_unique<platform::Platform>();
    Backend->SetStrict(true);
    game::GameScenes::SetSceneDressing(presentation::AddScenePresentation);
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    Backend->Step(kFrame);
  }

  static SimRunner* Runner() {
    const auto all = platform::Objects::FindAll<SimRunner>(true);
    return all.empty() ? nullptr : all.front();
  }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(AudioScenes, OneLiveInstanceFollowsTheScenesAndGoesWithASceneWithoutOne) {
  StartHub();
  AudioView* live = AudioView::Instance();
  ASSERT_NE(live, nullptr);
  SimRunner* hubRunner = Runner();
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  game::RunLaunch::QueueNew(1);
  game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
  platform::Scenes::Load(SimRunner::RunSceneName);
  Backend->Step(kFrame, 3);
  EXPECT_EQ(AudioView::Instance(), live);
  EXPECT_EQ(platform::Objects::FindAll<AudioView>(true).size(), 1u);
  ASSERT_NE(Runner(), nullptr);
  EXPECT_NE(Runner(), hubRunner);
  // The live view hears the new scene: its loop's events reach the pool.
  for (int frame = 0; frame < 240; ++frame) Backend->Step(kFrame);
  EXPECT_GT(Backend->Voices().size(), 0u);

  // After the run is over only deaths, the losing sting and the interface sound.
  Runner()->Loop()->World().Run->Over = true;
  EXPECT_FALSE(live->Play("player.rally", std::nullopt, 1, 1, 0).Valid());
  EXPECT_TRUE(live->Play("player.death", std::nullopt, 0, 1, 0).Valid());
  EXPECT_TRUE(live->Play("sting.run_lose", std::nullopt, 0, 1, 0).Valid());
  EXPECT_TRUE(live->Play("ui.click", std::nullopt, 0, 1, 0).Valid());
  Runner()->Loop()->World().Run->Over = false;

  game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
  platform::Scenes::Load(SimRunner::HubSceneName);
  Backend->Step(kFrame, 3);
  EXPECT_EQ(AudioView::Instance(), nullptr);
  EXPECT_TRUE(platform::Objects::FindAll<AudioView>(true).empty());
}

// The first room of `velmora-headless --seed 1 --seats 4`, every seat a
// bot, through a loop the audio view plays from.
TEST(AudioFirstRoom, TheMixIsBoundedCatalogedAndAudible) {
  platform::Platform backend;
  backend.SetStrict(true);
  backend.CaptureAudio(true);
  auto& cameraObject = platform::GameObject::Create("Main Camera");
  auto& camera = cameraObject.AddComponent<platform::Camera>();
  cameraObject.Transform().SetPosition({0.0f, 18.0f, -12.0f});
  cameraObject.Transform().SetRotation(platform::Euler(55.0f, 0.0f, 0.0f));
  auto& object = platform::GameObject::Create("Audio View");
  AudioView& view = object.AddComponent<AudioView>(
      AudioView::Setup{.Camera = &camera,
                       .Bank = presentation::StandInSounds::Bank(),
                       .Mixer = presentation::StandInSounds::Mixer()});

  const std::vector<sim::ClassId> classes = {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                             sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
  sim::Simulation simulation(nullptr, 1);
  simulation.StartRun(1, classes);
  headless::SeatDriver driver(4);
  game::GameLoop loop(&simulation);
  const sim::SimWorld& world = loop.World();
  const game::CommandSource commands = [&]() -> std::optional<std::span<const sim::PlayerCommand>> {
    return std::span<const sim::PlayerCommand>(driver.Commands(world));
  };

  int casts = 0;
  int hits = 0;
  int clearedTick = 0;
  std::size_t mostVoices = 0;
  std::set<std::string> started;
  int ringOut = 120;
  for (int frame = 0; frame < 60 * 60 && ringOut > 0; ++frame) {
    loop.Advance(static_cast<float>(kFrame), commands);
    for (const sim::SimEvent& e : loop.FrameEvents()) {
      if (e.Type == sim::SimEventType::AbilityCast) ++casts;
      if (e.Type == sim::SimEventType::EnemyHit) ++hits;
      if (e.Type == sim::SimEventType::RoomCleared && clearedTick == 0) clearedTick = world.Tick;
    }
    view.PlayEvents(loop, world);
    view.EveryFrame(loop, world, view.Now());
    backend.Step(kFrame);
    if (clearedTick != 0) --ringOut;
    const presentation::VoicePool& pool = *view.Pool();
    std::size_t live = 0;
    for (int slot = 0; slot < pool.Capacity(); ++slot) {
      const std::string_view cue = pool.Allocator()->CueOf(slot);
      if (cue.empty()) continue;
      ++live;
      started.insert(std::string(cue));
    }
    mostVoices = std::max(mostVoices, live);
  }
  ASSERT_NE(clearedTick, 0);
  EXPECT_LE(mostVoices, 32u);
  EXPECT_LE(backend.Voices().size(),
            static_cast<std::size_t>(AudioView::MainVoices + AudioView::PreviewVoices));
  const presentation::SoundBank::Entry* entry = nullptr;
  for (const std::string& key : started) {
    EXPECT_NE(presentation::CueCatalog::Find(key), nullptr) << key;
    EXPECT_TRUE(view.Bank()->TryGet(key, entry)) << key;
  }
  const std::vector<float>& mix = backend.RenderedAudio();
  ASSERT_FALSE(mix.empty());
  float peak = 0.0f;
  for (float sample : mix) {
    ASSERT_TRUE(std::isfinite(sample));
    peak = std::max(peak, std::abs(sample));
  }
  EXPECT_GT(peak, 0.01f);
  std::printf(
      "first room: %d casts, %d hits, cleared at tick %d; %zu keys started, at most %zu voices, "
      "peak %.3f\n",
      casts, hits, clearedTick, started.size(), mostVoices, static_cast<double>(peak));
}

}  // namespace
