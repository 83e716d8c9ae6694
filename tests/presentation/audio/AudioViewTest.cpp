// The audio view's frame without a scene: scheduling against age, holds,
// interruption by source, the thinning of one frame, the warnings of a
// scene without a bank or mixer, and the volume groups.
#include "presentation/audio/AudioView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/audio/VoicePool.h"
#include "sim/core/SimWorld.h"
#include "tests/platform/core/LogCapture.h"

namespace presentation {
namespace {

// Builds audio views without a scene and drives them by hand, with points on the x axis standing
// for places in the world. Play starts a cue at once and answers with a voice, Dispatch either
// starts or queues a call, RunScheduled brings queued and held calls up to a given time, and
// PlayEvents takes a whole frame from a loop. The view's clock reads the fixture's Now, which
// stays fixed, so the scheduling tests pass time through the argument of RunScheduled and lateness
// through Age. Results are read back from the pending and held counts and from the cue keys in the
// voice pool.
sim::Vec2 At(int x) { return sim::Vec2(sim::SimScalar(x), sim::SimScalar(0)); }

// Claims the Warden's wind-ups as a boss map does: each carries the boss as
// its source.
class WindUps final : public BossCueMap {
 public:
  void BeginFrame(std::span<const sim::SimEvent>, const sim::SimWorld*) override {}
  // Returning true claims the event, and false leaves it to the general map. The source is the
  // boss's id, which is how a later event about the same boss finds this sound.
  bool For(const sim::SimEvent& e, const sim::SimWorld*, std::vector<CueCall>& into) override {
    if (e.Type != sim::SimEventType::TelegraphStarted) return false;
    into.push_back(CueCall{.Key = "warden.windup.velmora_nova", .Source = e.Subject});
    return true;
  }
  void Reset() override {}
};

class AudioViewTest : public testing::Test {
 protected:
  void SetUp() override { Backend.SetStrict(true); }
  // Some tests change the static preferences through Preview, so they are reset here before the
  // next test runs.
  void TearDown() override { game::Preferences::Use(nullptr); }

  // The game object owns the view, so callers get a reference. The clock is replaced after the
  // component is added, so it governs the calls a test makes but not the building of the view.
  AudioView& Make(AudioView::Setup setup) {
    auto& object = platform::GameObject::Create("Audio View");
    AudioView& view = object.AddComponent<AudioView>(std::move(setup));
    view.Clock = [this] { return Now; };
    return view;
  }
  AudioView& Make() {
    return Make({.Bank = StandInSounds::Bank(), .Mixer = StandInSounds::Mixer()});
  }
  // Reads the pool of the one live instance, whichever view is passed in.
  int Count(const AudioView& view, std::string_view key) const {
    return view.Instance()->Pool()->Allocator()->CountOf(key);
  }
  // The loop is cleared first, or the events of an earlier call would be played again along with
  // the new ones.
  void Frame(AudioView& view, std::vector<sim::SimEvent> events) {
    Loop->ClearFrame(false);
    Loop->AppendPresentation(events, {}, {}, {});
    view.PlayEvents(*Loop, World);
  }

