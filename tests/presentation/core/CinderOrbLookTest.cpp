// A cinder orb's reaction tint: colours by owner alpha, the three rigs, the
// same sample twice and the empty one restoring what was authored, and a
// tint written over an authored gradient leaving none of it behind.
#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/CinderOrbLook.h"
#include "presentation/kit/ElementPalette.h"
#include "tests/presentation/support/SameGradient.h"

namespace {

using presentation_tests::ExpectSameColour;

using platform::Color;
using presentation::BeamSample;
using presentation::CinderOrbLook;
using sim::ReactedState;

// Each test calls Init after SetUp has filled the look's lists and given the flame its authored
// colour. Both orders matter: the empty sample is checked against what the flame held before the
// first tint.
class CinderOrbLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Step(1.0 / 60.0);
    orb = &platform::GameObject::Create("Orb");
    tinted = &System("Flame");
    // The module is edited as a copy, so a new StartColor reaches the flame through SetMain.
    platform::MainModule main = tinted->Main();
    main.StartColor =
        platform::MinMaxGradient(Color(1.0f, 0.5f, 0.2f, 0.6f), Color(1.0f, 0.8f, 0.3f, 0.8f));
    tinted->SetMain(main);
    steam = &System("Steam");
    plasma = &System("Plasma");
    velmora = &System("Velmora");
    look = &orb->AddComponent<CinderOrbLook>();
    look->Tinted.emplace_back(tinted);
    look->SteamRig.emplace_back(steam);
    look->PlasmaRig.emplace_back(plasma);
    look->VelmoraRig.emplace_back(velmora);
  }
  // The four systems are children of the orb, so the orb is all that is destroyed here. GoogleTest
  // runs TearDown before the fixture's destructor, so host still exists at this point.
  void TearDown() override { platform::Destroy(*orb); }

  platform::ParticleSystem& System(const char* name) {
    auto& s = platform::GameObject::Create(name, &orb->Transform())
                  .AddComponent<platform::ParticleSystem>();
    // Every system starts stopped and cleared, so emission seen later in a test comes from Show
    // and not from the system's creation.
    s.Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
    return s;
  }
  // Reads the flame afresh on each call, so it must be called again after each Show.
  const platform::MinMaxGradient& Start() const { return tinted->Main().StartColor; }

  platform::Platform host;
  platform::GameObject* orb = nullptr;
  platform::ParticleSystem* tinted = nullptr;
  platform::ParticleSystem *steam = nullptr, *plasma = nullptr, *velmora = nullptr;
  CinderOrbLook* look = nullptr;
};

// Steam mixes fire and its own palette colour half and half, then spreads a range from that base.
// A channel of 1.0 in fire and 0.6 in steam gives a base of 0.8, a minimum of 0.8 and a maximum of
// 0.8 + 0.2 * 0.3 = 0.86.
TEST_F(CinderOrbLookTest, AReactionTintsAndRunsItsRigTheEmptySampleRestores) {
  look->Init(1.0f);
  look->Show({ReactedState::Steam});
  const Color fire = presentation::ElementPalette::Fire;
  const Color base = fire + (presentation::ElementPalette::For(ReactedState::Steam) - fire) * 0.5f;
  EXPECT_EQ(Start().Mode, platform::GradientMode::TwoColors);
  EXPECT_NEAR(Start().ColorMin.r, base.r, 1e-5f);
  // The 0.8 is the larger of the two authored alphas, 0.6 and 0.8, and it scales the tint's own
  // alpha.
  EXPECT_NEAR(Start().ColorMin.a, base.a * 0.8f, 1e-5f);
  EXPECT_NEAR(Start().ColorMax.g, base.g + (fire.g - base.g) * 0.3f, 1e-5f);
  EXPECT_TRUE(steam->IsEmitting());
  EXPECT_FALSE(plasma->IsEmitting());
  EXPECT_FALSE(velmora->IsEmitting());

  // The same sample again changes nothing, even a colour set meanwhile.
  platform::MainModule main = tinted->Main();
  main.StartColor = platform::MinMaxGradient(Color(0.0f, 0.0f, 1.0f, 1.0f));
  tinted->SetMain(main);
  look->Show({ReactedState::Steam});
  // The mode tells the two outcomes apart: the blue just set is one colour, while a rewritten tint
  // would be two.
  EXPECT_EQ(Start().Mode, platform::GradientMode::OneColor);

  // One reaction follows another with no empty sample between, so this Show must stop the steam
  // rig as well as start the plasma one.
  look->Show({ReactedState::Plasma});
  EXPECT_FALSE(steam->IsEmitting());
  EXPECT_TRUE(plasma->IsEmitting());
  look->Show({});
  EXPECT_EQ(Start().Mode, platform::GradientMode::TwoColors);
  // These are SetUp's colours, not the blue written midway, so the look must not take its authored
  // colour from whatever the flame holds at the time of restoring.
  EXPECT_EQ(Start().ColorMin, Color(1.0f, 0.5f, 0.2f, 0.6f));
  EXPECT_EQ(Start().ColorMax, Color(1.0f, 0.8f, 0.3f, 0.8f));
  EXPECT_FALSE(steam->IsEmitting());
  EXPECT_FALSE(plasma->IsEmitting());
  EXPECT_FALSE(velmora->IsEmitting());
}

