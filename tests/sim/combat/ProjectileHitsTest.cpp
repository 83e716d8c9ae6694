/*
 * Checks what HitSystem does with a projectile's flight within a tick: which enemies are hit and
 * in what order, where the projectile stops and why, and what splash, chains, forks and blasts
 * follow. The fixture sets up a world at tick 50 with chosen enemies and a shot already flown from
 * (0, 0) to (10, 0), and the tests read back events, health and the effect's fields. Enemy and
 * Shot empty the event list, so setup must be finished before Apply is called. With radii of 0.25
 * and 0.5, a head-on contact comes 0.75 before the enemy's centre.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/HitSystem.h"
#include "sim/combat/ProjectileFlight.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// Raws carry 32 fractional bits, so 0x800000002 is 8 plus two raws. Expectations written this way
// pin the exact fixed-point rounding.
constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }
const SimScalar Quarter = SimScalar::Decimal("0.25");
const SimScalar Half = SimScalar::Decimal("0.5");

// Tests hold the references returned by Enemy and Shot across later spawns and across Apply, so
// enemies and effects must keep their addresses, even once an effect is dead.
class ProjectileHits : public ::testing::Test {
 protected:
  ProjectileHits()
      : _simulation(WorldBuilder().Player(At(0, -20)).Build()), world(_simulation->World()) {
    world.Tick = 50;
  }

  // Health of 100 against a shot's damage of 10 keeps the arithmetic easy to read and lets enemies
  // outlive their hits. The events are cleared so that the spawn leaves nothing behind for a test
  // to count.
  EnemyState& Enemy(Vec2 at) {
    EnemyState& e = world.SpawnEnemy(EnemyKind::Runner, at, EnemyModifier::None);
    e.Health = 100;
    e.MaxHealth = 100;
    e.Radius = Half;
    world.Events.clear();
    return e;
  }

  // A projectile that flew from (0, 0) to (10, 0) this tick.
  EffectState& Shot(AbilityId source = AbilityId::IceLance, int hits = 1) {
    auto effect = std::make_shared<EffectState>();
    effect->Source = source;
    effect->Element = Element::Frost;
    effect->Body = sim::Body::Projectile;
    effect->OwnerId = 1;
    effect->CastSlot = 1;
    effect->PreviousPosition = At(0, 0);
    effect->Position = At(10, 0);
    effect->Direction = At(1, 0);
    effect->Speed = 300;
    effect->Radius = Quarter;
    effect->Damage = 10;
    effect->HitsLeft = hits;
    effect->StartTick = world.Tick;
    effect->EndTick = world.Tick + 100;
    // The local pointer ends with this call, so the returned reference relies on the world's own
    // hold on the effect.
    EffectState& added = world.AddEffect(effect);
    world.Events.clear();
    return added;
  }

  // Member 1 is the owner that Shot gives its effects, so the rules seated here are the ones that
  // bear on the shot.
  void Seat(std::vector<RuleId> rules) { sim_testing::SeatMember(world, 1, std::move(rules)); }

  // Builds a new list from the world's events on each call, so it shows what has happened up to
  // that moment.
  std::vector<SimEvent> Hits() const {
    return sim_testing::EventsOf(world, SimEventType::EnemyHit);
  }

 private:
  // Must stay declared before the world reference: members are initialised in declaration order,
  // and the reference is bound through this pointer.
  std::unique_ptr<Simulation> _simulation;

 protected:
  SimWorld& world;
};

TEST_F(ProjectileHits, LastPierceStopsAtItsVictim) {
  // The farther enemy is spawned first, so walking the list in order would give the wrong
  // sequence.
  EnemyState& far = Enemy(At(6, 0));
  EnemyState& near = Enemy(At(3, 0));
  Enemy(At(8, 0));
  // Two hits are used up at x = 3 and x = 6, so the enemy at 8 is never reached although it lies
  // on the flown path.
  EffectState& shot = Shot(AbilityId::IceLance, 2);
  HitSystem::Apply(world);
  ASSERT_EQ(Hits().size(), 2u);
  EXPECT_EQ(Hits()[0].Subject, near.Id) << "front to back, not list order";
  EXPECT_EQ(Hits()[1].Subject, far.Id);
  EXPECT_EQ(Hits()[1].Amount, SimScalar(10)) << "only bolts fade";
  EXPECT_TRUE(shot.Dead);
  EXPECT_EQ(shot.EndReason, EndReason::Spent);
  // 6 - 0.5 - 0.25, as the ray entry's square root gives it.
  EXPECT_EQ(shot.Position, Vec2(Raw(0x5400000DD), SimScalar::Zero));
  EXPECT_EQ(shot.HitsLeft, 0);
}

TEST_F(ProjectileHits, ProjectileWithHitsLeftFliesOnToTheEndOfItsStep) {
  Enemy(At(3, 0));
  Enemy(At(6, 0));
  EffectState& shot = Shot(AbilityId::IceLance, 5);
  HitSystem::Apply(world);
  EXPECT_EQ(Hits().size(), 2u);
  EXPECT_FALSE(shot.Dead);
  EXPECT_EQ(shot.Position, At(10, 0));
  // Five hits less the two enemies met leaves three, so nothing ends the flight early and the
  // position stays at the end of the step.
  EXPECT_EQ(shot.HitsLeft, 3);
  // Emptying the list first means that any hit found below comes from the second pass.
  world.Events.clear();
  HitSystem::Apply(world);
  EXPECT_TRUE(Hits().empty()) << "a target is hit once in the projectile's life";
}

TEST_F(ProjectileHits, EqualDistancesAreHitInIdOrder) {
  // Both enemies sit 0.5 off the path on opposite sides, so the shot meets them at the same
  // distance, 5 - sqrt(0.75² - 0.5²), or about 4.44. Only the tie-break can then order them.
  EnemyState& first = Enemy(At(5, 0) + Vec2(SimScalar::Zero, Half));
  EnemyState& second = Enemy(At(5, 0) - Vec2(SimScalar::Zero, Half));
  // Reverses the list so that list order and id order disagree; the contacts must still follow the
  // ids.
  std::swap(world.Enemies[0], world.Enemies[1]);
  EffectState& shot = Shot(AbilityId::IceLance, 5);
  std::vector<ProjectileContact> contacts;
  HitSystem::ProjectileContacts(world, shot, contacts);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].Distance, contacts[1].Distance);
  EXPECT_EQ(contacts[0].Enemy, &first);
  EXPECT_EQ(contacts[1].Enemy, &second);
}

TEST_F(ProjectileHits, BoltDamageFadesWithEachPierce) {
  Enemy(At(3, 0));
  Enemy(At(6, 0));
  Enemy(At(9, 0));
  // Three hits for three enemies: the damage runs 10, 8, 6.4, and the last one spends the bolt.
  EffectState& bolt = Shot(AbilityId::Bolt, 3);
  bolt.CastSlot = 0;
  HitSystem::Apply(world);
  ASSERT_EQ(Hits().size(), 3u);
  EXPECT_EQ(Hits()[0].Amount, SimScalar(10));
  EXPECT_EQ(Hits()[1].Amount.Raw, 0x800000002);  // 10 x 0.8 (raw 0xCCCCCCCD)
  EXPECT_EQ(Hits()[2].Amount.Raw, 0x666666669);  // and x 0.8 again
  EXPECT_EQ(bolt.EndReason, EndReason::Spent);
}

TEST_F(ProjectileHits, ShieldMetBeforeTheBodyBlocks) {
  EnemyState& shielder = Enemy(At(5, 0));
  shielder.Shielded = true;
  shielder.Facing = At(-1, 0);
  // The shield centre is the body's position moved by the offset along the facing: 5 - 0.5 = 4.5.
  // Its surface is met at 4.5 - 1.3775 = 3.1225, before the body contact at 4.25, so the block
  // wins and the five hits left do not matter.
  shielder.ShieldOffset = Half;
  EffectState& shot = Shot(AbilityId::IceLance, 5);
  HitSystem::Apply(world);
  EXPECT_TRUE(Hits().empty());
  EXPECT_EQ(shot.EndReason, EndReason::Blocked);
  // Shield centre 4.5, surface 1.3775 (raw 0x160A3D800) in front of it.
  const Vec2 surface(SimScalar::Decimal("4.5") - Tuning::ShieldSurfaceRadius, SimScalar::Zero);
  EXPECT_EQ(shot.Position, surface);
  // A single event proves that the block came without any hit beside it.
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0], (SimEvent{.Type = SimEventType::AttackBlocked,
                                       .Subject = shielder.Id,
                                       .Other = shot.Id,
                                       .Position = surface}));
}

TEST_F(ProjectileHits, ShieldFacingAwayLetsTheBodyBeHit) {
  EnemyState& shielder = Enemy(At(5, 0));
  shielder.Shielded = true;
  shielder.Facing = At(1, 0);
  // With the facing reversed the shield centre moves to 5.5, behind the body as the shot comes in.
  shielder.ShieldOffset = Half;
  Shot(AbilityId::IceLance, 5);
  HitSystem::Apply(world);
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Subject, shielder.Id);
}

TEST_F(ProjectileHits, VictimSplashSkipsTheStruckAndTheAlreadyHit) {
  EnemyState& struck = Enemy(At(5, 0));
  EnemyState& beside =
      Enemy(Vec2(SimScalar::Decimal("5.5"), SimScalar::Decimal("1.5")));  // 1.95 from the impact
  EnemyState& away = Enemy(At(4, 3));                                     // 3.0 away
  // About 2.36 from the impact at (4.25, 0), so the splash radius of 2 reaches it only together
  // with the enemy's own radius of 0.5. What spares it is its entry in HitEnemies.
  EnemyState& earlier = Enemy(At(3, 2));
  EffectState& shot = Shot(AbilityId::IceLance, 1);
  shot.SplashRadius = 2;
  shot.HitEnemies.Add(earlier.Id);
  HitSystem::Apply(world);
  ASSERT_EQ(Hits().size(), 2u);
  EXPECT_EQ(Hits()[0].Subject, struck.Id);
  EXPECT_EQ(Hits()[1].Subject, beside.Id);
  // The splash deals the shot's full 10, without any fall-off.
  EXPECT_EQ(beside.Health, SimScalar(90));
  EXPECT_EQ(away.Health, SimScalar(100));
  EXPECT_EQ(earlier.Health, SimScalar(100));
  // Splash victims go into the same record as direct hits, so this projectile cannot hit them
  // again.
  EXPECT_TRUE(shot.HitEnemies.Contains(beside.Id));
}

TEST_F(ProjectileHits, SplashIsBlockedByAShieldFacingIt) {
  Enemy(At(5, 0));
  // The two bystanders mirror each other across the path, each about 2.66 from the impact and
  // inside the radius of 3. The shield is the only difference that can explain their different
  // health.
  EnemyState& shielder = Enemy(At(6, 2));
  shielder.Shielded = true;
  shielder.Facing = Vec2(SimScalar(-1), SimScalar::Zero);
  shielder.ShieldOffset = Half;
  EnemyState& open = Enemy(At(6, -2));
  EffectState& shot = Shot(AbilityId::IceLance, 1);
  shot.SplashRadius = 3;
  HitSystem::Apply(world);
  EXPECT_EQ(Hits().size(), 2u);
  EXPECT_EQ(shielder.Health, SimScalar(100));
  EXPECT_EQ(open.Health, SimScalar(90));
}

TEST_F(ProjectileHits, WallImpactSplashesAndEndsTheProjectile) {
  EnemyState& hitBefore = Enemy(At(9, 1));
  EnemyState& beside = Enemy(At(11, 0));
  EffectState& shot = Shot(AbilityId::IceLance, 1);
  shot.Position = At(10, 0);
  // Equal positions give a flight of no length, as if the projectile already stood at the wall.
  // The enemy at 11 is 1.0 away, outside the direct reach of 0.75 but exactly at the splash's 0.5
  // plus its own radius of 0.5.
  shot.PreviousPosition = At(10, 0);
  shot.SplashRadius = Half;
  shot.EndsThisTick = true;
  shot.HitEnemies.Add(hitBefore.Id);
  HitSystem::Apply(world);
  EXPECT_EQ(shot.EndReason, EndReason::Wall);
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Subject, beside.Id);
  EXPECT_EQ(Hits()[0].Position, beside.Position);
}

TEST_F(ProjectileHits, ArcLightningChainsToUnhitEnemiesWithHalvingArcs) {
  EnemyState& struck = Enemy(At(2, 0));
  EnemyState& second = Enemy(At(2, 3));
  EnemyState& third = Enemy(At(2, 6));
  // This one is 14 from the third enemy, too far for the chain, so the arcs end after two jumps.
  Enemy(At(2, 20));
  EffectState& arc = Shot(AbilityId::ArcLightning, 1);
  arc.Element = Element::Storm;
  HitSystem::Apply(world);
  std::vector<SimEvent> struckEvents;
  for (const SimEvent& e : world.Events)
    if (e.Type == SimEventType::ArcStruck) struckEvents.push_back(e);
  ASSERT_EQ(struckEvents.size(), 2u);
  EXPECT_EQ(struckEvents[0], (SimEvent{.Type = SimEventType::ArcStruck,
                                       .Subject = struck.Id,
                                       .Other = second.Id,
                                       .Position = second.Position,
                                       .Amount = SimScalar(5),
                                       .Element = Element::Storm}));
  EXPECT_EQ(struckEvents[1], (SimEvent{.Type = SimEventType::ArcStruck,
                                       .Subject = second.Id,
                                       .Other = third.Id,
                                       .Position = third.Position,
                                       .Amount = SimScalar::Decimal("2.5"),
                                       .Element = Element::Storm}));
  // The arc itself plus one burst for each of the two jumps.
  ASSERT_EQ(world.Effects.size(), 3u);
  const EffectState& jump = *world.Effects[1];
  EXPECT_EQ(jump.Body, sim::Body::Burst);
  EXPECT_EQ(jump.Source, AbilityId::ArcLightning);
  EXPECT_EQ(jump.Position, second.Position);
  EXPECT_EQ(jump.Damage, SimScalar(5));
  // About 0.1, six raws above the nearest raw to that decimal.
  EXPECT_EQ(jump.Radius.Raw, 0x199999A0);
  EXPECT_EQ(jump.FireTick, 50);
  EXPECT_TRUE(arc.HitEnemies.Contains(second.Id));
  EXPECT_TRUE(arc.HitEnemies.Contains(third.Id));
}

TEST_F(ProjectileHits, FirstBoltHitWithForkSplitsIntoChildren) {
  Seat({RuleId::Fork});  // tier 1: two children
  EnemyState& struck = Enemy(At(5, 0));
  EffectState& bolt = Shot(AbilityId::Bolt, 1);
  // Must be read before Apply, which spends the bolt; the children's length is checked against
  // this value.
  const SimScalar left = EffectSystem::ProjectileTravelLeft(world, bolt, AbilityCatalog::Bolt());
  ASSERT_GT(left, SimScalar(5));
  HitSystem::Apply(world);
  EXPECT_EQ(bolt.EndReason, EndReason::Spent);
  // One tenth truncates to 0x19999999, and ten times that is six raws short of 1. Over 4.25 units
  // this adds up to about 26 raws, the gap between this point and the contact distance
  // 0x4400000AB.
  const Vec2 impact(Raw(0x440000091), SimScalar::Zero);  // 5 - 0.75 by the ray entry
  EXPECT_EQ(bolt.Position, impact);
  ASSERT_EQ(world.Effects.size(), 3u);
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    const EffectState& child = *world.Effects[static_cast<std::size_t>(i)];
    EXPECT_TRUE(child.Forked);
    EXPECT_EQ(child.Position, impact);
    EXPECT_EQ(child.PreviousPosition, impact);
    EXPECT_EQ(child.Damage.Raw, 0x600000004);  // 10 x 0.6 (raw 0x9999999A)
    // The contact lies 0x4400000AB along the path; the impact point is shorter
    // because the unit direction 10 x (1 / 10) falls short of 1.
    EXPECT_EQ(child.Length, left - Raw(0x4400000AB));
    EXPECT_EQ(child.HitsLeft, 1);
    // Children start in contact with the struck enemy, so they inherit the record that keeps them
    // from hitting it at once.
    EXPECT_TRUE(child.HitEnemies.Contains(struck.Id));
    EXPECT_FALSE(child.Dead) << "children fly from the next tick";
  }
  EXPECT_LT(world.Effects[1]->Direction.Y, SimScalar::Zero) << "-15 degrees first";
  EXPECT_GT(world.Effects[2]->Direction.Y, SimScalar::Zero);
}

TEST_F(ProjectileHits, ForkedBoltNeverForksAgain) {
  Seat({RuleId::Fork});
  Enemy(At(5, 0));
  EffectState& bolt = Shot(AbilityId::Bolt, 1);
  // Marks the bolt as a child by hand, with a length of its own as the fork gives one. The rule is
  // still seated, so the flag alone must prevent the split.
  bolt.Forked = true;
  bolt.Length = 20;
  HitSystem::Apply(world);
  EXPECT_EQ(world.Effects.size(), 1u);
  EXPECT_EQ(bolt.EndReason, EndReason::Spent);
}

TEST_F(ProjectileHits, PiercingHomingBoltSpendsTheRestOfItsStepBudgetAtOnce) {
  Enemy(At(3, 0));
  EnemyState& beyond = Enemy(At(8, 0));
  EffectState& bolt = Shot(AbilityId::Bolt, 2);
  // The flown path stops at 5, short of the contact with the second enemy at about 7.25.
  bolt.Position = At(5, 0);  // this tick's flight so far
  bolt.HomingHeading = At(1, 0);
  const SimScalar budget = EffectSystem::ProjectileStep(world, bolt);
  // Guards the setup: unless a whole step is longer than 8, the second enemy could not be reached
  // within this tick.
  ASSERT_GT(budget, SimScalar(8));
  HitSystem::Apply(world);
  ASSERT_EQ(Hits().size(), 2u);
  EXPECT_EQ(Hits()[1].Subject, beyond.Id) << "reached only by the re-aimed rest of the step";
  EXPECT_EQ(Hits()[1].Amount.Raw, 0x800000002);
  EXPECT_EQ(bolt.EndReason, EndReason::Spent);
}

TEST_F(ProjectileHits, FiringLineBoostsABoltOnceWhateverWallsItCrosses) {
  Seat({RuleId::FiringLine});  // tier 1: 0.2 (raw 0x33333333)
  // The bolt crosses both walls before the target. Boosting once gives 12; adding the bonus for
  // each wall would give 14.
  for (int x : {2, 4}) {
    auto wall = std::make_shared<EffectState>();
    wall->Source = AbilityId::FlameWall;
    wall->Body = sim::Body::Zone;
    wall->OwnerId = 1;
    wall->Position = At(x, 0);
    wall->Radius = Half;
    // Puts the walls' own next hit far beyond tick 50.
    wall->NextHitTick = 1000;
    world.AddEffect(wall);
  }
  EnemyState& target = Enemy(At(8, 0));
  EffectState& bolt = Shot(AbilityId::Bolt, 1);
  bolt.CastSlot = 0;
  HitSystem::Apply(world);
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Amount.Raw, 0xBFFFFFFFE);  // 10 x 1.2
  EXPECT_TRUE(bolt.FiringLine);
  int moments = 0;
  for (const SimEvent& e : world.Events)
    if (e.Type == SimEventType::FacetMoment) {
      ++moments;
      EXPECT_EQ(e.Other, 8);
      EXPECT_EQ(e.Subject, 1);
      EXPECT_EQ(e.Ability, AbilityId::Bolt);
    }
  EXPECT_EQ(moments, 1);
  // Unboosted damage would leave 90, so falling below 89 shows that the boost reached the health
  // and not just the event.
  EXPECT_LT(target.Health, SimScalar(89));
}

TEST_F(ProjectileHits, ExplosiveBoltBlastSparesOnlyItsVictim) {
  Seat({RuleId::Explosive});  // tier 1 radius
  EnemyState& struck = Enemy(At(5, 0));
  EnemyState& pierced = Enemy(At(3, 0));
  // One unit off the path, beyond the direct reach of 0.75, so only the blast can harm it.
  EnemyState& beside = Enemy(At(5, 1));
  EffectState& bolt = Shot(AbilityId::Bolt, 2);
  bolt.Position = At(6, 0);
  bolt.CastSlot = 0;
  HitSystem::Apply(world);
  // Pierced 10, struck 8, then the blast of 4 at the struck point spares the
  // struck but hits the enemy pierced earlier and the one beside.
  EXPECT_EQ(struck.Health.Raw, (SimScalar(100) - Raw(0x800000002)).Raw);
  EXPECT_EQ(beside.Health, SimScalar(100) - Raw(0x400000001)) << "beside the path: the blast only";
  // The pierced enemy had 90 left after its direct hit. Falling lower shows that the blast, unlike
  // splash, ignores the record of enemies already hit.
  EXPECT_LT(pierced.Health, SimScalar(90));
}

}  // namespace
}  // namespace sim
