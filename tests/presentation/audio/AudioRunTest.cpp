// The audio view in the game: one live instance across scene loads, the
// sounds left after a run is over, and the first room of a four-seat bot
// run of seed 1 played through the loop with the stand-in bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/ClearBeats.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/kit/CueCatalog.h"
#include "presentation/scene/RoomScene.h"
#include "presentation/world/WorldScene.h"
#include "sim/Simulation.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/core/LogCapture.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/SoloRun.h"
#include "tools/common/SeatDriver.h"

namespace {

using game::SimRunner;
using presentation::AudioView;

// Checks the audio view on a headless platform in two settings. The AudioScenes tests run it
// inside the game's scenes, where one Backend->Step moves the scene, its loop and the view
// together. PlayFirstRoom instead joins a simulation, a loop and a view by hand: it advances the
// loop, gives the frame's events to the view, steps the backend so that the sound is mixed, and
// returns its measurements as a FirstRoom for the tests to judge. Preferences are static and
// outlive a single run, so PlayFirstRoom resets them both on entry and on exit.
constexpr double kFrame = 1.0 / 60.0;

class AudioScenes : public presentation_testing::SoloRunTest {
 protected:
  void StartHub() { OpenHub(presentation::AddScenePresentation, Still(), true); }

  // Null between a scene's end and the next runner.
  static SimRunner* Runner() {
    const auto all = platform::Objects::FindAll<SimRunner>(true);
    return all.empty() ? nullptr : all.front();
  }
};

TEST_F(AudioScenes, OneLiveInstanceFollowsTheScenesAndGoesWithASceneWithoutOne) {
  StartHub();
  AudioView* live = AudioView::Instance();
  ASSERT_NE(live, nullptr);
  ASSERT_EQ(Runner()->Mode(), game::SceneMode::Hub);
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  game::RunLaunch::QueueNew(1);
  game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
  platform::Scenes::Load(SimRunner::RunSceneName);
  // The new runner is looked up after three frames, to give the load time to take effect.
  Backend->Step(kFrame, 3);
  // The same address as in the hub shows that the view was carried over, and the count below shows
  // that the run scene did not leave a second one beside it.
  EXPECT_EQ(AudioView::Instance(), live);
  EXPECT_EQ(platform::Objects::FindAll<AudioView>(true).size(), 1u);
  ASSERT_NE(Runner(), nullptr);
  // The hub's runner is gone; a new one may take its address, so ask its mode.
  EXPECT_EQ(Runner()->Mode(), game::SceneMode::Run);
  // The live view hears the new scene: its loop's events reach the pool.
  for (int frame = 0; frame < 240; ++frame) Backend->Step(kFrame);
  // The loop above runs four seconds (240 / 60). This counts voice rows without asking whether
  // they are playing.
  EXPECT_GT(Backend->Voices().size(), 0u);

  // After the run is over only deaths, the losing sting and the interface sound.
  Runner()->Loop()->World().Run->Over = true;
  // A refused key comes back as a voice that is not valid, so the answer can be read without
  // rendering a frame.
  EXPECT_FALSE(live->Play("player.rally", std::nullopt, 1, 1, 0).Valid());
  EXPECT_TRUE(live->Play("player.death", std::nullopt, 0, 1, 0).Valid());
  EXPECT_TRUE(live->Play("sting.run_lose", std::nullopt, 0, 1, 0).Valid());
  EXPECT_TRUE(live->Play("ui.click", std::nullopt, 0, 1, 0).Valid());
  // The flag was set by hand in the live world, so it is put back before the scenes move on.
  Runner()->Loop()->World().Run->Over = false;

  // This dressing brings no audio view, so the hub loaded next is the scene without one. The live
  // view outlives loads and therefore has to be removed on purpose.
  game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
  platform::Scenes::Load(SimRunner::HubSceneName);
  Backend->Step(kFrame, 3);
  // Both the static pointer and the object are checked, since a cleared pointer alone could hide a
  // view that is still alive.
  EXPECT_EQ(AudioView::Instance(), nullptr);
  EXPECT_TRUE(platform::Objects::FindAll<AudioView>(true).empty());
}

TEST_F(AudioScenes, TheHubHoldsItsLoopingAmbienceInTheMusicGroup) {
  // As `velmora --headless --frames 600` runs it.
  StartHub();
  ASSERT_NE(AudioView::Instance(), nullptr);
  // Ten seconds of frames, long enough that the volume of 1.0 checked below is a settled level and
  // not a moment within a fade.
  for (int frame = 0; frame < 600; ++frame) Backend->Step(kFrame);
  const auto voices = Backend->Voices();
  const auto hub = std::find_if(voices.begin(), voices.end(), [](const platform::VoiceInfo& v) {
    return v.Clip == "Sounds/music.hub";
  });
  ASSERT_NE(hub, voices.end());
  EXPECT_EQ(hub->Group, "Music");
  EXPECT_TRUE(hub->Loop);
  EXPECT_TRUE(hub->Playing);
  EXPECT_FLOAT_EQ(hub->Volume, 1.0f);
  EXPECT_EQ(AudioView::Instance()->Music()->Director.State, presentation::MusicState::Hub);
}

TEST_F(AudioScenes, TheFirstRoomClearPaysTheLocalPlayersGainInClinksOnThePayBeat) {
  StartHub();
  EnterRun(sim::ClassId::Pyromancer, 1);
  AudioView* view = AudioView::Instance();
  ASSERT_NE(view, nullptr);
  bool cleared = false;
  // Stops in the frame that reports the clear, because the pay beat below is timed from there. The
  // cap of 4000 frames is about 67 seconds.
  for (int frame = 0; frame < 4000 && !cleared; ++frame) {
    Backend->Step(kFrame);
    cleared = Has(sim::SimEventType::RoomCleared);
  }
  ASSERT_TRUE(cleared);
  // The roll is held until the pay beat shows, then the clinks follow it.
  ASSERT_TRUE(view->PayHeld());
  // Copied before more frames run, since the expected number of clinks is worked out from this
  // gain after the roll has been paid.
  const presentation::RollupStart roll = view->PayRoll();
  ASSERT_GT(roll.GoldGain, 0);
  int began = -1;
  int frame = 0;
  // Keeps stepping while the roll has not begun or is still running, so it ends on the first frame
  // after the last clink, or at 400 frames if the beat does not come.
  for (; frame < 400 && (began < 0 || view->Pay()->Rolling()); ++frame) {
    Backend->Step(kFrame);
    // The step has already run when this is checked, so a roll seen in the pass with frame 0 began
    // after one frame, not zero. began * kFrame is then the time since the clear.
    if (began < 0 && view->Pay()->Rolling()) began = frame + 1;
  }
  EXPECT_FALSE(view->PayHeld());
  EXPECT_NEAR(began * kFrame, game::ClearBeats::At(game::ClearBeat::Pay, sim::RoomType::Combat),
              2 * kFrame);
  // One clink for each gold piece up to twelve: a gain of 5 gives 5 coins, a gain of 40 gives 12.
  EXPECT_EQ(view->Pay()->Coins(), std::min(roll.GoldGain, 12));
  EXPECT_TRUE(view->Pay()->Landed());
  EXPECT_FALSE(view->Pay()->Rolling());
}

// The first room of `velmora-headless --seed 1 --seats 4`, every seat a
// bot, through a loop the audio view plays from.
struct FirstRoom {
  int Casts = 0;
  int Hits = 0;
  // Zero means the room was not cleared within the frame limit, so the tests assert on this before
  // they trust the other fields.
  int ClearedTick = 0;
  std::size_t MostVoices = 0;
  std::set<std::string> Started;
  std::vector<float> Mix;
  std::vector<std::string> Warnings;
  // Stays at zero when the interface sound is refused, as it can be without a bank.
  float UiPeak = 0.0f;
};

// An empty span gives 0. A NaN sample is passed over, because std::max keeps its first argument
// when the comparison is false, so finiteness has to be checked separately.
float Peak(std::span<const float> samples) {
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::abs(sample));
  return peak;
}