TEST_F(CinderOrbLookTest, OwnerAlphaDimsTheColourButNotItsOpacity) {
  const Color blizzard = presentation::ElementPalette::For(ReactedState::Blizzard);
  look->Init(0.5f);
  look->Show({ReactedState::Blizzard});
  // Blizzard's minimum is the palette colour itself, with no fire mixed in as there is for steam.
  // Owner alpha halves red, yet the next line expects alpha scaled by 0.8 and not by 0.4.
  EXPECT_NEAR(Start().ColorMin.r, blizzard.r * 0.5f, 1e-5f);
  EXPECT_NEAR(Start().ColorMin.a, blizzard.a * 0.8f, 1e-5f);
  // Blizzard has no rig among the three, so it tints without starting one.
  EXPECT_FALSE(steam->IsEmitting() || plasma->IsEmitting() || velmora->IsEmitting());

  // Init is called again while a tint is showing, and the next Show must use the new owner alpha.
  // At zero, dividing the authored alpha by the owner's has no usable result, so both colours are
  // expected to come out as plain zero.
  look->Init(0.0f);
  look->Show({ReactedState::Velmora, sim::Element::Frost, sim::Element::Storm});
  EXPECT_EQ(Start().ColorMin, Color(0.0f));
  EXPECT_EQ(Start().ColorMax, Color(0.0f));
  // The rig follows the reaction alone: it runs even when owner alpha has taken the tint to zero.
  EXPECT_TRUE(velmora->IsEmitting());
}

TEST_F(CinderOrbLookTest, ATintWrittenOverAnAuthoredGradientIsTheFreshTintWhole) {
  // Authored as two gradients of three keys: a reaction's tint written into
  // them must leave no key of theirs behind, and the empty sample brings
  // every key back.
  const platform::MinMaxGradient authored(
      platform::Gradient(Color(1.0f, 0.2f, 0.1f, 1.0f), Color(0.4f, 0.1f, 0.0f, 0.0f)),
      platform::Gradient(Color(1.0f, 0.9f, 0.3f, 0.7f), Color(0.2f, 0.1f, 0.1f, 0.2f)));
  platform::MainModule main = tinted->Main();
  main.StartColor = authored;
  tinted->SetMain(main);
  look->Init(0.7f);
  // The order covers a tint over the authored gradients, a tint over another tint, a restore, a
  // tint over restored gradients and a second restore.
  const BeamSample samples[] = {{ReactedState::Steam},
                                {ReactedState::Velmora, sim::Element::Fire, sim::Element::Storm},
                                {},
                                {ReactedState::Plasma},
                                {}};
  for (const BeamSample& sample : samples) {
    SCOPED_TRACE(static_cast<int>(sample.State));
    look->Show(sample);
    if (sample.State == ReactedState::None) {
      ExpectSameColour(Start(), authored);
    } else {
      // Colour multiplies alpha by owner alpha too, so the authored maximum is divided by 0.7
      // first. With a maximum of 1.0 the factors are 0.7 * (1.0 / 0.7) = 1, which leaves opacity
      // undimmed.
      ExpectSameColour(
          Start(), CinderOrbLook::Colour(sample, 0.7f, CinderOrbLook::MaxAlpha(authored) / 0.7f));
      // The right side is rebuilt from the two colours alone, so a leftover gradient key would
      // make the sides differ.
      ExpectSameColour(Start(), platform::MinMaxGradient(Start().ColorMin, Start().ColorMax));
    }
  }
}

TEST(CinderOrbLookRules, MaxAlphaAndTheBraid) {
  EXPECT_EQ(
      CinderOrbLook::MaxAlpha(platform::MinMaxGradient(Color(1, 1, 1, 0.3f), Color(1, 1, 1, 0.7f))),
      0.7f);
  EXPECT_EQ(CinderOrbLook::MaxAlpha(platform::MinMaxGradient(Color(1, 1, 1, 0.4f))), 0.4f);
  EXPECT_EQ(CinderOrbLook::MaxAlpha(platform::MinMaxGradient(platform::Gradient())), 1.0f);
  // Velmora takes its two ends from the sample's elements in the order given. Both factors are
  // 1.0, so the palette colours must come through exactly.
  const auto braid = CinderOrbLook::Colour(
      {ReactedState::Velmora, sim::Element::Frost, sim::Element::Storm}, 1.0f, 1.0f);
  EXPECT_EQ(braid.ColorMin, presentation::ElementPalette::For(sim::Element::Frost));
  EXPECT_EQ(braid.ColorMax, presentation::ElementPalette::For(sim::Element::Storm));
}

}  // namespace
