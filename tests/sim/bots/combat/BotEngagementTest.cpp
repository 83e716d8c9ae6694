#include "sim/bots/combat/BotEngagement.h"

#include <gtest/gtest.h>

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::Capsule;
using sim::SimScalar;
using sim::BotCombatPolicy::AreaShape;
using sim_testing::At;

TEST(BotAreaShape, EmptyStaticShapeTouchesNothing) {
  auto simulation = sim_testing::WorldBuilder().Enemy(sim::EnemyKind::Dummy, At(0, 0)).Build();
  const AreaShape empty;
  EXPECT_FALSE(empty.Touches(*simulation->World().Enemies[0]));
  EXPECT_FALSE(empty.NearBarrel(simulation->World()));
}

TEST(BotAreaShape, AFourthCapsuleReplacesTheThird) {
  AreaShape shape;
  for (int i = 0; i < 4; ++i) shape.Add(Capsule::Circle(At(i, 0), 1));
  EXPECT_EQ(shape.N, 4);
  EXPECT_EQ(shape.A.A, At(0, 0));
  EXPECT_EQ(shape.C.A, At(3, 0));
}

TEST(BotAreaShape, SweptShapeClampsItsCrossSectionAtBothEnds) {
  auto simulation = sim_testing::WorldBuilder().Enemy(sim::EnemyKind::Dummy, At(0, 0)).Build();
  sim::EnemyState& enemy = *simulation->World().Enemies[0];
  AreaShape shape;
  shape.Swept = true;
  shape.Origin = At(0, 0);
  shape.Direction = At(1, 0);
  shape.Distance = 10;
  shape.HalfWidth = 1;
  shape.Radius = SimScalar::Zero;
  const SimScalar reach = enemy.Radius;
  struct Case {
    sim::Vec2 At;
    bool Touches;
  };
  const Case cases[] = {
      {sim_testing::At(5, 0), true},
      {sim_testing::At(5, 3), false},
      // Behind the origin and beyond the end only the end cross-sections count.
      {sim::Vec2(-reach + SimScalar::FromRaw(1), SimScalar::Zero), true},
      {sim::Vec2(-reach - SimScalar::FromRaw(1), SimScalar::Zero), false},
      {sim::Vec2(SimScalar(10) + reach - SimScalar::FromRaw(1), SimScalar::Zero), true},
      {sim::Vec2(SimScalar(10) + reach + SimScalar::FromRaw(1), SimScalar::Zero), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x raw " << c.At.X.Raw << " y raw " << c.At.Y.Raw);
    enemy.Position = c.At;
    EXPECT_EQ(shape.Touches(enemy), c.Touches);
  }
}

TEST(BotCombatPolicy, RetreatKeepsOnlyRecastsCasterBurstsAndTheIceEffigy) {
  auto simulation = sim_testing::WorldBuilder().Player(At(0, 0), sim::AbilityId::Bolt).Build();
  sim::PlayerState& player = *simulation->World().Players[0];
  player.Slots[1] = sim::AbilityId::IceLance;
  player.Slots[2] = sim::AbilityId::IceEffigy;
  player.Slots[3] = sim::AbilityId::IceLance;
  const sim::Buttons all = sim::Buttons::Primary | sim::Buttons::Secondary | sim::Buttons::SlotQ |
                           sim::Buttons::SlotE | sim::Buttons::Ultimate;
  const sim::RecastIntents recasts(0, 0, 0, 9);
  EXPECT_EQ(sim::BotCombatPolicy::RetreatButtons(player, all, recasts),
            sim::Buttons::SlotQ | sim::Buttons::SlotE);
}

}  // namespace
