// The death blast's layers: the table of sizes, lives and shares scaled by
// the blast's size, embers rounded half to even, a count of 0 bursting
// nothing, no layers without a glow material and the smoke one-shot scaled
// and tinted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/warden/WardenBlast.h"
#include "presentation/kit/OneShotEffect.h"
#include "tests/presentation/support/ParticleCopy.h"

namespace {

using presentation::WardenBlast;

// Sets off WardenBlast::Explode in a headless platform and reads back the particle systems it
// leaves in the scene. One test checks the settings of each glow layer, then steps the clock to
// see the particles land and the blast vanish; the next varies only the size to pin the ember
// count. The last passes no glow material, so Explode returns null and the smoke has to be found
// by searching the scene roots. Particle counts mean something only after a host step, while
// settings can be read straight after the call.
constexpr double kTick = 1.0 / 60.0;

// The reference belongs to the blast, so it must not be used after the blast has been destroyed
// about two seconds on.
const platform::ParticleSystem& Layer(const platform::GameObject& blast, const char* name) {
  const platform::Transform* t = blast.Transform().Find(name);
  EXPECT_NE(t, nullptr) << name;
  return *t->GameObject().GetComponent<platform::ParticleSystem>();
}

class WardenBlastTest : public ::testing::Test {
 protected:
  // The copy hooks are registered before a test can instantiate a template or burst a blast, and
  // one step runs before the parent is created.
  void SetUp() override {
    host.SetStrict(true);
    presentation_tests::RegisterParticleCopyHook();
    presentation::RegisterOneShotCopyHook();
    host.Step(kTick);
    glow = std::make_shared<platform::Material>("Velmora/Particle", "Glow");
    parent = &platform::GameObject::Create("Parent");
  }

  // Declared first so that it is destroyed last, after the material handle below it.
  platform::Platform host;
  platform::MaterialPtr glow;
  platform::GameObject* parent = nullptr;
};

TEST_F(WardenBlastTest, LayersFollowTheirTableScaledByTheSize) {
  struct Row {
    const char* name;
    int count;
    float speed, life, size, gravity, share;
    platform::Color colour;
  };
  const float s = 1.1f;
  // Only size and ember speed carry the factor s; life, gravity and share stay as written. The 15
  // embers are 14 x 1.1 = 15.4, rounded.
  const Row rows[] = {{"Edge", 1, 0.0f, 0.7f, 7.0f * s, 0.0f, 0.35f, WardenBlast::Edge},
                      {"Fire", 1, 0.0f, 0.5f, 5.0f * s, 0.0f, 0.4f, WardenBlast::Fire},
                      {"FireB", 1, 0.0f, 0.4f, 3.6f * s, 0.0f, 0.5f, WardenBlast::Fire},
                      {"Core", 1, 0.0f, 0.25f, 3.0f * s, 0.0f, 0.3f, WardenBlast::Core},
                      {"Embers", 15, 5.0f * s, 0.9f, 0.22f * s, 2.2f, 1.0f, WardenBlast::Fire}};
  const platform::Vector3 at(3.0f, 2.0f, -4.0f);
  platform::GameObject* blast = WardenBlast::Explode(&parent->Transform(), glow, "", at, s);
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->Name(), "WardenBlast");
  EXPECT_EQ(blast->Transform().Parent(), &parent->Transform());
  EXPECT_NEAR(glm::length(blast->Transform().Position() - at), 0.0f, 1e-5f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const platform::ParticleSystem& p = Layer(*blast, row.name);
    const platform::ParticleSettings& set = p.Settings();
    EXPECT_FALSE(set.Main.Loop);
    EXPECT_EQ(set.Main.MaxParticles, row.count);
    EXPECT_EQ(set.Main.Space, platform::SimulationSpace::World);
    // Lifetimes spread from 70 percent of the row's life up to all of it, so Edge particles live
    // 0.49 to 0.7 s.
    EXPECT_FLOAT_EQ(set.Main.StartLifetime.ConstantMin, 0.7f * row.life);
    EXPECT_FLOAT_EQ(set.Main.StartLifetime.ConstantMax, row.life);
    EXPECT_FLOAT_EQ(set.Main.StartSpeed.ConstantMax, row.speed);
    EXPECT_FLOAT_EQ(set.Main.StartSize.ConstantMax, row.size);
    EXPECT_FLOAT_EQ(set.Main.GravityModifier, row.gravity);
    EXPECT_EQ(set.Main.StartColor.ColorMax, row.colour);
    ASSERT_EQ(set.Emission.Bursts.size(), 1u);
    EXPECT_FLOAT_EQ(set.Emission.Bursts[0].Count.ConstantMax, static_cast<float>(row.count));
    // Only the thrown embers use an emission shape; the still layers have a speed of 0.
    EXPECT_EQ(set.Shape.Enabled, row.speed > 0.0f);
    // Glow layers swell from their share to full size; embers shrink to 0.2.
    const platform::MinMaxCurve& size = set.SizeOverLifetime.Size;
    EXPECT_NEAR(size.Evaluate(0.0f), row.share, 1e-5f);
    // Four fifths of the growth is done at 35 percent of the life: Edge reaches 0.35 + 0.8 x 0.65
    // = 0.87. With a share of 1 the embers are still at full size here.
    EXPECT_NEAR(size.Evaluate(0.35f), row.share + 0.8f * (1.0f - row.share), 1e-5f);
    EXPECT_NEAR(size.Evaluate(1.0f), row.speed > 0.0f ? 0.2f : 1.0f, 1e-5f);
    EXPECT_EQ(p.SharedMaterial(), glow);
    EXPECT_TRUE(p.IsPlaying());
  }
  // What lands: one particle in each glow layer, every ember thrown.
  host.Step(kTick);
  for (const Row& row : rows) EXPECT_EQ(Layer(*blast, row.name).ParticleCount(), row.count);
  // The glow object is gone after two seconds.
  platform::Ref<platform::GameObject> kept = blast;
  // With the step above this makes 119 ticks, or 1.98 s, just short of the end. The four ticks
  // below reach 2.05 s, so the check allows a few ticks of slack around two seconds.
  for (int i = 0; i < 118; ++i) host.Step(kTick);
  EXPECT_NE(kept.Get(), nullptr);
  for (int i = 0; i < 4; ++i) host.Step(kTick);
  EXPECT_EQ(kept.Get(), nullptr);
}

