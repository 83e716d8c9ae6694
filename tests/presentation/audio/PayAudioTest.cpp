// The pay roll-up in sound: coin clinks rising with the counted gold, the
// landing at 1.2 s, the experience sweep from 0.4 s to its end, and a stop
// in the middle, on a fixed clock.
#include "presentation/audio/PayAudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/audio/VoicePool.h"
#include "tests/presentation/audio/AudioViewFixture.h"

namespace presentation {
namespace {

// One change of the coin count: the age in seconds of the frame that saw it, the count after it
// and the pitch heard then.
struct Clink {
  double Age;
  int Coins;
  float Pitch;
};

class PayAudioTest : public audio_testing::AudioViewFixture {
 protected:
  // The highest pitch among the coin voices: the newest, since they rise.
  float NewestCoinPitch() const {
    // The '#' in the clip prefix keeps out the landing's key, run.pay_coin_land. With no coin
    // voice sounding the result stays 0.
    float pitch = 0.0f;
    for (const platform::VoiceInfo& v : Backend.Voices())
      if (v.Clip.rfind("Sounds/run.pay_coin#", 0) == 0) pitch = std::max(pitch, v.Pitch);
    return pitch;
  }
  int Playing(std::string_view key) const { return View->Pool()->Allocator()->CountOf(key); }

  // Frames of 1/60 s until `seconds` of age, recording every clink.
  std::vector<Clink> Roll(PayAudio& pay, double seconds, double& landedAt) {
    // Both states are compared across a single Update, so a count that jumped by two in one frame
    // would give one entry. landedAt stays -1 if the landing never comes.
    std::vector<Clink> clinks;
    landedAt = -1.0;
    const double start = Now;
    for (int frame = 0; Now - start < seconds; ++frame) {
      const int coins = pay.Coins();
      const bool landed = pay.Landed();
      pay.Update(Now);
      if (pay.Coins() != coins) clinks.push_back({Now - start, pay.Coins(), NewestCoinPitch()});
      if (!landed && pay.Landed()) landedAt = Now - start;
      // Taken from the frame number, not by adding 1/60 each time, so rounding does not pile up.
      Now = start + (frame + 1) / 60.0;
    }
    return clinks;
  }
};

TEST_F(PayAudioTest, FiveGoldClinkFiveTimesUpToOnePointOneTwoThenLandAtOnePointTwo) {
  PayAudio& pay = *View->Pay();
  pay.Begin({.GoldBefore = 10, .GoldGain = 5}, Now);
  double landedAt = 0.0;
  const std::vector<Clink> clinks = Roll(pay, 1.5, landedAt);
  ASSERT_EQ(clinks.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(clinks[static_cast<std::size_t>(i)].Coins, i + 1);
    // Each coin adds an equal share of 0.12: 1.024 after the first, 1.12 after the fifth. The 10
    // gold held before play no part.
    EXPECT_FLOAT_EQ(clinks[static_cast<std::size_t>(i)].Pitch, 1.0f + 0.12f * (i + 1) / 5.0f);
    if (i > 0) {
      EXPECT_GT(clinks[static_cast<std::size_t>(i)].Age,
                clinks[static_cast<std::size_t>(i - 1)].Age);
    }
  }
  EXPECT_LT(clinks.back().Age, 1.2);
  // Now - start can round to just under 1.2 at frame 72, hence the room for one frame more.
  EXPECT_NEAR(landedAt, 1.2, 1.0 / 60.0 + 1e-9);
  EXPECT_GE(landedAt, 1.2);
  EXPECT_EQ(Playing("run.pay_coin_land"), 1);
  // No experience: the roll is over with the landing.
  EXPECT_FALSE(pay.Rolling());
}

TEST_F(PayAudioTest, ThreeHundredGoldClinkTwelveTimes) {
  PayAudio& pay = *View->Pay();
  pay.Begin({.GoldGain = 300}, Now);
  double landedAt = 0.0;
  const std::vector<Clink> clinks = Roll(pay, 1.5, landedAt);
  // Coins() counts clinks here, not gold, and the rise ends at the same 1.12 as it does for five.
  ASSERT_EQ(clinks.size(), 12u);
  EXPECT_EQ(clinks.back().Coins, 12);
  EXPECT_FLOAT_EQ(clinks.back().Pitch, 1.12f);
  EXPECT_GE(landedAt, 1.2);
}

TEST_F(PayAudioTest, ExperienceAloneSweepsFromFourTenthsToItsEndWithoutCoins) {
  PayAudio& pay = *View->Pay();
  const RollupStart roll{.LevelBefore = 1, .XpBefore = 0, .XpGain = 150};
  // The experience time starts after the 0.4 s wait, so the wait is added to find the end. The
  // updates below sit on both sides of each edge.
  const double end = ClearRollup::XpSeconds(1, 0, 150) + 0.4;
  pay.Begin(roll, Now);
  const double start = Now;
  pay.Update(start + 0.39);
  EXPECT_FALSE(pay.Sweep().Valid());
  pay.Update(start + 0.41);
  const Voice sweep = pay.Sweep();
  ASSERT_TRUE(View->Pool()->Owns(sweep));
  pay.Update(start + end - 0.01);
  EXPECT_TRUE(pay.Rolling());
  EXPECT_GT(View->Pool()->Source(sweep)->Pitch(), 1.0f);
  pay.Update(start + end);
  EXPECT_FALSE(pay.Rolling());
  EXPECT_GT(View->Pool()->FadeRate(sweep), 0.0f);
  EXPECT_EQ(pay.Coins(), 0);
  EXPECT_EQ(Playing("run.pay_coin"), 0);
  EXPECT_EQ(Playing("run.pay_coin_land"), 0);
}

TEST_F(PayAudioTest, ALostSweepStartsAgainAndAStopFadesItAndEndsTheRoll) {
  PayAudio& pay = *View->Pay();
  pay.Begin({.GoldGain = 40, .LevelBefore = 1, .XpGain = 150}, Now);
  pay.Update(Now + 0.5);
  const Voice first = pay.Sweep();
  ASSERT_TRUE(View->Pool()->Owns(first));
  // Stopped in the pool and not through pay, so the roll goes on with a lost voice that the next
  // Update has to notice.
  View->Pool()->Stop(first);
  pay.Update(Now + 0.55);
  EXPECT_TRUE(View->Pool()->Owns(pay.Sweep()));
  const Voice second = pay.Sweep();
  const int coins = pay.Coins();
  pay.Stop();
  EXPECT_GT(View->Pool()->FadeRate(second), 0.0f);
  // 1.3 s is past the landing at 1.2 s, so a roll still running would have landed here and counted
  // further.
  pay.Update(Now + 1.3);
  EXPECT_EQ(pay.Coins(), coins);
  EXPECT_EQ(Playing("run.pay_coin_land"), 0);
  EXPECT_FALSE(pay.Rolling());
}

}  // namespace
}  // namespace presentation
