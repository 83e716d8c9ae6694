// The Colossus the game ships: the enemy template the game registers hands
// its view every part the view draws with (no stand-in fills a gap here),
// each one-shot it names plays as a one-shot, and the sweep's one-shot has
// the circle-shaped systems the view fits to a blow, one of them "Sparks".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/kit/OneShotEffect.h"

namespace {

using presentation::ForgeView;

void CircleSystems(platform::Transform& t, std::vector<std::string>& names) {
  if (const auto* system = t.GameObject().GetComponent<platform::ParticleSystem>();
      system != nullptr && system->Shape().Type == platform::ShapeType::Circle)
    names.push_back(t.GameObject().Name());
  for (int i = 0; i < t.ChildCount(); ++i) CircleSystems(t.Child(i), names);
}

class ShippedColossus : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterEffectAssets();
    presentation::RegisterEnemyTemplates();
    host.Step(1.0 / 30.0);
  }
  const ForgeView::Parts& Parts() {
    platform::GameObject* body =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::ForgeBoss));
    const ForgeView* view = body != nullptr ? body->GetComponent<ForgeView>() : nullptr;
    EXPECT_NE(view, nullptr);
    static const ForgeView::Parts none;
    return view != nullptr ? view->TemplateParts() : none;
  }
  platform::Platform host;
};

TEST_F(ShippedColossus, EveryPartTheViewDrawsWithIsThere) {
  const ForgeView::Parts& p = Parts();
  for (const auto& lookup : ForgeView::PartLookups()) EXPECT_TRUE(lookup.Held(p)) << lookup.Name;
  // The view feeds these by hand; a rate of their own would double them.
  for (const platform::ParticleSystem* fed :
       {p.Inhale.Get(), p.CrackSmoke.Get(), p.CrackFire.Get(), p.ExhaustFlame.Get(),
        p.RimSparks.Get(), p.Shimmer.Get()})
    if (fed != nullptr) {
      EXPECT_FALSE(fed->Emission().Enabled) << fed->GameObject().Name();
    }
}

TEST_F(ShippedColossus, EachNamedOneShotPlaysAsAOneShot) {
  const ForgeView::Parts& p = Parts();
  const std::pair<const char*, std::string> shots[] = {
      {"SlamFx", p.SlamFx}, {"StompFx", p.StompFx}, {"SweepFx", p.SweepFx},
      {"VentFx", p.VentFx}, {"CrushFx", p.CrushFx}, {"BurstFx", p.BurstFx}};
  for (const auto& [field, name] : shots) {
    ASSERT_FALSE(name.empty()) << field;
    ASSERT_TRUE(platform::Assets::Detail::HasTemplate(name)) << field << " " << name;
    platform::GameObject* made = platform::Assets::Instantiate(name);
    ASSERT_NE(made, nullptr) << name;
    const auto* shot = made->GetComponent<presentation::OneShotEffect>();
    ASSERT_NE(shot, nullptr) << name;
    EXPECT_GT(shot->Authoring().Lifetime, 0.0f) << name;
    EXPECT_NE(made->GetComponentInChildren<platform::ParticleSystem>(true), nullptr) << name;
  }
  std::vector<std::string> circles;
  CircleSystems(platform::Assets::Instantiate(p.SweepFx)->Transform(), circles);
  EXPECT_GE(circles.size(), 2u);
  EXPECT_NE(std::find(circles.begin(), circles.end(), "Sparks"), circles.end());
}

}  // namespace