  platform::Platform Backend;
  double Now = 100.0;
  sim::SimWorld World{nullptr, 1};
  // Built from World, so it has to stay below it: members are initialised in the order they are
  // declared.
  std::unique_ptr<game::GameLoop> Loop = game::GameLoop::Presentation(World);
};

TEST_F(AudioViewTest, BuildsItsPoolsAndBecomesTheOneInstance) {
  AudioView& view = Make();
  EXPECT_EQ(AudioView::Instance(), &view);
  ASSERT_NE(view.Pool(), nullptr);
  EXPECT_EQ(view.Pool()->Capacity(), 32);
  ASSERT_NE(view.PreviewPool(), nullptr);
  EXPECT_EQ(view.PreviewPool()->Capacity(), 6);
  EXPECT_EQ(view.Pool()->GameObject().Name(), "Voices");
  EXPECT_EQ(view.PreviewPool()->GameObject().Name(), "Preview voices");
  EXPECT_TRUE(view.GameObject().OutlivesLoads());
  // A second view hands over and goes; outside play it is gone at once, so
  // nothing of it may be touched after it is added.
  platform::GameObject::Create("Audio View")
      .AddComponent<AudioView>(
          AudioView::Setup{.Bank = StandInSounds::Bank(), .Mixer = StandInSounds::Mixer()});
  // The first view stays in charge, and the count below shows that the newcomer left no object
  // behind.
  EXPECT_EQ(AudioView::Instance(), &view);
  EXPECT_EQ(platform::Objects::FindAll<AudioView>(true).size(), 1u);
}

TEST_F(AudioViewTest, CallsWaitOutTheirDelayLessTheirAge) {
  AudioView& view = Make();
  // Due 0.3 - 0.1 = 0.2 seconds from now, that is at 100.2. The check at 100.19 still finds it
  // waiting.
  view.Dispatch({.Key = "impact.fire", .Delay = 0.3f, .Age = 0.1f});
  EXPECT_EQ(view.PendingCount(), 1u);
  EXPECT_EQ(Count(view, "impact.fire"), 0);
  view.RunScheduled(Now + 0.19);
  EXPECT_EQ(Count(view, "impact.fire"), 0);
  view.RunScheduled(Now + 0.2001);  // 0.3f - 0.1f in single precision
  EXPECT_EQ(view.PendingCount(), 0u);
  EXPECT_EQ(Count(view, "impact.fire"), 1);

  view.Dispatch({.Key = "impact.frost", .Delay = 0.3f, .Age = 0.5f});  // late: at once
  EXPECT_EQ(Count(view, "impact.frost"), 1);
  // The end it should line up with passed 0.1 seconds ago, so it is dropped, while the plain call
  // above still plays late.
  view.Dispatch({.Key = "impact.storm", .Delay = 0.3f, .AlignEnd = true, .Age = 0.4f});
  // A delay, age or hold that is not finite drops the whole call: it is neither queued nor played.
  view.Dispatch({.Key = "impact.storm", .Delay = NAN});
  view.Dispatch({.Key = "impact.storm", .Age = INFINITY});
  view.Dispatch({.Key = "impact.storm", .Hold = NAN});
  EXPECT_EQ(view.PendingCount(), 0u);
  EXPECT_EQ(Count(view, "impact.storm"), 0);
}

TEST_F(AudioViewTest, AHeldCueFadesAfterItsHoldAndALateOneIsDropped) {
  AudioView& view = Make();
  // With no delay it sounds at once and is also entered as held, due to fade at 100.25.
  view.Dispatch({.Key = "warden.strike.nova", .Hold = 0.25f, .Source = 9});
  ASSERT_EQ(view.HeldCount(), 1u);
  ASSERT_EQ(Count(view, "warden.strike.nova"), 1);
  view.RunScheduled(Now + 0.24);
  EXPECT_EQ(view.HeldCount(), 1u);
  // The limit is inclusive: reaching exactly 100.25 ends the hold.
  view.RunScheduled(Now + 0.25);
  EXPECT_EQ(view.HeldCount(), 0u);
  const VoicePool& pool = *view.Pool();
  Voice faded{};
  // Dispatch hands back no voice, so the slot is found by its key, which it keeps while the sound
  // fades.
  for (int slot = 0; slot < pool.Capacity(); ++slot)
    if (pool.Allocator()->CueOf(slot) == "warden.strike.nova") faded = Voice{slot, 1};
  // The cue has left the held list but is fading out, not cut off.
  EXPECT_GT(pool.FadeRate(faded), 0.0f);
  // Fired 0.3 seconds late with a hold of 0.25, its time is already over, so it neither sounds nor
  // joins the held list.
  view.Fire({.Key = "warden.strike.rim_lash", .Hold = 0.25f}, 0.3f);
  EXPECT_EQ(Count(view, "warden.strike.rim_lash"), 0);
  EXPECT_EQ(view.HeldCount(), 0u);
}

TEST_F(AudioViewTest, ABossSinkingSilencesItsWindUpInTheFrameThePendingListAndTheHeldVoices) {
  AudioView& view = Make();
  view.Map().SetBoss(CueMap::Boss::Warden, std::make_unique<WindUps>());
  const sim::SimEvent windUp{.Type = sim::SimEventType::TelegraphStarted, .Subject = 77};
  const sim::SimEvent sank{.Type = sim::SimEventType::BossSank, .Subject = 77};
  // Both events name subject 77. The wind-up comes first, so the sinking has to take back a call
  // made earlier in the same frame.
  Frame(view, {windUp, sank});
  EXPECT_EQ(Count(view, "warden.windup.velmora_nova"), 0);

  // One queued and one held call belong to the boss that sinks; the second held call belongs to
  // source 78 and must survive.
  view.Dispatch({.Key = "warden.windup.rift_slam", .Delay = 0.5f, .Source = 77});
  view.Dispatch({.Key = "warden.windup.rim_lash", .Hold = 2.0f, .Source = 77});
  view.Dispatch({.Key = "warden.windup.arc_lines", .Hold = 2.0f, .Source = 78});
  ASSERT_EQ(view.PendingCount(), 1u);
  ASSERT_EQ(view.HeldCount(), 2u);
  Frame(view, {sank});
  EXPECT_EQ(view.PendingCount(), 0u);
  EXPECT_EQ(view.HeldCount(), 1u);
  const VoicePool& pool = *view.Pool();
  for (int slot = 0; slot < pool.Capacity(); ++slot) {
    const std::string_view cue = pool.Allocator()->CueOf(slot);
    if (cue == "warden.windup.rim_lash") {
      // The fade rate follows the voice's own volume, so loud and quiet voices fade in the same
      // time: a volume of 0.6 gives a rate of 3.0.
      EXPECT_FLOAT_EQ(pool.FadeRate({slot, 1}), 5.0f * pool.Source({slot, 1})->Volume());
    }
    if (cue == "warden.windup.arc_lines") {
      // The other source's voice is not fading at all.
      EXPECT_EQ(pool.FadeRate({slot, 1}), 0.0f);
    }
  }
}

TEST_F(AudioViewTest, ThreeDeathsInOneFrameSoundOnceFromTheNearest) {
  AudioView& view = Make();
  const auto died = [](int x) {
    return sim::SimEvent{
        .Type = sim::SimEventType::EnemyDied, .Subject = 10 + x, .Position = At(x)};
  };
  // The nearest death sits in the middle of the list, so taking simply the first or the last would
  // fail.
  Frame(view, {died(9), died(3), died(5)});
  ASSERT_EQ(view.FrameCalls().size(), 1u);
  EXPECT_EQ(view.FrameCalls()[0].Key, "enemy.death");
  EXPECT_EQ(view.FrameCalls()[0].Position, At(3));
  EXPECT_EQ(Count(view, "enemy.death"), 1);
}

TEST_F(AudioViewTest, UnknownKeysAndKeysMissingFromTheBankPlayNothing) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->Samples.assign(4800, 0.1f);
  auto bank = std::make_shared<SoundBank>();
  // One key is known to both bank and catalogue and one to the bank alone, while impact.frost
  // below is missing from the bank. The first alone may sound.
  bank->Configure(
      {{.Key = "impact.fire", .Clips = {clip}}, {.Key = "not.in.catalog", .Clips = {clip}}});
  AudioView& view = Make({.Bank = bank, .Mixer = StandInSounds::Mixer()});
  EXPECT_TRUE(view.Play("impact.fire", std::nullopt, 0, 1, 0).Valid());
  EXPECT_FALSE(view.Play("not.in.catalog", std::nullopt, 0, 1, 0).Valid());
  EXPECT_FALSE(view.Play("impact.frost", std::nullopt, 0, 1, 0).Valid());
  // PlayMixed is held to the same rule as Play for a key the bank lacks.
  EXPECT_FALSE(view.PlayMixed("impact.frost", {}, 1, 0).Valid());
  EXPECT_TRUE(view.PlayMixed("impact.fire", {}, 1, 0).Valid());
}

// A clip-less entry or a key the bank lacks has nothing to play, so its call
// is never scheduled; an end-aligned call counts its clip back from the delay.
TEST_F(AudioViewTest, ACallWhoseSoundHasNoClipSchedulesNothing) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->Samples.assign(4800, 0.1f);
  auto bank = std::make_shared<SoundBank>();
  // One entry without clips and one with a clip; impact.storm, used below, has no entry.
  bank->Configure({{.Key = "impact.fire", .Clips = {}}, {.Key = "impact.frost", .Clips = {clip}}});
  AudioView& view = Make({.Bank = bank, .Mixer = StandInSounds::Mixer()});
  view.Dispatch({.Key = "impact.fire", .Delay = 0.5f});
  view.Dispatch({.Key = "impact.fire", .Delay = 0.5f, .AlignEnd = true});
  view.Dispatch({.Key = "impact.storm", .Delay = 0.5f, .AlignEnd = true});
  // A hold with nothing to play must not leave an entry behind in the held list.
  view.Dispatch({.Key = "impact.fire", .Hold = 1.0f});
  EXPECT_EQ(view.PendingCount(), 0u);
  EXPECT_EQ(view.HeldCount(), 0u);
  // Taken from the clip itself, so the test does not depend on a sample rate.
  const double seconds = clip->Seconds();
  view.Dispatch({.Key = "impact.frost", .Delay = 0.5f, .AlignEnd = true});
  ASSERT_EQ(view.PendingCount(), 1u);
  // The start is the delay less the clip's length: a clip of 0.1 seconds would start at 100.4 to
  // end at 100.5. The two checks sit 0.01 seconds on either side of that start.
  view.RunScheduled(Now + 0.5 - seconds - 0.01);
  EXPECT_EQ(view.PendingCount(), 1u);
  view.RunScheduled(Now + 0.5 - seconds + 0.01);
  EXPECT_EQ(view.PendingCount(), 0u);
  EXPECT_EQ(Count(view, "impact.frost"), 1);
}

