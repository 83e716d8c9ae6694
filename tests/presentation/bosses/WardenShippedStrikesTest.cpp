// The Warden's strikes over the effect catalogue the game ships: the fire
// meteor template holds every part the ember rain looks up, the rain finds
// the blast where the template keeps it, shows it at 0.8 of a cast meteor's
// and its four crater parts at 0.62, and plays them all on the strike; the
// nova's embers fade white and the lash's cool through the lash's own heat.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

using platform::GameObject;
using platform::ParticleSystem;
using platform::Transform;
using presentation::WardenStrikes;
using sim::Vec2;

// One host step is 1/30 s, the length of one sim tick, so the wind-up from tick 100 to tick 130
// further down stands for one second.
constexpr double kTick = 1.0 / 30.0;

Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

// A path that finds nothing gives null instead of a dereference, so a part missing from the
// template shows up as a failed assertion that names it.
const ParticleSystem* SystemAt(const Transform& root, const std::string& path) {
  const Transform* t = root.Find(path);
  return t != nullptr ? t->GameObject().GetComponent<ParticleSystem>() : nullptr;
}

// Members are destroyed in reverse order: the strikes go first, then the library they point into,
// then the host. Keep this order, as the strikes take only a raw pointer to the library.
class ShippedWardenStrikes : public ::testing::Test {
 protected:
  // The fights and the effect assets are registered before the catalogue is fetched and the host
  // steps once, so the strikes start on a running platform with the shipped templates in place.
  void SetUp() override {
    sim::RegisterBossFights();
    presentation::RegisterEffectAssets();
    effects = presentation::EffectCatalogue();
    host.Step(kTick);
    strikes = std::make_unique<WardenStrikes>(effects.get());
  }
  const GameObject& Meteor() const {
    const std::string& name =
        effects->ElementalView(sim::Element::Fire, presentation::EffectLook::ElementView::Meteor);
    // EXPECT rather than ASSERT, because gtest's fatal assertions return nothing and so can't be
    // used in a function that returns a value. The name is streamed so a miss tells which template
    // was asked for.
    EXPECT_TRUE(platform::Assets::Detail::HasTemplate(name)) << name;
    return *platform::Assets::Template(name);
  }
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> effects;
  std::unique_ptr<WardenStrikes> strikes;
};

// Three stages that build on each other: the authored template is read as the reference, a wind-up
// makes one meteor whose sizes are compared with it, then the strike sets the crater playing.
TEST_F(ShippedWardenStrikes, TheRainsMeteorFindsItsBlastScaledAndPlaysItsCraterOnTheStrike) {
  const Transform& authored = Meteor().Transform();
  for (const char* path : WardenStrikes::MeteorPaths)
    EXPECT_NE(authored.Find(path), nullptr) << path;
  const std::string blastPath = WardenStrikes::MeteorBlast;
  const ParticleSystem* authoredBlast = SystemAt(authored, blastPath);
  ASSERT_NE(authoredBlast, nullptr);
  for (const char* part : WardenStrikes::CraterParts) {
    const ParticleSystem* system = SystemAt(authored, blastPath + "/" + part);
    ASSERT_NE(system, nullptr) << part;
    // A part that played on awake would start as soon as the meteor is made, and the check that it
    // is quiet while the rock falls would fail.
    EXPECT_FALSE(system->Main().PlayOnAwake) << part << " waits for the blast";
  }

  sim::WardenState s;
  s.Encounter = 1;
  s.Ai.State = sim::StateId(sim::AiAttack::EmberRain, sim::AiStage::WindUp);
  s.Ai.StateStartTick = s.WindUpStartTick = 100;
  s.Ai.StateEndTick = 130;
  // One mark, one meteor: the size check and the index 0 below both rest on this single entry.
  s.Marks.push_back(V(3, 1));
  sim::EnemyState body;
  body.Radius = sim::SimScalar(2);
  strikes->Winding(s, body, 100, 0.0f, V(0, 0), 16.9257f);
  ASSERT_EQ(strikes->Meteors().size(), 1u);
  const WardenStrikes::Meteor& m = *strikes->Meteors()[0];
  ASSERT_NE(m.Blast.Get(), nullptr) << "the rain finds the shipped meteor's blast";
  ASSERT_NE(m.Rock.Get(), nullptr);
  ASSERT_NE(m.Stone.Get(), nullptr);
  ASSERT_NE(m.Shadow.Get(), nullptr);
  // Sizes are compared with the authored system instead of fixed numbers, so the template can be
  // retuned freely. An authored radius of 2 has to read 1.6 here, and the start size shrinks by
  // the same factor.
  EXPECT_NEAR(m.Blast->Settings().Shape.Radius, authoredBlast->Settings().Shape.Radius * 0.8f,
              1e-5f);
  EXPECT_NEAR(m.Blast->Main().StartSize.ConstantMax,
              authoredBlast->Main().StartSize.ConstantMax * 0.8f, 1e-5f);
  const Transform& root = m.Root->Transform();
  for (const char* part : WardenStrikes::CraterParts) {
    SCOPED_TRACE(part);
    const ParticleSystem* was = SystemAt(authored, blastPath + "/" + part);
    const ParticleSystem* now = SystemAt(root, blastPath + "/" + part);
    ASSERT_NE(now, nullptr);
    // The crater's 0.62 is measured against the authored part, although the part hangs under the
    // blast. Multiplied with the blast's 0.8 it would come to 0.496 and fail.
    EXPECT_NEAR(now->Settings().Shape.Radius, was->Settings().Shape.Radius * 0.62f, 1e-5f);
    EXPECT_NEAR(now->Main().StartSize.ConstantMax, was->Main().StartSize.ConstantMax * 0.62f,
                1e-5f);
    EXPECT_FALSE(now->IsPlaying()) << "quiet while the rock falls";
  }

  // The root is held by its own Ref before the strike, so the checks afterwards don't go through
  // m, which refers into the strikes' own list.
  const platform::Ref<GameObject> landed = m.Root.Get();
  strikes->Resolved(V(1, 0), V(1, 0));
  // The parts need a step after being started before they hold particles; the count below relies
  // on it.
  host.Step(kTick);
  ASSERT_NE(landed.Get(), nullptr);
  for (const char* part : WardenStrikes::CraterParts) {
    const ParticleSystem* now = SystemAt(landed->Transform(), blastPath + "/" + part);
    EXPECT_TRUE(now->IsPlaying()) << part;
    EXPECT_GT(now->ParticleCount(), 0) << part;
  }
}

