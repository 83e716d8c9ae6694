// A card preview's sound on the headless backend, from the voice table: the
// card mix (6 dB under the game, centred) on the preview pool only, the
// interruption of a dying enemy's cues, and silence the moment a preview
// turns inaudible.
#include "presentation/preview/PreviewAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/SoundRules.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/preview/CardPreviewSet.h"
#include "presentation/preview/PreviewSandbox.h"
#include "presentation/preview/PreviewStage.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {
namespace {

// The stand-in sounds without their level jitter, so levels come out exact.
std::shared_ptr<const SoundBank> FlatBank() {
  std::vector<SoundBank::Entry> entries = StandInSounds::Bank()->Entries();
  for (SoundBank::Entry& entry : entries) {
    entry.VolumeDb = 0.0f;
    entry.VolumeJitterDb = 0.0f;
    entry.PitchJitter = 0.0f;
  }
  auto bank = std::make_shared<SoundBank>();
  bank->Configure(std::move(entries));
  return bank;
}

// Holds the headless backend, the assets a preview needs and a ready fireball stage. SetUp makes
// no audio host: a test that wants sound calls Host() before PreviewAudio::Create, which returns
// null without one, and the last test depends on that.
class PreviewAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    PreviewSandbox::ResetStatics();
    Backend.Start();
    RegisterWorldAssets();
    Assets.Player = std::string(MageTemplateName);
    Assets.Enemies = std::make_shared<const EnemyTemplates>(EnemyTemplateTable());
    Assets.Effects = EffectCatalogue();
    platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
  }
  // The last test expects no audio host, so none may carry over from a test that called Host().
  void TearDown() override { AudioView::ForgetInstance(); }

  AudioView& Host() {
    return platform::GameObject::Create("Audio View")
        .AddComponent<AudioView>(
            AudioView::Setup{.Bank = FlatBank(), .Mixer = StandInSounds::Mixer()});
  }
  PreviewSandbox& Sandbox(const PreviewStage& stage) {
    PreviewSandbox& sandbox =
        platform::GameObject::Create("Card preview").AddComponent<PreviewSandbox>();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(sandbox.Begin(&stage, Assets), nullptr);
    return sandbox;
  }
  // A clip starts once made, so a voice just started may not play yet.
  const platform::VoiceInfo* Row(std::string_view key, bool playing = false) {
    // Matches the plain clip or a numbered variant: "Sounds/impact.fire" and
    // "Sounds/impact.fire#2" fit, "Sounds/impact.fireball" does not. The first fitting row wins.
    const std::string clip = "Sounds/" + std::string(key);
    // Each call replaces the snapshot, so a row pointer from an earlier call must not be used
    // after it. The values are those of the moment of the call and do not follow the voice.
    _rows = Backend.Voices();
    for (const platform::VoiceInfo& row : _rows)
      if ((row.Clip == clip || row.Clip.starts_with(clip + "#")) && (row.Playing || !playing))
        return &row;
    return nullptr;
  }
  void Frame() { Backend.Step(1.0 / 30.0); }

  platform::Platform Backend;
  PreviewAssets Assets;
  PreviewStage Fireball = PreviewStage::For(sim::ClassId::Pyromancer, sim::KitSpec(),
                                            sim::AbilityId::Fireball, sim::FacetId::None);

 private:
  std::vector<platform::VoiceInfo> _rows;
};

TEST(PreviewAudio, OnlyTheSelectedUnlockedCardIsHeard) {
  EXPECT_EQ(PreviewAudio::AudibleCard(1, false, 3), 1);
  EXPECT_EQ(PreviewAudio::AudibleCard(0, false, 3), 0);
  // -1 stands for no audible card: a locked selection, or an index outside 0 to 2 when there are
  // three cards.
  EXPECT_EQ(PreviewAudio::AudibleCard(1, true, 3), -1);
  EXPECT_EQ(PreviewAudio::AudibleCard(-1, false, 3), -1);
  EXPECT_EQ(PreviewAudio::AudibleCard(3, false, 3), -1);
}

