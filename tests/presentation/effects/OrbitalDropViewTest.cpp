// Orbital drops: the falling body over the last half of the spawn warning
// and the landing ring.
#include <gtest/gtest.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/OrbitalDropView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/HazardState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;

// With a 30-tick warning the fall fills the 15 ticks before live tick 100. Tick 84 is too early
// and tick 100 is already the landing, so neither has a height. At 92.5 half the fall has gone by:
// 13 * (1 - 0.25) = 9.75.
TEST(OrbitalDropTest, ABodyFallsOverTheLastHalfOfAOneSecondWarning) {
  EXPECT_FALSE(OrbitalDropView::BodyHeight(100, 84.0f, 30));
  ASSERT_TRUE(OrbitalDropView::BodyHeight(100, 85.01f, 30));
  EXPECT_NEAR(*OrbitalDropView::BodyHeight(100, 85.0001f, 30), 13.0f, 1e-3f);
  EXPECT_FLOAT_EQ(*OrbitalDropView::BodyHeight(100, 92.5f, 30), 9.75f);
  EXPECT_FALSE(OrbitalDropView::BodyHeight(100, 100.0f, 30));
}

// The argument counts ticks since the strike. At 5 of 10 the growth has eased to 1 - 0.5 * 0.5 =
// 0.75, so the share is 0.15 + 0.85 * 0.75 = 0.7875, while the width has simply halved.
TEST(OrbitalDropTest, TheRingGrowsToTheShockRadiusAndFadesOverTenTicks) {
  const auto strike = OrbitalDropView::RingAt(0.0f);
  EXPECT_FLOAT_EQ(strike.RadiusShare, 0.15f);
  EXPECT_FLOAT_EQ(strike.Alpha, 1.0f);
  EXPECT_FLOAT_EQ(strike.Width, 0.27f);
  const auto half = OrbitalDropView::RingAt(5.0f);
  EXPECT_FLOAT_EQ(half.RadiusShare, 0.7875f);
  EXPECT_FLOAT_EQ(half.Alpha, 0.75f);
  EXPECT_FLOAT_EQ(half.Width, 0.135f);
}

TEST(OrbitalDropTest, ADropShowsItsBodyAndItsLandingStartsARing) {
  platform::Platform host;
  // An empty builder is enough of a model here, so the enemies' real templates need not be
  // registered.
  platform::Assets::RegisterTemplate("Test/Dropped", [](platform::GameObject&) {});
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  game::GameLoop loop(simulation.get());
  auto hazard = std::make_shared<sim::HazardState>();
  hazard->Id = 9;
  hazard->Kind = sim::HazardKind::OrbitalDrop;
  hazard->DropEnemy = sim::EnemyKind::Runner;
  hazard->Position = sim::Vec2(sim::SimScalar(2), sim::SimScalar(3));
  // Ten ticks out is inside the last 15 of the warning, so the very first Show already has a body
  // to place.
  hazard->LiveTick = simulation->World().Tick + 10;
  simulation->World().Hazards.push_back(hazard);
  EnemyTemplates templates;
  templates.ByKind[sim::EnemyKind::Runner] = "Test/Dropped";
  auto& root = platform::GameObject::Create("Drops");
  auto& view = root.AddComponent<OrbitalDropView>();
  view.Show(loop, &templates);
  ASSERT_EQ(view.Drops().size(), 1u);
  const platform::GameObject* body = view.Drops().at(9).Body.Get();
  ASSERT_NE(body, nullptr);
  EXPECT_GT(body->Transform().Position().y, 0.0f);
  sim::SimEvent landed;
  landed.Type = sim::SimEventType::HazardStruck;
  landed.Subject = 9;
  landed.Position = hazard->Position;
  landed.ReactionAmount = sim::SimScalar(3);
  // The event's subject matches the hazard's id 9, which is how the landing finds its body.
  // Without an effect library the ring still starts.
  view.Impact(landed, loop.MotionTick(), nullptr);
  EXPECT_TRUE(view.Drops().empty());
  EXPECT_EQ(view.RingCount(), 1);
  view.Clear();
  EXPECT_EQ(view.RingCount(), 0);
  platform::Destroy(root);
  host.Step(1.0 / 60.0);
}

}  // namespace
