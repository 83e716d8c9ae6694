// The staff glow's timing and holds, and the trail's cap for a jumping head.
#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/looks/StaffGlow.h"

namespace {

using presentation::CastWeight;
using presentation::StaffGlow;

class StaffGlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.Step(1.0 / 60.0);
    auto& staff = platform::GameObject::Create("Staff");
    const auto system = [&](const char* name) -> platform::ParticleSystem& {
      auto& object = platform::GameObject::Create(name, &staff.Transform());
      auto& s = object.AddComponent<platform::ParticleSystem>();
      platform::ParticleSettings settings = s.Settings();
      settings.Main.PlayOnAwake = false;
      settings.Main.MaxParticles = 1000;
      s.SetSettings(settings);
      return s;
    };
    Glow = &staff.AddComponent<StaffGlow>(&system("Orb"), &system("Motes"), &system("Trail"));
  }

  platform::Platform Host;
  StaffGlow* Glow = nullptr;
  const presentation::Colour Fire{1.0f, 0.5f, 0.2f, 1.0f};
};

TEST_F(StaffGlowTest, AShortPlayLastsTwoTenthsOfASecond) {
  const struct { float Asked, Lasts; } cases[] = {{0.05f, 0.2f}, {0.0f, 0.2f}, {0.954f, 0.954f}};
  for (const auto& c : cases) {
    Glow->Play(Fire, CastWeight::Medium, c.Asked);
    EXPECT_FLOAT_EQ(Glow->Seconds(), c.Lasts);
    float t = 0.0f;
    while (Glow->Lit() && t < 2.0f) {
      Glow->Step(0.01f, platform::Vector3(0.0f));
      t += 0.01f;
    }
    EXPECT_NEAR(t, c.Lasts, 0.011f) << c.Asked;
  }
}

TEST_F(StaffGlowTest, HoldTakesOnlyAHoldableUnreleasedGlowWithinItsSeconds) {
  Glow->Play(Fire, CastWeight::Medium, 0.5f, sim::Element::None, false, false);
  Glow->Hold(true);
  EXPECT_FALSE(Glow->Holding()) << "not holdable";
  Glow->Play(Fire, CastWeight::Medium, 0.5f, sim::Element::None, true, false);
  Glow->Stop();
  Glow->Hold(true);
  EXPECT_FALSE(Glow->Holding()) << "released";
  Glow->Play(Fire, CastWeight::Medium, 0.5f, sim::Element::None, true, false);
  for (int i = 0; i < 60; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  Glow->Hold(true);
  EXPECT_FALSE(Glow->Holding()) << "past its seconds";
  Glow->Play(Fire, CastWeight::Medium, 0.5f, sim::Element::None, true, false);
  Glow->Hold(false);
  EXPECT_FALSE(Glow->Released()) << "releasing an unheld glow does nothing";
  Glow->Hold(true);
  EXPECT_TRUE(Glow->Holding());
  for (int i = 0; i < 100; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  EXPECT_TRUE(Glow->Lit()) << "a held glow outlives its seconds";
  Glow->Hold(false);
  EXPECT_TRUE(Glow->Released());
}

TEST_F(StaffGlowTest, AJumpingHeadLaysAtMostTwentyFourTrailParticles) {
  Glow->Play(Fire, CastWeight::Medium, 1.0f);
  // Into the swing window (from 0.14 of the seconds) with the head still.
  for (int i = 0; i < 20; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  platform::ParticleSystem& trail = *Glow->Trail();
  const int before = trail.ParticleCount();
  Glow->Step(0.01f, platform::Vector3(50.0f, 0.0f, 0.0f));
  EXPECT_EQ(trail.ParticleCount() - before, 24);
  // A short swing lays one for every 4 cm begun.
  const int mid = trail.ParticleCount();
  Glow->Step(0.01f, platform::Vector3(50.19f, 0.0f, 0.0f));
  EXPECT_EQ(trail.ParticleCount() - mid, 5);
}

}  // namespace
