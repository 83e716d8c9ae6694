/*
 * Takes enemy attacks from trigger to strike in small worlds with hand-placed bodies, and checks
 * the fixed-point turning that the charge aim is measured against. InTrigger says whether an
 * attack may begin, StartWindUp writes origin, direction, target and end tick into the enemy,
 * AimCharge and MoveWindUp adjust that record, and Strike or CancelWindUp ends it. Tests call
 * these stages directly and set the world's Tick by hand where the clock matters; the knocked
 * Charger test runs whole ticks instead. Results are read from the enemy's fields and the world's
 * events.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachines.h"
#include "sim/enemies/EnemySystem.h"
#include "tests/sim/enemies/EnemyFight.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::Can;
using sim::EnemyKind;
using sim::EnemyState;
using sim::EnemyTarget;
using sim::SimEventType;
using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
using sim_testing::At;
using sim_testing::EnemyFight;
using sim_testing::WorldBuilder;
namespace EnemySystem = sim::EnemySystem;

// Builds a target with player 1's id and size at a given point without looking up a record, so
// triggers can be tested in worlds that hold no players.
const EnemyTarget PlayerAt(Vec2 at) { return EnemyTarget(1, at, sim::Tuning::PlayerRadius, false); }

// Rotations by 0, by angles that come back and by angles that share a slot
// of the kept turns: each the rotation worked out afresh.
TEST(EnemySystemWindUps, RotateKeepsNoStaleTurn) {
  // Applies the plain rotation matrix and keeps nothing between calls, which makes it the
  // yardstick. Positive degrees turn (1, 0) towards (0, 1).
  const auto fresh = [](Vec2 v, SimScalar degrees) {
    const SimScalar radians = degrees * sim::SimMath::Pi / SimScalar(180);
    const SimScalar c = sim::SimMath::Cos(radians);
    const SimScalar s = sim::SimMath::Sin(radians);
    return Vec2(v.X * c - v.Y * s, v.X * s + v.Y * c);
  };
  const Vec2 v = At(3, -2);
  std::vector<SimScalar> angles = {SimScalar(0), SimScalar(45), SimScalar(-45), SimScalar(45)};
  // With 32 fractional bits, 1 << 30 is a quarter degree and 1 << 17 is 1/32768. So i = 5 and i =
  // 42 give 1.25 degrees less 5/32768 and less 42/32768: nearly the same angle, but different raw
  // values that must not be taken for each other.
  for (int i = 0; i < 200; ++i)
    angles.push_back(SimScalar::FromRaw((std::int64_t{i % 37} << 30) - (std::int64_t{i} << 17)));
  for (int i = 0; i < 64; ++i) angles.push_back(SimScalar::FromRaw(std::int64_t{i} << 32));
  // The second pass asks for each angle again after all the others have been through, so a turn
  // kept under the wrong angle shows up as a mismatch.
  for (int pass = 0; pass < 2; ++pass)
    for (const SimScalar a : angles) {
      SCOPED_TRACE(a.Raw);
      EXPECT_EQ(sim::Turning::Rotate(v, a), fresh(v, a));
    }
}

TEST(EnemySystemWindUps, RotateAndTurnToward) {
  const Vec2 quarter = sim::Turning::Rotate(At(1, 0), SimScalar(90));
  // Turning (1, 0) leaves just the cosine and the sine, as the other products are zero. The
  // comparison is with the functions' own output because a fixed-point cosine of a quarter turn
  // need not be exactly zero.
  EXPECT_EQ(quarter.X.Raw, sim::SimMath::Cos(sim::SimMath::HalfPi).Raw);
  EXPECT_EQ(quarter.Y.Raw, sim::SimMath::Sin(sim::SimMath::HalfPi).Raw);
  // A turn is clamped and keeps its sign.
  const Vec2 left = sim::Turning::TurnToward(At(1, 0), At(0, 1), SimScalar(3));
  const Vec2 right = sim::Turning::TurnToward(At(1, 0), At(0, -1), SimScalar(3));
  EXPECT_GT(left.Y, SimScalar::Zero);
  EXPECT_LT(right.Y, SimScalar::Zero);
  EXPECT_EQ(left, sim::Turning::Rotate(At(1, 0), SimScalar(3)).Normalized());
  EXPECT_EQ(right, sim::Turning::Rotate(At(1, 0), SimScalar(-3)).Normalized());
  // Within reach it lands on the goal direction.
  const Vec2 small = sim::Turning::TurnToward(At(1, 0), At(0, 1), SimScalar(90));
  // 100000 raw is about 0.000023, which leaves room for rounding.
  EXPECT_LT(sim::SimMath::Abs(small.X), SimScalar::FromRaw(100000));
}

// The turn as first written, one quotient and a clamp, against TurnToward over
// generated directions and limits: the usual ones, zero, and limits one raw
// either side of the quotient itself, where the held turn gives way to the
// exact one.
TEST(EnemySystemWindUps, TurnTowardMatchesTheClampedQuotientAtEveryLimit) {
  const auto former = [](Vec2 from, Vec2 to, SimScalar limit) {
    const SimScalar cross = from.X * to.Y - from.Y * to.X;
    const SimScalar radians = sim::SimMath::Atan2(cross, Vec2::Dot(from, to));
    const SimScalar degrees =
        sim::SimMath::Clamp(radians * SimScalar(180) / sim::SimMath::Pi, -limit, limit);
    return sim::Turning::Rotate(from, degrees).Normalized();
  };
  // The seed is fixed and unsigned arithmetic wraps by definition, so every run draws the same
  // directions.
  std::uint64_t state = 0x243F6A8885A308D3ull;
  const auto draw = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift leaves 35 bits; taking off 2^34 centres them on zero, so with 32 fractional bits
    // the draws run from -4 to just under 4.
    return SimScalar::FromRaw(static_cast<std::int64_t>(state >> 29) - (std::int64_t{1} << 34));
  };
  int held = 0;
  for (int k = 0; k < 4000; ++k) {
    const Vec2 from(draw(), draw());
    // Every fifth pair points exactly backwards. There the cross product is zero and the dot
    // product negative, which puts the angle at the half-turn end of its range.
    const Vec2 to = k % 5 == 0 ? -from : Vec2(draw(), draw());
    const SimScalar cross = from.X * to.Y - from.Y * to.X;
    const SimScalar exact = sim::SimMath::Abs(sim::SimMath::Atan2(cross, Vec2::Dot(from, to)) *
                                              SimScalar(180) / sim::SimMath::Pi);
    for (const SimScalar limit :
         {SimScalar(3), SimScalar(60), SimScalar::Zero, exact, exact - SimScalar::FromRaw(1),
          exact + SimScalar::FromRaw(1), SimScalar(180)}) {
      // When the angle is zero, the limit one raw below it is negative, and TurnToward throws on
      // that, as the last check shows.
      if (limit < SimScalar::Zero) continue;
      SCOPED_TRACE(testing::Message() << k << " " << limit.Raw);
      EXPECT_EQ(sim::Turning::TurnToward(from, to, limit), former(from, to, limit));
      held += limit < exact ? 1 : 0;
    }
  }
  // Counts the comparisons in which the limit cut the turn short. At most 28000 are made (4000
  // pairs, 7 limits), and this floor proves that the clamped side was exercised and not just the
  // exact one.
  EXPECT_GT(held, 4000);
  // A negative limit still fails as the clamp does.
  EXPECT_THROW(sim::Turning::TurnToward(At(1, 0), At(0, 1), SimScalar(-1)), sim::Exception);
}

TEST(EnemySystemWindUps, ShielderSwingsOnlyAtWhatIsInFrontOfIt) {
  EnemyFight f(WorldBuilder().Enemy(EnemyKind::Shielder, At(0, 0)).Build());
  EnemyState& e = f.Enemy();  // facing (0, 1), gap 1, radius 0.7
  const SimScalar reach = SimScalar(2);
  struct Case {
    Vec2 At;
    bool In;
  };
  // Reach is the gap plus both radii, 1 + 0.7 + 0.5 = 2.2, so 2 is inside and 2.25 is not. The two
  // slanted points are both about 1.7 away, well within reach, so the angle from the facing alone
  // separates them: the limit lies between 59.7 and 63.4 degrees.
  const Case cases[] = {
      {Vec2(SimScalar(0), reach), true},
      {Vec2(SimScalar(0), -reach), false},                                   // behind
      {Vec2(SimScalar::Decimal("1.5"), SimScalar::Decimal("0.875")), true},  // 59.7 deg
      {Vec2(SimScalar::Decimal("1.5"), SimScalar::Decimal("0.75")), false},  // 63.4 deg
      {Vec2(SimScalar(0), SimScalar::Decimal("2.25")), false},               // beyond the gap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.At.Y.Raw);
    EXPECT_EQ(EnemySystem::InTrigger(f.World(), e, PlayerAt(c.At)), c.In);
  }
}

TEST(EnemySystemWindUps, RangedTriggersNeedRangeAndSight) {
  // The wall crosses the line from the origin to (0, 8) but leaves the x axis open. The Leaper's
  // miss at 10 is therefore a matter of range alone, while the Bombardier reaches 14 straight
  // across the wall and fails at 15.
  auto room =
      std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{sim::Box(At(-5, 4), At(5, 5))},
                                             std::nullopt, std::vector<sim::Box>{}, 0);
  EnemyFight f(WorldBuilder()
                   .Room(room)
                   .Enemy(EnemyKind::Spitter, At(0, 0))
                   .Enemy(EnemyKind::Leaper, At(0, 0))
                   .Enemy(EnemyKind::Bombardier, At(0, 0))
                   .Build());
  EXPECT_TRUE(EnemySystem::InTrigger(f.World(), f.Enemy(0), PlayerAt(At(12, 0))));
  EXPECT_FALSE(EnemySystem::InTrigger(f.World(), f.Enemy(0), PlayerAt(At(0, 8))));  // wall
  EXPECT_TRUE(EnemySystem::InTrigger(f.World(), f.Enemy(1), PlayerAt(At(-9, 0))));
  EXPECT_FALSE(EnemySystem::InTrigger(f.World(), f.Enemy(1), PlayerAt(At(10, 0))));
  EXPECT_TRUE(EnemySystem::InTrigger(f.World(), f.Enemy(2), PlayerAt(At(0, 14))));  // walls ignored
  EXPECT_FALSE(EnemySystem::InTrigger(f.World(), f.Enemy(2), PlayerAt(At(0, 15))));
}

TEST(EnemySystemWindUps, StartWindUpLaysDownTheGeometryAndTelegraphs) {
  EnemyFight f(WorldBuilder().Player(At(3, 4)).Enemy(EnemyKind::Bruiser, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  e.TauntTargetId = 1;
  f.World().Tick = 7;
  EnemySystem::StartWindUp(f.World(), e, PlayerAt(At(3, 4)));
  // A wind-up of 30 ticks begun on tick 7 ends on tick 37.
  EXPECT_EQ(e.Ai, (sim::AiState{StateId(AiAttack::Slam, AiStage::WindUp), 7, 37}));
  EXPECT_EQ(e.AttackOrigin, At(0, 0));
  EXPECT_EQ(e.AttackDirection, At(3, 4).Normalized());
  EXPECT_EQ(e.AttackTargetId, 1);
  EXPECT_EQ(e.TauntTargetId, 0);  // a taunt spent on its taunter
  ASSERT_EQ(f.World().Events.size(), 1u);
  const sim::SimEvent& t = f.World().Events[0];
  EXPECT_EQ(t.Type, SimEventType::TelegraphStarted);
  EXPECT_EQ(t.Subject, e.Id);
  EXPECT_EQ(t.Other, 1);
  // The event carries the length in seconds: one tick is 143165584 raw, a thirtieth of a second,
  // so 30 of them make about 1.
  EXPECT_EQ(t.Amount.Raw, 30LL * 143165584);
}

TEST(EnemySystemWindUps, TauntOnAnotherTargetIsKeptAndZeroWindUpLastsOneTick) {
  EnemyFight f(WorldBuilder().Player(At(0, 2)).Enemy(EnemyKind::Runner, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  e.TauntTargetId = 99;
  // With no ticks the wind-up would end on the tick it began; the end is pushed to the next tick
  // instead.
  e.WindUpTicks = 0;
  EnemySystem::StartWindUp(f.World(), e, PlayerAt(At(0, 2)));
  EXPECT_EQ(e.TauntTargetId, 99);
  EXPECT_EQ(e.Ai.StateEndTick, f.World().Tick + 1);
}

TEST(EnemySystemWindUps, ChargeAimTurnsThreeDegreesAndLocksNineTicksBeforeTheStrike) {
  EnemyFight f(WorldBuilder().Player(At(0, 8)).Enemy(EnemyKind::Charger, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  EnemySystem::StartWindUp(f.World(), e, PlayerAt(At(0, 8)));
  ASSERT_EQ(e.Ai.StateEndTick, 30);
  EXPECT_EQ(e.AttackPoint, At(0, 14));
  // The player jumps a quarter turn away after the wind-up has begun. The aim can cover 63 of
  // those 90 degrees, so it never arrives, and each tick before the lock shows a change.
  f.World().Players[0]->Position = At(8, 0);
  int turns = 0;
  for (int tick = 0; tick < 30; ++tick) {
    f.World().Tick = tick;
    const Vec2 before = e.AttackDirection;
    EnemySystem::AimCharge(f.World(), e);
    if (e.AttackDirection != before) ++turns;
    EXPECT_EQ(e.AttackPoint, e.AttackOrigin + e.AttackDirection * SimScalar(14));
  }
  // The end tick 30 less 9 puts the lock at tick 21: ticks 0 to 20 turn the aim, ticks 21 to 29
  // leave it alone.
  EXPECT_EQ(turns, 21);
  // 21 turns of 3 degrees.
  const Vec2 expected = sim::Turning::Rotate(At(0, 1), SimScalar(-63));
  EXPECT_LT(sim::SimMath::Abs(e.AttackDirection.X - expected.X), SimScalar::FromRaw(1 << 16));
}

TEST(EnemySystemWindUps, ChargeLaneStopsAtTheWall) {
  auto room =
      std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{sim::Box(At(-5, 6), At(5, 7))},
                                             std::nullopt, std::vector<sim::Box>{}, 0);
  EnemyFight f(
      WorldBuilder().Room(room).Player(At(0, 4)).Enemy(EnemyKind::Charger, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  EnemySystem::StartWindUp(f.World(), e, PlayerAt(At(0, 4)));
  Vec2 stop;
  // The sweep uses the body's radius, so stop is where the Charger's centre halts, short of the
  // wall's face at y = 6. Unhindered, the lane would run to (0, 14).
  ASSERT_TRUE(sim::Collision::SweepHitsWall(*room, At(0, 0), At(0, 14), e.Radius, stop, false));
  EXPECT_EQ(e.AttackPoint, stop);
  EXPECT_LT(e.AttackPoint.Y, SimScalar(6));
  // A knock moves the origin and the lane with it.
  e.Position = At(1, 0);
  // The position has to change first, since the new origin is taken from it. The aim stays (0, 1),
  // so the end of the lane shifts to x = 1 as well.
  sim::EnemyBodies::MoveWindUp(f.World(), e);
  EXPECT_EQ(e.AttackOrigin, At(1, 0));
  EXPECT_EQ(e.AttackPoint.X, SimScalar(1));
}

// A knocked-back Charger's lane follows the moved origin on every tick of the
// wind-up: while the aim still turns and once it is locked.
TEST(EnemySystemWindUps, KnockedChargerLaneFollowsTheOriginBeforeAndAfterTheLock) {
  EnemyFight f(WorldBuilder().Player(At(0, 8)).Enemy(EnemyKind::Charger, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  EnemySystem::StartWindUp(f.World(), e, PlayerAt(At(0, 8)));
  f.World().Players[0]->Position = At(6, 6);
  int turned = 0, locked = 0;
  // Stops one tick short of the strike, so the enemy is still winding up at every check.
  while (f.World().Tick + 1 < e.Ai.StateEndTick) {
    // Set again before each tick, so the body is still being pushed after the aim has locked.
    e.Velocity = Vec2(SimScalar(3), SimScalar::Zero);
    const Vec2 aim = e.AttackDirection;
    f.Tick();
    ASSERT_TRUE(e.WindingUp());
    EXPECT_EQ(e.AttackOrigin, e.Position);
    Vec2 stop;
    sim::Collision::SweepHitsWall(*f.World().Room(), e.AttackOrigin,
                                  e.AttackOrigin + e.AttackDirection * sim::Tuning::ChargeLength,
                                  e.Radius, stop, false);
    EXPECT_EQ(e.AttackPoint, stop);
    // The conditional yields the counter itself, so each tick adds to exactly one of the two. Both
    // must end above zero, or one half of the wind-up went unchecked.
    ++(e.AttackDirection != aim ? turned : locked);
  }
  EXPECT_GT(turned, 0);
  EXPECT_GT(locked, 0);
}

TEST(EnemySystemWindUps, CancelCostsAFullCooldownAndOneEvent) {
  EnemyFight f(WorldBuilder().Player(At(0, 2)).Enemy(EnemyKind::Bruiser, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  f.World().Tick = 12;
  EnemySystem::CancelWindUp(f.World(), e);
  // The cooldown counts from the tick of the cancel, 12, and not from any planned end of the
  // attack: 12 + 60 = 72.
  EXPECT_EQ(e.NextAttackTick, 12 + 60);
  ASSERT_EQ(f.World().Events.size(), 1u);
  // The event is compared whole, so the fields not named here must still hold their defaults.
  EXPECT_EQ(f.World().Events[0],
            (sim::SimEvent{
                .Type = SimEventType::TelegraphCancelled, .Subject = e.Id, .Position = At(0, 0)}));
}

TEST(EnemySystemWindUps, CoversNeedsWhatTheAttackRequires) {
  EnemyFight f(WorldBuilder()
                   .Enemy(EnemyKind::Runner, At(0, 0))
                   .Enemy(EnemyKind::Bruiser, At(3, 0))
                   .Build());
  const sim::AiMachine& runner = sim::AiMachines::For(EnemyKind::Runner);
  const sim::AiMachine& bruiser = sim::AiMachines::For(EnemyKind::Bruiser);
  // The Runner's attack needs Move beside Attack in the mask, the Bruiser's needs Attack alone,
  // and a mask without Attack does not cover the Bruiser whatever else it holds.
  EXPECT_FALSE(EnemySystem::Covers(Can::Attack, runner, f.Enemy(0)));
  EXPECT_TRUE(EnemySystem::Covers(Can::Attack | Can::Move, runner, f.Enemy(0)));
  EXPECT_TRUE(EnemySystem::Covers(Can::Attack, bruiser, f.Enemy(1)));
  EXPECT_FALSE(EnemySystem::Covers(Can::Move | Can::Turn, bruiser, f.Enemy(1)));
}

TEST(EnemySystemWindUps, SlamHitsEveryPlayerInItsCircleAndSpendsAnEmpower) {
  EnemyFight f(WorldBuilder()
                   .Player(At(0, 2))
                   .Player(At(0, -4))
                   .Player(At(2, 2))
                   .Enemy(EnemyKind::Bruiser, At(0, 0))
                   .Build());
  EnemyState& e = f.Enemy();
  EnemySystem::StartWindUp(f.World(), e, PlayerAt(At(0, 2)));
  // Set after the wind-up began and still ahead of tick 30, so the boost is live when Strike reads
  // it; the strike then uses it up by zeroing the field.
  e.EmpoweredEndTick = 100;
  f.World().Tick = 30;
  EnemySystem::Strike(f.World(), e, f.Hits);
  EXPECT_TRUE(f.Hits.empty());
  const std::vector<sim::SimEvent> hits = sim_testing::EventsOf(f.World(), SimEventType::PlayerHit);
  // Players 1 and 3 stand 2 and about 2.8 from the Bruiser, player 2 stands 4 away. Player 3 is
  // off the line of aim and still hit, so the area counts and not the direction; the hits come in
  // player order.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Subject, 1);
  EXPECT_EQ(hits[1].Subject, 3);
  EXPECT_EQ(hits[0].Amount, SimScalar(30));  // 20 x 1.5
  EXPECT_EQ(f.World().Players[1]->Health, sim::Tuning::PlayerHealth);
  EXPECT_EQ(e.EmpoweredEndTick, 0);
  EXPECT_EQ(e.Ai.State, StateId::Idle);
  EXPECT_EQ(e.NextAttackTick, 90);
}

}  // namespace
