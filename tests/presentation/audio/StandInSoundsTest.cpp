// The stand-in bank holds lengths, not samples: a scene's and a room's clips
// are made as the world first holds what plays them, sample for sample what
// a load would make, and a clip played before its room still sounds.
#include "presentation/audio/StandInSounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/kit/CueCatalog.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/WardenState.h"
#include "tests/presentation/audio/AudioViewFixture.h"

namespace presentation {
namespace {

using Sounds = AudioView::RoomSounds;

TEST(StandInSounds, EveryClipWaitsForItsRoomWithItsLengthKnown) {
  platform::Platform host;
  const auto bank = StandInSounds::Bank();
  ASSERT_NE(bank, nullptr);
  // Equal sizes, together with every catalog key being found below, mean that the bank has no
  // entry the catalog lacks.
  ASSERT_EQ(bank->Entries().size(), CueCatalog::All().size());
  for (const CueSpec& spec : CueCatalog::All()) {
    const SoundBank::Entry* entry = nullptr;
    ASSERT_TRUE(bank->TryGet(spec.Key, entry)) << spec.Key;
    for (const platform::AudioClipPtr& clip : entry->Clips) {
      ASSERT_NE(clip, nullptr) << spec.Key;
      ASSERT_TRUE(clip->Maker) << spec.Key;
      // No maker has been called here, so the length has to come from what the clip declares, not
      // from its samples.
      EXPECT_GT(clip->Frames(), 0u) << clip->Name;
      EXPECT_EQ(clip->SampleRate, platform::Audio::Rate()) << clip->Name;
    }
  }
}

TEST(StandInSounds, EachKeyBelongsToTheRoomsThatCanPlayIt) {
  // The part before the first dot does not settle the set by itself elsewhere: player.death
  // belongs to every scene, while enemy.death and death.ash wait for a fight.
  const struct {
    std::string_view Key;
    std::uint32_t Sounds;
  } cases[] = {
      {"cast.fireball", Sounds::EverySceneSounds},
      {"loop.inferno", Sounds::EverySceneSounds},
      {"ui.click", Sounds::EverySceneSounds},
      {"sting.level_up", Sounds::EverySceneSounds},
      {"player.death", Sounds::EverySceneSounds},
      {"run.room_cleared", Sounds::EverySceneSounds},
      {"enemy.death", Sounds::FightSounds},
      {"hazard.barrel_blast", Sounds::FightSounds},
      {"death.ash", Sounds::FightSounds},
      {"boss.rift_close", Sounds::FightSounds},
      {"hazard.eruption", Sounds::FightSounds},
      {"warden.drone", Sounds::WardenSounds},
      {"warden.strike.nova", Sounds::WardenSounds},
      {"forge.drone", Sounds::ForgeSounds},
      {"forge.slag.pool", Sounds::ForgeSounds},
      {"forge.footfall", Sounds::ForgeSounds},
      {"music.hub", 0u},
      {"unknown.key", 0u},
      {"", 0u},
  };
  // Zero is a valid answer, for music as well as for unknown and empty keys: such a key matches no
  // set, so preparing a room passes it by.
  for (const auto& c : cases) EXPECT_EQ(AudioView::SoundsOf(c.Key), c.Sounds) << c.Key;
  // Every catalog key but the music's is in exactly one set.
  for (const CueSpec& spec : CueCatalog::All()) {
    // The sets are single bits. A key with none would never be prepared ahead, and its clip would
    // first be made when it is played; a key with two would belong to two sets at once.
    const std::uint32_t sounds = AudioView::SoundsOf(spec.Key);
    if (spec.Group == CueGroup::Music)
      EXPECT_EQ(sounds, 0u) << spec.Key;
    else
      EXPECT_EQ(std::popcount(sounds), 1) << spec.Key;
  }
}

TEST(StandInSounds, AWorldNeedsTheSetsOfWhatItHolds) {
  const std::uint32_t every = Sounds::EverySceneSounds;
  // The sets build on each other: a world with a Warden or a boss needs the every-scene set and
  // the fight set as well as the set of its own foe.
  const std::uint32_t fight = every | Sounds::FightSounds;
  // Without a world there are still the sounds that any scene can play.
  EXPECT_EQ(AudioView::SoundsFor(nullptr), every);
  sim::SimWorld hub{nullptr, 1};
  EXPECT_EQ(AudioView::SoundsFor(&hub), every);
  sim::SimWorld warden{nullptr, 1};
  warden.Warden = std::make_unique<sim::WardenState>();
  EXPECT_EQ(AudioView::SoundsFor(&warden), fight | Sounds::WardenSounds);
  const struct {
    // The library and catacomb bosses share the Warden's set; the forge boss alone brings the
    // forge's.
    sim::EnemyKind Kind;
    std::uint32_t Sounds;
  } bosses[] = {{sim::EnemyKind::ForgeBoss, fight | Sounds::ForgeSounds},
                {sim::EnemyKind::LibraryBoss, fight | Sounds::WardenSounds},
                {sim::EnemyKind::CatacombBoss, fight | Sounds::WardenSounds}};
  for (const auto& b : bosses) {
    sim::SimWorld world{nullptr, 1};
    auto boss = std::make_unique<sim::BossState>();
    boss->Kind = b.Kind;
    world.RestoreBoss(std::move(boss));
    EXPECT_EQ(AudioView::SoundsFor(&world), b.Sounds) << static_cast<int>(b.Kind);
  }
}

class RoomSoundsTest : public audio_testing::AudioViewFixture {};

TEST_F(RoomSoundsTest, AForgeRoomsClipsAreMadeAsAStartWouldMakeThem) {
  sim::SimWorld world{nullptr, 1};
  auto boss = std::make_unique<sim::BossState>();
  boss->Kind = sim::EnemyKind::ForgeBoss;
  world.RestoreBoss(std::move(boss));
  View->PrepareRoomSounds(&world);
  const std::uint32_t wanted = AudioView::SoundsFor(&world);
  // Equality, not just inclusion: the Warden's set must not be made for a forge room.
  EXPECT_EQ(View->PreparedSounds(), wanted);
  int made = 0;
  for (const SoundBank::Entry& entry : View->Bank()->Entries()) {
    if ((AudioView::SoundsOf(entry.Key) & wanted) == 0) continue;
    for (const platform::AudioClipPtr& clip : entry.Clips) {
      ASSERT_EQ(clip->DataState(), platform::AudioDataState::Loaded) << clip->Name;
      // Running the maker a second time must give identical samples, so a maker may not depend on
      // state that changes between calls, such as a shared random generator.
      const std::vector<float> fresh = clip->Maker();
      EXPECT_EQ(clip->Samples, fresh) << clip->Name;
      // The declared length is what callers see before the samples exist, so it must match what
      // the maker really returns.
      EXPECT_EQ(clip->Frames(), clip->DeclaredFrames) << clip->Name;
      ++made;
    }
  }
  // Guards against an empty pass: if the filter above skipped everything, the loop would check
  // nothing and still succeed.
  EXPECT_GT(made, 100);
}

// Makes a clip that counts how often its maker runs. The counter is captured by reference, so it
// must outlive any call of the maker. The 480 declared frames match the 480 samples returned.
platform::AudioClipPtr Counted(int& makes) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->DeclaredFrames = 480;
  clip->Maker = [&makes] {
    ++makes;
    return std::vector<float>(480, 0.25f);
  };
  return clip;
}

// Swaps the fixture's bank for one with a single counted clip for each set and one for the music,
// so that a count shows exactly which set was made and how often.
class CountedBank : public audio_testing::AudioViewFixture {
 protected:
  void SetUp() override {
    AudioViewFixture::SetUp();
    auto bank = std::make_shared<SoundBank>();
    bank->Configure({{.Key = "cast.fireball", .Clips = {Counted(Makes[0])}},
                     {.Key = "enemy.death", .Clips = {Counted(Makes[1])}},
                     {.Key = "warden.sink", .Clips = {Counted(Makes[2])}},
                     {.Key = "forge.sink", .Clips = {Counted(Makes[3])}},
                     {.Key = "music.hub", .Clips = {Counted(Makes[4])}}});
    // The base fixture has already set up a view, so its registration is dropped before a second
    // view is created.
    AudioView::ForgetInstance();
    auto& object = platform::GameObject::Create("Counted Audio View");
    Counting = &object.AddComponent<AudioView>(
        AudioView::Setup{.Bank = bank, .Mixer = StandInSounds::Mixer()});
  }
  // The counts in bank order: every scene, fight, Warden, forge, music.
  std::vector<int> Made() const { return {Makes, Makes + 5}; }

