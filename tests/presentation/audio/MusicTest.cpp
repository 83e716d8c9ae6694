// The music: the pressure rule, the calm clock of the tense state, bar
// lines, and the player's crossfade into a boss room and its duck under a
// sting, stepped by hand on a fixed clock.
#include "presentation/audio/MusicPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/kit/CueCatalog.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "tests/presentation/audio/AudioViewFixture.h"

namespace presentation {
namespace {

TEST(MusicDirector, PressureIsThreeQuartersOfTheWaveBudgetAliveOrAPlayerBelowThirtyPercent) {
  struct Case {
    int Cost;
    int Budget;
    double Lowest;
    bool Pressured;
  };
  const Case cases[] = {
      {30, 40, 1.0, true},    // 3000 >= 3000
      {29, 40, 1.0, false},   // 2900 < 3000
      {29, 40, 0.29, true},   // a player below 30 %
      {29, 40, 0.30, false},  // at 30 % is not below
      {50, 0, 1.0, false},    // between waves: no budget
      {0, 0, 0.1, true},      // ... pressured only through health
  };
  for (const Case& c : cases)
    EXPECT_EQ(MusicDirector::Pressured(c.Cost, c.Budget, c.Lowest), c.Pressured)
        << c.Cost << "/" << c.Budget << " at " << c.Lowest;
}

TEST(MusicDirector, TenseEndsFourSecondsAfterTheLastPressuredFrame) {
  MusicDirector director;
  director.RoomStarted(sim::RoomTheme::Forge);
  EXPECT_EQ(director.State, MusicState::Normal);
  EXPECT_EQ(director.Theme, sim::RoomTheme::Forge);
  director.Tick(9.0, true);
  ASSERT_EQ(director.State, MusicState::Tense);
  director.Tick(10.0, false);
  director.Tick(13.9, false);
  EXPECT_EQ(director.State, MusicState::Tense);
  director.Tick(14.0, false);
  EXPECT_EQ(director.State, MusicState::Normal);

  // Pressure at 12 s of a calm from 10 s restarts the count at the next calm.
  director.Tick(20.0, true);
  director.Tick(30.0, false);
  director.Tick(32.0, true);
  director.Tick(32.5, false);
  director.Tick(36.4, false);
  EXPECT_EQ(director.State, MusicState::Tense);
  director.Tick(36.5, false);
  EXPECT_EQ(director.State, MusicState::Normal);
}

TEST(MusicDirector, StateChangesOfTheRoomAndRun) {
  MusicDirector director;
  director.RoomStarted(sim::RoomTheme::Library);
  director.Tick(0.0, true);
  // A new room keeps the tension; clearing it drops it at once.
  director.RoomStarted(sim::RoomTheme::Catacomb);
  EXPECT_EQ(director.State, MusicState::Tense);
  director.RoomCleared();
  EXPECT_EQ(director.State, MusicState::Normal);
  EXPECT_TRUE(std::isnan(director.CalmSince()));

  // A fought room seeded while tense stays tense, a cleared one does not.
  director.Tick(1.0, true);
  director.SeedRun(sim::RoomTheme::Forge, sim::RoomPhase::Fighting, false);
  EXPECT_EQ(director.State, MusicState::Tense);
  director.SeedRun(sim::RoomTheme::Forge, sim::RoomPhase::Cleared, false);
  EXPECT_EQ(director.State, MusicState::Normal);
  director.SeedRun(sim::RoomTheme::Forge, sim::RoomPhase::Fighting, true);
  EXPECT_EQ(director.State, MusicState::RunEnd);

  // Leaving only from the hub; the pressure rule moves nothing outside a run.
  director.Leaving();
  EXPECT_EQ(director.State, MusicState::RunEnd);
  director.SeedHub();
  director.Tick(2.0, true);
  EXPECT_EQ(director.State, MusicState::Hub);
  director.Leaving();
  EXPECT_EQ(director.State, MusicState::Leaving);
  director.RoomCleared();
  EXPECT_EQ(director.State, MusicState::Leaving);

  EXPECT_EQ(director.Track(), "music.forge.normal");
  director.SetBoss(true);
  EXPECT_EQ(director.Track(), "music.boss.warden");
  director.Set(MusicState::Tense);
  EXPECT_EQ(director.Level(MusicStem::Tense), 1.0f);
  EXPECT_EQ(director.Level(MusicStem::Hub), 0.0f);
}

TEST(MusicClock, NextBarIsTheFirstBarLineAtOrAfterNow) {
  EXPECT_DOUBLE_EQ(MusicClock::NextBar(10.0, 13.9, 2.0), 14.0);
  EXPECT_DOUBLE_EQ(MusicClock::NextBar(10.0, 14.0, 2.0), 14.0);
  EXPECT_DOUBLE_EQ(MusicClock::NextBar(10.0, 14.0000001, 2.0), 16.0);
  EXPECT_DOUBLE_EQ(MusicClock::NextBar(10.0, 13.9, 0.0), 13.9);
  EXPECT_DOUBLE_EQ(MusicClock::NextBar(15.0, 13.9, 2.0), 15.0);
  // Float drift on a long-running clock does not skip the line it sits on.
  EXPECT_DOUBLE_EQ(MusicClock::NextBar(0.1, 0.1 + 3 * 0.7, 0.7), 0.1 + 3 * 0.7);
}

class MusicPlayerTest : public audio_testing::AudioViewFixture {
 protected:
  void SetUp() override {
    Now = 100.0;
    AudioViewFixture::SetUp();
    Player = View->Music();
  }