TEST_F(PreviewAudioTest, ACardPlaysOnThePreviewPoolSixDecibelsUnderAndCentred) {
  AudioView& host = Host();
  PreviewSandbox& sandbox = Sandbox(Fireball);
  const auto audio = PreviewAudio::Create(sandbox, PreviewAudio::Heard::Card);
  ASSERT_NE(audio, nullptr);
  std::vector<std::string> played;
  // Records the key of each sound that is really played, in order; the list compared at the end
  // holds one room start, so the inaudible call was not reported either.
  PreviewAudio::Played = [&played](std::string_view key) { played.emplace_back(key); };

  // Inaudible: nothing at all.
  audio->Dispatch({.Key = "run.room_start"});
  EXPECT_EQ(Row("run.room_start"), nullptr);
  audio->SetAudible(true);
  audio->Dispatch({.Key = "run.room_start"});
  const platform::VoiceInfo* centred = Row("run.room_start");
  ASSERT_NE(centred, nullptr);
  EXPECT_NEAR(centred->Volume, SoundRules::ToLinear(-6.0f), 1e-5f);
  EXPECT_EQ(centred->Pan, 0.0f);

  // A spell 10 m to the caster's side: the game's falloff, then the card's
  // -6 dB, and still centred.
  const sim::PlayerState* caster = sandbox.World()->FindPlayer(sandbox.Preview()->PlayerId());
  ASSERT_NE(caster, nullptr);
  audio->Dispatch({.Key = "impact.fire",
                   .Position = caster->Position + sim::Vec2(sim::SimScalar(10), sim::SimScalar(0)),
                   .Positional = true,
                   .Owner = caster->Id});
  const platform::VoiceInfo* spell = Row("impact.fire");
  ASSERT_NE(spell, nullptr);
  // The two levels add up in decibels before the conversion, which equals multiplying their linear
  // gains.
  EXPECT_NEAR(spell->Volume, SoundRules::ToLinear(SoundRules::FalloffDb(10.0f) - 6.0f), 1e-4f);
  EXPECT_EQ(spell->Pan, 0.0f);

  EXPECT_EQ(host.PreviewPool()->Allocator()->CountOf("run.room_start"), 1);
  EXPECT_EQ(host.PreviewPool()->Allocator()->CountOf("impact.fire"), 1);
  EXPECT_EQ(host.Pool()->Allocator()->CountOf("run.room_start"), 0);
  EXPECT_EQ(host.Pool()->Allocator()->CountOf("impact.fire"), 0);
  EXPECT_EQ(played, (std::vector<std::string>{"run.room_start", "impact.fire"}));
  // The hook is static and captures the local list by reference, so it is cleared before the list
  // goes away.
  PreviewAudio::Played = nullptr;
  sandbox.End();
}

TEST_F(PreviewAudioTest, ADyingEnemyDropsItsWaitingCueAndFadesItsHeldVoice) {
  AudioView& host = Host();
  PreviewSandbox& sandbox = Sandbox(Fireball);
  const auto audio = PreviewAudio::Create(sandbox, PreviewAudio::Heard::Card);
  ASSERT_NE(audio, nullptr);
  // A bare world beside the sandbox's own: it only carries the loop, so the audio sees just the
  // events each frame is given.
  sim::SimWorld world{nullptr, 1};
  const auto loop = game::GameLoop::Presentation(world);
  const auto frame = [&](std::vector<sim::SimEvent> events) {
    loop->ClearFrame(false);
    loop->AppendPresentation(events, {}, {}, {});
    audio->Step(*loop, 1, 1.0f / 30.0f);
  };

  frame({});
  EXPECT_EQ(audio->Now(), 0.0);  // inaudible: its clock stands
  audio->SetAudible(true);
  // Two waiting calls and one held voice, split between sources 7 and 8, so the death of 7 must
  // take one of the waiting calls and the held voice but leave the other call.
  audio->Dispatch({.Key = "impact.fire", .Delay = 0.3f, .Source = 7});
  audio->Dispatch({.Key = "impact.fire", .Delay = 0.3f, .Source = 8});
  audio->Dispatch({.Key = "run.room_start", .Hold = 1.0f, .Source = 7});
  EXPECT_EQ(audio->PendingCount(), 2u);
  ASSERT_EQ(audio->HeldCount(), 1u);
  const platform::VoiceInfo* row = Row("run.room_start");
  ASSERT_NE(row, nullptr);
  // Copied to keep the volume from before the fade, from which the expected rate is worked out.
  const platform::VoiceInfo heldRow = *row;
  const platform::VoiceInfo* held = &heldRow;
  ASSERT_EQ(audio->Voices().size(), 1u);
  // Taken before the death, since the held count then drops to zero while the pool still owns the
  // voice.
  const Voice voice = audio->Voices()[0];
  EXPECT_EQ(host.PreviewPool()->FadeRate(voice), 0.0f);

  sim::SimEvent died;
  died.Type = sim::SimEventType::EnemyDied;
  died.Subject = 7;
  frame({died});
  EXPECT_EQ(audio->PendingCount(), 1u);  // enemy 8's call still waits
  EXPECT_EQ(audio->HeldCount(), 0u);
  // The held voice fades over 0.2 s.
  ASSERT_TRUE(host.PreviewPool()->Owns(voice));
  // The rate is volume per second: a voice at 0.5 would fade at 2.5.
  EXPECT_NEAR(host.PreviewPool()->FadeRate(voice), held->Volume / 0.2f, 1e-4f);

  // The other call fires once the preview's own clock reaches it.
  for (int i = 0; i < 12 && audio->PendingCount() > 0; ++i) frame({});
  // A delay of 0.3 s is nine frames of 1/30 s, the death's frame included. The cap of twelve
  // leaves room for rounding and ends the loop if the call never fires.
  EXPECT_EQ(audio->PendingCount(), 0u);
  EXPECT_EQ(host.PreviewPool()->Allocator()->CountOf("impact.fire"), 1);
  sandbox.End();
}

