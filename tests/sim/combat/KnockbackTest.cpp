/*
 * Shoves single enemies and checks the velocity they are left with, down to the raw fixed-point
 * step. A shove adds to the velocity that is already there, in proportion to the metres asked for,
 * and enemies that are immune or cannot be targeted keep theirs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/Simulation.h"
#include "sim/combat/Knockback.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

constexpr std::int64_t kOne = SimScalar::Scale;

// Compares raw values, so an error of one fixed-point step shows, and prints them when a match
// fails. The braces widen the expected numbers to 64 bits and refuse a narrowing conversion.
MATCHER_P2(HasRaw, x, y, "") {
  *result_listener << "raw (" << arg.X.Raw << ", " << arg.Y.Raw << ")";
  return arg.X.Raw == std::int64_t{x} && arg.Y.Raw == std::int64_t{y};
}

TEST(Knockback, AlongAddsMetresTimesDecayToTheVelocity) {
  auto sim = WorldBuilder().Enemy(EnemyKind::Runner, At(0, 0)).Build();
  SimWorld& world = sim->World();
  EnemyState& enemy = *world.Enemies[0];
  enemy.Velocity = At(1, 0);
  // 2 metres times a decay of 10 adds 20 along y; the 1 already there along x is kept.
  Knockback::Along(world, enemy, At(0, 1), 2);
  EXPECT_THAT(enemy.Velocity, HasRaw(kOne, 20 * kOne));

  // Heavy enemies take HeavyMovementFactor (0.5) of it.
  enemy.Heavy = true;
  EXPECT_EQ(Knockback::Factor(enemy), SimScalar::Decimal("0.5"));
  // Half of 2 x 10 is 10, added to the 1 along x.
  Knockback::Along(world, enemy, At(1, 0), 2);
  EXPECT_THAT(enemy.Velocity, HasRaw(11 * kOne, 20 * kOne));
  // The direction is used as given.
  enemy.Velocity = Vec2::Zero;
  // The enemy is still heavy, so 2 x 1 x 10 x 0.5 = 10. A normalized direction would give 5.
  Knockback::Along(world, enemy, At(2, 0), 1);
  EXPECT_THAT(enemy.Velocity, HasRaw(10 * kOne, 0));
}

TEST(Knockback, FromPointShovesAwayOrAlongUpOnThePoint) {
  auto sim = WorldBuilder().Enemy(EnemyKind::Runner, At(3, 4)).Build();
  SimWorld& world = sim->World();
  EnemyState& enemy = *world.Enemies[0];
  Knockback::FromPoint(world, enemy, At(0, 0), 1);
  // (0.6, 0.8) from 1/5 truncated, times 10.
  EXPECT_THAT(enemy.Velocity, HasRaw(25769803770, 34359738360));

  enemy.Velocity = Vec2::Zero;
  // The enemy stands on the point, so there is no direction away from it, and +y is used instead.
  Knockback::FromPoint(world, enemy, At(3, 4), 1);
  EXPECT_THAT(enemy.Velocity, HasRaw(0, 10 * kOne));
}

TEST(Knockback, ImmuneOrUntargetableEnemiesAndEmptyShovesDoNothing) {
  struct Case {
    const char* name;
    EnemyKind kind;
    void (*setup)(EnemyState&);
    Vec2 direction;
    SimScalar metres;
    // Whether Immune itself reports true. The last five cases are not immune, yet Along must still
    // do nothing.
    bool immune;
  };
  const Case cases[] = {
      {"boss", EnemyKind::Warden, [](EnemyState&) {}, At(1, 0), 1, true},
      {"warded", EnemyKind::Runner, [](EnemyState& e) { e.Ward = 1; }, At(1, 0), 1, true},
      {"dummy", EnemyKind::Dummy, [](EnemyState&) {}, At(1, 0), 1, true},
      {"anvil fixture", EnemyKind::Anvil, [](EnemyState&) {}, At(1, 0), 1, true},
      {"tome fixture", EnemyKind::Tome, [](EnemyState&) {}, At(1, 0), 1, true},
      {"dead", EnemyKind::Runner, [](EnemyState& e) { e.Health = 0; }, At(1, 0), 1, false},
      {"airborne", EnemyKind::Runner,
       [](EnemyState& e) { e.Ai.State = StateId(AiStage::Airborne); }, At(1, 0), 1, false},
      {"zero metres", EnemyKind::Runner, [](EnemyState&) {}, At(1, 0), 0, false},
      {"negative metres", EnemyKind::Runner, [](EnemyState&) {}, At(1, 0), -1, false},
      {"zero direction", EnemyKind::Runner, [](EnemyState&) {}, Vec2::Zero, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sim = WorldBuilder().Enemy(EnemyKind::Runner, At(0, 0)).Build();
    SimWorld& world = sim->World();
    EnemyState& enemy = *world.Enemies[0];
    // The world is built with a Runner each time and the kind is overwritten afterwards, so the
    // cases differ only in what they name.
    enemy.Kind = c.kind;
    c.setup(enemy);
    EXPECT_EQ(Knockback::Immune(enemy), c.immune);
    Knockback::Along(world, enemy, c.direction, c.metres);
    EXPECT_EQ(enemy.Velocity, Vec2::Zero);
  }
}

}  // namespace
}  // namespace sim
