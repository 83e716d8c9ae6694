// The overheated furnace's back plates on the stand-in Colossus: six louvre
// cards and a core copied from a glow card, sized from the chest, and the
// back-plate heat rising over 0.5 s and falling over 0.8 s, also on a body
// without a rig or glow cards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using presentation::ForgeView;
using sim::AiAttack;
using sim::AiStage;

class BackPlates : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    presentation::RegisterEnemyTemplates();
    host.Step(1.0 / 30.0);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::ForgeBoss, sim::Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->Kind = sim::EnemyKind::ForgeBoss;
    world.Boss->EnemyId = id;
    world.Boss->Encounter = 1;
    world.Boss->Floor = 1;
    world.Boss->PhaseChanges = 1;
    world.Tick = 100;
  }
  void State(AiAttack attack, AiStage stage, int start, int end) {
    world.Boss->Ai.State = sim::StateId(attack, stage);
    world.Boss->Ai.StateStartTick = start;
    world.Boss->Ai.StateEndTick = end;
  }
  void Frame(int tick) {
    world.Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(1.0 / 30.0);
  }
  ForgeView& Colossus() {
    platform::GameObject* body =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::ForgeBoss));
    if (auto* enemy = body->GetComponent<presentation::EnemyView>()) enemy->SetEnabled(false);
    auto* view = body->GetComponent<ForgeView>();
    view->Bind(&loop, id, &library, nullptr, nullptr);
    return *view;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
};

TEST_F(BackPlates, TheOverheatLightsSixLouvresAndACoreThatFadeWithTheVent) {
  ForgeView& view = Colossus();
  ASSERT_NE(view.Rig(), nullptr);
  State(AiAttack::Overheat, AiStage::Stand, 90, 160);
  Frame(100);
  // The first frame takes the heat from the state (2 x 1/3 s), then rises.
  EXPECT_NEAR(view.PlateHeatLevel(), 2.0f / 3.0f + 1.0f / 15.0f, 1e-4f);
  ASSERT_EQ(view.Louvres().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    ASSERT_NE(view.Louvres()[i].Get(), nullptr);
    EXPECT_EQ(view.Louvres()[i]->GameObject().Name(), "VentLouvre" + std::to_string(i));
    EXPECT_TRUE(view.Louvres()[i]->Enabled()) << i;
  }
  ASSERT_NE(view.Core(), nullptr);
  EXPECT_EQ(view.Core()->GameObject().Name(), "VentCore");
  EXPECT_TRUE(view.Core()->Enabled());
  // Widths and heights from the chest's scale: the lowest thin pair and a
  // wide one higher up.
  const float s = view.Rig()->Bone("Chest").LossyScale().x;
  const platform::Vector3 thin = view.Louvres()[1]->Transform().LocalScale();
  EXPECT_NEAR(thin.x, s * 1.1475f * 1.15f, 1e-4f);
  EXPECT_NEAR(thin.y, s * 0.192f, 1e-4f);
  const platform::Vector3 wide = view.Louvres()[4]->Transform().LocalScale();
  EXPECT_NEAR(wide.x, s * 1.35f * 1.4f, 1e-4f);
  EXPECT_NEAR(wide.y, s * 0.576f, 1e-4f);
  for (int t = 101; t < 106; ++t) Frame(t);
  EXPECT_FLOAT_EQ(view.PlateHeatLevel(), 1.0f);
  // Out of the overheat the louvres go within 0.3 s; the heat falls at 1/0.8.
  State(AiAttack::None, AiStage::Idle, 160, 0);
  for (int t = 160; t < 170; ++t) Frame(t);
  EXPECT_NEAR(view.PlateHeatLevel(), 1.0f - 10.0f / 30.0f / 0.8f, 1e-4f);
  for (const auto& l : view.Louvres()) EXPECT_FALSE(l->Enabled());
  EXPECT_FALSE(view.Core()->Enabled());
}

TEST_F(BackPlates, WithoutARigOrCardsOnlyTheHeatMoves) {
  auto& object = platform::GameObject::Create("Bare Colossus");
  ForgeView& view = object.AddComponent<ForgeView>(ForgeView::Parts{});
  view.Bind(&loop, id, &library, nullptr, nullptr);
  State(AiAttack::Overheat, AiStage::Stand, 100, 200);
  for (int t = 100; t < 106; ++t) Frame(t);
  EXPECT_NEAR(view.PlateHeatLevel(), 6.0f / 30.0f / 0.5f, 1e-4f);
  EXPECT_TRUE(view.Louvres().empty());
  EXPECT_EQ(view.Core(), nullptr);
}

}  // namespace
