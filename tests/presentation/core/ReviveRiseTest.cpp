// The revive rise: the column's shape over its second, the peak burst, the
// pool and light, its clock (catching up, going back) and a bare template.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/players/revive/ReviveRise.h"

namespace {

using presentation::ReviveRise;

constexpr double kFrame = 1.0 / 60.0;

TEST(ReviveRiseShape, TheColumnFallsWidensThenLiftsAndNarrows) {
  // After the peak, d is the share of the remaining 0.74 s that has passed. The bottom rises as 9
  // d^3 (9/64 at d = 1/4), the width shrinks as 1.8 sqrt(1 - d), and the opacity drops by
  // smoothstep(d), which is 0.15625 at 1/4 and 0.04296875 at 1/8.
  const float d25 = 0.26f + 0.74f * 0.25f, d125 = 0.26f + 0.74f * 0.125f;
  const struct {
    float Age, Bottom, Width, Opacity;
  } cases[] = {
      {0.0f, 9.0f, 0.6f, 0.0f},
      {0.13f, 6.75f, 0.9f, 0.896f},  // u = 0.5: smoothstep(0.8)
      {0.26f, 0.0f, 1.8f, 0.65f},
      // d = 1/8: the swell at its height, sin(pi/2) = 1.
      {d125, 9.0f / 512.0f, 1.25f * 1.8f * std::sqrt(0.875f), 0.65f * (1.0f - 0.04296875f)},
      {d25, 9.0f / 64.0f, 1.8f * std::sqrt(0.75f), 0.65f * (1.0f - 0.15625f)},
      {1.0f, 9.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    // Starting at -1 makes an output that Column leaves unwritten fail, even in the rows that
    // expect 0.
    float bottom = -1.0f, width = -1.0f, opacity = -1.0f;
    ReviveRise::Column(c.Age, bottom, width, opacity);
    EXPECT_NEAR(bottom, c.Bottom, 1e-4f) << c.Age;
    EXPECT_NEAR(width, c.Width, 1e-4f) << c.Age;
    EXPECT_NEAR(opacity, c.Opacity, 1e-4f) << c.Age;
  }
  EXPECT_NEAR(ReviveRise::LightShare(0.13f), 0.5f, 1e-6f);
  EXPECT_NEAR(ReviveRise::LightShare(0.26f), 1.0f, 1e-6f);
  EXPECT_NEAR(ReviveRise::LightShare(0.63f), 0.5f, 1e-6f);
}

class ReviveRiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.Step(kFrame);
    presentation::RegisterEnemyEffectTemplates();
    platform::GameObject* made =
        platform::Assets::Instantiate(std::string(presentation::ReviveRiseTemplateName), nullptr);
    ASSERT_NE(made, nullptr);
    made->Transform().SetPosition({2.0f, 0.0f, 3.0f});
    Rise = made->GetComponent<ReviveRise>();
    ASSERT_NE(Rise, nullptr);
    ASSERT_NE(Rise->TemplateParts().Shaft.Get(), nullptr) << "the copy keeps its parts";
  }
  void Play(float strength) {
    // The function captures the fixture, so later writes to Clock reach a rise that is already
    // playing.
    Rise->Play(strength, [this] { return Clock; });
  }

  platform::Platform Host;
  ReviveRise* Rise = nullptr;
  // A start other than zero shows that the age is counted from Play and is not the raw reading.
  float Clock = 10.0f;
};

TEST_F(ReviveRiseTest, OnePlayFallsPeaksOnceAndEndsOnItsClock) {
  Play(1.0f);
  const ReviveRise::Parts& p = Rise->TemplateParts();
  EXPECT_EQ(p.Fall->ParticleCount(), 22);
  EXPECT_EQ(p.Motes->ParticleCount(), 0);
  EXPECT_TRUE(p.Shaft->Enabled());
  EXPECT_NEAR(p.Shaft->Positions()[0].y, 9.0f, 1e-5f);
  EXPECT_NEAR(p.Shaft->Positions()[7].x, 2.0f, 1e-5f);
  EXPECT_FALSE(p.Pool->Enabled());
  // The engine's frame time does not move it; its clock does.
  Host.Step(kFrame, 10);
  EXPECT_FLOAT_EQ(Rise->Age(), 0.0f);
  Clock = 10.13f;
  Host.Step(kFrame);
  EXPECT_NEAR(Rise->Age(), 0.13f, 1e-4f);
  EXPECT_NEAR(p.Shaft->Positions()[7].y, 6.75f, 1e-3f);
  EXPECT_NEAR(p.Shaft->WidthMultiplier(), 0.9f, 1e-3f);
  // The light share is 0.5 at this age and the intensity a quarter of 6, the share squared.
  EXPECT_NEAR(p.Light->Intensity(), 0.25f * 6.0f, 1e-3f);
  EXPECT_TRUE(p.Light->Enabled());
  EXPECT_FALSE(Rise->Peaked());
  Clock = 10.56f;  // 0.3 s past the peak: the pool is half way
  Host.Step(kFrame);
  EXPECT_TRUE(Rise->Peaked());
  EXPECT_EQ(p.Motes->ParticleCount(), 40);
  EXPECT_EQ(p.Wisps->ParticleCount(), 12);
  EXPECT_EQ(p.Bloom->ParticleCount(), 1);
  EXPECT_TRUE(p.Pool->Enabled());
  // Half way, the radius has covered 1 - 0.5^3 = 0.875 of its growth from 0.35 to 1.6.
  EXPECT_NEAR(Rise->PoolRadius(), 0.35f + 1.25f * 0.875f, 1e-3f);
  EXPECT_NEAR(Rise->PoolOpacity(), 0.25f, 1e-3f);
  Clock = 11.0f;
  Host.Step(kFrame);
  EXPECT_FALSE(Rise->Playing());
  EXPECT_FALSE(Rise->Enabled());
  EXPECT_FALSE(p.Shaft->Enabled());
  EXPECT_FALSE(p.Light->Enabled());
  EXPECT_FALSE(p.Pool->Enabled());
  EXPECT_EQ(Rise->PeakBursts(), 1);
}