FirstRoom PlayFirstRoom(bool withBank, int sfxPercent) {
  FirstRoom room;
  game::Preferences::Use(nullptr);
  platform::Platform backend;
  backend.SetStrict(true);
  // Capture starts before the view exists, so that the mix covers the room from its first sample.
  backend.CaptureAudio(true);
  platform::LogCapture log;
  auto& cameraObject = platform::GameObject::Create("Main Camera");
  auto& camera = cameraObject.AddComponent<platform::Camera>();
  cameraObject.Transform().SetPosition({0.0f, 18.0f, -12.0f});
  cameraObject.Transform().SetRotation(platform::Euler(55.0f, 0.0f, 0.0f));
  auto& object = platform::GameObject::Create("Audio View");
  // No runner or world is given, so the loop below has to call PlayEvents and EveryFrame itself.
  AudioView& view = object.AddComponent<AudioView>(
      AudioView::Setup{.Runner = nullptr,
                       .World = nullptr,
                       .Camera = &camera,
                       .Bank = withBank ? presentation::StandInSounds::Bank() : nullptr,
                       .Mixer = presentation::StandInSounds::Mixer()});
  // The room's music plays beside the effects and follows the same level here.
  game::Preferences::Preview([sfxPercent](game::ProfileData& p) {
    // The interface level is left alone, which is why it can still be heard when sfxPercent is 0.
    p.sfxVolume = sfxPercent;
    p.musicVolume = sfxPercent;
  });

  // One class for each seat; the length has to agree with the four seats of the driver below.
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
  // Frames still to run once the room is cleared: two seconds, so that the sounds of the clear end
  // up in the mix.
  int ringOut = 120;
  for (int frame = 0; frame < 60 * 60 && ringOut > 0; ++frame) {
    loop.Advance(static_cast<float>(kFrame), commands);
    for (const sim::SimEvent& e : loop.FrameEvents()) {
      if (e.Type == sim::SimEventType::AbilityCast) ++room.Casts;
      if (e.Type == sim::SimEventType::EnemyHit) ++room.Hits;
      if (e.Type == sim::SimEventType::RoomCleared && room.ClearedTick == 0)
        room.ClearedTick = world.Tick;
    }
    // Comes after Advance, which fills the frame's events, and before the backend step, which
    // renders the voices started here.
    view.PlayEvents(loop, world);
    view.EveryFrame(loop, world, view.Now());
    backend.Step(kFrame);
    if (room.ClearedTick != 0) --ringOut;
    const presentation::VoicePool& pool = *view.Pool();
    std::size_t live = 0;
    // Slots are sampled once a frame, after the step. An empty cue marks a free slot and is not
    // counted.
    for (int slot = 0; slot < pool.Capacity(); ++slot) {
      const std::string_view cue = pool.Allocator()->CueOf(slot);
      if (cue.empty()) continue;
      ++live;
      room.Started.insert(std::string(cue));
    }
    room.MostVoices = std::max(room.MostVoices, live);
  }
  room.Mix = backend.RenderedAudio();
  // The interface, after the room.
  if (view.Play("ui.confirm", std::nullopt, 0, 1, 0).Valid()) {
    backend.Step(kFrame, 10);
    // The capture keeps growing, so skipping the length of the room's mix leaves just the ten
    // frames of the interface sound.
    room.UiPeak = Peak(std::span<const float>(backend.RenderedAudio()).subspan(room.Mix.size()));
  }
  room.Warnings = log.Lines(platform::LogLevel::Warning);
  game::Preferences::Use(nullptr);
  return room;
}

