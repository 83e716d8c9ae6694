// The audio view's sounds of state and notifications: the boss drones, the
// door and hub countdown ticks, the level-up sting, interface cues, the
// Forge Colossus's feet and the loading of spell clips on idle frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/overlays/UiSounds.h"
#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/bosses/forge/ForgeFootfalls.h"
#include "presentation/scene/RoomScene.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/WardenState.h"
#include "tests/presentation/audio/AudioViewFixture.h"
#include "tests/presentation/support/SoloRun.h"

namespace presentation {
namespace {

// The tests set `World` by hand, pass it to the view's Tick methods and read the outcome from the
// voice pool, with no simulation step in between.
class AmbientCuesTest : public audio_testing::AudioViewFixture {
 protected:
  const VoicePool& Pool() const { return *View->Pool(); }
  int Count(std::string_view key) const { return Pool().Allocator()->CountOf(key); }
  // The voices playing the key, in slot order, on slots claimed once.
  std::vector<Voice> Find(std::string_view key) const {
    // The handles assume a first claim, so they match only while the key's slots have not been
    // reused. Call this before anything stops voices and starts new ones.
    std::vector<Voice> found;
    for (int slot = 0; slot < Pool().Capacity(); ++slot)
      if (Pool().Allocator()->CueOf(slot) == key) found.push_back(Voice{slot, 1});
    return found;
  }

