#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/StatSheet.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

struct ShieldCase {
  const char* Name;
  Element Affinity;
  Vec2 Facing;
  AbilityId Primary;
  bool Blocks;
};

// A shielder 5 m in front of the bot, its shield half a metre ahead of its body.
TEST(BotCastSafety, MatchingShieldRefusesTheBasicAttack) {
  const std::vector<ShieldCase> cases = {
      {"a fire shield facing a fireball blocks it", Element::Fire, At(-1, 0), AbilityId::Fireball,
       true},
      {"a frost shield lets a fireball through", Element::Frost, At(-1, 0), AbilityId::Fireball,
       false},
      {"a fire shield turned away lets it through", Element::Fire, At(1, 0), AbilityId::Fireball,
       false},
      {"a shield of no element blocks nothing", Element::None, At(-1, 0), AbilityId::Fireball,
       false},
      {"without a basic attack nothing is blocked", Element::Fire, At(-1, 0), AbilityId::None,
       false},
  };
  for (const ShieldCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto simulation = sim_testing::WorldBuilder()
                          .Player(At(0, 0), c.Primary)
                          .Enemy(EnemyKind::Shielder, At(5, 0))
                          .Build();
    SimWorld& world = simulation->World();
    EnemyState& shielder = *world.Enemies[0];
    shielder.Shielded = true;
    shielder.ElementalAffinity = c.Affinity;
    shielder.Facing = c.Facing;
    shielder.ShieldOffset = SimScalar::Decimal("0.5");
    const PlayerState& bot = *world.Players[0];
    EXPECT_EQ(Policy::MatchingShieldBlocksPrimary(world, bot, shielder), c.Blocks);
    if (c.Primary == AbilityId::None) continue;
    // A blocked cast is not worth making at all.
    EXPECT_EQ(Policy::Useful(world, bot, *StatSheet::Neutral(), AbilityCatalog::Get(c.Primary), 0,
                             shielder.Position, false, &shielder),
              !c.Blocks);
  }
}

struct BarrelCase {
  const char* Name;
  bool Barrels;
  SimScalar Health;
  Vec2 Ally;  // a second living player
  Buttons Held;
  Buttons Left;
};

// The bot at the origin aims its fireball straight at a barrel 5 m away.
TEST(BotCastSafety, BarrelNextToThePartyIsNeverSetOff) {
  const SimScalar nearly3 = SimScalar::Decimal("2.875");
  const std::vector<BarrelCase> cases = {
      {"an ally 2.875 m from the barrel protects it", true, 40, Vec2(SimScalar(5), nearly3),
       Buttons::Primary, Buttons::None},
      {"an ally exactly 3 m away does not", true, 40, At(5, 3), Buttons::Primary, Buttons::Primary},
      {"a spent barrel is never protected", true, 0, Vec2(SimScalar(5), nearly3), Buttons::Primary,
       Buttons::Primary},
      {"a room without barrels passes every press", false, 40, Vec2(SimScalar(5), nearly3),
       Buttons::Primary | Buttons::Ultimate, Buttons::Primary | Buttons::Ultimate},
      {"a dash alone passes untouched", true, 40, Vec2(SimScalar(5), nearly3), Buttons::Dash,
       Buttons::Dash},
      {"an ultimate press without an ultimate chosen is dropped", true, 40, At(30, 30),
       Buttons::Ultimate | Buttons::Dash, Buttons::Dash},
  };
  for (const BarrelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto simulation = sim_testing::WorldBuilder()
                          .Player(At(0, 0), AbilityId::Fireball)
                          .Player(c.Ally, AbilityId::Bolt)
                          .Build();
    SimWorld& world = simulation->World();
    if (c.Barrels) world.BarrelSpots = {BarrelSpot{.Position = At(5, 0), .Health = c.Health}};
    RecastIntents recasts;
    EXPECT_EQ(Policy::ProtectPartyFromBarrels(world, *world.Players[0], At(5, 0), c.Held, recasts),
              c.Left);
  }
}

TEST(BotCastSafety, AreaNearAProtectedBarrelIsRisky) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), AbilityId::Bolt, AbilityId::Thunderclap)
                        .Player(At(10, 2), AbilityId::Bolt)
                        .Build();
  SimWorld& world = simulation->World();
  world.BarrelSpots = {BarrelSpot{.Position = At(10, 0), .Health = 40}};
  const PlayerState& bot = *world.Players[0];
  const AbilityDef& clap = AbilityCatalog::Get(AbilityId::Thunderclap);
  // The circle of 4 reaches the barrel's body (0.45) from 4.45 m, not from 4.5.
  EXPECT_TRUE(Policy::RisksBarrel(world, bot, *StatSheet::Neutral(), clap, 1,
                                  Vec2(SimScalar(10), SimScalar::Decimal("4.25"))));
  EXPECT_FALSE(Policy::RisksBarrel(world, bot, *StatSheet::Neutral(), clap, 1,
                                   Vec2(SimScalar(10), SimScalar::Decimal("4.5"))));
  EXPECT_TRUE(Policy::NearProtectedBarrel(world, Capsule(At(0, 0), At(20, 0), 0)));
  world.Players[1]->Health = SimScalar::Zero;  // the fallen do not count
  EXPECT_FALSE(Policy::NearProtectedBarrel(world, Capsule(At(0, 0), At(20, 0), 0)));
}

// Every risk RisksBarrel finds is at a barrel that exposes the party, so a
// search asks it only while one does: shown for every shipped ability, aimed
// at a barrel whose nearest other player stands 4 m off, then 2 m off.
TEST(BotCastSafety, NoAbilityRisksABarrelThatExposesNobody) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), AbilityId::Bolt, AbilityId::Thunderclap)
                        .Player(At(5, 4), AbilityId::Bolt)
                        .Build();
  SimWorld& world = simulation->World();
  world.BarrelSpots = {BarrelSpot{.Position = At(5, 0), .Health = 40}};
  const PlayerState& bot = *world.Players[0];
  const StatSheet& sheet = *StatSheet::Neutral();
  int risky = 0;
  for (const AbilityDef& def : AbilityCatalog::All()) {
    SCOPED_TRACE(static_cast<int>(def.Id));
    world.Players[1]->Position = At(5, 4);
    EXPECT_FALSE(Policy::AnyBarrelExposesParty(world));
    EXPECT_FALSE(Policy::RisksBarrel(world, bot, sheet, def, 1, At(5, 0)));
    world.Players[1]->Position = At(5, 2);
    EXPECT_TRUE(Policy::AnyBarrelExposesParty(world));
    if (Policy::RisksBarrel(world, bot, sheet, def, 1, At(5, 0))) ++risky;
  }
  // The exposed barrel is at risk from some of them, so the first half is no
  // empty claim.
  EXPECT_GT(risky, 0);
  std::printf("checked %zu abilities, %d risk the exposed barrel\n", AbilityCatalog::All().size(),
              risky);
}

}  // namespace