TEST_F(ShippedWardenStrikes, TheNovaEmbersFadeWhiteAndTheLashsCoolThroughItsHeat) {
  auto glow = std::make_shared<platform::Material>("Velmora/Particle", "Glow");
  strikes->NovaBurst(Vec2{}, Vec2{}, 16.0f, {}, glow, nullptr);
  ASSERT_NE(strikes->LastEmbers(), nullptr);
  const platform::MinMaxGradient& nova = strikes->LastEmbers()->Settings().ColorOverLifetime.Color;
  // Alpha climbs from 0 to 1 in the first 12% of an ember's life, eases to 0.8 at 60% and ends at
  // 0, while the colour stays white.
  const struct {
    float At;
    platform::Color Want;
  } novaKeys[] = {
      {0.0f, {1, 1, 1, 0}}, {0.12f, {1, 1, 1, 1}}, {0.6f, {1, 1, 1, 0.8f}}, {1.0f, {1, 1, 1, 0}}};
  for (const auto& k : novaKeys) {
    const platform::Color c = nova.Evaluate(k.At);
    EXPECT_NEAR(c.r, k.Want.r, 1e-5f) << k.At;
    EXPECT_NEAR(c.b, k.Want.b, 1e-5f) << k.At;
    EXPECT_NEAR(c.a, k.Want.a, 1e-5f) << k.At;
  }

  // Three different channel values, so a swapped channel or a fixed colour can't pass for the
  // lash's own heat.
  const platform::Color hot(0.9f, 0.3f, 0.7f, 1.0f);
  // This makes a new LastEmbers, so the nova's gradient is read to the end before the call.
  strikes->LashEmbers(Vec2{}, glow, hot, nullptr);
  const platform::MinMaxGradient& lash = strikes->LastEmbers()->Settings().ColorOverLifetime.Color;
  // Colour and alpha are checked at different times, so a row can leave one out: red 0 skips the
  // colour, alpha -1 skips the alpha. The row at 0.35 checks only the heat colour, the one at 0.08
  // only that alpha is 1.
  const struct {
    float At;
    platform::Color Want;
  } lashKeys[] = {{0.0f, {1, 0.95f, 0.8f, 0}},
                  {0.08f, {0, 0, 0, 1}},
                  {0.35f, {hot.r, hot.g, hot.b, -1}},
                  {0.55f, {0, 0, 0, 0.75f}},
                  {1.0f, {0.55f, 0.12f, 0.06f, 0}}};
  for (const auto& k : lashKeys) {
    const platform::Color c = lash.Evaluate(k.At);
    if (k.Want.r > 0.0f) {
      EXPECT_NEAR(c.r, k.Want.r, 1e-5f) << k.At;
      EXPECT_NEAR(c.g, k.Want.g, 1e-5f) << k.At;
      EXPECT_NEAR(c.b, k.Want.b, 1e-5f) << k.At;
    }
    // Zero counts as a real alpha here, unlike red above, so the transparent first and last keys
    // are still checked.
    if (k.Want.a >= 0.0f) {
      EXPECT_NEAR(c.a, k.Want.a, 1e-5f) << k.At;
    }
  }
}

}  // namespace
