// The level-up burst's strength and timing and the kill light's pool, on a
// clock of our own.
#include <gtest/gtest.h>

#include <memory>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/effects/KillPulse.h"
#include "presentation/effects/LevelUpBurst.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"
#include "presentation/kit/UiPalette.h"

namespace {

using presentation::KillPulse;
using presentation::LevelUpBurst;

// Hands the pulse a clock and a flash setting that read this fixture's fields at each call, so a
// test moves time or turns the flash off by assigning now or flash.
class BurstAndPulseTest : public ::testing::Test {
 protected:
  KillPulse& Pulse() {
    auto& pulse = platform::GameObject::Create("KillPulse").AddComponent<KillPulse>();
    pulse.Clock = [this] { return now; };
    pulse.FlashScale = [this] { return flash; };
    return pulse;
  }
  platform::Platform host;
  float now = 10.0f;
  float flash = 1.0f;
};

TEST_F(BurstAndPulseTest, TheBurstGrowsItsRingAndStopsAfterItsLength) {
  presentation::RegisterEnemyEffectTemplates();
  platform::GameObject* object = platform::Assets::Instantiate(presentation::LevelUpTemplateName);
  ASSERT_NE(object, nullptr);
  LevelUpBurst& burst = *object->GetComponent<LevelUpBurst>();
  burst.Play(5, 1.0f);
  EXPECT_FLOAT_EQ(burst.Intensity(), 1.6f);
  // Without a tint argument the burst falls back to the palette's Ember.
  EXPECT_EQ(burst.Tint(), presentation::UiPalette::Ember);
  EXPECT_EQ(burst.TemplateParts().Sparks->ParticleCount(), 112) << "70 x 1.6";
  const presentation::Colour tint{0.2f, 0.8f, 1.0f, 0.5f};
  // Playing again restarts the running burst with new values. The tint was passed with an alpha of
  // 0.5 but is kept with 1, so a caller's alpha doesn't dim the burst.
  burst.Play(1, 2.0f, &tint);
  EXPECT_FLOAT_EQ(burst.Alpha(), 1.0f);
  EXPECT_EQ(burst.Tint(), (presentation::Colour{0.2f, 0.8f, 1.0f, 1.0f}));
  // The steps add up to 0.749, 0.75 and 1.1 s. The light goes out first, the ring ends at 0.75 s,
  // and the burst itself stays enabled until 1.1 s, when it switches itself off.
  burst.Step(0.749f);
  EXPECT_NEAR(burst.RingRadius(), 2.6f, 1e-4f);
  EXPECT_TRUE(burst.TemplateParts().Ring->Enabled());
  EXPECT_FALSE(burst.TemplateParts().Light->Enabled()) << "the light is out after 0.55 s";
  burst.Step(0.001f);
  EXPECT_FALSE(burst.TemplateParts().Ring->Enabled()) << "the ring ends with its growth";
  EXPECT_TRUE(burst.Enabled());
  burst.Step(0.35f);
  EXPECT_FALSE(burst.Playing());
  EXPECT_FALSE(burst.Enabled());
}

// The rings are ground outlines: every value their painting writes is one
// their shader has, so strict drawing accepts them.
TEST_F(BurstAndPulseTest, TheBurstsRingsAreGroundOutlinesTheirShaderKnows) {
  presentation::RegisterEnemyEffectTemplates();
  platform::GameObject* object = platform::Assets::Instantiate(presentation::LevelUpTemplateName);
  ASSERT_NE(object, nullptr);
  LevelUpBurst& burst = *object->GetComponent<LevelUpBurst>();
  burst.Play(1, 1.0f);
  // 0.3 s is well inside the ring's 0.75 s, so both rings are on and their values have been
  // painted by the time strict mode checks them.
  burst.Step(0.3f);
  host.SetStrict(true);
  for (platform::Renderer* ring :
       {burst.TemplateParts().Ring.Get(), burst.TemplateParts().RingCore.Get()}) {
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->Enabled());
    const platform::Material& material = *ring->Materials().front();
    EXPECT_EQ(material.Shader().Name(), platform::EffectShaders::GroundFx);
    EXPECT_NO_THROW(platform::ResolveProperties(material, &ring->GetPropertyBlock()));
  }
  host.SetStrict(false);
}

TEST_F(BurstAndPulseTest, KillsLightAtMostTwoLightsSpacedApart) {
  KillPulse& pulse = Pulse();
  pulse.Pulse({}, {1, 0.5f, 0.1f, 1}, 0, 1.0f);
  EXPECT_EQ(pulse.LightAt(0), nullptr) << "tier 0 makes no light";
  flash = 0.0f;
  pulse.Pulse({}, {1, 0.5f, 0.1f, 1}, 2, 1.0f);
  EXPECT_EQ(pulse.LightAt(0), nullptr) << "nor does the flash setting off";
  flash = 1.0f;
  // This comes at the same clock time as the two refused pulses, so a pulse that makes no light
  // must not start the spacing.
  pulse.Pulse({}, {1, 0.5f, 0.1f, 1}, 2, 1.0f);
  ASSERT_NE(pulse.LightAt(0), nullptr);
  EXPECT_FLOAT_EQ(pulse.LightAt(0)->Intensity(), 1.7f * 5.0f);
  now += 0.05f;
  pulse.Pulse({}, {1, 0.5f, 0.1f, 1}, 2, 1.0f);
  // The second light exists, switched off, as soon as the first pulse has lit, so it can be read
  // here.
  EXPECT_FALSE(pulse.LightAt(1)->Enabled()) << "0.05 s later lights nothing new";
  now += 0.05f;
  // This is 0.1 s after the lit pulse but only 0.05 s after the refused one. It lights, so spacing
  // counts from the last pulse that made a light.
  pulse.Pulse({}, {1, 0.5f, 0.1f, 1}, 2, 1.0f);
  EXPECT_TRUE(pulse.LightAt(1)->Enabled());
  now += 0.09f;
  // Both lights are still in use, so the pulse takes over the one lit longest ago and moves it
  // instead of adding a third.
  pulse.Pulse({2.0f, 0.0f, 0.0f}, {1, 0.5f, 0.1f, 1}, 3, 1.0f);
  EXPECT_NEAR(pulse.LightAt(0)->Transform().Position().x, 2.0f, 1e-6f) << "the earlier light";
  now += 0.2f;
  // Light 0 was lit again 0.2 s ago and light 1 was lit 0.29 s ago; both have run out by now.
  pulse.Advance(now);
  EXPECT_FALSE(pulse.LightAt(0)->Enabled());
  EXPECT_FALSE(pulse.LightAt(1)->Enabled());
}

}  // namespace
