// The death-blast dome: its curves, the rescaling of its particle systems to
// the blast radius, the flash setting's share of the shell gain, values its
// shell's shader has, and its end at 0.7 s.
#include <gtest/gtest.h>

#include <memory>

#include "game/profile/Preferences.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"

namespace {

using presentation::BlastDome;

TEST(BlastDomeCurves, SwellFadeAndFlash) {
  EXPECT_FLOAT_EQ(2.0f * BlastDome::Reach(4.0f, 0.0f), 0.3f * 4.0f);
  EXPECT_FLOAT_EQ(2.0f * BlastDome::Reach(4.0f, 0.15f), 2.0f * 4.0f);
  EXPECT_FLOAT_EQ(BlastDome::Opacity(0.15f), 1.0f);
  EXPECT_FLOAT_EQ(BlastDome::Opacity(0.4f), 0.0f);
  EXPECT_GT(BlastDome::Opacity(0.3f), 0.0f);
  EXPECT_FLOAT_EQ(BlastDome::Flash(0.0f), 0.3f);
  EXPECT_FLOAT_EQ(BlastDome::Flash(0.15f), 1.0f);
  EXPECT_FLOAT_EQ(BlastDome::Flash(0.27f), 0.0f);
}

TEST(BlastDomePlay, DoublesTheSpreadForTwiceTheAuthoredRadiusAndEndsAtPointSeven) {
  platform::Platform host;
  const auto library = presentation::EffectCatalogue();
  ASSERT_FALSE(library->DeathBlast.empty());
  platform::GameObject* copy = platform::Assets::Instantiate(library->DeathBlast, nullptr);
  ASSERT_NE(copy, nullptr);
  copy->SetActive(true);
  auto* dome = copy->GetComponent<BlastDome>();
  ASSERT_NE(dome, nullptr);
  ASSERT_EQ(dome->Spread.size(), 1u);
  ASSERT_EQ(dome->Sized.size(), 1u);
  const float speed = dome->Spread[0]->Main().StartSpeed.ConstantMax;
  const float reach = dome->Spread[0]->Shape().Radius;
  const float size = dome->Sized[0]->Main().StartSize.ConstantMax;
  const platform::Ref<platform::GameObject> alive(copy);
  dome->Play(5.0f, presentation::HazardLook::EnemyBlast);
  EXPECT_FLOAT_EQ(dome->Spread[0]->Main().StartSpeed.ConstantMax, 2.0f * speed);
  EXPECT_FLOAT_EQ(dome->Spread[0]->Shape().Radius, 2.0f * reach);
  EXPECT_FLOAT_EQ(dome->Sized[0]->Main().StartSize.ConstantMax, 2.0f * size);
  EXPECT_FLOAT_EQ(dome->Dome->Transform().LocalScale().x, 0.3f * 5.0f);
  EXPECT_TRUE(dome->Spread[0]->IsPlaying());

  host.Step(0.15);
  EXPECT_NEAR(dome->Dome->Transform().LocalScale().x, 10.0f, 1e-3f);
  // At full flash the shell's gain peaks at 1.8 x 2.2 when the swell ends.
  const auto shell = std::get<platform::Vector4>(*dome->Dome->GetPropertyBlock().Get("_Color"));
  EXPECT_NEAR(
      shell.r,
      presentation::HazardLook::EnemyBlast.r * 1.8f * (1.0f + 1.2f * BlastDome::FlashScale()),
      1e-4f);
  // Every value written is one the shell's shader has.
  host.SetStrict(true);
  EXPECT_NO_THROW(platform::ResolveProperties(*dome->Dome->Materials().front(),
                                              &dome->Dome->GetPropertyBlock()));
  host.SetStrict(false);
  host.Step(0.26);
  EXPECT_FALSE(dome->Dome->Enabled());
  EXPECT_TRUE(alive);
  host.Step(0.3);
  EXPECT_FALSE(alive);
}

}  // namespace
