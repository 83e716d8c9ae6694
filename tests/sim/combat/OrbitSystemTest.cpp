/*
 * Checks an orbit's life from cast to removal: how its record is filled, where its orbs stand at a
 * given tick, whom they touch, and how they are thrown or answer a dash with fire waves. Ring
 * supplies a world at tick 10 with the caster at the origin; tests then set World.Tick and record
 * fields by hand before calling one system entry point, so the tick has to be right before the
 * call. Many positions are compared as exact fixed-point values, which makes rounding part of the
 * contract. The last three tests bring in the casting, movement and hit systems.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/CasterArena.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;

// A caster at the origin with the orbit in slot 1, aiming along +x.
struct Ring : sim_testing::CasterArena {
  // Bolt takes slot 0 and the orbit slot 1, which is why the tests pass 1 to casts and recasts and
  // expect CastSlot to be 1.
  Ring()
      : CasterArena(sim_testing::WorldBuilder()
                        .Player(At(0, 0), AbilityId::Bolt, AbilityId::CinderOrbit)
                        .Build()) {}

  // Casts straight through OrbitSystem, so no cast event is raised, then finds the orbit by its
  // owner. The world holds the record and a later cast or throw may remove it, so tests copy the
  // id before such a step instead of reading through an old reference.
  OrbitState& Cast() {
    OrbitSystem::Cast(World, Player, 1, AbilityCatalog::Get(AbilityId::CinderOrbit));
    return *OrbitSystem::OwnedBy(World, Player.Id);
  }

  // Clearing the events drops everything logged so far, not just the spawn. Place the enemy before
  // the action whose events a test wants to read.
  EnemyState& Enemy(Vec2 at) {
    EnemyState& enemy = World.SpawnEnemy(EnemyKind::Runner, at, EnemyModifier::None);
    enemy.Health = 1000;  // never dies here
    World.Events.clear();
    return enemy;
  }

  // Returns borrowed pointers in World.Effects order. Tests use that order to pair the first shot
  // or wave with the lowest orb still in orbit, and the pointers last only as long as the world
  // keeps the effects.
  std::vector<EffectState*> Effects(sim::Body body) const {
    std::vector<EffectState*> found;
    for (const auto& e : World.Effects)
      if (e->Body == body) found.push_back(e.get());
    return found;
  }
};

TEST(OrbitSystem, CastMakesAnOrbitFromTheCastersSheet) {
  struct Case {
    std::vector<RuleId> Rules;
    int OrbCount;
    bool Slingshot;
  };
  const std::vector<Case> cases{
      {{}, 3, false}, {{RuleId::Corona}, 4, false}, {{RuleId::Slingshot}, 3, true}};
  for (const Case& c : cases) {
    // Packs the case into one number for the failure trace: 30 for the plain cast, 40 for four
    // orbs, 31 for the slingshot.
    SCOPED_TRACE(c.OrbCount * 10 + (c.Slingshot ? 1 : 0));
    Ring r;
    r.Rules(c.Rules);
    // Has to be read before the cast, which uses up this id for the new orbit.
    const int id = r.World.NextIdPeek();
    const OrbitState& orbit = r.Cast();
    EXPECT_EQ(orbit.Id, id);
    EXPECT_EQ(orbit.OwnerId, r.Player.Id);
    EXPECT_EQ(orbit.CastSlot, 1);
    EXPECT_EQ(orbit.StartTick, 10);
    // Cast at tick 10 with a life of 180 ticks gives 190, the tick at which the removal test below
    // expects the orbit to be gone.
    EXPECT_EQ(orbit.EndTick, 10 + 180);
    EXPECT_EQ(orbit.OrbCount, c.OrbCount);
    EXPECT_EQ(orbit.Slingshot, c.Slingshot);
    // Bit n stands for orb n having been thrown, so 0 means the whole ring is still in orbit.
    EXPECT_EQ(orbit.ThrownMask, 0);
    EXPECT_EQ(orbit.Damage, SimScalar(15));
    EXPECT_EQ(orbit.HitRadius, Tuning::CinderOrbHitRadius);
    // The caller announces the cast; the orbit itself adds nothing.
    EXPECT_TRUE(r.World.Effects.empty());
    EXPECT_TRUE(r.World.Events.empty());
  }
}

TEST(OrbitSystem, RecastingAPlainOrbitOnlyExtendsIt) {
  Ring r;
  OrbitState& first = r.Cast();
  // Neither value could come from a fresh cast, which gives damage 15 and an empty mask. Finding
  // them again after the second cast proves that the record was kept and not refilled.
  first.Damage = 99;
  first.ThrownMask = 1;
  r.World.Tick = 40;
  OrbitState& again = r.Cast();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(r.World.Orbits.size(), 1u);
  // The end is counted anew from the recast tick, 40 + 180 = 220, not added to the old end of 190.
  // The start stays at 10, so the orbs keep their angles and do not jump.
  EXPECT_EQ(again.EndTick, 40 + 180);
  EXPECT_EQ(again.StartTick, 10);
  EXPECT_EQ(again.Damage, SimScalar(99));
  EXPECT_EQ(again.ThrownMask, 1);
}

TEST(OrbitSystem, AFreshCastReplacesASlingshotOrbitWithoutThrowingIt) {
  Ring r;
  r.Rules({RuleId::Slingshot});
  // Only the id is kept, since the second cast takes the first orbit out of the world.
  const int firstId = r.Cast().Id;
  r.World.Tick = 12;
  const OrbitState& second = r.Cast();
  EXPECT_NE(second.Id, firstId);
  EXPECT_EQ(second.StartTick, 12);
  EXPECT_EQ(r.World.Orbits.size(), 1u);
  // Replacement is silent: the old orbs vanish without projectiles or throw events, unlike a
  // recast or a slingshot orbit running out.
  EXPECT_TRUE(r.World.Effects.empty());
  EXPECT_TRUE(EventsOf(r.World, SimEventType::OrbThrown).empty());
}

TEST(OrbitSystem, OrbsStartOnTheRingAndFollowEachOtherAroundIt) {
  Ring r;
  const OrbitState& orbit = r.Cast();
  const Vec2 centre = At(2, 3);
  // The table's cosine of 0 is one raw step below 1, three steps at the ring's radius.
  const Vec2 start = OrbitSystem::OrbPosition(orbit, 0, SimScalar(10), centre);
  // Centre x of 2 plus the ring radius of 3 gives 5, less the three raw steps.
  EXPECT_EQ(start.X.Raw, 5 * SimScalar::Scale - 3);
  EXPECT_EQ(start.Y, SimScalar(3));
  // A third of a revolution later, orb 0 stands where orb 1 started.
  EXPECT_EQ(OrbitSystem::OrbPosition(orbit, 0, SimScalar(20), centre),
            OrbitSystem::OrbPosition(orbit, 1, SimScalar(10), centre));
  // Three orbs fill the lowest three bits: 1 + 2 + 4 = 7.
  EXPECT_EQ(OrbitSystem::AllThrown(orbit), 7);
}

TEST(OrbitSystem, OrbAnglesAreTheFixedPointQuotientsBeforeAndAfterTheStart) {
  // Turns before the start and odd orb counts truncate toward zero, as the
  // fixed-point quotient does.
  const SimScalar revolution(Tuning::Ticks(Tuning::CinderRevolutionSeconds));
  // A centre off the origin, with one negative coordinate, shows that the offset is added after
  // the trigonometry.
  const Vec2 centre = At(-4, 7);
  OrbitState orbit;
  orbit.StartTick = 100;
  for (const int count : {1, 3, 7})
    for (const int tick : {0, 93, 99, 100, 101, 137, 100000, 1 << 22})
      for (int orb = 0; orb < count; ++orb) {
        orbit.OrbCount = count;
        // The time part and the orb part are divided separately and then added. Joining them into
        // one fraction could round differently and break the exact comparison. At tick 93 the time
        // part is 2 pi x -7 / 30, a negative turn.
        const SimScalar angle = (SimMath::TwoPi * (SimScalar(tick) - SimScalar(100))) / revolution +
                                (SimMath::TwoPi * SimScalar(orb)) / SimScalar(count);
        const Vec2 expected =
            centre + Vec2(SimMath::Cos(angle), SimMath::Sin(angle)) * Tuning::CinderOrbitRadius;
        EXPECT_EQ(OrbitSystem::OrbPosition(orbit, orb, SimScalar(tick), centre), expected)
            << "count " << count << " tick " << tick << " orb " << orb;
      }
}

// Steps through one full revolution, ticks 10 to 40, with an enemy standing where orb 0 starts. A
// mark records which orb touched which enemy at which tick, and it holds that orb off the same
// enemy until the revolution is over.
TEST(OrbitSystem, EachOrbTouchesATargetOncePerRevolution) {
  Ring r;
  OrbitState& orbit = r.Cast();
  EnemyState& enemy = r.Enemy(At(3, 0));
  std::vector<std::vector<int>> hitTicks(3);
  SimScalar health = enemy.Health;
  for (int tick = 10; tick <= 40; ++tick) {
    r.World.Tick = tick;
    // Old marks may be dropped during a step, so the size afterwards is only bounded from above:
    // it can't grow by more than the marks stamped this tick.
    const std::size_t before = orbit.Marks.size();
    OrbitSystem::Step(r.World);
    ASSERT_EQ(r.World.Orbits.size(), 1u);
    int added = 0;
    for (const OrbitMark& mark : orbit.Marks) {
      // Marks from earlier ticks can still be in the list; only those stamped with the current
      // tick are new touches.
      if (mark.Tick != tick) continue;
      EXPECT_EQ(mark.EnemyId, enemy.Id);
      hitTicks[static_cast<std::size_t>(mark.Orb)].push_back(tick);
      ++added;
    }
    EXPECT_LE(orbit.Marks.size(), before + static_cast<std::size_t>(added));
    // Damage and marks have to agree: health drops on a tick with a new mark and stays put on a
    // tick without one.
    if (added > 0) {
      EXPECT_LT(enemy.Health, health);
      health = enemy.Health;
    } else {
      EXPECT_EQ(enemy.Health, health);
    }
  }
  // Orb 0 touches at once and again exactly 30 ticks later, so the hold-off ends on the tick that
  // completes the revolution.
  EXPECT_EQ(hitTicks[0], (std::vector<int>{10, 40}));
  EXPECT_EQ(hitTicks[1].size(), 1u);
  EXPECT_EQ(hitTicks[2].size(), 1u);
  EXPECT_LT(hitTicks[2][0], hitTicks[1][0]);  // orb 2 trails orb 0 by a third of a turn
}

// The enemy is on the x axis with the owner at the origin, so a push away from the owner has no y
// part at all. A push along the orb's path would show up as y velocity.
TEST(OrbitSystem, HeatShovePushesTouchedEnemiesAwayFromTheOwner) {
  Ring r;
  r.Rules({RuleId::HeatShove});
  r.Cast();
  EnemyState& enemy = r.Enemy(At(3, 0));
  OrbitSystem::Step(r.World);
  EXPECT_GT(enemy.Velocity.X, SimScalar::Zero);
  EXPECT_EQ(enemy.Velocity.Y, SimScalar::Zero);
}

TEST(OrbitSystem, StepRemovesOrbitsThatAreNoLongerLive) {
  struct Case {
    const char* Name;
    bool Slingshot;
    bool OwnerDead;
    int Tick;
    int Thrown;  // orbs expected to be thrown on removal
  };
  // Tick 190 is the orbit's end tick and already counts as over. The dead owner is tested at tick
  // 50, long before that, and with the slingshot rule on, to show that death removes the orbit
  // without flinging it.
  const std::vector<Case> cases{
      {"plain orbit runs out", false, false, 190, 0},
      {"slingshot orbit runs out and is flung", true, false, 190, 2},
      {"owner dead", true, true, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Ring r;
    if (c.Slingshot) r.Rules({RuleId::Slingshot});
    OrbitState& orbit = r.Cast();
    // Orb 0 is marked as thrown beforehand, so a flung ring releases two orbs and not three.
    orbit.ThrownMask = 1;
    if (c.OwnerDead) r.Player.Health = SimScalar::Zero;
    r.World.Tick = c.Tick;
    OrbitSystem::Step(r.World);
    EXPECT_TRUE(r.World.Orbits.empty());
    EXPECT_EQ(EventsOf(r.World, SimEventType::OrbThrown).size(),
              static_cast<std::size_t>(c.Thrown));
    EXPECT_EQ(r.Effects(sim::Body::Projectile).size(), static_cast<std::size_t>(c.Thrown));
  }
}

TEST(OrbitSystem, RecastThrowsTheRingTowardTheAimAndRemovesTheOrbit) {
  Ring r;
  r.Rules({RuleId::Slingshot});
  const OrbitState& orbit = r.Cast();
  // Copied now because the successful recast below removes the orbit that the reference points to.
  const int orbitId = orbit.Id;
  EXPECT_EQ(RecastRules::TargetId(&r.World, &r.Player, 1), orbitId);
  ASSERT_TRUE(OrbitSystem::TryRecast(r.World, r.Player, 1));
  EXPECT_TRUE(r.World.Orbits.empty());

  const std::vector<SimEvent> thrown = EventsOf(r.World, SimEventType::OrbThrown);
  const std::vector<EffectState*> shots = r.Effects(sim::Body::Projectile);
  ASSERT_EQ(thrown.size(), 3u);
  ASSERT_EQ(shots.size(), 3u);
  // Event i and projectile i describe the same orb; the matching positions confirm the pairing.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const EffectState& shot = *shots[i];
    EXPECT_EQ(thrown[i].Subject, orbitId);
    EXPECT_EQ(thrown[i].Other, r.Player.Id);
    // The throw event carries no element although the projectile itself is fire.
    EXPECT_EQ(thrown[i].Element, Element::None);
    EXPECT_EQ(thrown[i].Position, shot.Position);
    EXPECT_EQ(shot.PreviousPosition, shot.Position);
    EXPECT_EQ(shot.Source, AbilityId::CinderOrbit);
    EXPECT_EQ(shot.Element, Element::Fire);
    EXPECT_EQ(shot.OwnerId, r.Player.Id);
    EXPECT_EQ(shot.CastSlot, 1);
    EXPECT_EQ(shot.Speed, Tuning::SlingshotSpeed);
    EXPECT_EQ(shot.Radius, Tuning::SlingshotOrbRadius);
    // A thrown orb hits for 30, twice the 15 it deals while orbiting.
    EXPECT_EQ(shot.Damage, SimScalar(30));
    EXPECT_EQ(shot.SplashRadius, Tuning::SlingshotRadius);
    EXPECT_EQ(shot.Knockback, SimScalar::Zero);
    EXPECT_EQ(shot.HitsLeft, 1);
    EXPECT_EQ(shot.StartTick, 10);
    EXPECT_EQ(shot.EndTick, 10 + 15);
  }
  // Orb 0 leads at the cast tick, so it flies exactly at the aim.
  EXPECT_EQ(shots[0]->Direction, Vec2(1, 0));
  // This is exactly 3, not three raw steps less as OrbPosition would give, so the throw places the
  // orb from the aim direction and not from the cosine table.
  EXPECT_EQ(shots[0]->Position, At(3, 0));
}

TEST(OrbitSystem, OnlySlingshotOrbitsWithOrbsLeftCanBeRecast) {
  {
    Ring r;
    r.Cast();
    // Target id 0 means there is nothing to recast. The refused recast also leaves the plain orbit
    // in place.
    EXPECT_EQ(RecastRules::TargetId(&r.World, &r.Player, 1), 0);
    EXPECT_FALSE(OrbitSystem::TryRecast(r.World, r.Player, 1));
    EXPECT_EQ(r.World.Orbits.size(), 1u);
  }
  {
    Ring r;
    r.Rules({RuleId::Slingshot});
    // Mask 7 marks all three orbs as thrown, so even a slingshot orbit has nothing left to send.
    r.Cast().ThrownMask = 7;
    EXPECT_FALSE(RecastRules::Available(r.World, r.Player, 1));
    EXPECT_FALSE(OrbitSystem::TryRecast(r.World, r.Player, 1));
  }
}

TEST(OrbitSystem, AThrownLeadOrbStillTurnsTheRingTowardTheAim) {
  Ring r;
  r.Rules({RuleId::Slingshot});
  OrbitState& orbit = r.Cast();
  // Aim on the caster: the facing (0, 1) is used, and orb 1 (at 120 degrees)
  // lies closest to it.
  r.Player.AimPoint = r.Player.Position;
  r.Player.Facing = Vec2(0, 1);
  EXPECT_EQ(OrbitSystem::LeadOrb(orbit, 10, r.Player.Position, Vec2(0, 1)), 1);
  // Bit 1 takes out orb 1, the lead itself. The ring is still turned as if it were there, which
  // keeps the remaining orbs in their places relative to the aim.
  orbit.ThrownMask = 2;
  ASSERT_TRUE(OrbitSystem::TryRecast(r.World, r.Player, 1));
  const std::vector<EffectState*> shots = r.Effects(sim::Body::Projectile);
  ASSERT_EQ(shots.size(), 2u);
  // Orb 0 sits two thirds of a turn after the lead, orb 2 one third.
  const std::int64_t tolerance = 1 << 12;
  const std::int64_t half = SimScalar::Scale / 2;
  const std::int64_t root3Half = 0xDDB3D742;  // 0.8660254
  EXPECT_NEAR(shots[0]->Direction.X.Raw, root3Half, tolerance);
  EXPECT_NEAR(shots[0]->Direction.Y.Raw, -half, tolerance);
  EXPECT_NEAR(shots[1]->Direction.X.Raw, -root3Half, tolerance);
  EXPECT_NEAR(shots[1]->Direction.Y.Raw, -half, tolerance);
}

TEST(OrbitSystem, FireDanceSendsAWaveFromEveryOrbInOrbit) {
  Ring r;
  r.Rules({RuleId::FireDance});
  OrbitState& orbit = r.Cast();
  // Bit 2 removes orb 2, so two waves are expected, from orbs 0 and 1.
  orbit.ThrownMask = 4;
  r.World.Tick = 10;
  OrbitSystem::DashEnded(r.World, r.Player);
  const std::vector<EffectState*> waves = r.Effects(sim::Body::Burst);
  ASSERT_EQ(waves.size(), 2u);
  const EffectState& wave = *waves[0];
  EXPECT_TRUE(OrbitSystem::IsFireDance(wave));
  EXPECT_EQ(wave.Source, AbilityId::CinderOrbit);
  EXPECT_EQ(wave.Element, Element::Fire);
  EXPECT_EQ(wave.OwnerId, r.Player.Id);
  EXPECT_EQ(wave.Direction, Vec2(1, 0));
  // Orb 0 stands three raw steps inside x = 3 (the table's cosine of 0).
  EXPECT_EQ(wave.Position.X.Raw, SimScalar::Decimal("2.5").Raw - 3);
  EXPECT_EQ(wave.Position.Y, SimScalar::Zero);
  EXPECT_EQ(wave.Radius, Tuning::FireDanceStartRadius);
  EXPECT_EQ(wave.Length, SimScalar(4));
  EXPECT_EQ(wave.CastSlot, 1);
  EXPECT_EQ(wave.Damage, SimScalar(30));
  EXPECT_TRUE(wave.HitsOnce);
  EXPECT_EQ(wave.StartTick, 10);
  // The wave travels for 9 ticks from tick 10, and its fire and end ticks coincide at 19.
  EXPECT_EQ(wave.FireTick, 19);
  EXPECT_EQ(wave.EndTick, 19);
  EXPECT_EQ(r.World.Orbits.size(), 1u);  // the orbs stay in orbit

  const std::vector<SimEvent> moments = EventsOf(r.World, SimEventType::FacetMoment);
  // One moment is reported for the whole dash, placed at the player, however many waves were sent.
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_EQ(moments[0], (SimEvent{.Type = SimEventType::FacetMoment,
                                  .Subject = r.Player.Id,
                                  .Other = 44,
                                  .Position = r.Player.Position,
                                  .Element = Element::Fire,
                                  .Ability = AbilityId::CinderOrbit}));
}

TEST(OrbitSystem, FireDanceNeedsTheFacetAndAnOrbInOrbit) {
  struct Case {
    const char* Name;
    bool Facet;
    int Thrown;
  };
  for (const Case& c : {Case{"no facet", false, 0}, Case{"every orb thrown", true, 7}}) {
    SCOPED_TRACE(c.Name);
    Ring r;
    if (c.Facet) r.Rules({RuleId::FireDance});
    // Mask 7 leaves no orb to send a wave from, so the facet alone must not raise a moment either.
    r.Cast().ThrownMask = c.Thrown;
    OrbitSystem::DashEnded(r.World, r.Player);
    EXPECT_TRUE(r.World.Effects.empty());
    EXPECT_TRUE(r.World.Events.empty());
  }
}

TEST(OrbitSystem, AFireDanceWaveSweepsItsArcOutwardHittingEachTargetOnce) {
  struct Case {
    const char* Name;
    Vec2 At;
    int HitTick;  // 0: never hit
  };
  // The wave heads along +x. An enemy 0.75 to the side is hit on the first tick because its body
  // reaches over the arc's edge, while one 2.5 to the side stays out of the arc for the whole
  // sweep.
  const std::vector<Case> cases{
      {"ahead, reached on the fifth tick", sim_testing::At(3, 0), 15},
      {"beside the start, reaching over the arc's edge",
       Vec2(SimScalar::Zero, SimScalar::Decimal("0.75")), 10},
      {"beside, clear of the edge", Vec2(SimScalar::Zero, SimScalar::Decimal("2.5")), 0},
      {"behind", sim_testing::At(-1, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Ring r;
    EnemyState& enemy = r.Enemy(c.At);
    // The wave is built by hand to get a round speed: 4.5 units over the 9 ticks from 10 to 19.
    auto made = std::make_shared<EffectState>();
    made->Source = AbilityId::CinderOrbit;
    made->Element = Element::Fire;
    made->Body = sim::Body::Burst;
    made->OwnerId = r.Player.Id;
    made->Direction = Vec2(1, 0);
    made->Radius = Tuning::FireDanceStartRadius;
    made->Length = SimScalar::Decimal("4.5");  // half a unit a tick
    made->Damage = 30;
    made->HitsOnce = true;
    made->StartTick = 10;
    made->FireTick = 19;
    made->EndTick = 19;
    // The move hands the effect to the world and empties the local pointer, so the returned
    // reference is used from here on.
    EffectState& wave = r.World.AddEffect(std::move(made));
    int hitTick = 0;
    for (int tick = 10; tick <= 19; ++tick) {
      r.World.Tick = tick;
      const SimScalar before = enemy.Health;
      OrbitSystem::AdvanceFireDance(r.World, wave);
      if (enemy.Health < before) {
        EXPECT_EQ(hitTick, 0) << "hit twice";
        hitTick = tick;
      }
      // The wave must stay alive until its end tick, even after hitting its target, and die
      // exactly then.
      EXPECT_EQ(wave.Dead, tick == 19);
    }
    EXPECT_EQ(hitTick, c.HitTick);
    // The end reason is the same for a wave that hit nobody.
    EXPECT_EQ(wave.EndReason, EndReason::Fired);
    EXPECT_EQ(wave.HitEnemies.Contains(enemy.Id), c.HitTick != 0);
  }
}

TEST(OrbitSystem, AFireDanceWaveSkipsTargetsInsideTheRingAlreadySwept) {
  Ring r;
  EnemyState& enemy = r.Enemy(At(1, 0));
  auto made = std::make_shared<EffectState>();
  made->Source = AbilityId::CinderOrbit;
  made->Body = sim::Body::Burst;
  made->Direction = Vec2(1, 0);
  made->Radius = Tuning::FireDanceStartRadius;
  made->Length = SimScalar::Decimal("4.5");
  made->Damage = 30;
  // At tick 10 the wave is 5 of its 9 ticks old, and the enemy at distance 1 lies behind the inner
  // edge of 2.5. The wave has hit nobody before, so only that edge spares the enemy.
  made->StartTick = 5;
  made->EndTick = 14;
  EffectState& wave = r.World.AddEffect(std::move(made));
  OrbitSystem::AdvanceFireDance(r.World, wave);  // tick 10: inner 2.5
  EXPECT_EQ(enemy.Health, SimScalar(1000));
  EXPECT_FALSE(wave.Dead);
}

TEST(OrbitSystem, OwnershipHelpers) {
  Ring r;
  r.Cast();
  auto other = std::make_shared<OrbitState>();
  // A foreign orbit placed between two owned ones shows that the lookup returns the first match
  // and that removal takes out both owned orbits without touching their neighbour.
  other->OwnerId = 77;
  r.World.Orbits.push_back(other);
  auto second = std::make_shared<OrbitState>();
  second->OwnerId = r.Player.Id;
  r.World.Orbits.push_back(second);
  EXPECT_EQ(OrbitSystem::OwnedBy(r.World, r.Player.Id), r.World.Orbits[0].get());
  OrbitSystem::RemoveOwnedBy(r.World, r.Player.Id);
  ASSERT_EQ(r.World.Orbits.size(), 1u);
  EXPECT_EQ(r.World.Orbits[0]->OwnerId, 77);
  EXPECT_EQ(OrbitSystem::OwnedBy(r.World, r.Player.Id), nullptr);
  OrbitSystem::Clear(r.World);
  EXPECT_TRUE(r.World.Orbits.empty());
}

TEST(OrbitSystem, CastingTheSummonHandsItToTheOrbitAndARecastPressThrowsIt) {
  Ring r;
  r.Rules({RuleId::Slingshot});
  CastingSystem::CastAbility(r.World, r.Player, 1, AbilityCatalog::Get(AbilityId::CinderOrbit));
  ASSERT_EQ(r.World.Orbits.size(), 1u);
  EXPECT_EQ(EventsOf(r.World, SimEventType::AbilityCast).size(), 1u);
  const int orbitId = r.World.Orbits[0]->Id;

  r.World.Tick = 11;
  PlayerCommand press;
  press.PlayerId = r.Player.Id;
  press.Held = PlayerState::ButtonFor(1);
  // The intent names the orbit by id at position 1, the slot being pressed; zeros mean no recast
  // for the other slots.
  press.Recasts = RecastIntents(0, orbitId, 0, 0);
  CastingSystem::Cast(r.World, std::span<const PlayerCommand>(&press, 1));
  EXPECT_TRUE(r.World.Orbits.empty());
  EXPECT_EQ(EventsOf(r.World, SimEventType::OrbThrown).size(), 3u);
}

TEST(OrbitSystem, TheDashRecoveryTickReleasesTheFireDance) {
  Ring r;
  r.Rules({RuleId::FireDance});
  r.Cast();
  // Makes the current tick the one on which the dash ends, so Move itself has to trigger the waves
  // without a player command.
  r.Player.DashEndTick = r.World.Tick;
  PlayerSystem::Move(r.World, {});
  EXPECT_EQ(r.Effects(sim::Body::Burst).size(), 3u);
  EXPECT_EQ(EventsOf(r.World, SimEventType::FacetMoment).size(), 1u);
}

TEST(OrbitSystem, TheHitPassSweepsFireDanceWavesInsteadOfFiringThem) {
  Ring r;
  r.Rules({RuleId::FireDance});
  r.Cast();
  // Beyond the start radius of the wave from orb 0, within its travel.
  EnemyState& enemy = r.Enemy(At(5, 0));
  OrbitSystem::DashEnded(r.World, r.Player);
  int hitTick = 0;
  for (int tick = 10; tick <= 19; ++tick) {
    r.World.Tick = tick;
    const SimScalar before = enemy.Health;
    HitSystem::Apply(r.World);
    if (enemy.Health < before && hitTick == 0) hitTick = tick;
  }
  // An ordinary burst would land on its fire tick, 19. A hit strictly between 10 and 19 shows the
  // wave reaching the enemy on its way out, 2.5 units from where orb 0's wave starts.
  EXPECT_GT(hitTick, 10);
  EXPECT_LT(hitTick, 19);
  for (const EffectState* wave : r.Effects(sim::Body::Burst))
    EXPECT_EQ(wave->EndReason, EndReason::Fired);
}

}  // namespace
}  // namespace sim