TEST_F(AudioViewTest, ASceneWithoutABankWarnsOnceAndIsSilent) {
  platform::LogCapture log;
  AudioView& view = Make({.Bank = nullptr, .Mixer = StandInSounds::Mixer()});
  // Several frames run before the log is read, so a warning repeated each frame would show.
  Backend.Step(1.0 / 60.0, 3);
  EXPECT_EQ(
      log.Lines(platform::LogLevel::Warning),
      std::vector<std::string>{"[Audio] AudioView has no sound bank; the game will be silent."});
  EXPECT_FALSE(view.Play("ui.click", std::nullopt, 0, 1, 0).Valid());
  // Voice rows may exist without a bank, so the test asks whether they play, not whether there are
  // none.
  for (const platform::VoiceInfo& row : Backend.Voices()) EXPECT_FALSE(row.Playing);
}

TEST_F(AudioViewTest, AMixerWithoutItsGroupsWarnsForEach) {
  platform::LogCapture log;
  // The mixer exists but has no groups, so each of the four lookups fails and warns, in the order
  // listed.
  Make({.Bank = StandInSounds::Bank(),
        .Mixer = std::make_shared<const AudioMixer>(std::vector<AudioMixer::Group>{})});
  EXPECT_EQ(log.Lines(platform::LogLevel::Warning),
            (std::vector<std::string>{
                "[Audio] mixer group 'Sfx' not found; those sounds bypass the mixer.",
                "[Audio] mixer group 'Stings' not found; stings play on Sfx and do not duck.",
                "[Audio] mixer group 'UI' not found; those sounds bypass the mixer.",
                "[Audio] mixer group 'Music' not found; the music bypasses the mixer.",
            }));
  // Without this the next view would find the first one in charge and give way to it.
  AudioView::ForgetInstance();
  platform::LogCapture second;
  Make({.Bank = StandInSounds::Bank(), .Mixer = nullptr});
  // With no mixer at all there is one warning instead of one for each group.
  EXPECT_EQ(
      second.Lines(platform::LogLevel::Warning),
      std::vector<std::string>{"[Audio] AudioView has no mixer; sounds play ungrouped and the "
                               "volume settings do nothing."});
}

