/*
 * Covers two decisions about zones that already lie on the ground: whether to set off a placed
 * field again, and whether a burst should be cast onto a zone now. Both tests place an EffectState
 * by hand through Zone instead of casting, then ask the policy directly without stepping the
 * simulation. The outcome therefore rests on enemy positions, the zone's element and the sight
 * flag alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/StatSheet.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

// A lingering zone of the given element and ability owned by player 1.
EffectState& Zone(SimWorld& world, AbilityId source, Element element, Vec2 at, SimScalar radius) {
  auto zone = std::make_shared<EffectState>();
  zone->Source = source;
  zone->Element = element;
  zone->Body = Body::Zone;
  zone->OwnerId = 1;
  // The zone belongs to slot 1 of player 1, which matches the slot number the tests hand to the
  // policy.
  zone->CastSlot = 1;
  zone->Position = at;
  // Equal positions make the zone one that has not moved since the last tick.
  zone->PreviousPosition = at;
  zone->Radius = radius;
  zone->EndTick = world.Tick + 300;
  // The world takes over the pointer, and the caller gets a reference to the stored effect so it
  // can read the field's Id.
  return world.AddEffect(std::move(zone));
}

struct FieldCase {
  int Inside;
  int Outside;
  bool Recast;
};

TEST(BotRecast, GlacialFieldGoesOffOnACrowdOrTheLastEnemies) {
  const std::vector<FieldCase> cases = {
      {3, 2, true},   // more than two inside
      {1, 4, false},  // one of five
      {2, 0, true},   // every enemy left is inside
      {0, 3, false},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Inside << " inside, " << c.Outside << " outside");
    sim_testing::WorldBuilder builder;
    builder.Player(At(0, 0), AbilityId::Bolt, AbilityId::GlacialField);
    // Inside enemies stand at (8, 0), (8, 1) and (8, 2), at most 2 m from the field's centre and
    // well within its radius of 5. The outside ones are 28 m away on the x axis.
    for (int i = 0; i < c.Inside; ++i) builder.Enemy(EnemyKind::Dummy, At(8, i));
    for (int i = 0; i < c.Outside; ++i) builder.Enemy(EnemyKind::Dummy, At(-20, i));
    auto simulation = builder.Build();
    SimWorld& world = simulation->World();
    const EffectState& field = Zone(world, AbilityId::GlacialField, Element::Frost, At(8, 0), 5);
    // With nobody inside, the first enemy is one of the outside group, so the target handed over
    // need not stand in the field.
    const EnemyState* enemy = world.Enemies.empty() ? nullptr : world.Enemies[0].get();
    EXPECT_EQ(Policy::ShouldRecast(world, *world.Players[0], 1, field.Id, At(8, 0), true, enemy),
              c.Recast);
    // Out of sight nothing but a channel is recast.
    EXPECT_FALSE(
        Policy::ShouldRecast(world, *world.Players[0], 1, field.Id, At(8, 0), false, enemy));
  }
}

TEST(BotRecast, BurstOnAZoneOfAnotherElementCombinesAtOnce) {
  for (const Element element : {Element::Fire, Element::Storm}) {
    SCOPED_TRACE(element == Element::Fire ? "fire zone" : "storm zone");
    auto simulation = sim_testing::WorldBuilder()
                          .Player(At(0, 0), AbilityId::Bolt, AbilityId::Thunderclap)
                          .Enemy(EnemyKind::Dummy, At(8, 0))
                          .Build();
    SimWorld& world = simulation->World();
    // The source stays FlameWall in both rounds, so the differing result comes from the element
    // alone. The centre is 1 m from the aim point and the radius is 2, which puts the burst on the
    // zone.
    Zone(world, AbilityId::FlameWall, element, At(8, 1), 2);
    EXPECT_EQ(
        Policy::ImmediateCombination(world, *world.Players[0], *StatSheet::Neutral(),
                                     AbilityCatalog::Get(AbilityId::Thunderclap), 1, At(8, 0)),
        element == Element::Fire);
  }
}

}  // namespace
