/*
 * Pins down the ground TryAreaShape reports for an ability and an aim, then how CountHits uses
 * such ground and how far LeadProjectile leads a moving target. A shape comes either as up to
 * three capsules or as a sweep with an origin, direction, distance and cross-section, and the
 * Firesweep wall takes one form or the other depending on the barrel flag. The expected numbers
 * hold for a bot at the origin whose stat sheet carries no modifiers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

// The sheet holds this one rule and an empty list of modifiers, so a case that differs from its
// neutral twin differs by the rule alone.
std::shared_ptr<const StatSheet> SheetWith(RuleId rule) {
  const RuleId rules[] = {rule};
  return std::make_shared<const StatSheet>(std::span<const Modifier>{}, rules);
}

struct ShapeCase {
  const char* Name;
  AbilityId Ability;
  RuleId Rule;  // None: the neutral sheet
  Vec2 Aim;
  // Passed straight to TryAreaShape. For the Firesweep wall it swaps the sweep for a single
  // capsule.
  bool ProtectBarrels;
  // What TryAreaShape should return; false means the ability covers no area, and Capsules is then
  // empty.
  bool Built;
  // Compared in order and end by end, so a capsule with A and B swapped fails although it covers
  // the same ground. It can hold three at most, as many as a shape has.
  std::vector<Capsule> Capsules;
  bool Swept;
};

// The bot stands at the origin with no stat modifiers, so every area scale is 1.
TEST(BotAreaShape, GroundEachAbilityCovers) {
  // Follows the catalogue when the orb's speed is changed; the factor of 4 is fixed here and does
  // not.
  const SimScalar orbPath = AbilityCatalog::Get(AbilityId::LightningOrb).Speed * 4;
  const std::vector<ShapeCase> cases = {
      {"a projectile has no area",
       AbilityId::Fireball,
       RuleId::None,
       At(5, 0),
       false,
       false,
       {},
       false},
      {"a cinder orbit has no area",
       AbilityId::CinderOrbit,
       RuleId::None,
       At(5, 0),
       false,
       false,
       {},
       false},
      {"an aim beyond the cast range puts the circle at the range",
       AbilityId::Thunderclap,
       RuleId::None,
       At(32, 0),
       false,
       true,
       {Capsule::Circle(At(16, 0), 4)},
       false},
      {"a frost nova without the facet is centred on the bot",
       AbilityId::FrostNova,
       RuleId::None,
       At(10, 0),
       false,
       true,
       {Capsule::Circle(At(0, 0), 4)},
       false},
      {"a standing zone is a circle at the aim",
       AbilityId::GlacialField,
       RuleId::None,
       At(3, 4),
       false,
       true,
       {Capsule::Circle(At(3, 4), 5)},
       false},
      {"a flame wall stands across the aim",
       AbilityId::FlameWall,
       RuleId::None,
       At(8, 0),
       false,
       true,
       {Capsule(At(8, -3), At(8, 3), 1)},
       false},
      {"a firesweep wall in barrel mode is one fat capsule",
       AbilityId::FlameWall,
       RuleId::Firesweep,
       At(8, 0),
       true,
       true,
       {Capsule(At(0, 0), At(12, 0), 4)},
       false},
      {"a travelling orb covers its whole path",
       AbilityId::LightningOrb,
       RuleId::None,
       At(5, 0),
       false,
       true,
       {Capsule(At(0, 0), Vec2(orbPath, SimScalar::Zero), 3)},
       false},
      {"a beam runs from the bot along the aim",
       AbilityId::ArcBeam,
       RuleId::None,
       At(0, 5),
       false,
       true,
       {Capsule(At(0, 0), At(0, 8), SimScalar::Decimal("0.5"))},
       false},
      {"a thunder lance is longer and wider",
       AbilityId::ArcBeam,
       RuleId::Thunderlance,
       At(0, 5),
       false,
       true,
       {Capsule(At(0, 0), At(0, 12), 1)},
       false},
      {"an effigy taunts around the aim",
       AbilityId::IceEffigy,
       RuleId::None,
       At(3, 0),
       false,
       true,
       {Capsule::Circle(At(3, 0), 4)},
       false},
  };
  auto simulation = sim_testing::WorldBuilder().Player(At(0, 0), AbilityId::Bolt).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& bot = *world.Players[0];
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto sheet = c.Rule == RuleId::None ? StatSheet::Neutral() : SheetWith(c.Rule);
    // A new shape for every case, so that a call which builds nothing is checked against the
    // defaults and not against what the case before left behind.
    Policy::AreaShape shape;
    EXPECT_EQ(Policy::TryAreaShape(world, bot, *sheet, AbilityCatalog::Get(c.Ability), 1, c.Aim,
                                   c.ProtectBarrels, shape),
              c.Built);
    EXPECT_EQ(shape.Swept, c.Swept);
    // Stops the test on a wrong count, because the loop below would otherwise compare capsules
    // that were not filled in.
    ASSERT_EQ(shape.N, static_cast<int>(c.Capsules.size()));
    const Capsule* got[] = {&shape.A, &shape.B, &shape.C};
    for (std::size_t i = 0; i < c.Capsules.size(); ++i) {
      EXPECT_EQ(got[i]->A, c.Capsules[i].A);
      EXPECT_EQ(got[i]->B, c.Capsules[i].B);
      EXPECT_EQ(got[i]->Radius, c.Capsules[i].Radius);
    }
  }
}

// With barrels unprotected the wall is given as a sweep and has no capsules. The aim at (8, 0)
// becomes the direction (1, 0), and the half-width of 3 is half the standing wall's span from -3
// to 3. In barrel mode the same wall is one capsule of radius 4, the half-width of 3 plus the
// radius of 1.
TEST(BotAreaShape, FiresweepWallSweepsAlongTheAim) {
  auto simulation = sim_testing::WorldBuilder().Player(At(0, 0), AbilityId::Bolt).Build();
  const SimWorld& world = simulation->World();
  Policy::AreaShape shape;
  ASSERT_TRUE(Policy::TryAreaShape(world, *world.Players[0], *SheetWith(RuleId::Firesweep),
                                   AbilityCatalog::Get(AbilityId::FlameWall), 1, At(8, 0), false,
                                   shape));
  EXPECT_TRUE(shape.Swept);
  EXPECT_EQ(shape.N, 0);
  EXPECT_EQ(shape.Origin, At(0, 0));
  EXPECT_EQ(shape.Direction, At(1, 0));
  EXPECT_EQ(shape.Distance, Tuning::FiresweepDistance);
  EXPECT_EQ(shape.HalfWidth, SimScalar(3));
  EXPECT_EQ(shape.Radius, SimScalar(1));
}

// The first clap, a circle of 4 at (10, 0), takes in the dummy at its centre and the Bruiser 2
// away. The Anvil stands 1 away but is not hittable, and the last dummy is 10 away.
TEST(BotAreaShape, CountsOnlyHittableEnemiesAndFlagsElites) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), AbilityId::Bolt, AbilityId::Thunderclap)
                        .Enemy(EnemyKind::Dummy, At(10, 0))
                        .Enemy(EnemyKind::Bruiser, At(12, 0))
                        .Enemy(EnemyKind::Anvil, At(10, 1))
                        .Enemy(EnemyKind::Dummy, At(20, 0))
                        .Build();
  const SimWorld& world = simulation->World();
  const AbilityDef& clap = AbilityCatalog::Get(AbilityId::Thunderclap);
  bool special = false;
  EXPECT_EQ(Policy::CountHits(world, *world.Players[0], *StatSheet::Neutral(), clap, 1, At(10, 0),
                              special),
            2);  // the obstacle and the far dummy are not counted
  EXPECT_TRUE(special);
  // From (6, 0) the circle still reaches the dummy 4 away but not the Bruiser at 6. The flag is
  // true going in, so finding it false afterwards shows that CountHits resets it and does not
  // merely raise it.
  EXPECT_EQ(Policy::CountHits(world, *world.Players[0], *StatSheet::Neutral(), clap, 1, At(6, 0),
                              special),
            1);
  EXPECT_FALSE(special);
  // A Fireball has no area shape, so the count is 0 even with an enemy right at the aim.
  EXPECT_EQ(Policy::CountHits(world, *world.Players[0], *StatSheet::Neutral(),
                              AbilityCatalog::Get(AbilityId::Fireball), 1, At(10, 0), special),
            0);
}

TEST(BotAreaShape, LeadProjectileUsesAtMostTheFlightBudget) {
  // At speed 10 a target 20 away is 2 seconds off, so the lead stops at the flight budget. A
  // target that stands still, or a projectile with no speed, gives back the target's own position.
  const Vec2 velocity = At(0, 2);
  EXPECT_EQ(Policy::LeadProjectile(At(0, 0), At(20, 0), velocity, 10),
            At(20, 0) + velocity * Policy::FlightBudgetSeconds);
  EXPECT_EQ(Policy::LeadProjectile(At(0, 0), At(20, 0), Vec2::Zero, 10), At(20, 0));
  EXPECT_EQ(Policy::LeadProjectile(At(0, 0), At(20, 0), velocity, 0), At(20, 0));
  // Near enough, the second refinement leads by the flight time to the first lead point.
  const Vec2 lead = Policy::LeadProjectile(At(0, 0), At(3, 0), At(0, 4), 10);
  // The first flight time is 3 / 10 = 0.3 seconds, which leads by 0.3 * 4 = 1.2. The point (3,
  // 1.2) is about 3.23 away, so the second pass takes 0.323 seconds and leads by about 1.29,
  // between the two bounds.
  EXPECT_EQ(lead.X, SimScalar(3));
  EXPECT_GT(lead.Y, SimScalar::Decimal("1.25"));  // 1.2 after the first
  EXPECT_LT(lead.Y, SimScalar::Decimal("1.3125"));
}

}  // namespace