TEST(AudioFirstRoom, TheMixIsBoundedCatalogedAndAudible) {
  const FirstRoom room = PlayFirstRoom(true, 50);
  ASSERT_NE(room.ClearedTick, 0);
  // 32 is the capacity of the view's main pool.
  EXPECT_LE(room.MostVoices, 32u);
  EXPECT_GT(room.MostVoices, 0u);
  const auto bank = presentation::StandInSounds::Bank();
  const presentation::SoundBank::Entry* entry = nullptr;
  for (const std::string& key : room.Started) {
    EXPECT_NE(presentation::CueCatalog::Find(key), nullptr) << key;
    EXPECT_TRUE(bank->TryGet(key, entry)) << key;
  }
  ASSERT_FALSE(room.Mix.empty());
  for (float sample : room.Mix) ASSERT_TRUE(std::isfinite(sample));
  const float peak = Peak(room.Mix);
  EXPECT_GT(peak, 0.01f);
  EXPECT_TRUE(room.Warnings.empty());
  std::printf(
      "first room: %d casts, %d hits, cleared at tick %d; %zu keys started, at most %zu voices, "
      "peak %.3f\n",
      room.Casts, room.Hits, room.ClearedTick, room.Started.size(), room.MostVoices,
      static_cast<double>(peak));
}

TEST(AudioFirstRoom, EffectsAndMusicAtZeroPercentAreSilentWhileTheInterfaceSounds) {
  const FirstRoom room = PlayFirstRoom(true, 0);
  ASSERT_NE(room.ClearedTick, 0);
  // Voices did start, so the silence checked next comes from the levels and not from cues being
  // skipped.
  EXPECT_FALSE(room.Started.empty());
  EXPECT_EQ(Peak(room.Mix), 0.0f);
  EXPECT_GT(room.UiPeak, 0.01f);
}

TEST(AudioFirstRoom, WithoutABankItWarnsOnceAndPlaysNothing) {
  const FirstRoom room = PlayFirstRoom(false, 50);
  ASSERT_NE(room.ClearedTick, 0);
  // Comparing the whole list also proves that the warning is not repeated over the many frames of
  // the room.
  EXPECT_EQ(room.Warnings, std::vector<std::string>{
                               "[Audio] AudioView has no sound bank; the game will be silent."});
  EXPECT_TRUE(room.Started.empty());
  EXPECT_EQ(Peak(room.Mix), 0.0f);
}

}  // namespace