  sim::SimWorld World{nullptr, 1};
};

// Walks one view through a chain of states, each step relying on the last: no boss, a warden, none
// again, the forge boss, a lost voice, and a boss without a drone.
TEST_F(AmbientCuesTest, TheWardenDroneHumsAtHalfPitchFadesInASecondAndTheForgesAtOne) {
  View->TickDrone(World, false);
  EXPECT_FALSE(View->Drone().Valid());

  World.Warden = std::make_unique<sim::WardenState>();
  View->TickDrone(World, true);  // an observer catching up starts nothing
  EXPECT_FALSE(View->Drone().Valid());
  View->TickDrone(World, false);
  // Kept as a copy, because the view lets go of its own handle when the warden is gone while the
  // voice is still fading and is checked through this one.
  const Voice warden = View->Drone();
  ASSERT_TRUE(warden.Valid());
  EXPECT_EQ(View->DroneKey(), "warden.drone");
  EXPECT_FLOAT_EQ(Pool().Source(warden)->Pitch(), 0.5f);
  View->TickDrone(World, false);
  EXPECT_EQ(View->Drone(), warden);  // the wanted key keeps playing
  EXPECT_EQ(Count("warden.drone"), 1);

  World.Warden.reset();
  View->TickDrone(World, false);
  EXPECT_FALSE(View->Drone().Valid());
  // The rate is volume lost per second, so a rate equal to the volume means silence after one
  // second: 0.4 falling by 0.4 a second.
  EXPECT_FLOAT_EQ(Pool().FadeRate(warden), Pool().Source(warden)->Volume() / 1.0f);

  auto forge = std::make_unique<sim::BossState>();
  forge->Kind = sim::EnemyKind::ForgeBoss;
  // The state moves into the world here and `forge` is empty afterwards; later changes go through
  // World.Boss.
  World.RestoreBoss(std::move(forge));
  View->TickDrone(World, false);
  ASSERT_TRUE(View->Drone().Valid());
  EXPECT_EQ(View->DroneKey(), "forge.drone");
  EXPECT_FLOAT_EQ(Pool().Source(View->Drone())->Pitch(), 1.0f);

  // A drone that lost its voice starts again on the next frame.
  View->Pool()->StopAll();
  // StopAll works on the pool directly, so the view still holds the old handle and has to notice
  // that its voice has ended. The count of one shows a restart without a double.
  View->TickDrone(World, false);
  ASSERT_TRUE(View->Drone().Valid());
  EXPECT_EQ(Count("forge.drone"), 1);

  // A boss being present is not enough: this kind has no drone, so the forge's must end.
  World.Boss->Kind = sim::EnemyKind::LibraryBoss;
  View->TickDrone(World, false);
  EXPECT_FALSE(View->Drone().Valid());
}

// Ticks of a countdown ending `seconds` after tick 100, quiet up to
// `quietUntil`: the ticks at which "run.vote_count" started.
std::vector<int> CountdownTicks(AudioView& view, sim::SimWorld& world, int seconds, int quietUntil,
                                int& endTick) {
  std::vector<int> heard;
  // The simulation runs 30 ticks a second here, so 3 seconds end at tick 190. The loop goes 5
  // ticks further to catch a cue sounding at or after the end.
  endTick = 100 + 30 * seconds;
  for (int tick = 100; tick <= endTick + 5; ++tick) {
    world.Tick = tick;
    view.TickCountdown(world, tick < quietUntil);
    // The pool is emptied after each tick, so a voice found here started on this very tick and is
    // not one still ringing from an earlier second.
    if (view.Pool()->Allocator()->CountOf("run.vote_count") > 0) heard.push_back(tick);
    view.Pool()->StopAll();
  }
  return heard;
}

TEST_F(AmbientCuesTest, ADoorCountdownTicksAtTwoAndOneSecondsLeftAndStaysSilentWhileCatchingUp) {
  // The door countdown lives in the run's state, so a run must exist before its end tick can be
  // set.
  World.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  struct Case {
    int Seconds;
    int QuietUntil;
    std::vector<int> Heard;  // seconds left at each tick heard
  };
  // For 3 seconds the end is tick 190 and cues fall on 130 and 160, with 2 and 1 seconds left;
  // neither the start nor the end sounds. One second therefore gives none. In the last case, quiet
  // through tick 130 swallows the first cue, and only the one at 160 is heard.
  for (const Case& c : {Case{3, 0, {2, 1}}, Case{1, 0, {}}, Case{5, 0, {4, 3, 2, 1}},
                        // seconds counted while quiet make no burst after
                        Case{3, 131, {1}}}) {
    World.Run->DoorCountdownEndTick = 100 + 30 * c.Seconds;
    int end = 0;
    const std::vector<int> ticks = CountdownTicks(*View, World, c.Seconds, c.QuietUntil, end);
    std::vector<int> left;
    // Whole-number division: tick 130 gives 60 / 30 = 2, while a cue one tick late would give 59 /
    // 30 = 1 and fail the case.
    for (const int tick : ticks) left.push_back((end - tick) / 30);
    EXPECT_EQ(left, c.Heard) << c.Seconds << " s, quiet until " << c.QuietUntil;
    // Zero means no countdown. Ticking once with it lets the view see the countdown gone before
    // the next case starts one at the same tick 100.
    World.Run->DoorCountdownEndTick = 0;
    View->TickCountdown(World, false);
  }
}

TEST_F(AmbientCuesTest, AHubCountdownLeavesOnItsLastTickAndCancellingItReturnsToTheHub) {
  World.StartHub({}, std::nullopt, {}, sim::SimScalar(3));
  MusicDirector& director = View->Music()->Director;
  director.SeedHub();
  // Ends 90 ticks after the first look at tick 100, so the looks at 100, 130 and 160 have 3, 2 and
  // 1 seconds left.
  World.Hub()->CountdownEndTick = 190;
  World.Tick = 100;
  View->TickCountdown(World, false);
  World.Tick = 130;
  View->TickCountdown(World, false);
  EXPECT_EQ(Count("run.vote_count"), 1);
  EXPECT_EQ(director.State, MusicState::Hub);
  World.Tick = 160;
  View->TickCountdown(World, false);
  // The music starts leaving with one second still to go, not at the end tick of 190.
  EXPECT_EQ(director.State, MusicState::Leaving);
  // Cancelling after the music has begun to leave is the case that matters: the director has to
  // come back from Leaving, not merely stay in Hub.
  World.Hub()->CountdownEndTick = 0;
  View->TickCountdown(World, false);
  EXPECT_EQ(director.State, MusicState::Hub);
}

TEST_F(AmbientCuesTest, InterfaceCuesPlayTheirKeysAndNonePlaysNothing) {
  struct Case {
    game::UiCue Cue;
    std::string_view Key;
  };
  for (const Case& c :
       {Case{game::UiCue::Hover, "ui.hover"}, Case{game::UiCue::Click, "ui.click"},
        Case{game::UiCue::Confirm, "ui.confirm"}, Case{game::UiCue::Back, "ui.back"},
        Case{game::UiCue::Refused, "ui.refused"}, Case{game::UiCue::TreeHover, "ui.tree_hover"},
        Case{game::UiCue::TreePlan, "ui.tree_plan"}}) {
    // Goes through the game's own sound entry point rather than the view, so this also covers the
    // link between them. The keys differ, so each count is one without clearing the pool in
    // between.
    game::UiSounds::Play(c.Cue);
    EXPECT_EQ(Count(c.Key), 1) << c.Key;
  }
  // The cues above may still be playing; clearing them lets the loop below demand that every slot
  // is empty.
  View->Pool()->StopAll();
  View->PlayUi(game::UiCue::None);
  // A number cast to the cue type without a key of its own must be as silent as None, not an
  // error.
  View->PlayUi(static_cast<game::UiCue>(99));
  for (int slot = 0; slot < Pool().Capacity(); ++slot)
    EXPECT_EQ(Pool().Allocator()->CueOf(slot), "") << slot;
}

TEST_F(AmbientCuesTest, TheColossusFeetSoundAtTheirLevelOnceTheDroneFrameHasSeenNoCatchUp) {
  const platform::Vector3 foot{1.0f, 0.0f, 2.0f};
  // Quiet from construction until a frame says otherwise.
  ForgeFootfalls::Landed.Fire(foot, 0.0f);
  // The feet report through shared events, so the view hears them without being called; before its
  // first TickDrone it must drop both kinds.
  ForgeFootfalls::Lifted.Fire(true, foot);
  EXPECT_EQ(Count("forge.footfall"), 0);
  EXPECT_EQ(Count("forge.leg"), 0);

  // There is no boss in this world, so the call starts no drone; it is here only to tell the view
  // that nobody is catching up.
  View->TickDrone(World, false);
  ForgeFootfalls::Landed.Fire(foot, 0.0f);
  ForgeFootfalls::Landed.Fire(foot, -20.0f);
  const std::vector<Voice> feet = Find("forge.footfall");
  // The checks below index both entries, so the test has to stop here if one is missing.
  ASSERT_EQ(feet.size(), 2u);
  // Within the bank's ±1 dB of jitter on each.
  const float ratio = Pool().Source(feet[1])->Volume() / Pool().Source(feet[0])->Volume();
  // The second landing is 20 dB below the first. Jitter of 1 dB on each can add up to 2 dB, so the
  // gap lies between -22 and -18 dB, a ratio of about 0.079 to 0.126. Find returns slot order, so
  // this counts on the first landing having the lower slot.
  EXPECT_GT(ratio, SoundRules::ToLinear(-22.0f));
  EXPECT_LT(ratio, SoundRules::ToLinear(-18.0f));

  // Lifting the right leg twice cuts the first swing in 0.05 s.
  ForgeFootfalls::Lifted.Fire(true, foot);
  // Copied before the next lift, which replaces the view's handle for this leg; the fade is
  // checked on the old voice.
  const Voice first = View->Leg(true);
  ASSERT_TRUE(first.Valid());
  ForgeFootfalls::Lifted.Fire(true, foot);
  const Voice second = View->Leg(true);
  ASSERT_TRUE(second.Valid());
  EXPECT_NE(second, first);
  // Losing the whole volume in 0.05 s means a rate of twenty times the volume: 10 a second for a
  // volume of 0.5.
  EXPECT_FLOAT_EQ(Pool().FadeRate(first), Pool().Source(first)->Volume() / 0.05f);
  EXPECT_EQ(Pool().FadeRate(second), 0.0f);
  // The left leg is lifted before the right one settles, to show that settling fades only the leg
  // it names.
  ForgeFootfalls::Lifted.Fire(false, foot);
  ForgeFootfalls::Settled.Fire(true);
  EXPECT_FALSE(View->Leg(true).Valid());
  EXPECT_GT(Pool().FadeRate(second), 0.0f);
  EXPECT_TRUE(View->Leg(false).Valid());

  // While an observer catches up a lift only settles the leg.
  View->TickDrone(World, true);
  // The left leg still has a swing from before, so this shows that a quiet lift releases the old
  // voice and starts no new one.
  ForgeFootfalls::Lifted.Fire(false, foot);
  EXPECT_FALSE(View->Leg(false).Valid());
}

TEST_F(AmbientCuesTest, SpellAudioIsTheSpellFamiliesAndThePulse) {
  for (const std::string_view key :
       {"cast.fireball", "facet.explosive", "impact.fire", "loop.inferno", "strike.tempest",
        "effigy.summon", "cinder.throw", "freeze.burst", "pulse.inferno"})
    EXPECT_TRUE(AudioView::IsSpellAudio(key)) << key;
  // Near misses: "castle" begins like a cast key but lacks the dot, and "pulse.other" shares only
  // its family with the one pulse that counts.
  for (const std::string_view key :
       {"", "enemy.death", "ui.click", "pulse.other", "castle", "warden.drone", "roll.boulder"})
    EXPECT_FALSE(AudioView::IsSpellAudio(key)) << key;
}

platform::AudioClipPtr Unloaded() {
  // Makes a clip that knows its length and how to build its samples but has not built them, so a
  // request to load shows as a change of its state.
  auto clip = std::make_shared<platform::AudioClip>();
  clip->DeclaredFrames = 480;
  clip->Maker = [] { return std::vector<float>(480, 0.1f); };
  return clip;
}

TEST_F(AmbientCuesTest, EachIdleFrameAsksForOneSpellClipInBankOrderAndThenNothing) {
  const std::vector<platform::AudioClipPtr> clips = {Unloaded(), Unloaded(), Unloaded(), Unloaded(),
                                                     Unloaded()};
  // Already holds samples, so it must be passed over without using up a frame's single request.
  auto loaded = std::make_shared<platform::AudioClip>();
  loaded->Samples.assign(480, 0.1f);
  auto bank = std::make_shared<SoundBank>();
  // Places what has to be skipped between the clips to load: a loaded clip, a key that is not
  // spell audio, an entry without clips and a null clip.
  bank->Configure({{.Key = "cast.fireball", .Clips = {clips[0], loaded, clips[1]}},
                   {.Key = "enemy.death", .Clips = {clips[2]}},
                   {.Key = "impact.fire", .Clips = {}},
                   {.Key = "pulse.inferno", .Clips = {clips[3]}},
                   {.Key = "loop.inferno", .Clips = {nullptr, clips[4]}}});
  // The fixture has already made a view; its hold on the shared instance is dropped before a
  // second one is added with this test's bank.
  AudioView::ForgetInstance();
  auto& object = platform::GameObject::Create("Audio View");
  AudioView& view = object.AddComponent<AudioView>(
      AudioView::Setup{.Bank = bank, .Mixer = StandInSounds::Mixer()});
  const auto loading = [&clips] {
    std::vector<int> asked;
    for (std::size_t i = 0; i < clips.size(); ++i)
      if (clips[i]->DataState() != platform::AudioDataState::Unloaded)
        asked.push_back(static_cast<int>(i));
    return asked;
  };
  // Each list is the total so far. The second call steps over the loaded clip to 1, the third over
  // the enemy's clip and the empty entry to 3, and the fourth over the null to 4.
  const std::vector<std::vector<int>> expected = {{0}, {0, 1}, {0, 1, 3}, {0, 1, 3, 4}};
  for (const std::vector<int>& after : expected) {
    view.PrepareSpellAudio();
    EXPECT_EQ(loading(), after);
  }
  view.PrepareSpellAudio();
  EXPECT_EQ(loading(), expected.back());  // never the interface's death
}

// The level-up sting needs the scene's runner and its local player.
class LevelUpSting : public presentation_testing::SoloRunTest {};

TEST_F(LevelUpSting, LevelUpsATenthOfASecondApartMakeOneStingAndOthersNone) {
  OpenHub(AddScenePresentation, Still(), true);
  AudioView* view = AudioView::Instance();
  ASSERT_NE(view, nullptr);
  double now = 10.0;
  // The clock reads `now` by reference, so adding to it below moves the view's time without
  // waiting.
  view->Clock = [&now] { return now; };
  const int local = Runner().PlayerId();
  const auto stings = [view] { return view->Pool()->Allocator()->CountOf("sting.level_up"); };
  // An id other than the local player's: someone else's level-up makes no sting here.
  view->OnLevelUpPlayed(local + 1, 1);
  EXPECT_EQ(stings(), 0);
  view->OnLevelUpPlayed(local, 1);
  EXPECT_EQ(stings(), 1);
  // Time is 10.05, only 0.05 s after the sting, so the next level-up is swallowed.
  now += 0.05;
  view->OnLevelUpPlayed(local, 2);
  EXPECT_EQ(stings(), 1);
  // Time is 10.25, more than a tenth of a second after both earlier calls. The count then reaches
  // two because the first sting still holds its voice.
  now += 0.2;
  view->OnLevelUpPlayed(local, 1);
  EXPECT_EQ(stings(), 2);
  // The sting ducks the music.
  EXPECT_DOUBLE_EQ(view->Music()->DuckUntil(), now + MusicPlayer::DuckSeconds);
}

}  // namespace
}  // namespace presentation