TEST_F(WardenBlastTest, EmbersRoundHalfToEvenAndNoneStillKeepsRoomForOne) {
  const struct {
    float size;
    // The counts fit 14 x size. The ties show the rounding: 0.25 gives 3.5 and goes up to 4, while
    // 0.75 gives 10.5 and goes down to 10.
    int embers;
  } cases[] = {{0.25f, 4}, {0.5f, 7}, {0.75f, 10}, {2.2f, 31}, {0.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    platform::GameObject* blast =
        WardenBlast::Explode(&parent->Transform(), glow, "", platform::Vector3(0.0f), c.size);
    ASSERT_NE(blast, nullptr);
    const platform::ParticleSystem& embers = Layer(*blast, "Embers");
    EXPECT_FLOAT_EQ(embers.Settings().Emission.Bursts[0].Count.ConstantMax,
                    static_cast<float>(c.embers));
    // A size of 0 bursts no embers, yet the particle limit stays at 1.
    EXPECT_EQ(embers.Settings().Main.MaxParticles, std::max(c.embers, 1));
    host.Step(kTick);
    EXPECT_EQ(embers.ParticleCount(), c.embers);
  }
}

TEST_F(WardenBlastTest, WithoutGlowOnlyTheSmokePlaysScaledAndTinted) {
  platform::Assets::RegisterTemplate("Test/Dust", [](platform::GameObject& root) {
    root.AddComponent<presentation::OneShotEffect>();
    auto& system = platform::GameObject::Create("Puff", &root.Transform())
                       .AddComponent<platform::ParticleSystem>();
    platform::MainModule main = system.Main();
    main.StartSize = platform::MinMaxCurve(2.0f);
    system.SetMain(main);
  });
  const platform::Vector3 at(1.0f, 0.5f, 2.0f);
  EXPECT_EQ(WardenBlast::Explode(&parent->Transform(), nullptr, "Test/Dust", at, 0.5f), nullptr);
  // The smoke is not hung under the given parent, which stays empty.
  EXPECT_EQ(parent->Transform().ChildCount(), 0);
  // Neither a null parent nor an unregistered smoke name may fail here, even in strict mode.
  EXPECT_EQ(WardenBlast::Explode(nullptr, nullptr, "Missing/Dust", at, 1.0f), nullptr);
  const platform::ParticleSystem* puff = nullptr;
  std::vector<platform::GameObject*> roots;
  platform::Scenes::RootObjects(roots);
  // Explode hands back no handle to the smoke, so it is recognised by its Puff child.
  for (platform::GameObject* root : roots)
    if (const platform::Transform* t = root->Transform().Find("Puff"))
      puff = t->GameObject().GetComponent<platform::ParticleSystem>();
  ASSERT_NE(puff, nullptr);
  // Template size 2 x smoke factor 1.7 x blast size 0.5 = 1.7.
  EXPECT_FLOAT_EQ(puff->Main().StartSize.ConstantMax, 2.0f * 1.7f * 0.5f);
  EXPECT_EQ(puff->Main().StartColor.ColorMax, WardenBlast::Smoke);
  EXPECT_NEAR(glm::length(puff->Transform().Parent()->Position() - at), 0.0f, 1e-5f);
}

}  // namespace
