// The tossed anvils: one pooled flying copy per anvil in the air, gone the
// frame its hazard vanishes or lands, arcing 4.5 m over its flight's middle
// from 5.5 m above a body without a rig; the pool never shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilders.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace {

using presentation::ForgeView;

class ForgeAnvils : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    platform::StandInAssets::Register();
    host.Step(1.0 / 30.0);
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::ForgeBoss, sim::Vec2{}, sim::EnemyModifier::None);
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->Kind = sim::EnemyKind::ForgeBoss;
    world.Boss->EnemyId = body.Id;
    world.Boss->Encounter = 1;
    world.Boss->Floor = 1;
    world.Boss->PhaseChanges = 1;
    world.Boss->Ai.State = sim::StateId(sim::AiAttack::AnvilToss, sim::AiStage::Active);
    world.Boss->Ai.StateStartTick = 90;
    world.Boss->Ai.StateEndTick = 200;
    auto& anvil = platform::GameObject::Create("Anvil");
    platform::GameObject::Create("Iron", &anvil.Transform())
        .AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Box(), nullptr);
    platform::GameObject::Create("GlowCard", &anvil.Transform())
        .AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Quad(), nullptr);
    anvil.SetActive(false);
    auto& object = platform::GameObject::Create("Colossus");
    ForgeView::Parts parts;
    parts.Anvil = &anvil.Transform();
    view = &object.AddComponent<ForgeView>(std::move(parts));
    view->Bind(&loop, body.Id, &library, nullptr, nullptr);
  }
  void Toss(int id, float x, int live) {
    auto h = std::make_shared<sim::HazardState>();
    h->Id = id;
    h->Kind = sim::HazardKind::AnvilCrush;
    h->Position = sim::Vec2{sim::FromSingle(x), sim::FromSingle(4.0f)};
    h->Radius = sim::Tuning::AnvilRadius;
    h->LiveTick = live;
    h->EndTick = live + 1;
    world.Hazards.push_back(h);
  }
  void Frame(int tick) {
    world.Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(1.0 / 30.0);
  }
  int Flying() const {
    int n = 0;
    for (const auto& a : view->FlyingAnvils())
      n += a.Get() != nullptr && a->GameObject().ActiveSelf();
    return n;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  ForgeView* view = nullptr;
};

TEST_F(ForgeAnvils, ThreeInTheAirUseThreeCopiesAndAVanishedOneGoesAtOnce) {
  const int flight = sim::BossLadder::Ticks(sim::Tuning::AnvilFlightSeconds, 1);
  Toss(1, -3.0f, 100 + flight);
  Toss(2, 0.0f, 100 + flight);
  Toss(3, 3.0f, 100 + flight);
  Frame(100);
  EXPECT_EQ(view->FlyingAnvils().size(), 3u);
  EXPECT_EQ(Flying(), 3);
  EXPECT_EQ(view->HeldAnvil(), nullptr) << "no rig holds no anvil";
  // Launched from 5.5 m above the body; no arc yet.
  for (const auto& a : view->FlyingAnvils()) EXPECT_NEAR(a->Position().y, 5.5f, 1e-4f);

  // Halfway: the straight line's middle raised by 4.5.
  Frame(100 + flight / 2);
  for (const auto& a : view->FlyingAnvils())
    EXPECT_NEAR(a->Position().y, 0.5f * (5.5f + 0.9246f) + 4.5f, 1e-3f);

  world.Hazards.erase(world.Hazards.begin());
  Frame(101 + flight / 2);
  EXPECT_EQ(Flying(), 2);
  EXPECT_EQ(view->FlyingAnvils().size(), 3u);

  // Landed: the copies hide and the pool keeps its three.
  Frame(100 + flight);
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(view->FlyingAnvils().size(), 3u);
  EXPECT_EQ(view->FlyingAnvils()[0]->GameObject().Name(), "FlyingAnvil");
}

// The copies a full toss flies are made with the room, switched off, and the
// first toss flies those very copies, each sent what a fresh copy is sent.
TEST_F(ForgeAnvils, AFullTossFliesTheCopiesMadeWithTheRoomLitAsFreshOnes) {
  const std::size_t most = static_cast<std::size_t>(
      *std::max_element(sim::Tuning::AnvilCountTier.begin(), sim::Tuning::AnvilCountTier.end()));
  ASSERT_EQ(view->FlyingAnvils().size(), most);
  EXPECT_EQ(Flying(), 0);
  std::vector<const platform::Transform*> made;
  for (const auto& a : view->FlyingAnvils()) made.push_back(a.Get());

  const int flight = sim::BossLadder::Ticks(sim::Tuning::AnvilFlightSeconds, 1);
  for (std::size_t i = 0; i < most; ++i)
    Toss(static_cast<int>(i) + 1, 3.0f * static_cast<float>(i) - 3.0f, 100 + flight);
  Frame(100);
  ASSERT_EQ(view->FlyingAnvils().size(), most);
  EXPECT_EQ(Flying(), static_cast<int>(most));
  // In flight an anvil glows at 2: heat 1, the emission 1.3 * 1.9 of the
  // furnace's tint, the glow cards at 0.55.
  const float e = 1.3f * 1.9f;
  platform::PropertyBlock iron, glow;
  iron.SetColor("_EmissionColor", platform::Color{e, 0.82f * e, 0.62f * e, 1.0f});
  iron.SetFloat("_Heat", 1.0f);
  glow.SetColor("_Color", platform::Color{1.0f, 0.45f, 0.1f, 0.55f});
  for (std::size_t i = 0; i < most; ++i) {
    SCOPED_TRACE(i);
    const platform::Transform* anvil = view->FlyingAnvils()[i].Get();
    EXPECT_EQ(anvil, made[i]);
    EXPECT_EQ(anvil->GameObject().Name(), "FlyingAnvil");
    for (int c = 0; c < anvil->ChildCount(); ++c) {
      const platform::Transform& part = anvil->Child(c);
      const auto* renderer = part.GameObject().GetComponent<platform::MeshRenderer>();
      ASSERT_NE(renderer, nullptr);
      const platform::PropertyBlock& expected =
          part.GameObject().Name() == "GlowCard" ? glow : iron;
      EXPECT_TRUE(renderer->GetPropertyBlock().Values() == expected.Values());
    }
  }
}

}  // namespace