  int Makes[5] = {};
  AudioView* Counting = nullptr;
};

TEST_F(CountedBank, EachSetIsMadeOnceAsTheWorldFirstNeedsItAndTheMusicNever) {
  sim::SimWorld world{nullptr, 1};
  Counting->PrepareRoomSounds(&world);
  EXPECT_EQ(Made(), (std::vector<int>{1, 0, 0, 0, 0}));  // the hub: no fight's clip
  // The same world now needs two more sets, and only those two counts rise; the every-scene clip
  // stays at 1.
  world.Warden = std::make_unique<sim::WardenState>();
  Counting->PrepareRoomSounds(&world);
  EXPECT_EQ(Made(), (std::vector<int>{1, 1, 1, 0, 0}));
  Counting->PrepareRoomSounds(&world);
  // Losing the Warden shrinks what the world needs, but sets already made stay made.
  world.Warden.reset();
  Counting->PrepareRoomSounds(&world);
  EXPECT_EQ(Made(), (std::vector<int>{1, 1, 1, 0, 0}));  // nothing made twice
  auto forge = std::make_unique<sim::BossState>();
  forge->Kind = sim::EnemyKind::ForgeBoss;
  // The forge boss needs the fight set too, but that was made for the Warden, so only the forge
  // count moves.
  world.RestoreBoss(std::move(forge));
  Counting->PrepareRoomSounds(&world);
  EXPECT_EQ(Made(), (std::vector<int>{1, 1, 1, 1, 0}));
}

TEST_F(CountedBank, AClipPlayedBeforeItsRoomWasBuiltIsMadeThenAndSounds) {
  sim::SimWorld hub{nullptr, 1};
  Counting->PrepareRoomSounds(&hub);
  const SoundBank::Entry* entry = nullptr;
  ASSERT_TRUE(Counting->Bank()->TryGet("enemy.death", entry));
  const platform::AudioClipPtr clip = entry->Clips[0];
  // Shows that preparing the hub left the fight's clip alone; otherwise the play below would prove
  // nothing.
  ASSERT_EQ(clip->DataState(), platform::AudioDataState::Unloaded);
  const Voice voice = Counting->Play("enemy.death", std::nullopt, 0, 1.0f, 0.0f);
  ASSERT_TRUE(voice.Valid());
  // Runs one frame before looking, so the clip's making and the voice's start have had their turn.
  Backend.Step(1.0 / 60.0);
  EXPECT_EQ(clip->DataState(), platform::AudioDataState::Loaded);
  EXPECT_EQ(clip->Samples, std::vector<float>(480, 0.25f));
  EXPECT_EQ(Made(), (std::vector<int>{1, 1, 0, 0, 0}));
  EXPECT_TRUE(Counting->Pool()->Source(voice)->Playing());
  // The room's build later finds it made and makes it no second time.
  sim::SimWorld fight{nullptr, 1};
  fight.Warden = std::make_unique<sim::WardenState>();
  // The fight set as a whole was never prepared, only this one clip played, so the clip's own
  // loaded state has to prevent a second make.
  Counting->PrepareRoomSounds(&fight);
  EXPECT_EQ(Made(), (std::vector<int>{1, 1, 1, 0, 0}));
}

TEST_F(CountedBank, AClipMadeWhileItsLoadWaitsIsNotMadeAgain) {
  const SoundBank::Entry* entry = nullptr;
  ASSERT_TRUE(Counting->Bank()->TryGet("forge.sink", entry));
  // The load is requested first and is still waiting when MakeData fills the clip at once; the
  // step below gives the waiting load its chance to run, and it must find the work done.
  platform::Audio::LoadData(entry->Clips[0]);
  platform::Audio::MakeData(entry->Clips[0]);
  EXPECT_EQ(entry->Clips[0]->DataState(), platform::AudioDataState::Loaded);
  Backend.Step(1.0 / 60.0);
  EXPECT_EQ(Makes[3], 1);
  EXPECT_EQ(entry->Clips[0]->Samples.size(), 480u);
}

}  // namespace
}  // namespace presentation