TEST_F(ReviveRiseTest, ACatchingUpJumpEndsAtOnceButStillBurstsItsPassedPeakOnce) {
  Play(1.0f);
  Clock = 10.9f;
  Host.Step(kFrame);
  EXPECT_TRUE(Rise->Playing());
  EXPECT_EQ(Rise->PeakBursts(), 1);
  Clock = 40.0f;
  Host.Step(kFrame);
  EXPECT_FALSE(Rise->Playing());
  EXPECT_EQ(Rise->PeakBursts(), 1);
  // A jump straight past the end from the start is no longer playing at the
  // peak, so it bursts nothing.
  Play(1.0f);
  // Play began at 40, so this reading makes the age 40 s in a single step.
  Clock = 80.0f;
  Host.Step(kFrame);
  EXPECT_FALSE(Rise->Playing());
  EXPECT_EQ(Rise->PeakBursts(), 1);
  // One that lands before the end still bursts.
  Play(1.0f);
  // Age 0.8 lies between the peak and the end. The burst count carries over from the earlier
  // plays, hence 2.
  Clock = 80.8f;
  Host.Step(kFrame);
  EXPECT_EQ(Rise->PeakBursts(), 2);
}

TEST_F(ReviveRiseTest, ABackwardClockAddsNoTimeUntilItPassesItsLastReading) {
  Play(1.0f);
  Clock = 10.1f;
  Host.Step(kFrame);
  EXPECT_NEAR(Rise->Age(), 0.1f, 1e-4f);
  Clock = 2.0f;  // a new loop
  Host.Step(kFrame);
  EXPECT_NEAR(Rise->Age(), 0.1f, 1e-4f);
  // Still below the last counted reading, 10.1. Had the drop to 2.0 become the new base, this step
  // would add about 8 s and end the play; instead 10.2 adds just 0.1.
  Clock = 10.05f;
  Host.Step(kFrame);
  EXPECT_NEAR(Rise->Age(), 0.1f, 1e-4f);
  Clock = 10.2f;
  Host.Step(kFrame);
  EXPECT_NEAR(Rise->Age(), 0.2f, 1e-4f);
}

TEST_F(ReviveRiseTest, StrengthZeroRunsTheTimingUnseen) {
  Play(0.0f);
  const ReviveRise::Parts& p = Rise->TemplateParts();
  Clock = 10.2f;
  Host.Step(kFrame);
  EXPECT_TRUE(Rise->Playing());
  EXPECT_FLOAT_EQ(p.Light->Intensity(), 0.0f);
  // The shaft's opacity travels in its property block, while the particles below carry theirs in
  // the start colour.
  const auto colour = p.Shaft->GetPropertyBlock().Get("_Color");
  ASSERT_TRUE(colour.has_value());
  EXPECT_FLOAT_EQ(std::get<platform::Vector4>(*colour).a, 0.0f);
  for (const platform::Particle& mote : p.Fall->Particles()) EXPECT_EQ(mote.StartColor.A, 0);
}

TEST(ReviveRiseBare, ATemplateWithoutPartsStillKeepsTime) {
  platform::Platform host;
  host.Step(kFrame);
  auto& rise = platform::GameObject::Create("Bare rise").AddComponent<ReviveRise>();
  rise.Play(1.0f, nullptr);
  EXPECT_TRUE(rise.Playing());
  // Two steps make 0.6 s, past the peak at 0.26 but short of the end; the next two make 1.2 s and
  // finish it.
  host.Step(0.3, 2);  // engine time without a clock
  EXPECT_TRUE(rise.Peaked());
  host.Step(0.3, 2);
  EXPECT_FALSE(rise.Playing());
  EXPECT_FALSE(rise.Enabled());
}

}  // namespace
