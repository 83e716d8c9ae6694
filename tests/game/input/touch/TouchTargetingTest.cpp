/*
 * Checks how an ability's shape becomes a touch aim: centred on the caster, sent along a direction
 * or placed on a point, and how far out it may go. Small builders give the tests abilities with
 * known numbers, which the shape tests pass straight to static functions. The Resolve tests add a
 * world of enemies and read back a target's id, point and direction together. The gesture tests
 * feed an assisted point and a finger offset through successive updates of one object, so there
 * the order of calls matters.
 */
#include "game/input/touch/TouchTargeting.h"

#include <gtest/gtest.h>

#include <utility>

#include "game/input/touch/TouchAimGesture.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace game {
namespace {

using sim::AbilityDef;
using sim::Body;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

const SimScalar Half = SimScalar::Decimal("0.5");

// The cast range is zeroed so that a range found in a test comes from the fields that test sets,
// or from the minimum of 1.
AbilityDef Shape(Body body) {
  AbilityDef ability;
  ability.Body = body;
  ability.MaxRange = SimScalar::Zero;
  return ability;
}

// A bolt that flies 5 m: speed 10 for half a second.
AbilityDef Projectile() {
  AbilityDef ability = Shape(Body::Projectile);
  ability.Speed = 10;
  ability.Duration = Half;
  return ability;
}

// Placed on the ground: a still zone with its own reach and a cast range of 6.
AbilityDef Placed(SimScalar reach) {
  // Reach and cast range differ on purpose: reach decides which enemies can be picked, cast range
  // how far away the aim may land.
  AbilityDef ability = Shape(Body::Zone);
  ability.Reach = reach;
  ability.MaxRange = 6;
  return ability;
}

AbilityDef Aura() { return Shape(Body::Aura); }

TEST(TouchTargetingShape, SelfCentredAndDirectionalFollowBodyOriginAndSpeed) {
  struct Case {
    const char* name;
    AbilityDef ability;
    bool selfCentred;
    bool directional;
  };
  // The same body changes class with one field: a burst is self-centred when its origin is the
  // caster, and a zone becomes directional once it has speed.
  AbilityDef casterBurst = Shape(Body::Burst);
  casterBurst.Origin = sim::BurstOrigin::Caster;
  AbilityDef movingZone = Shape(Body::Zone);
  movingZone.Speed = 2;
  const Case cases[] = {
      {"aura", Shape(Body::Aura), true, false},
      {"burst at the caster", casterBurst, true, false},
      {"burst at the aim", Shape(Body::Burst), false, false},
      {"projectile", Shape(Body::Projectile), false, true},
      {"beam", Shape(Body::Beam), false, true},
      {"still zone", Shape(Body::Zone), false, false},
      {"moving zone", movingZone, false, true},
      {"summon", Shape(Body::Summon), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TouchTargeting::SelfCentred(c.ability), c.selfCentred);
    EXPECT_EQ(TouchTargeting::Directional(c.ability), c.directional);
  }
}

TEST(TouchTargetingShape, RangeTakesReachThenLengthThenTravelThenCastRange) {
  struct Case {
    const char* name;
    AbilityDef ability;
    SimScalar range;
  };
  // Its travel would be 10 * 0.5 = 5, so a result of 7 shows that reach is taken first.
  AbilityDef reachFirst = Projectile();
  reachFirst.Reach = 7;
  // The length of 9 wins even though the cast range of 12 is larger: the order of the sources
  // decides, not their size.
  AbilityDef beam = Shape(Body::Beam);
  beam.Length = 9;
  beam.MaxRange = 12;
  // Travel is speed times duration, here 4 * 2 = 8.
  AbilityDef zone = Shape(Body::Zone);
  zone.Speed = 4;
  zone.Duration = 2;
  // Speed and duration would give 10, but a beam ignores them. With no length and no cast range,
  // the minimum of 1 is left.
  AbilityDef stillBeam = Shape(Body::Beam);
  stillBeam.Speed = 10;
  stillBeam.Duration = 1;
  // The travel of 10 is passed over and the cast range of 12 is used.
  AbilityDef burst = Shape(Body::Burst);
  burst.Speed = 10;
  burst.Duration = 1;
  burst.MaxRange = 12;
  // A cast range of 0.5 is raised to the minimum of 1.
  AbilityDef shortCast = Shape(Body::Zone);
  shortCast.MaxRange = Half;
  const Case cases[] = {
      {"reach", reachFirst, 7},
      {"beam length", beam, 9},
      {"projectile travel", Projectile(), 5},
      {"moving zone travel", zone, 8},
      {"a beam never counts travel", stillBeam, 1},
      {"a burst never counts travel", burst, 12},
      {"cast range below 1", shortCast, 1},
      {"nothing at all", Shape(Body::Projectile), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the raw values asks for exact equality, with no tolerance for rounding.
    EXPECT_EQ(TouchTargeting::Range(c.ability).Raw, c.range.Raw);
  }
}

TEST(TouchTargetingShape, AlongGoesFullRangeAndTreatsNoDirectionAsNorth) {
  const Vec2 caster = At(1, 1);
  // The direction's length does not matter: (0, -3) becomes (0, -1), and 5 units of it from (1, 1)
  // end at (1, -4).
  EXPECT_EQ(TouchTargeting::Along(caster, At(0, -3), Projectile()), At(1, -4));
  EXPECT_EQ(TouchTargeting::Along(caster, Vec2::Zero, Projectile()), At(1, 6));
}

TEST(TouchTargetingShape, ClampAimKeepsSelfCentredAtTheCasterAndOthersWithinReach) {
  const Vec2 caster = At(1, 1);
  EXPECT_EQ(TouchTargeting::ClampAim(caster, Aura(), At(4, 4)), caster);
  // Directional: the targeting range (5); placed: the cast range (6), not its reach.
  EXPECT_EQ(TouchTargeting::ClampAim(caster, Projectile(), At(1, 21)), At(1, 6));
  // The aim is 24 units away and is cut to the cast range of 6, giving (1, 7); cutting at the
  // reach of 10 would give (1, 11).
  EXPECT_EQ(TouchTargeting::ClampAim(caster, Placed(10), At(1, 25)), At(1, 7));
  // A point 2 units away is already within range and comes back unchanged.
  EXPECT_EQ(TouchTargeting::ClampAim(caster, Placed(10), At(3, 1)), At(3, 1));
  sim::PlayerState player;
  player.Position = caster;
  // The overload for a player measures from its position: 24 units west is cut to 6, so x is 1 - 6
  // = -5.
  EXPECT_EQ(TouchTargeting::ClampAim(player, Placed(10), At(-23, 1)), At(-5, 1));
}

class TouchTargetingResolve : public ::testing::Test {
 protected:
  TouchTargetingResolve() { caster.Position = At(0, 0); }

  // Sets the radius itself, because the edge of the body and not just its centre decides whether
  // an enemy is in range.
  sim::EnemyState& Enemy(Vec2 at, SimScalar radius = Half) {
    sim::EnemyState& enemy = world.SpawnEnemy(sim::EnemyKind::Runner, at, sim::EnemyModifier::None);
    enemy.Radius = radius;
    return enemy;
  }

  // The default direction, east, matters when no enemy is picked or when the picked one stands
  // exactly on the caster.
  TouchTarget Resolve(const AbilityDef& ability, Vec2 lastDirection = At(1, 0)) {
    return TouchTargeting::Resolve(world, caster, ability, lastDirection);
  }

  sim::SimWorld world{nullptr, 1};
  sim::PlayerState caster;
};

TEST_F(TouchTargetingResolve, SelfCentredAimsAtTheCasterEvenWithEnemiesInRange) {
  // The enemy is 1 unit away, so an id of 0, meaning no target, shows that a self-centred ability
  // does not pick enemies at all.
  Enemy(At(1, 0));
  AbilityDef casterBurst = Shape(Body::Burst);
  casterBurst.Origin = sim::BurstOrigin::Caster;
  for (const AbilityDef& ability : {Aura(), casterBurst}) {
    const TouchTarget target = Resolve(ability, At(0, -2));
    EXPECT_EQ(target.EnemyId, 0);
    EXPECT_EQ(target.AimPoint, caster.Position);
    EXPECT_EQ(target.Direction, At(0, -1));
  }
}

TEST_F(TouchTargetingResolve, NearestTargetableEnemyWinsAndTiesGoToTheLowerId) {
  // Two enemies stand 3 units away, and this one has the lower id. The dead one at distance 1
  // would win if health were not checked.
  const int first = Enemy(At(0, 3)).Id;
  Enemy(At(3, 0));
  sim::EnemyState& dead = Enemy(At(1, 0));
  dead.Health = SimScalar::Zero;
  // Visited out of id order: the id, not the order, breaks the tie.
  std::swap(world.Enemies[0], world.Enemies[1]);
  const TouchTarget tied = Resolve(Projectile());
  EXPECT_EQ(tied.EnemyId, first);
  EXPECT_EQ(tied.AimPoint, At(0, 3));
  EXPECT_EQ(tied.Direction, At(0, 1));

  // Distance comes before id: this enemy was spawned last, yet at 2 units it beats both at 3.
  const int nearer = Enemy(At(-2, 0)).Id;
  EXPECT_EQ(Resolve(Projectile()).EnemyId, nearer);
}

TEST_F(TouchTargetingResolve, ABodyThatReachesIntoTheRangeIsChosen) {
  // Range 5, radius 0.5: a centre at 5.25 touches, one at 5.75 does not.
  const int touching = Enemy(Vec2(SimScalar::Zero, SimScalar::Decimal("5.25"))).Id;
  EXPECT_EQ(Resolve(Projectile()).EnemyId, touching);
  // The touching enemy has to go first, or it would still be chosen and hide the result for the
  // one outside.
  world.Enemies.clear();
  Enemy(Vec2(SimScalar::Zero, SimScalar::Decimal("5.75")));
  EXPECT_EQ(Resolve(Projectile()).EnemyId, 0);
}

TEST_F(TouchTargetingResolve, WithoutATargetAProjectileAimsFullRangeAlongTheLastDirection) {
  struct Case {
    const char* name;
    Vec2 last;
    Vec2 facing;
    Vec2 direction;
  };
  // The last direction is tried first, then the caster's facing, then north. Each is reduced to
  // unit length, so (-2, 0) gives (-1, 0).
  const Case cases[] = {
      {"last direction", At(-2, 0), At(0, -1), At(-1, 0)},
      {"facing", Vec2::Zero, At(0, -3), At(0, -1)},
      {"neither", Vec2::Zero, Vec2::Zero, At(0, 1)},
  };
  // About 28 units away, far beyond the range of 5, so the world has an enemy but no target.
  Enemy(At(20, 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    caster.Facing = c.facing;
    const TouchTarget target = Resolve(Projectile(), c.last);
    EXPECT_EQ(target.EnemyId, 0);
    EXPECT_EQ(target.Direction, c.direction);
    // The caster is at the origin here, so the aim is simply 5 units along the direction.
    EXPECT_EQ(target.AimPoint, c.direction * SimScalar(5));
  }
}

TEST_F(TouchTargetingResolve, WithoutATargetAPlacedAbilityAimsAtTheCaster) {
  // Moved off the origin so that aiming at the caster cannot be mistaken for a zero point.
  caster.Position = At(2, 2);
  const TouchTarget target = Resolve(Placed(4), At(0, 1));
  EXPECT_EQ(target.EnemyId, 0);
  EXPECT_EQ(target.AimPoint, At(2, 2));
  EXPECT_EQ(target.Direction, At(0, 1));
}

TEST_F(TouchTargetingResolve, APlacedAbilityAtAnEnemyBeyondItsCastRangeStopsAtTheCastRange) {
  const int far = Enemy(At(0, 8)).Id;  // within the reach of 10, beyond the cast range of 6
  const TouchTarget target = Resolve(Placed(10));
  EXPECT_EQ(target.EnemyId, far);
  // The enemy 8 units away is still the target, but the point is pulled back to 6 along the line
  // to it.
  EXPECT_EQ(target.AimPoint, At(0, 6));
  EXPECT_EQ(target.Direction, At(0, 1));
}

TEST_F(TouchTargetingResolve, AnEnemyOnTheCasterKeepsTheFallbackDirection) {
  // The offset to this enemy is zero and has no direction, so the last direction is kept while the
  // aim stays on the enemy.
  const int under = Enemy(At(0, 0)).Id;
  const TouchTarget target = Resolve(Projectile(), At(0, -1));
  EXPECT_EQ(target.EnemyId, under);
  EXPECT_EQ(target.AimPoint, At(0, 0));
  EXPECT_EQ(target.Direction, At(0, -1));
}

TEST(TouchAimGestureTest, FollowsTheAssistanceUntilDraggedThenAimsFullRangeAlongTheFinger) {
  TouchAimGesture gesture;
  const Vec2 caster = At(1, 1);
  // Until the finger is dragged its offset of (2, 0) is ignored and the assisted point is returned
  // as it is.
  EXPECT_EQ(gesture.Update(At(1, 3), At(2, 0), false, caster, Projectile()), At(1, 3));
  EXPECT_FALSE(gesture.Manual);
  // Dragged: manual at once, along the finger at full range.
  EXPECT_EQ(gesture.Update(At(1, 3), At(2, 0), true, caster, Projectile()), At(6, 1));
  EXPECT_TRUE(gesture.Manual);
  // The finger back at its start keeps the last direction, and manual stays.
  EXPECT_EQ(gesture.Update(At(9, 9), Vec2::Zero, false, caster, Projectile()), At(6, 1));
}

TEST(TouchAimGestureTest, AManualAimStartingWithNoOffsetKeepsTheAssistedDirection) {
  TouchAimGesture gesture;
  // With no finger offset the direction comes from the assisted point: (0, -2) seen from the
  // origin is south, stretched to the full range of 5.
  EXPECT_EQ(gesture.Update(At(0, -2), Vec2::Zero, true, At(0, 0), Projectile()), At(0, -5));
}

TEST(TouchAimGestureTest, APlacedAimMovesFromTheFirstAssistedPointWithinTheCastRange) {
  TouchAimGesture gesture;
  const Vec2 caster = At(0, 0);
  // The first update fixes the anchor at (2, 0), even though the finger has not been dragged yet.
  EXPECT_EQ(gesture.Update(At(2, 0), Vec2::Zero, false, caster, Placed(10)), At(2, 0));
  // A later assisted point does not move the anchor.
  EXPECT_EQ(gesture.Update(At(0, 5), At(0, 1), true, caster, Placed(10)), At(2, 1));
  // Anchor plus offset is (12, 0), which the cast range of 6 cuts to (6, 0).
  EXPECT_EQ(gesture.Update(At(0, 5), At(10, 0), true, caster, Placed(10)), At(6, 0));
}

// A drag still switches the gesture to manual, although the aim of an aura cannot leave the
// caster.
TEST(TouchAimGestureTest, AManualSelfCentredAimStaysOnTheCaster) {
  TouchAimGesture gesture;
  EXPECT_EQ(gesture.Update(At(1, 1), At(3, 0), true, At(1, 1), Aura()), At(1, 1));
  EXPECT_TRUE(gesture.Manual);
}

}  // namespace
}  // namespace game
