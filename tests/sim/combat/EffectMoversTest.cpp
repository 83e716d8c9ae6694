/*
 * Checks the effects that move things: fire walls that sweep and shove or carry enemies, magnetic
 * orbs that draw them in, and meteors that pull the enemies they have marked. An Arena builds a
 * small simulation, its helpers add effects owned by its one player, and seating rules on that
 * player switches the orb and meteor facets on. The tests then set the tick and call one step
 * directly, or go through Advance or a real cast to check how the steps are joined. Many results
 * are compared as raw fixed-point values, because the arithmetic has to agree to the last unit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EffectMovers.h"
#include "sim/combat/EffectSystem.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

constexpr std::int64_t kOne = SimScalar::Scale;
// A distance per tick is written as speed x kTick in what follows, so a wall at 3 per second moves
// 3 * kTick, about 0.1.
constexpr std::int64_t kTick = 143165584;  // raw of one tick in seconds

Vec2 Raw(std::int64_t x, std::int64_t y) {
  return Vec2(SimScalar::FromRaw(x), SimScalar::FromRaw(y));
}

std::shared_ptr<const RoomShape> Walls(std::vector<Box> walls,
                                       std::optional<Circle> bound = std::nullopt) {
  // The last argument is the number of outer boxes at the front of the list. With -1 all of them
  // count as outer, so none is skipped as an inner wall.
  return std::make_shared<const RoomShape>(std::move(walls), bound, std::vector<Box>{}, -1);
}

// A player far from everything (so it blocks no one) and enemies placed by the test.
struct Arena {
  std::unique_ptr<Simulation> Sim;
  SimWorld& World;
  PlayerState& Player;

  explicit Arena(std::shared_ptr<const RoomShape> room = nullptr)
      : Sim(sim_testing::WorldBuilder().Room(std::move(room)).Player(At(0, -40)).Build()),
        World(Sim->World()),
        Player(*World.Players[0]) {
    // Starting well above zero leaves room for tests that step to a tick before an effect began.
    World.Tick = 100;
  }

  // Effects from the helpers below carry this player's id, so rules seated here also reach orbs
  // and meteors that were placed earlier.
  void Rules(std::vector<RuleId> rules) {
    sim_testing::SeatMember(World, Player.Id, std::move(rules));
  }

  EnemyState& Enemy(Vec2 at) {
    return World.SpawnEnemy(EnemyKind::Runner, at, EnemyModifier::None);
  }

  // A wall of radius 1 across the y axis sweeping along +x at 3 per second.
  EffectState& Wall(Vec2 at, Vec2 velocity = At(3, 0)) {
    auto wall = std::make_shared<EffectState>();
    wall->Source = AbilityId::FlameWall;
    wall->Body = sim::Body::Zone;
    wall->OwnerId = Player.Id;
    wall->Position = at;
    wall->LineHalf = At(0, 2);
    wall->Radius = 1;
    wall->Velocity = velocity;
    wall->StartTick = World.Tick;
    wall->EndTick = World.Tick + 1000;
    return World.AddEffect(std::move(wall));
  }

  EffectState& Orb(Vec2 at) {
    auto orb = std::make_shared<EffectState>();
    orb->Source = AbilityId::LightningOrb;
    orb->Body = sim::Body::Zone;
    orb->OwnerId = Player.Id;
    orb->Position = at;
    // The speed marks this zone as a flying one, so an orb is not taken for a sweeping wall.
    orb->Speed = 1;
    orb->Radius = AbilityCatalog::Get(AbilityId::LightningOrb).Radius;
    orb->EndTick = World.Tick + 1000;
    return World.AddEffect(std::move(orb));
  }

  EffectState& Meteor(Vec2 at) {
    auto meteor = std::make_shared<EffectState>();
    meteor->Source = AbilityId::Meteor;
    meteor->Body = sim::Body::Burst;
    meteor->OwnerId = Player.Id;
    meteor->Position = at;
    // Using the catalog's radius makes the meteor's scale exactly 1, so a facet's distances apply
    // unchanged unless a test alters the radius.
    meteor->Radius = AbilityCatalog::Get(AbilityId::Meteor).Radius;
    meteor->StartTick = World.Tick;
    meteor->FireTick = World.Tick + 20;
    return World.AddEffect(std::move(meteor));
  }
};

// ---- Walls and the bound ----

TEST(EffectSystem, InsideIsStrictAndLooksOnlyAtOuterWalls) {
  // The outer count is 1, so the first box is an outer wall and the second an inner one.
  const RoomShape room({Box(At(0, 0), At(2, 2)), Box(At(10, 10), At(12, 12))}, std::nullopt, {}, 1);
  EXPECT_TRUE(EffectSystem::Inside(room, At(1, 1)));
  EXPECT_FALSE(EffectSystem::Inside(room, At(2, 1)));    // on the edge
  EXPECT_FALSE(EffectSystem::Inside(room, At(11, 11)));  // an inner wall
}

TEST(EffectSystem, SeamFindsTheNearestPointInAnotherOuterBox) {
  const RoomShape room({Box(At(0, 0), At(2, 2)), Box(At(2, 0), At(4, 2))}, std::nullopt, {}, -1);
  // Above the join, the nearest point (2, 2) of box 0 is also an edge of box 1.
  EXPECT_TRUE(EffectSystem::Seam(room, At(2, 3), 0));
  // From (1, 3) the nearest point of box 0 is (1, 2), which lies in the middle of its top and not
  // in box 1, so this is a real face.
  EXPECT_FALSE(EffectSystem::Seam(room, At(1, 3), 0));
  EXPECT_TRUE(EffectSystem::Seam(room, At(2, 3), 1));
}

TEST(EffectSystem, SweepBlockedStopsHeadOnAndSlidesAGlancingWall) {
  struct Case {
    const char* Name;
    Vec2 Position;
    Vec2 Velocity;
    bool Blocked;
    Vec2 After;
  };
  // The floor box's top is y = 0; the wall lies along x with radius 1/2.
  const Case cases[] = {
      {"head-on", Raw(0, kOne / 2), At(0, -3), true, At(0, -3)},
      {"glancing slides along the floor", Raw(0, kOne / 2), At(3, -1), false, At(3, 0)},
      {"moving away", Raw(0, kOne / 2), At(3, 1), false, At(3, 1)},
      {"samples already inside the box test nothing", At(0, -2), At(0, -3), false, At(0, -3)},
  };
  const RoomShape room({Box(At(-10, -5), At(10, 0))}, std::nullopt, {}, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Arena a;
    EffectState& wall = a.Wall(c.Position, c.Velocity);
    wall.LineHalf = At(1, 0);
    wall.Radius = SimScalar::Decimal("0.5");
    EXPECT_EQ(EffectSystem::SweepBlocked(room, wall, Tuning::TickSeconds), c.Blocked);
    EXPECT_EQ(wall.Velocity, c.After);
  }
}

TEST(EffectSystem, SweepBlockedStopsAtTheRoundBoundAndIgnoresItsSeams) {
  const auto round = Walls({}, Circle(Vec2::Zero, 5));
  Arena a;
  // The ends of the wall's line at (4.5, 2) and (4.5, -2) are about 4.92 from the centre. One tick
  // moves them 0.1 to about 5.02, past the bound's radius of 5.
  EffectState& wall = a.Wall(Raw(45 * kOne / 10, 0));
  EXPECT_TRUE(EffectSystem::SweepBlocked(*round, wall, Tuning::TickSeconds));

  // Two outer boxes meeting under the wall: the join is not a face to stop at.
  const RoomShape seam({Box(At(-10, -5), At(0, 0)), Box(At(0, -5), At(10, 0))}, std::nullopt, {},
                       -1);
  EffectState& low = a.Wall(Raw(0, kOne / 2), At(0, -3));
  // With no length the wall shrinks to one point, so there is no second sample that could meet a
  // box away from the join.
  low.LineHalf = Vec2::Zero;
  low.Radius = SimScalar::Decimal("0.5");
  // The only sample comes down right on the join, so both boxes see a seam.
  EXPECT_FALSE(EffectSystem::SweepBlocked(seam, low, Tuning::TickSeconds));
  EXPECT_EQ(low.Velocity, At(0, -3));
}

TEST(EffectSystem, SweepBlockedSamplesAThinLongWallABoundedNumberOfTimes) {
  // A wall from a peer's bytes can be a hair thin and metres long; sampled
  // at half its radius it would take billions of samples in one tick.
  const RoomShape room({Box(At(-10, -5), At(10, 0))}, std::nullopt, {}, -1);
  Arena a;
  EffectState& wall = a.Wall(At(0, 3), At(0, 3));
  wall.LineHalf = At(6, 0);
  wall.Radius = SimScalar::FromRaw(64);
  // The wall rises from y = 3, away from the floor's top at 0, so nothing can block it. What
  // matters is that the call returns in reasonable time.
  EXPECT_FALSE(EffectSystem::SweepBlocked(room, wall, Tuning::TickSeconds));
  EXPECT_EQ(wall.Velocity, At(0, 3));
}

// ---- The sweep ----

TEST(EffectSystem, SweepMovesTheWallUntilItsDurationEnds) {
  struct Case {
    const char* Name;
    SimScalar Length;
    int Ticks;  // the sweep's duration
  };
  // Length 3 at 3 per second takes 1 second, or 30 ticks. A wall without a length uses the tuned
  // default, which comes to 90 ticks, or 3 seconds.
  const Case cases[] = {{"Length / 3 seconds", 3, 30}, {"no length: FiresweepSeconds", 0, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Arena a;
    EffectState& wall = a.Wall(At(0, 0));
    wall.Length = c.Length;
    // This is the last tick on which the wall may still move. Only one step is taken however late
    // it is, so the position shows a single tick's travel.
    a.World.Tick = wall.StartTick + c.Ticks - 1;
    EffectSystem::Sweep(a.World, wall, Tuning::TickSeconds);
    EXPECT_EQ(wall.Position, Raw(3 * kTick, 0));
    a.World.Tick += 1;
    EffectSystem::Sweep(a.World, wall, Tuning::TickSeconds);
    EXPECT_EQ(wall.Position, Raw(3 * kTick, 0));
    // On the tick the duration is reached the wall stays where it is and its velocity is cleared,
    // which is what marks it as stopped from then on.
    EXPECT_EQ(wall.Velocity, Vec2::Zero);
  }
}

TEST(EffectSystem, AStoppedWallNeverSweepsAgain) {
  Arena a(Walls({Box(At(2, -10), At(4, 10))}));
  // The wall's front is at 0.95 + 1 = 1.95, and one tick's 0.1 would take it past the box face at
  // x = 2.
  EffectState& wall = a.Wall(Raw(95 * kOne / 100, 0));
  a.World.Tick += 1;
  EffectSystem::Advance(a.World);
  EXPECT_EQ(wall.Velocity, Vec2::Zero);
  // Taken after the first step, so the test asks only that the wall stays put from then on,
  // wherever it came to rest.
  const Vec2 stopped = wall.Position;
  a.World.Tick += 1;
  EffectSystem::Advance(a.World);
  EXPECT_EQ(wall.Position, stopped);
  EXPECT_FALSE(EffectSystem::Sweeping(a.World));
}

TEST(EffectSystem, SweepShovesOnlyMovableEnemiesInFrontThatItReaches) {
  Arena a;
  EffectState& wall = a.Wall(At(0, 0));
  EnemyState& front = a.Enemy(Raw(kOne, 0));
  // This enemy is within the wall's radius but behind the line x = 0 where the sweep began, so it
  // must not be dragged along.
  EnemyState& behind = a.Enemy(Raw(-kOne / 10, kOne));  // behind the old line
  // After the move the wall's line is at 3 * kTick. This enemy is 1 + r - 0.02 ahead of it: still
  // touched, but beyond the 1 + r - 0.05 that a shove would bring it to, so the push is -0.03.
  EnemyState& clear = a.Enemy(Raw(3 * kTick + kOne + front.Radius.Raw - kOne / 50, -kOne));
  EnemyState& warded = a.Enemy(Raw(kOne, -2 * kOne));
  warded.Ward = 1;
  const Vec2 behindAt = behind.Position;
  const Vec2 clearAt = clear.Position;
  const Vec2 wardedAt = warded.Position;

  EffectSystem::Sweep(a.World, wall, Tuning::TickSeconds);
  // push = (1 + r - 0.05) - (1 - 0.1): the enemy ends r + 0.95 ahead of the wall.
  const SimScalar push = ((wall.Radius + front.Radius) - Tuning::FiresweepPushSlack) -
                         (SimScalar(1) - SimScalar::FromRaw(3 * kTick));
  EXPECT_EQ(front.Position, Vec2(SimScalar(1) + push, 0));
  EXPECT_EQ(behind.Position, behindAt);
  EXPECT_EQ(clear.Position, clearAt);  // already far enough: push <= 0
  EXPECT_EQ(warded.Position, wardedAt);
}

// ---- Carrying ----

TEST(EffectSystem, CarryVelocityComesFromTheFirstLiveWallHoldingTheEnemy) {
  Arena a;
  EffectState& first = a.Wall(At(0, 0));
  // Both walls lie on the same line but move in different directions, so the velocity returned
  // tells which of them was chosen.
  a.Wall(At(0, 0), At(0, 3));
  EnemyState& enemy = a.Enemy(Raw(kOne, 0));
  EnemyState& behind = a.Enemy(Raw(-kOne / 2, 0));
  EXPECT_TRUE(EffectSystem::Sweeping(a.World));
  EXPECT_EQ(EffectSystem::CarryVelocity(a.World, enemy), At(3, 0));
  // Behind the first wall's last line but in front of the second one's.
  behind.Position = Raw(-kOne / 2, kOne / 2);
  // Being behind the first wall does not end the search; it goes on to the next wall that holds
  // the enemy.
  EXPECT_EQ(EffectSystem::CarryVelocity(a.World, behind), At(0, 3));

  first.End(EndReason::Expired);
  // An ended wall may still be in the list, so it has to be passed over by its state.
  EXPECT_EQ(EffectSystem::CarryVelocity(a.World, enemy), At(0, 3));
  enemy.Ward = 1;
  EXPECT_FALSE(EffectSystem::Carried(a.World, enemy));
}

TEST(EffectSystem, SweepingNeedsALiveStillZoneWithVelocity) {
  Arena a;
  EXPECT_FALSE(EffectSystem::Sweeping(a.World));
  EffectState& wall = a.Wall(At(0, 0));
  // The velocity is still (3, 0), so it is the speed alone that rules the wall out.
  wall.Speed = 1;  // a flying zone
  EXPECT_FALSE(EffectSystem::Sweeping(a.World));
  wall.Speed = 0;
  wall.Velocity = Vec2::Zero;
  EXPECT_FALSE(EffectSystem::Sweeping(a.World));
}

TEST(ForcedMove, PerSecondUndoesOneTickOfDecayAndAddsTheCarry) {
  Arena a;
  EnemyState& enemy = a.Enemy(Raw(kOne, 0));
  enemy.Velocity = At(2, 0);
  // 2 / (1 - 10 x tick).
  EXPECT_EQ(ForcedMove::PerSecond(a.World, enemy), Raw(12884902224, 0));
  a.Wall(At(0, 0));
  // The carry of 3 per second is added after the decay is undone and is not itself divided, giving
  // about 6 in total.
  EXPECT_EQ(ForcedMove::PerSecond(a.World, enemy), Raw(12884902224 + 3 * kOne, 0));
}

// ---- Magnetic orbs ----

TEST(EffectSystem, MagneticStepDrawsTowardTheNearestOrbInReach) {
  Arena a;
  a.Rules({RuleId::Magnetic});  // tier 1: reach 2, 2 per second
  a.Orb(At(1, 0));
  EnemyState& enemy = a.Enemy(At(0, 0));
  EXPECT_TRUE(EffectSystem::AnyMagnetic(a.World));
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Raw(2 * kTick, 0));
  EXPECT_EQ(MagneticPull::PerSecond(a.World, enemy), At(2, 0));

  enemy.Heavy = true;
  // A heavy enemy is drawn at half the speed.
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Raw(kTick, 0));
  enemy.Heavy = false;

  // Never past the orb's centre.
  enemy.Position = Raw(kOne - 100000, 0);
  // A full step would be 2 * kTick, far more than the 100000 raw units left. It is cut to the
  // remaining distance so that the enemy does not swing back and forth across the orb.
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Raw(100000, 0));

  // Out of reach: farther than reach + the enemy's radius.
  enemy.Position = Raw(kOne - 2 * kOne - enemy.Radius.Raw - 1, 0);
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Vec2::Zero);
  // One raw unit nearer than before, exactly at reach plus radius, the pull works: the limit
  // itself is inside.
  enemy.Position = Raw(kOne - 2 * kOne - enemy.Radius.Raw, 0);
  EXPECT_NE(EffectSystem::MagneticStep(a.World, enemy), Vec2::Zero);
}

TEST(EffectSystem, MagneticTieGoesToTheEarlierOrbAndANearerLaterOrbWins) {
  Arena a;
  a.Rules({RuleId::Magnetic});
  a.Orb(At(1, 0));
  EffectState& left = a.Orb(At(-1, 0));
  EnemyState& enemy = a.Enemy(At(0, 0));
  // Both orbs are exactly 1 away, and the one added first keeps the enemy.
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Raw(2 * kTick, 0));
  left.Position = Raw(-kOne / 2, 0);
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Raw(-2 * kTick, 0));
}

TEST(EffectSystem, NoMagneticPullWithoutTheFacetOrForImmuneEnemies) {
  Arena a;
  EffectState& orb = a.Orb(At(1, 0));
  EnemyState& enemy = a.Enemy(At(0, 0));
  // An orb alone is not enough; its owner must have the rule.
  EXPECT_FALSE(EffectSystem::AnyMagnetic(a.World));
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Vec2::Zero);

  a.Rules({RuleId::Magnetic});
  enemy.Ward = 1;
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Vec2::Zero);
  enemy.Ward = 0;
  orb.End(EndReason::Expired);
  EXPECT_FALSE(EffectSystem::AnyMagnetic(a.World));
  EXPECT_EQ(EffectSystem::MagneticStep(a.World, enemy), Vec2::Zero);
}

// ---- The meteor's polarity ----

Vec2 Moved(const SimWorld& world, Vec2 from, Vec2 delta, SimScalar radius) {
  // Expected positions go through the same collision move as the pull, so both sides round alike.
  // A zero delta skips that move and gives the start back unchanged.
  return delta == Vec2::Zero ? from : Collision::MoveCircle(*world.Room(), from, delta, radius);
}

TEST(EffectSystem, PolarityRadiusScalesWithTheMeteorAndIsZeroWithoutTheFacet) {
  Arena a;
  EffectState& meteor = a.Meteor(At(0, 0));
  EXPECT_EQ(EffectSystem::PolarityRadius(a.World, meteor), SimScalar::Zero);
  a.Rules({RuleId::Polarity});  // tier 1: 3
  EXPECT_EQ(EffectSystem::PolarityRadius(a.World, meteor), SimScalar(3));
  meteor.Radius = 6;  // 1.5 times the catalog's 4
  EXPECT_EQ(EffectSystem::PolarityRadius(a.World, meteor), SimScalar::Decimal("4.5"));
}

TEST(EffectSystem, MarkMeteorTargetsTakesMovableEnemiesWithinTheRadius) {
  Arena a;
  EffectState& meteor = a.Meteor(At(0, 0));
  EnemyState& edge = a.Enemy(At(3, 0));
  // One raw unit past 3 is out, although the enemy's body reaches well inside. The distance is
  // taken to its centre, unlike the orb's reach, which adds the enemy's radius.
  EnemyState& beyond = a.Enemy(Raw(3 * kOne + 1, 0));
  EnemyState& warded = a.Enemy(At(0, 1));
  warded.Ward = 1;
  EnemyState& dead = a.Enemy(At(0, 2));
  dead.Health = 0;

  EffectSystem::MarkMeteorTargets(a.World, meteor);
  EXPECT_TRUE(meteor.HitEnemies.Empty());  // no facet

  a.Rules({RuleId::Polarity});
  EffectSystem::MarkMeteorTargets(a.World, meteor);
  EXPECT_TRUE(meteor.HitEnemies.Contains(edge.Id));
  EXPECT_FALSE(meteor.HitEnemies.Contains(beyond.Id));
  EXPECT_FALSE(meteor.HitEnemies.Contains(warded.Id));
  EXPECT_FALSE(meteor.HitEnemies.Contains(dead.Id));
  EXPECT_EQ(meteor.HitEnemies.Count(), 1u);
}

TEST(EffectSystem, MeteorPullTakesTwoOverSevenMinusAgeOnTicksZeroToFive) {
  // The ages -1 and 6 lie just outside the pull and must leave the enemy where it was.
  for (int age = -1; age <= 6; ++age) {
    SCOPED_TRACE(age);
    Arena a;
    EffectState& meteor = a.Meteor(At(0, 0));
    EnemyState& enemy = a.Enemy(At(7, 0));
    meteor.HitEnemies.Add(enemy.Id);
    a.World.Tick = meteor.StartTick + age;
    EffectSystem::PullMeteorTargets(a.World, meteor);
    // The fraction is taken first; the collision's sub-steps add their own rounding.
    const SimScalar share = age < 0 || age > 5 ? SimScalar::Zero : SimScalar(2) / (7 - age);
    EXPECT_EQ(enemy.Position, Moved(a.World, At(7, 0), At(-7, 0) * share, enemy.Radius));
    // The working list kept in the world must be empty again afterwards, or one meteor's targets
    // could leak into the next query.
    EXPECT_TRUE(a.World.Query.MeteorTargets.empty());
  }
}

TEST(EffectSystem, MeteorPullMovesTheLowerIdFirstOnATie) {
  Arena a;
  EffectState& meteor = a.Meteor(At(0, 0));
  EnemyState& low = a.Enemy(At(2, 0));
  EnemyState& high = a.Enemy(At(-2, 0));
  // Both enemies are 2 away, so the order of the list could decide the tie unnoticed. Swapping
  // them makes such a dependence fail.
  std::swap(a.World.Enemies[0], a.World.Enemies[1]);  // list order no longer id order
  meteor.HitEnemies.Add(low.Id);
  meteor.HitEnemies.Add(high.Id);
  a.World.Tick = meteor.StartTick + 5;  // the whole offset
  EffectSystem::PullMeteorTargets(a.World, meteor);
  EXPECT_EQ(low.Position, Moved(a.World, At(2, 0), At(-2, 0), low.Radius));
  EXPECT_LT(low.Position.X, SimScalar::FromRaw(100));
  // The second one meets the first at the centre and stops short of it.
  EXPECT_LT(high.Position.X, SimScalar::Zero);
  EXPECT_GT(high.Position.X, SimScalar(-2));
  // The bodies may touch but not overlap; 0.01 is allowed for rounding in the collision's steps.
  EXPECT_GE((high.Position - low.Position).Length(),
            low.Radius + high.Radius - SimScalar::FromRaw(kOne / 100));
}

TEST(EffectSystem, MeteorPullSkipsImmuneTargetsButTheyStillBlock) {
  Arena a;
  EffectState& meteor = a.Meteor(At(0, 0));
  EnemyState& warded = a.Enemy(At(1, 0));
  EnemyState& pulled = a.Enemy(At(2, 0));
  meteor.HitEnemies.Add(warded.Id);
  meteor.HitEnemies.Add(pulled.Id);
  // The ward comes after the marking, so immunity has to be checked again when the pull happens.
  warded.Ward = 1;
  a.World.Tick = meteor.StartTick + 5;
  EffectSystem::PullMeteorTargets(a.World, meteor);
  EXPECT_EQ(warded.Position, At(1, 0));
  // At age 5 the pull covers the whole way to the centre, but the warded body in between stops it
  // before x = 1.
  EXPECT_GT(pulled.Position.X, SimScalar(1));
  EXPECT_LT(pulled.Position.X, SimScalar(2));
}

TEST(EffectSystem, AdvancePullsForAnUnforkedMeteorOnly) {
  Arena a;
  EffectState& meteor = a.Meteor(At(0, 0));
  EffectState& fork = a.Meteor(At(0, 0));
  fork.Forked = true;
  EnemyState& enemy = a.Enemy(At(7, 0));
  EnemyState& other = a.Enemy(At(-7, 0));
  meteor.HitEnemies.Add(enemy.Id);
  fork.HitEnemies.Add(other.Id);
  // The tick still equals the start tick, so this is age 0 and takes 2/7 of the way. No rule is
  // seated: the pull works from the marked enemies alone, and the fork is left out although it has
  // one too.
  EffectSystem::Advance(a.World);
  EXPECT_EQ(enemy.Position, Moved(a.World, At(7, 0), At(-7, 0) * (SimScalar(2) / 7), enemy.Radius));
  EXPECT_EQ(other.Position, At(-7, 0));
}

TEST(EffectSystem, CastingAMeteorMarksItsPolarityTargets) {
  Arena a;
  a.Rules({RuleId::Polarity});
  a.Player.Position = At(0, 0);
  // The meteor is aimed at (5, 0). The near enemy is 1 from there, inside the polarity radius of
  // 3, and the far one is 7 away.
  a.Player.AimPoint = At(5, 0);
  EnemyState& near = a.Enemy(At(6, 0));
  EnemyState& far = a.Enemy(At(12, 0));
  a.Player.Slots[1] = AbilityId::Meteor;
  const PlayerCommand press(a.Player.Id, Vec2::Zero, a.Player.AimPoint, PlayerState::ButtonFor(1),
                            std::nullopt, {});
  CastingSystem::Cast(a.World, std::span<const PlayerCommand>(&press, 1));
  ASSERT_FALSE(a.World.Effects.empty());
  // The new meteor is looked for at the end of the effect list, and the two assertions make sure
  // that this is what was found.
  const EffectState& meteor = *a.World.Effects.back();
  ASSERT_EQ(meteor.Source, AbilityId::Meteor);
  ASSERT_EQ(meteor.Body, sim::Body::Burst);
  EXPECT_TRUE(meteor.HitEnemies.Contains(near.Id));
  EXPECT_FALSE(meteor.HitEnemies.Contains(far.Id));
}

}  // namespace
}  // namespace sim
