/*
 * Checks the geometry a bot uses to tell whom an area skill would touch, and one case of the
 * retreat filter. A shape is either a few added capsules or a straight sweep with a cross-section,
 * and Touches answers for both. The tests move one enemy to either side of a shape's edge, using
 * raw fixed-point steps, and compare the answer with a fixed table or with the plain capsule
 * overlap.
 */
#include "sim/bots/combat/BotEngagement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/RawLcg.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::Capsule;
using sim::SimScalar;
using sim::BotCombatPolicy::AreaShape;
using sim_testing::At;

TEST(BotAreaShape, EmptyStaticShapeTouchesNothing) {
  auto simulation = sim_testing::WorldBuilder().Enemy(sim::EnemyKind::Dummy, At(0, 0)).Build();
  // The enemy stands on the origin, so a leftover default capsule there, if it were tested, would
  // show up as a touch.
  const AreaShape empty;
  EXPECT_FALSE(empty.Touches(*simulation->World().Enemies[0]));
  EXPECT_FALSE(empty.NearBarrel(simulation->World()));
}

TEST(BotAreaShape, AFourthCapsuleReplacesTheThird) {
  AreaShape shape;
  for (int i = 0; i < 4; ++i) shape.Add(Capsule::Circle(At(i, 0), 1));
  // N counts the calls to Add, not the capsules held. After four adds it is 4, A still has the
  // first circle, C has the last, and the circle at x = 2 is gone.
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
  // With no radius of its own, the sweep reaches past its ends only by the enemy's radius, which
  // is why reach below is that radius alone.
  shape.Radius = SimScalar::Zero;
  const SimScalar reach = enemy.Radius;
  struct Case {
    sim::Vec2 At;
    bool Touches;
  };
  // The end rows sit one raw unit, the smallest step, inside and outside the limit. An enemy
  // exactly on the limit is not asked about.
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

TEST(BotAreaShape, TouchesAsTheCapsuleOverlapDoesRightAtTheEdgeOfEachCapsulesBox) {
  auto simulation = sim_testing::WorldBuilder().Enemy(sim::EnemyKind::Dummy, At(0, 0)).Build();
  sim::EnemyState& enemy = *simulation->World().Enemies[0];
  constexpr std::int64_t kOne = SimScalar::Scale;
  // Capsules leaning either way and a round one; the enemy is put about each
  // box's sides, within a little more than the reach and its slack of them.
  const Capsule capsules[] = {
      Capsule(At(0, 0), At(3, 1), SimScalar::FromRaw(kOne / 2)),
      Capsule(At(2, 4), At(-1, 6), SimScalar::FromRaw(kOne * 3 / 4)),
      Capsule::Circle(At(5, 5), 1),
  };
  // The fixed seed gives the same positions on every run, so the case number in a failure can be
  // found again.
  sim_testing::RawLcg lcg{23};
  int touched = 0;
  int missed = 0;
  for (const Capsule& capsule : capsules) {
    AreaShape shape;
    shape.Add(capsule);
    const SimScalar reach = enemy.Radius + capsule.Radius;
    const std::int64_t band = reach.Raw + 3 * 65536;
    const std::int64_t lowX = std::min(capsule.A.X.Raw, capsule.B.X.Raw);
    const std::int64_t highX = std::max(capsule.A.X.Raw, capsule.B.X.Raw);
    const std::int64_t lowY = std::min(capsule.A.Y.Raw, capsule.B.Y.Raw);
    const std::int64_t highY = std::max(capsule.A.Y.Raw, capsule.B.Y.Raw);
    for (int i = 0; i < 400; ++i) {
      // The index cycles through low x, low y, high x and high y, giving each side of the box 100
      // of the 400 positions.
      const bool onX = i % 2 == 0;
      const bool low = i % 4 < 2;
      // Both forms start 3 * 65536 raw units before the line one reach outside the box. On the low
      // side that is lowX - reach - 3 * 65536, on the high side highX + reach - 3 * 65536. The
      // draw below spans 6 * 65536, so it falls evenly on both sides of that line.
      const std::int64_t edge = onX ? (low ? lowX - band : highX + band - 2 * 65536 * 3)
                                    : (low ? lowY - band : highY + band - 2 * 65536 * 3);
      const std::int64_t across = lcg.Next(edge, edge + 6 * 65536);
      // The other axis runs past both corners, where an enemy can be near the box and still miss a
      // leaning or round capsule.
      const std::int64_t along =
          onX ? lcg.Next(lowY - band, highY + band) : lcg.Next(lowX - band, highX + band);
      enemy.Position = onX ? sim::Vec2(SimScalar::FromRaw(across), SimScalar::FromRaw(along))
                           : sim::Vec2(SimScalar::FromRaw(along), SimScalar::FromRaw(across));
      sim::Vec2 contact{};
      const bool plain =
          sim::Geometry::Overlaps(Capsule::Circle(enemy.Position, enemy.Radius), capsule, contact);
      // Any shortcut Touches takes by the box must never change the answer of the plain overlap.
      ASSERT_EQ(shape.Touches(enemy), plain) << "case " << i;
      (plain ? touched : missed) += 1;
    }
  }
  // Both answers were met near the edges.
  EXPECT_GT(touched, 0);
  EXPECT_GT(missed, 0);
}

TEST(BotCombatPolicy, RetreatKeepsOnlyRecastsCasterBurstsAndTheIceEffigy) {
  auto simulation = sim_testing::WorldBuilder().Player(At(0, 0), sim::AbilityId::Bolt).Build();
  sim::PlayerState& player = *simulation->World().Players[0];
  player.Slots[1] = sim::AbilityId::IceLance;
  player.Slots[2] = sim::AbilityId::IceEffigy;
  player.Slots[3] = sim::AbilityId::IceLance;
  const sim::Buttons all = sim::Buttons::Primary | sim::Buttons::Secondary | sim::Buttons::SlotQ |
                           sim::Buttons::SlotE | sim::Buttons::Ultimate;
  // Slots 1 and 3 hold the same IceLance. Only slot 3 has a recast, so SlotE survives while
  // Secondary is dropped.
  const sim::RecastIntents recasts(0, 0, 0, 9);
  EXPECT_EQ(sim::BotCombatPolicy::RetreatButtons(player, all, recasts),
            sim::Buttons::SlotQ | sim::Buttons::SlotE);
}

}  // namespace