namespace presentation {
namespace {

// The sting answers the world view's flourish: a level-up that comes with
// a room's reward is held for the clear roll-up, so its sting sounds when
// the bar crosses the level, not in the reward's frame.
TEST_F(LevelUpSting, TheWorldViewsLevelUpOfTheLocalPlayerStingsWithItsFlourishInSeedOnesRun) {
  OpenHub(AddScenePresentation, Still());
  EnterRun(sim::ClassId::Pyromancer, 3);
  const int local = Runner().PlayerId();
  // Counts voices the backend reports as playing, by clip name, so the sting must really sound and
  // not merely be claimed in the pool.
  const auto stings = [this] {
    int playing = 0;
    for (const platform::VoiceInfo& row : Backend->Voices())
      if (row.Clip == "Sounds/sting.level_up" && row.Playing) ++playing;
    return playing;
  };
  int frame = 0;
  bool levelled = false;
  bool rewarded = false;
  // Stops on the frame of the local player's first level-up, or gives up after 3600 frames.
  for (; frame < 3600 && !levelled; ++frame) {
    Backend->Step(presentation_testing::kRunFrame);
    std::vector<int> subjects;
    if (Has(sim::SimEventType::LevelUp, &subjects)) {
      // The event may name other players, so the list is searched for the local one.
      levelled = std::find(subjects.begin(), subjects.end(), local) != subjects.end();
      // Asked in the same frame as the level-up, since only a reward arriving together with it
      // delays the sting.
      rewarded = Has(sim::SimEventType::RewardGranted);
    }
  }
  ASSERT_TRUE(levelled) << "no level-up in " << frame << " frames";
  // With a reward, the sting must be absent now and gets up to 600 more frames to start. Without
  // one there is no waiting, so it must already be playing in this frame.
  if (rewarded) {
    EXPECT_EQ(stings(), 0) << "a reward's level-up stung before its roll-up";
    for (int wait = 0; wait < 600 && stings() == 0; ++wait)
      Backend->Step(presentation_testing::kRunFrame);
  }
  EXPECT_EQ(stings(), 1) << "tick " << World().Tick;
}

}  // namespace
}  // namespace presentation