  // Frames of 1/60 s on the unscaled and audio clocks.
  void Run(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
      Now += 1.0 / 60.0;
      Dsp += 1.0 / 60.0;
      Player->Step(1.0f / 60.0f, Dsp, Now);
    }
  }
  static float VolumeOf(const MusicPlayer::Stem& stem) { return stem.Source->Volume(); }
  static std::string ClipOf(const MusicPlayer::Stem& stem) {
    return stem.Source->Clip() ? stem.Source->Clip()->Name : std::string();
  }

  MusicPlayer* Player = nullptr;
  double Dsp = 5.0;
};

TEST_F(MusicPlayerTest, LivesOnTheMusicChildWithTheHubStemInTheMusicGroup) {
  ASSERT_NE(Player, nullptr);
  EXPECT_EQ(Player->GameObject().Name(), "Music");
  EXPECT_EQ(ClipOf(Player->Hub()), "Sounds/music.hub");
  EXPECT_EQ(Player->Hub().Source->Group(), View->MusicGroup());
  EXPECT_TRUE(Player->Hub().Source->Loop());
  EXPECT_FALSE(Player->Hub().Source->Playing());
}

TEST_F(MusicPlayerTest, EnteringABossRoomOfTheSameThemeCrossfadesToTheOtherPair) {
  Player->Director.RoomStarted(sim::RoomTheme::Library);
  Run(1.0 / 60.0);
  ASSERT_EQ(Player->Current(), 0);
  const MusicPlayer::Pair& first = Player->PairAt(0);
  EXPECT_EQ(ClipOf(first.Normal), "Sounds/music.library.normal");
  EXPECT_DOUBLE_EQ(first.Start, 5.0 + 1.0 / 60.0 + 0.1);
  EXPECT_DOUBLE_EQ(first.Bar, 4.0 * 60.0 / 100.0);
  Run(2.0);
  EXPECT_FLOAT_EQ(first.Normal.Level, 1.0f);

  Player->Director.SetBoss(true);
  Run(1.0 / 60.0);
  ASSERT_EQ(Player->Current(), 1);
  const MusicPlayer::Pair& boss = Player->PairAt(1);
  EXPECT_EQ(ClipOf(boss.Normal), "Sounds/music.boss.warden");
  EXPECT_TRUE(first.Live);
  Run(0.75);
  EXPECT_NEAR(first.Normal.Level, 0.5f, 0.02f);
  EXPECT_NEAR(boss.Normal.Level, 0.5f, 0.02f);
  Run(0.8);
  EXPECT_FALSE(first.Live);
  EXPECT_FALSE(first.Normal.Source->Playing());
  EXPECT_FLOAT_EQ(boss.Normal.Level, 1.0f);

  // No tense key exists: the tense state sounds like the normal one.
  Player->Director.Set(MusicState::Tense);
  Run(3.0);
  EXPECT_FLOAT_EQ(boss.Normal.Level, 1.0f);
  EXPECT_EQ(VolumeOf(boss.Tense), 0.0f);

  // The run's end fades the pair out and stops it.
  Player->Director.RunEnded();
  Run(1.6);
  EXPECT_EQ(Player->Current(), -1);
  EXPECT_FALSE(boss.Live);
}

TEST_F(MusicPlayerTest, AStingDucksTheHubAndTheRoomMusicForSixTenthsOfASecond) {
  const float ducked = std::pow(10.0f, -4.0f / 20.0f);
  Player->Director.SeedHub();
  Run(1.6);
  ASSERT_FLOAT_EQ(VolumeOf(Player->Hub()), 1.0f);
  EXPECT_TRUE(Player->Hub().Source->Playing());
  ASSERT_TRUE(View->Play(Cues::StingLevelUp, std::nullopt, 0, 1.0f, 0.0f).Valid());
  EXPECT_DOUBLE_EQ(Player->DuckUntil(), Now + 0.6);
  Run(1.0 / 60.0);
  EXPECT_NEAR(VolumeOf(Player->Hub()), 0.63f, 0.005f);
  EXPECT_FLOAT_EQ(VolumeOf(Player->Hub()), ducked);
  Run(0.55);
  EXPECT_FLOAT_EQ(VolumeOf(Player->Hub()), ducked);
  Run(0.05);
  EXPECT_FLOAT_EQ(VolumeOf(Player->Hub()), 1.0f);

  // A sound that is no sting, or a preview sting, ducks nothing.
  View->Play(Cues::UiClick, std::nullopt, 0, 1.0f, 0.0f);
  View->PlayMixed(Cues::StingLevelUp, Mix{}, 1.0f, 0.0f);
  Run(1.0 / 60.0);
  EXPECT_FLOAT_EQ(VolumeOf(Player->Hub()), 1.0f);

  // In a room the stems duck the same way; leaving the hub fades it in 1 s.
  Player->Director.RoomStarted(sim::RoomTheme::Forge);
  Run(1.6);
  EXPECT_FALSE(Player->Hub().Source->Playing());
  const MusicPlayer::Pair& pair = Player->PairAt(Player->Current());
  ASSERT_FLOAT_EQ(VolumeOf(pair.Normal), 1.0f);
  View->Play(Cues::StingLevelUp, std::nullopt, 0, 1.0f, 0.0f);
  Run(1.0 / 60.0);
  EXPECT_FLOAT_EQ(VolumeOf(pair.Normal), ducked);
}

TEST_F(MusicPlayerTest, ThePressureMeasureReadsTheLowestLivingPlayerWhileTheRoomIsFought) {
  sim::SimWorld world{nullptr, 1};
  world.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  sim::PlayerState& alive =
      world.AddPlayer({}, sim::AbilityId::Fireball, sim::AbilityId::FrostNova);
  sim::PlayerState& down = world.AddPlayer({}, sim::AbilityId::Fireball, sim::AbilityId::FrostNova);
  down.Health = sim::SimScalar::Zero;
  MusicDirector& director = Player->Director;
  View->SeedMusic(world);
  ASSERT_EQ(director.State, MusicState::Normal);
  // A downed player is not a player below 30 %.
  View->TickMusic(world, 1.0);
  EXPECT_EQ(director.State, MusicState::Normal);
  alive.Health = alive.MaxHealth / sim::SimScalar(5);
  View->TickMusic(world, 2.0);
  EXPECT_EQ(director.State, MusicState::Tense);
  // A cleared room is never pressured: calm from 3 s, normal at 7 s.
  world.Run->Phase = sim::RoomPhase::Cleared;
  View->TickMusic(world, 3.0);
  View->TickMusic(world, 6.9);
  EXPECT_EQ(director.State, MusicState::Tense);
  View->TickMusic(world, 7.0);
  EXPECT_EQ(director.State, MusicState::Normal);
  // The boss flag follows the world's Warden fight, whatever the room.
  EXPECT_FALSE(director.Boss);
  world.Warden = std::make_unique<sim::WardenState>();
  View->TickMusic(world, 8.0);
  EXPECT_TRUE(director.Boss);
  EXPECT_EQ(director.Track(), "music.boss.warden");
  // Seeded again in a fought room while tense, it stays tense.
  world.Run->Phase = sim::RoomPhase::Fighting;
  View->TickMusic(world, 9.0);
  ASSERT_EQ(director.State, MusicState::Tense);
  View->SeedMusic(world);
  EXPECT_EQ(director.State, MusicState::Tense);
}

TEST_F(MusicPlayerTest, LeavingTheHubFadesItsAmbienceOutInOneSecond) {
  Player->Director.SeedHub();
  Run(1.6);
  Player->Director.Leaving();
  Run(0.5);
  EXPECT_NEAR(Player->Hub().Level, 0.5f, 0.02f);
  Run(0.55);
  EXPECT_EQ(Player->Hub().Level, 0.0f);
  EXPECT_FALSE(Player->Hub().Source->Playing());
}

}  // namespace
}  // namespace presentation
