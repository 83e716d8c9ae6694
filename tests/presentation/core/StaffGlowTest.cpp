// The staff glow's timing and holds, and the trail's cap for a jumping head.
#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/looks/mage/CastBursts.h"
#include "presentation/looks/mage/StaffGlow.h"

namespace {

using presentation::CastBursts;
using presentation::CastWeight;
using presentation::Colour;
using presentation::StaffGlow;

// Each test gets a staff object whose StaffGlow draws through three child particle systems. Seven
// more systems wait in Signature until a test hands them over, so a test that doesn't do so runs
// the plain glow. After Play, time passes only through the dt given to Glow->Step, so a duration
// is a sum of steps and is known to within one step.
class StaffGlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.Step(1.0 / 60.0);
    auto& staff = platform::GameObject::Create("Staff");
    const auto system = [&](const char* name) -> platform::ParticleSystem& {
      auto& object = platform::GameObject::Create(name, &staff.Transform());
      auto& s = object.AddComponent<platform::ParticleSystem>();
      platform::ParticleSettings settings = s.Settings();
      // The counts below must come from the glow's own emission, so no system may start by itself.
      settings.Main.PlayOnAwake = false;
      settings.Main.MaxParticles = 1000;
      // settings is a local copy, so the edits above reach the system only through this call.
      s.SetSettings(settings);
      return s;
    };
    // The glow takes raw pointers to these systems, and the fixture keeps a raw pointer to the
    // glow. Both stay usable as long as the staff and its children exist.
    Glow = &staff.AddComponent<StaffGlow>(&system("Orb"), &system("Motes"), &system("Trail"));
    Signature.Flash = &system("Flash");
    Signature.Ring = &system("Ring");
    Signature.Shards = &system("Shards");
    Signature.Embers = &system("Embers");
    Signature.Tongues = &system("Tongues");
    Signature.Mist = &system("Mist");
    Signature.Flourish = &system("Flourish");
  }

  // A storm staff with every system and bolt material.
  void MakeStorm() {
    // Element, systems and materials are all set before any Play, so the first step of a play can
    // already burst and show bolts. One material serves both bolt arguments.
    Glow->SetSignature(sim::Element::Storm);
    Glow->SetSignatureSystems(Signature);
    auto line = std::make_shared<platform::Material>("Velmora/Line", "Bolt");
    Glow->SetBoltMaterials(line, line);
  }

  // Bolt(i) is null on a staff that has never shown bolts, so the pointer is tested before its
  // core is read.
  bool AnyBoltVisible() const {
    for (int i = 0; i < StaffGlow::Bolts; ++i)
      if (Glow->Bolt(i) != nullptr && Glow->Bolt(i)->Core()->Enabled()) return true;
    return false;
  }

  platform::Platform Host;
  // Set in SetUp and owned by the staff object, not by the fixture.
  StaffGlow* Glow = nullptr;
  StaffGlow::SignatureSystems Signature;
  // Full alpha makes the glow visible. The storm ultimate test also checks that this alpha
  // survives when the palette replaces the colour.
  const presentation::Colour Fire{1.0f, 0.5f, 0.2f, 1.0f};
};

// Seconds asked for below 0.2 are raised to 0.2, zero included, while 0.954 passes unchanged. The
// loop then confirms that the clock obeys the raised value: 0.05 asked still takes about 20 steps
// of 0.01.
TEST_F(StaffGlowTest, AShortPlayLastsTwoTenthsOfASecond) {
  const struct { float Asked, Lasts; } cases[] = {{0.05f, 0.2f}, {0.0f, 0.2f}, {0.954f, 0.954f}};
  for (const auto& c : cases) {
    Glow->Play(Fire, CastWeight::Medium, c.Asked);
    EXPECT_FLOAT_EQ(Glow->Seconds(), c.Lasts);
    float t = 0.0f;
    // The 2 second limit ends the loop if the glow never goes out, so a failure shows up in the
    // check below and not as a hang.
    while (Glow->Lit() && t < 2.0f) {
      Glow->Step(0.01f, platform::Vector3(0.0f));
      t += 0.01f;
    }
    // The tolerance is one 0.01 step plus a little for the rounding of the summed floats.
    EXPECT_NEAR(t, c.Lasts, 0.011f) << c.Asked;
  }
}