// Looks from the given sample on; a start at or past the end gives 0.
float Peak(const std::vector<float>& samples, std::size_t from) {
  float peak = 0.0f;
  for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

TEST_F(AudioViewTest, EffectsAtZeroPercentRenderSilenceWhileTheInterfaceSounds) {
  AudioView& view = Make();
  Backend.Step(1.0 / 60.0);  // the first frame applies the volumes
  game::Preferences::Preview([](game::ProfileData& p) {
    p.sfxVolume = 0;
    p.uiVolume = 50;
    p.masterVolume = 50;
  });
  Backend.CaptureAudio(true);
  // Both sounds must really start, or the silence below would prove nothing.
  ASSERT_TRUE(view.Play("impact.fire", std::nullopt, 0, 1, 0).Valid());
  ASSERT_TRUE(view.Play("sting.level_up", std::nullopt, 0, 1, 0).Valid());  // under Sfx too
  Backend.Step(1.0 / 60.0, 20);
  EXPECT_EQ(Peak(Backend.RenderedAudio(), 0), 0.0f);
  // The capture is cumulative, so its size now marks where the interface sound begins.
  const std::size_t before = Backend.RenderedAudio().size();
  ASSERT_TRUE(view.Play("ui.click", std::nullopt, 0, 1, 0).Valid());
  Backend.Step(1.0 / 60.0, 10);
  EXPECT_GT(Peak(Backend.RenderedAudio(), before), 0.01f);
}

TEST_F(AudioViewTest, LosingFocusMutesOnlyTheMasterWhenTheProfileAsks) {
  AudioView& view = Make();
  game::Preferences::Preview([](game::ProfileData& p) {
    p.masterVolume = 100;
    p.sfxVolume = 25;
    p.muteWhenUnfocused = true;
  });
  float db = 0;
  Backend.SetFocus(false);
  // No frame is stepped between the focus change and this read, so the mute has to be applied at
  // once.
  ASSERT_TRUE(view.Mixer()->Get(AudioVolumes::Master, db));
  EXPECT_EQ(db, -80.0f);
  view.Mixer()->Get(AudioVolumes::Sfx, db);
  // A level of 50 percent is 0 dB, so 25 percent is half the gain: 20 * log10(25 / 50) is about
  // -6.02 dB. The lost focus leaves this group as it was.
  EXPECT_NEAR(db, -6.0206f, 1e-3);
  view.Mixer()->Get(AudioVolumes::Music, db);
  EXPECT_FLOAT_EQ(db, 0.0f);
  Backend.SetFocus(true);
  view.Mixer()->Get(AudioVolumes::Master, db);
  // The master comes back to its own setting, not to 0 dB: 100 percent is twice the gain, about
  // +6.02 dB.
  EXPECT_NEAR(db, 6.0206f, 1e-3);
}

}  // namespace
}  // namespace presentation