TEST_F(PreviewAudioTest, TurningInaudibleMidLoopStopsTheLoopVoiceAtOnce) {
  AudioView& host = Host();
  presentation::CardPreviewSet previews(Assets);
  sim::RunPlayer member;
  member.PlayerId = 1;
  member.Class = sim::ClassId::Cryomancer;
  ASSERT_NE(previews.BeginCard(0, &member,
                               sim::Card(sim::CardKind::NewAbility, sim::AbilityId::GlacialField,
                                         sim::FacetId::None, 0)),
            nullptr);
  previews.SetAudible(0, true);
  PreviewSandbox* sandbox = previews.Sandbox(0);
  ASSERT_NE(sandbox->Audio(), nullptr);
  EXPECT_TRUE(sandbox->Audio()->Audible());
  // Gives the scenario up to 240 frames, eight seconds, to start its loop; the assertion after the
  // wait catches a timeout.
  int frames = 0;
  while (sandbox->Audio()->Loops().EffectLoops() == 0 && frames++ < 240) Frame();
  ASSERT_EQ(sandbox->Audio()->Loops().EffectLoops(), 1);
  ASSERT_NE(Row(Cues::LoopGlacialField, true), nullptr);

  previews.SetAudible(0, false);
  // Looked up with no frame in between, so a fade-out would fail here. The later frame checks that
  // the loop is not started again while inaudible.
  EXPECT_EQ(Row(Cues::LoopGlacialField, true), nullptr);
  EXPECT_EQ(host.PreviewPool()->Allocator()->CountOf(Cues::LoopGlacialField), 0);
  EXPECT_EQ(sandbox->Audio()->Loops().EffectLoops(), 0);
  EXPECT_TRUE(sandbox->Audio()->Voices().empty());
  Frame();
  EXPECT_EQ(Row(Cues::LoopGlacialField, true), nullptr);

  // Heard again, it starts from nothing, with the scenario from its start.
  previews.SetAudible(0, true);
  EXPECT_EQ(sandbox->Audio()->PendingCount(), 0u);
  EXPECT_EQ(sandbox->Audio()->HeldCount(), 0u);
  Frame();
  EXPECT_LE(sandbox->LoopTick(), 2);
  previews.EndAll();
  EXPECT_EQ(sandbox->Audio(), nullptr);
}

TEST_F(PreviewAudioTest, AnInfernoCardPulsesWithEachDamageTickOfItsRing) {
  Host();
  const PreviewStage inferno = PreviewStage::ForUltimate(sim::ClassId::Pyromancer, sim::KitSpec(),
                                                         sim::AbilityId::Inferno, 0, 1);
  PreviewSandbox& sandbox = Sandbox(inferno);
  // The sandbox takes the audio over here, so stepping the backend drives it and the test
  // dispatches nothing by hand.
  sandbox.SetAudio(PreviewAudio::Create(sandbox, PreviewAudio::Heard::Card));
  ASSERT_NE(sandbox.Audio(), nullptr);
  sandbox.Audio()->SetAudible(true);
  int pulses = 0;
  // The comparison adds 1 for a pulse and 0 for any other key.
  PreviewAudio::Played = [&pulses](std::string_view key) { pulses += key == Cues::PulseInferno; };
  for (int frame = 0; frame < 240; ++frame) Frame();
  PreviewAudio::Played = nullptr;
  EXPECT_GE(pulses, 2) << "the ring pulses at its damage ticks after the first";
  sandbox.End();
}

TEST_F(PreviewAudioTest, WithoutAnAudioHostPreviewsPlaySilently) {
  PreviewSandbox& sandbox = Sandbox(Fireball);
  EXPECT_EQ(PreviewAudio::Create(sandbox, PreviewAudio::Heard::Card), nullptr);
  presentation::CardPreviewSet previews(Assets);
  sim::RunPlayer member;
  member.PlayerId = 1;
  ASSERT_NE(previews.BeginCard(1, &member,
                               sim::Card(sim::CardKind::NewAbility, sim::AbilityId::Meteor,
                                         sim::FacetId::None, 0)),
            nullptr);
  // Making a card audible must also work when it has no audio object.
  previews.SetAudible(1, true);
  EXPECT_EQ(previews.Sandbox(1)->Audio(), nullptr);
  Frame();
  previews.EndAll();
  sandbox.End();
}

}  // namespace
}  // namespace presentation
