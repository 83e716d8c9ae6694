// The storm views the game ships hold the children the bosses borrow from
// them: the lance's floor crack ("CrackScorch", "CrackGlow") that the Hound's
// lance and the Warden's arc lane lay down, and the thunderclap's
// "Discharge" the Hound lands with. Each is quiet until a boss plays it, so
// a player's own lance or thunderclap never shows them. The lance also holds
// the cast hand the Hound gathers its charge in, and its release and
// footprint, which a lane switches off with the hand. Every name comes from
// the list the boss view itself looks it up by.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/hound/HoundStormEffects.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/mage/CastBursts.h"
#include "sim/core/SimScalarFloat.h"

namespace {

using platform::GameObject;
using platform::ParticleSystem;
using platform::Transform;
using View = presentation::EffectLook::ElementView;

sim::Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

const ParticleSystem* SystemAt(const Transform& root, const char* name) {
  const Transform* t = root.Find(name);
  return t != nullptr ? t->GameObject().GetComponent<ParticleSystem>() : nullptr;
}

GameObject* Named(const presentation::HoundStormEffects& storm, const char* name) {
  for (const auto& ref : storm.Transient())
    if (ref.Get() != nullptr && ref.Get()->Name() == name) return ref.Get();
  return nullptr;
}

class ShippedStormViews : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterEffectAssets();
    effects = presentation::EffectCatalogue();
    host.Step(1.0 / 30.0);
  }
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> effects;
};

TEST_F(ShippedStormViews, TheLanceAndThunderclapHoldTheBorrowedChildrenQuietUntilPlayed) {
  // The lists the bosses themselves look the children up by.
  struct Lookup {
    View Look;
    const char* Child;
  };
  std::vector<Lookup> lookups;
  for (const char* part : presentation::WardenStrikes::LaneCrackParts)
    lookups.push_back({View::Lance, part});
  lookups.push_back({View::Thunderclap, presentation::HoundStormEffects::ThunderPart});
  ASSERT_EQ(lookups.size(), 3u);
  for (const auto& l : lookups) {
    SCOPED_TRACE(l.Child);
    const std::string& name = effects->ElementalView(sim::Element::Storm, l.Look);
    ASSERT_TRUE(platform::Assets::Detail::HasTemplate(name)) << name;
    const GameObject* original = platform::Assets::Template(name);
    ASSERT_NE(original, nullptr);
    // A direct child: the bosses switch off every other direct child.
    const Transform* child = original->Transform().Find(l.Child);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), &original->Transform());
    const ParticleSystem* system = SystemAt(original->Transform(), l.Child);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->Main().PlayOnAwake);
    EXPECT_FALSE(system->Main().Loop);
  }
}

TEST_F(ShippedStormViews, TheLanceHoldsTheCastHandTheHoundGathersItsChargeIn) {
  const std::string& name = effects->ElementalView(sim::Element::Storm, View::Lance);
  const GameObject* original = platform::Assets::Template(name);
  ASSERT_NE(original, nullptr);
  const Transform* hand = original->Transform().Find(presentation::HoundStormEffects::ChargePart);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->Parent(), &original->Transform());
}

TEST_F(ShippedStormViews, TheHoundsLanceCrackAndLandingPlayTheShippedChildren) {
  GameObject& holder = GameObject::Create("holder");
  presentation::CastBursts& casts = presentation::CastBursts::Build(holder.Transform());
  presentation::HoundStormEffects storm(&holder.Transform(), effects.get(), &casts);

  GameObject& crackHost = GameObject::Create("crack host");
  storm.Crack(crackHost, V(0, 0), V(6, 0), 1.2f, 1.3f);
  host.Step(1.0 / 60.0);
  ASSERT_EQ(crackHost.Transform().ChildCount(), 1);
  const Transform& crack = crackHost.Transform().Child(0);
  for (const char* part : presentation::WardenStrikes::LaneCrackParts) {
    SCOPED_TRACE(part);
    const ParticleSystem* system = SystemAt(crack, part);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GT(system->ParticleCount(), 0);
    EXPECT_FLOAT_EQ(system->Main().StartSize.ConstantMax, 1.2f);
    EXPECT_NEAR(crack.Find(part)->LocalScale().x, 6.0f / 1.2f, 1e-4f);
  }

  storm.Landing(V(3, -2), 4.0f);
  host.Step(1.0 / 60.0);
  GameObject* thunder = Named(storm, "Hound shared Distant Thunder impact");
  ASSERT_NE(thunder, nullptr);
  const ParticleSystem* discharge =
      SystemAt(thunder->Transform(), presentation::HoundStormEffects::ThunderPart);
  ASSERT_NE(discharge, nullptr);
  EXPECT_TRUE(discharge->IsPlaying());
  EXPECT_GT(discharge->ParticleCount(), 0);
}

TEST_F(ShippedStormViews, TheWardensArcLaneScorchesTheFloorWithTheShippedCrack) {
  GameObject* lane =
      presentation::WardenStrikes::LanceLane(effects.get(), V(-4, 0), V(4, 0), 1.5f, 0.3f, nullptr);
  ASSERT_NE(lane, nullptr);
  host.Step(1.0 / 60.0);
  int played = 0, hidden = 0;
  for (int i = 0; i < lane->Transform().ChildCount(); ++i) {
    const Transform& copy = lane->Transform().Child(i);
    for (const char* part : presentation::WardenStrikes::LaneCrackParts)
      if (const ParticleSystem* s = SystemAt(copy, part);
          s != nullptr && s->IsPlaying() && s->ParticleCount() > 0)
        ++played;
    // The lance's own cast hand, release and footprint are all shipped
    // and all switched off under the lane.
    for (const char* part : presentation::WardenStrikes::LaneHiddenParts)
      if (const Transform* t = copy.Find(part)) {
        SCOPED_TRACE(part);
        EXPECT_FALSE(t->GameObject().ActiveSelf());
        ++hidden;
      }
  }
  EXPECT_EQ(played, 2);
  EXPECT_EQ(hidden, 3);
}

}  // namespace