// Walks through each condition that refuses a hold, then the two ways a held glow ends. Every case
// starts with a new Play, which also clears the released state left by the one before.
TEST_F(StaffGlowTest, HoldTakesOnlyAHoldableUnreleasedGlowWithinItsSeconds) {
  // The last two arguments say whether the glow can be held and whether the cast is an ultimate.
  Glow->Play(Fire, CastWeight::Medium, 0.5f, sim::Element::None, false, false);
  Glow->Hold(true);
  EXPECT_FALSE(Glow->Holding()) << "not holdable";
  Glow->Play(Fire, CastWeight::Medium, 0.5f, sim::Element::None, true, false);
  Glow->Stop();
  Glow->Hold(true);
  EXPECT_FALSE(Glow->Holding()) << "released";
  Glow->Play(Fire, CastWeight::Medium, 0.5f, sim::Element::None, true, false);
  // 60 steps make 0.6 s, past the 0.5 s asked for.
  for (int i = 0; i < 60; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  Glow->Hold(true);
  EXPECT_FALSE(Glow->Holding()) << "past its seconds";
  Glow->Play(Fire, CastWeight::Medium, 0.5f, sim::Element::None, true, false);
  // If this counted as a release, the Hold(true) that follows would be refused, as it is after
  // Stop.
  Glow->Hold(false);
  EXPECT_FALSE(Glow->Released()) << "releasing an unheld glow does nothing";
  Glow->Hold(true);
  EXPECT_TRUE(Glow->Holding());
  // One second of steps is twice the glow's 0.5 s, so only the hold can keep it lit.
  for (int i = 0; i < 100; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  EXPECT_TRUE(Glow->Lit()) << "a held glow outlives its seconds";
  Glow->Hold(false);
  EXPECT_TRUE(Glow->Released());
  EXPECT_FALSE(Glow->Lit()) << "let go past its seconds it is done at once";
  // Let go within its seconds it fades over 0.3 s.
  Glow->Play(Fire, CastWeight::Medium, 1.0f, sim::Element::None, true, false);
  // Held at the start and let go after 0.1 s of 1 s. The glow must end about 0.3 s after the
  // release, not run on to its full second.
  Glow->Hold(true);
  for (int i = 0; i < 10; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  Glow->Hold(false);
  float t = 0.0f;
  while (Glow->Lit() && t < 1.0f) {
    Glow->Step(0.01f, platform::Vector3(0.0f));
    t += 0.01f;
  }
  EXPECT_NEAR(t, 0.3f, 0.011f);
}

// Each step lays trail particles along the path from the last head position to the new one. The
// count is capped, so a teleporting head can't flood the system.
TEST_F(StaffGlowTest, AJumpingHeadLaysAtMostTwentyFourTrailParticles) {
  Glow->Play(Fire, CastWeight::Medium, 1.0f);
  // Into the swing window (from 0.14 of the seconds) with the head still.
  for (int i = 0; i < 20; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  platform::ParticleSystem& trail = *Glow->Trail();
  // The still steps may have left particles already, so the checks compare differences and not
  // totals.
  const int before = trail.ParticleCount();
  // At one particle for every 4 cm, 50 units would ask for 1250. The cap leaves 24.
  Glow->Step(0.01f, platform::Vector3(50.0f, 0.0f, 0.0f));
  EXPECT_EQ(trail.ParticleCount() - before, 24);
  // A short swing lays one for every 4 cm begun.
  const int mid = trail.ParticleCount();
  // The path starts at the last head, x = 50, so it is 0.19 long. 0.19 / 0.04 = 4.75, and the
  // begun fifth part counts, which gives 5. Lying well between 0.16 and 0.20, the length isn't
  // tipped over by float rounding.
  Glow->Step(0.01f, platform::Vector3(50.19f, 0.0f, 0.0f));
  EXPECT_EQ(trail.ParticleCount() - mid, 5);
}

// An ultimate bursts three times, at 0, 0.28 and 0.56 of its seconds. With seconds at 1 the shares
// read directly as times.
TEST_F(StaffGlowTest, AStormUltimateStrikesAtItsThreeSharesAndReAimsItsBolts) {
  MakeStorm();
  const float seconds = 1.0f;
  // The cast names no element, so the storm look has to come from the staff's signature.
  Glow->Play(Fire, CastWeight::Medium, seconds, sim::Element::None, false, true);
  EXPECT_EQ(Glow->CastElement(), sim::Element::Storm) << "the signature wins";
  const Colour storm = presentation::ElementPalette::For(sim::Element::Storm);
  EXPECT_FLOAT_EQ(Glow->GlowColour().r, storm.r);
  // Only the hue is replaced. Alpha still comes from the colour given to Play.
  EXPECT_FLOAT_EQ(Glow->GlowColour().a, Fire.a);
  const float dt = 0.01f;
  std::vector<float> strikes;
  std::vector<platform::Vector3> aims;
  int pulses = 0;
  float lastStrike = 0.0f;
  bool shownAfterLife = false;
  for (int i = 0; i < 100; ++i) {
    // t is the clock before the step runs, which is why the first strike is recorded at 0 and not
    // at 0.01.
    const float t = static_cast<float>(i) * dt;
    Glow->Step(dt, platform::Vector3(0.0f, 1.0f, 0.0f));
    // Pulses counts the bursts since Play, so a change marks the step in which a strike landed.
    // The aim is read at that moment, before a later strike can change it.
    if (Glow->Pulses() != pulses) {
      pulses = Glow->Pulses();
      strikes.push_back(t);
      aims.push_back(Glow->BoltReach(1));
      lastStrike = t;
      EXPECT_TRUE(AnyBoltVisible()) << t;
    }
    // Each strike's bolts live 0.375 s.
    if (t > lastStrike + 0.385f && t < 0.94f && AnyBoltVisible()) shownAfterLife = true;
  }
  // Stops the test here if a strike is missing, since the lines below index three entries. aims
  // grows together with strikes, so its size is covered too.
  ASSERT_EQ(strikes.size(), 3u);
  EXPECT_NEAR(strikes[0], 0.0f, 1e-4f);
  // A strike can only be seen on a step, so it may come up to one dt after its share.
  EXPECT_NEAR(strikes[1], 0.28f, dt + 1e-4f);
  EXPECT_NEAR(strikes[2], 0.56f, dt + 1e-4f);
  EXPECT_NE(aims[0], aims[1]);
  EXPECT_NE(aims[1], aims[2]);
  EXPECT_FALSE(shownAfterLife);
  // 0.3 + 0.375: still lit when the last strike's bolts die; bursts are 1.35 big.
  EXPECT_GT(glm::length(Glow->BoltReach(0)), 2.3f * StaffGlow::UltimateScale - 1e-4f);
  ASSERT_NE(Glow->Bolt(0), nullptr);
  // Bolt 0 is a plain bolt without forks, while bolt 1 carries two.
  EXPECT_EQ(Glow->Bolt(0)->ForkCount(), 0);
  EXPECT_EQ(Glow->Bolt(1)->ForkCount(), 2);
}

// Without the ultimate flag there is one burst, at unscaled sizes, and its bolts live 0.3 s
// against 0.375 s in an ultimate.
TEST_F(StaffGlowTest, ACastBurstsOnceWithThePartsSizesAndItsBoltsLiveThreeTenths) {
  MakeStorm();
  Glow->Play(Fire, CastWeight::Medium, 1.0f, sim::Element::Storm, false, false);
  Glow->Step(0.01f, platform::Vector3(0.0f));
  EXPECT_EQ(Glow->Pulses(), 1);
  ASSERT_EQ(Signature.Flash->ParticleCount(), 1);
  EXPECT_FLOAT_EQ(Signature.Flash->Particles()[0].StartSize(), StaffGlow::FlashSize);
  EXPECT_FLOAT_EQ(Signature.Ring->Particles()[0].StartSize(), StaffGlow::RingSize);
  EXPECT_NEAR(Signature.Flash->Particles()[0].StartLifetime, 0.16f, 1e-5f);
  // A lower bound, because a 0.01 step may add a trickled shard to the 16 of the burst.
  EXPECT_GE(Signature.Shards->ParticleCount(), 16);
  float t = 0.01f;
  while (AnyBoltVisible()) {
    Glow->Step(0.01f, platform::Vector3(0.0f));
    t += 0.01f;
  }
  // t counts the steps; the last one that showed the bolts ran at t - 0.02.
  EXPECT_NEAR(t - 0.02f, 0.3f, 0.011f);
  EXPECT_EQ(Glow->Pulses(), 1);
}

// A colour with zero alpha marks a hidden glow. It is played over a visible one, so it must also
// clear away what the earlier play left on screen.
TEST_F(StaffGlowTest, AHiddenGlowRunsItsClockButDrawsNothingAndHidesItsBolts) {
  MakeStorm();
  Glow->Play(Fire, CastWeight::Medium, 1.0f);
  Glow->Step(0.01f, platform::Vector3(0.0f));
  // Without a bolt on screen here, the later check that none is visible would prove nothing.
  ASSERT_TRUE(AnyBoltVisible());
  const int orbs = Glow->Orb()->ParticleCount();
  Glow->Play({1.0f, 1.0f, 1.0f, 0.0f}, CastWeight::Medium, 1.0f);
  for (int i = 0; i < 10; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  EXPECT_FALSE(AnyBoltVisible());
  EXPECT_FALSE(Glow->BoltsShown());
  // The first play had already burst, so zero also shows that Play restarts the count.
  EXPECT_EQ(Glow->Pulses(), 0);
  // Older orb particles may die in the meantime, so the count may fall but not grow.
  EXPECT_LE(Glow->Orb()->ParticleCount(), orbs);
  // With the 10 steps above this makes 1.1 s, past the 1 s asked for.
  for (int i = 0; i < 100; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  EXPECT_FALSE(Glow->Lit()) << "its clock ran out";
}

// Systems and materials are all present and the cast itself names Storm, so only the missing
// SetSignature can keep the bursts away. The bolts are not even created.
TEST_F(StaffGlowTest, AStaffWithoutSignatureNeverBurstsNorShowsBolts) {
  auto line = std::make_shared<platform::Material>("Velmora/Line", "Bolt");
  Glow->SetSignatureSystems(Signature);
  Glow->SetBoltMaterials(line, line);
  Glow->Play(Fire, CastWeight::Heavy, 1.0f, sim::Element::Storm, false, true);
  for (int i = 0; i < 100; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  EXPECT_EQ(Glow->Pulses(), 0);
  EXPECT_EQ(Glow->Bolt(0), nullptr);
  EXPECT_EQ(Signature.Flash->ParticleCount() + Signature.Shards->ParticleCount(), 0);
  // The ordinary glow still runs, so the zeros above don't come from a glow that never started.
  EXPECT_GT(Glow->Motes()->ParticleCount(), 0);
}

// Stop fades over 0.1 s, while a held glow that is let go takes 0.3 s. Particles already in the
// air are shortened to match, so none outlasts the glow.
TEST_F(StaffGlowTest, ReleaseCutsTheSignatureParticlesToTheFade) {
  MakeStorm();
  Glow->Play(Fire, CastWeight::Medium, 1.0f);
  for (int i = 0; i < 5; ++i) Glow->Step(0.01f, platform::Vector3(0.0f));
  // The loop below would pass on an empty system, so there must be shards to check.
  ASSERT_GT(Signature.Shards->ParticleCount(), 0);
  Glow->Stop();
  for (const platform::Particle& p : Signature.Shards->Particles())
    EXPECT_LE(p.RemainingLifetime, 0.1f + 1e-6f);
  // A second Stop must be harmless: the fade measured below is still 0.1 s.
  Glow->Stop();
  EXPECT_TRUE(Glow->Released());
  // Released: no further bursts, and the glow ends after its fade.
  float t = 0.0f;
  while (Glow->Lit() && t < 1.0f) {
    Glow->Step(0.01f, platform::Vector3(0.0f));
    t += 0.01f;
  }
  EXPECT_NEAR(t, 0.1f, 0.011f);
}

// Each element's burst uses its own systems and leaves the others empty. Both cases share one
// glow, so the checked systems are cleared between them.
TEST_F(StaffGlowTest, FrostAndFireBurstTheirOwnShapes) {
  const struct {
    sim::Element Signature;
    int Shards, Tongues, Embers, Mist;
    float FlashWhite;
  } cases[] = {{sim::Element::Frost, 22, 0, 0, 8, 0.85f},
               {sim::Element::Fire, 0, 10, 16, 0, 0.45f}};
  for (const auto& c : cases) {
    for (platform::ParticleSystem* s :
         {Signature.Flash, Signature.Shards, Signature.Tongues, Signature.Embers, Signature.Mist})
      s->Clear();
    Glow->SetSignature(c.Signature);
    Glow->SetSignatureSystems(Signature);
    // The cast colour is Fire in both cases, so a frost flash that ignored its own palette would
    // fail the colour check.
    Glow->Play(Fire, CastWeight::Medium, 1.0f);
    // A tiny step owes no trickle shape yet: only the burst lands.
    Glow->Step(0.001f, platform::Vector3(0.0f));
    EXPECT_EQ(Signature.Shards->ParticleCount(), c.Shards);
    EXPECT_EQ(Signature.Tongues->ParticleCount(), c.Tongues);
    EXPECT_EQ(Signature.Embers->ParticleCount(), c.Embers);
    EXPECT_EQ(Signature.Mist->ParticleCount(), c.Mist);
    const Colour own = presentation::ElementPalette::For(c.Signature);
    const platform::Color32 flash = Signature.Flash->Particles()[0].StartColor;
    // The flash is its element's colour moved towards white by FlashWhite. A red of 0.2 at 0.85
    // would become 0.2 + 0.8 × 0.85 = 0.88. The tolerance is one step of an 8-bit channel.
    EXPECT_NEAR(flash.R / 255.0f, own.r + (1.0f - own.r) * c.FlashWhite, 1.0f / 255.0f);
  }
}

// The weight sets the spark count and the flash size but not the flash's 0.12 s life. The last
// argument of Play is an opacity that multiplies the colour's alpha.
TEST(CastBurstsTest, SparksAndFlashFollowTheWeight) {
  platform::Platform host;
  host.Step(1.0 / 60.0);
  auto& root = platform::GameObject::Create("Root");
  CastBursts& bursts = CastBursts::Build(root.Transform());
  const struct {
    CastWeight Weight;
    int Sparks;
    float Flash;
  } cases[] = {
      {CastWeight::Light, 8, 0.5f}, {CastWeight::Medium, 12, 0.7f}, {CastWeight::Heavy, 18, 0.9f}};
  for (const auto& c : cases) {
    // Clearing first makes particle 0 the one from this case.
    bursts.Sparks()->Clear();
    bursts.FlashSystem()->Clear();
    // An opacity of 2 counts as 1, so the flash keeps alpha 0.8 and doesn't become 0.8 × 2 = 1.6.
    bursts.Play(platform::Vector3(1.0f, 2.0f, 3.0f), {1.0f, 0.5f, 0.2f, 0.8f}, c.Weight, 2.0f);
    EXPECT_EQ(bursts.Sparks()->ParticleCount(), c.Sparks);
    ASSERT_EQ(bursts.FlashSystem()->ParticleCount(), 1);
    const platform::Particle& flash = bursts.FlashSystem()->Particles()[0];
    EXPECT_FLOAT_EQ(flash.StartSize(), c.Flash);
    EXPECT_FLOAT_EQ(flash.StartLifetime, 0.12f);
    EXPECT_EQ(flash.StartColor.A, platform::Color32::From(platform::Color(1, 1, 1, 0.8f)).A)
        << "alpha is clamped to 1";
  }
  bursts.Sparks()->Clear();
  // Within range the two simply multiply: 0.8 × 0.5 = 0.4.
  bursts.Play(platform::Vector3(0.0f), {1.0f, 0.5f, 0.2f, 0.8f}, CastWeight::Light, 0.5f);
  EXPECT_EQ(bursts.Sparks()->Particles()[0].StartColor.A,
            platform::Color32::From(platform::Color(1, 1, 1, 0.4f)).A);
  // A hidden player, or a colour without alpha, starts nothing.
  bursts.Sparks()->Clear();
  bursts.FlashSystem()->Clear();
  // Zero opacity and zero colour alpha are tried separately. Either alone must stop the burst,
  // even at the weight with the most sparks.
  bursts.Play(platform::Vector3(0.0f), {1.0f, 0.5f, 0.2f, 0.8f}, CastWeight::Heavy, 0.0f);
  bursts.Play(platform::Vector3(0.0f), {1.0f, 0.5f, 0.2f, 0.0f}, CastWeight::Heavy, 1.0f);
  EXPECT_EQ(bursts.Sparks()->ParticleCount() + bursts.FlashSystem()->ParticleCount(), 0);
}

}  // namespace
