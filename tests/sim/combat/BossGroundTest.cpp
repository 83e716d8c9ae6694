// The boss's ground (the Forge's dormant cracks during Great Forging, the
// Hound's lightning trail) as a reaction partner of projectiles, areas,
// bursts, orbs and enemy attacks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/ContactSystem.h"
#include "sim/combat/EffectReactions.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/HitFixture.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldPieces.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;
namespace ERS = EnemyReactionSystem;

// Boss() gives this id to the boss of either kind. The tests expect it as the partner id of the
// trail, which has no hazard record of its own, while a crack is known by its hazard's id.
constexpr int HoundId = 77;

// Player 1 at the origin and two Runners at (10, 0) and (11, 0), at tick 20;
// the boss ground runs along the x axis from 8 to 12 and came alive at 10.
class BossGround : public sim_testing::HitFixture {
 protected:
  // Replaces whatever boss the world held, so a reference from an earlier call dangles afterwards.
  // Hazards are left alone: a crack laid by Forging() is still in the world after Trail() swaps
  // the boss.
  BossState& Boss(EnemyKind kind, StateId state) {
    world.Boss = std::make_unique<BossState>();
    world.Boss->Kind = kind;
    world.Boss->EnemyId = HoundId;
    world.Boss->Floor = 1;
    world.Boss->Ai.State = state;
    return *world.Boss;
  }
  // A crack of Great Forging, live from tick 10 to 40.
  HazardState& Forging() {
    Boss(EnemyKind::ForgeBoss, StateId(AiAttack::GreatForging, AiStage::Active));
    HazardState& crack = sim_testing::AddHazard(world, HazardKind::DormantCrack, At(8, 0),
                                                SimScalar::Decimal("1.25"), 10, 40, 0);
    // The call above is given only the start point, so the far end is set here. With radius 1.25
    // the capsule reaches from x = 6.75 to 13.25, which puts both Runners on it.
    crack.SegmentEnd = At(12, 0);
    return crack;
  }
  // The Hound's trail, live from tick 10 to 40.
  BossState& Trail(AiAttack attack = AiAttack::ThunderCharge) {
    BossState& boss = Boss(EnemyKind::LibraryBoss, StateId(attack, AiStage::Active));
    // The live tick is inside the window and the end tick outside it: the trail counts at 20, but
    // not at 9 or at 40. TrailRate divides by this length, 40 - 10 = 30 ticks, so the two must
    // change together.
    boss.Hound.TrailLiveTick = 10;
    boss.Hound.TrailEndTick = 40;
    // Starts and ends are parallel lists, one entry each per segment. One pair here is why the
    // ground count is 1 under the Hound.
    boss.Hound.TrailStarts = {At(8, 0)};
    boss.Hound.TrailEnds = {At(12, 0)};
    return boss;
  }

  // Overwrites the effect's end tick so that it outlasts the test, then empties the whole event
  // list. Events raised earlier are lost too, so effects have to be added before the pass whose
  // events a test reads.
  EffectState& Add(std::shared_ptr<EffectState> effect) {
    effect->EndTick = world.Tick + 1000;
    EffectState& added = world.AddEffect(effect);
    world.Events.clear();
    return added;
  }
  // The ability is the same for every element; the element argument is what decides the reaction.
  // The first hit is due at the current tick, so a single HitSystem::Apply already strikes, and
  // the 30-tick interval is the time over which a partner's rate is counted for one hit.
  EffectState& Zone(Element element, Vec2 at, SimScalar radius, int damage = 10) {
    auto zone = NewEffect(AbilityId::FlameWall, element, sim::Body::Zone, at, radius, damage);
    zone->TickIntervalTicks = 30;
    zone->NextHitTick = world.Tick;
    return Add(zone);
  }
  // Builds a shot that has already made this tick's move: it stands at the end point and keeps the
  // start as its previous position, so no movement step is needed. The two points must differ,
  // because the direction is their normalized difference. One hit left lets it strike a single
  // enemy.
  EffectState& Shot(Element element, Vec2 from, Vec2 to, int damage = 10) {
    auto shot = NewEffect(AbilityId::IceLance, element, sim::Body::Projectile, to,
                          SimScalar::Decimal("0.25"), damage);
    shot->PreviousPosition = from;
    shot->Direction = (to - from).Normalized();
    shot->Speed = 30;
    shot->HitsLeft = 1;
    shot->StartTick = world.Tick;
    return Add(shot);
  }
  EnemyState& Enemy(int index) { return *world.Enemies[static_cast<std::size_t>(index)]; }
  std::vector<SimEvent> Hits() const { return EventsOf(world, SimEventType::EnemyHit); }
  std::vector<SimEvent> Reactions() const { return EventsOf(world, SimEventType::Reaction); }
};

// The forge's crack: 150 over the two-second window; the trail: 8 over its
// life of 30 ticks (a little over a second).
const SimScalar CrackRate = SimScalar(75);
const SimScalar TrailRate = SimScalar(8) / (SimScalar(30) * Tuning::TickSeconds);

// GroundCount gives the range of indices to try, and GroundAt decides whether an index really
// holds ground. Callers need both, since under the forge the count includes hazards that are no
// crack.
TEST_F(BossGround, CracksCountOnlyDuringGreatForgingAndTrailsOnlyInTheirWindow) {
  const HazardState& crack = Forging();
  sim_testing::AddHazard(world, HazardKind::Embers, At(0, 5), SimScalar(1), 0, 100, 1);
  ASSERT_EQ(Partners::GroundCount(world), 2) << "one index per hazard of the world";
  // The partner starts with a placeholder attack because GroundAt fills it through the reference.
  // A refused index leaves it as none, so no data from the previous index survives.
  Partner ground = Partner::Of(EnemyAttackDecl{});
  ASSERT_TRUE(Partners::GroundAt(world, 0, ground));
  EXPECT_EQ(ground.Kind, PartnerKind::EnemyAttack);
  EXPECT_EQ(ground.Id(), crack.Id);
  EXPECT_EQ(ground.Element(), Element::Fire);
  EXPECT_EQ(Partners::GroundElement(world), Element::Fire);
  EXPECT_THAT(ground.Attack.Shape,
              sim_testing::IsCapsule(Capsule(At(8, 0), At(12, 0), SimScalar::Decimal("1.25"))));
  EXPECT_EQ(ground.Attack.Value, SimScalar(150));
  EXPECT_EQ(ground.Attack.Rate, CrackRate);
  EXPECT_FALSE(Partners::GroundAt(world, 1, ground)) << "embers are no crack";
  EXPECT_TRUE(ground.IsNone());
  world.Tick = 40;
  EXPECT_FALSE(Partners::GroundAt(world, 0, ground)) << "past the crack's end";

  // The crack and the embers are still in the world here, yet the count falls from 2 to 1: with
  // the Hound as boss the indices run over trail segments, not hazards.
  Trail();
  world.Tick = 20;
  ASSERT_EQ(Partners::GroundCount(world), 1);
  ASSERT_TRUE(Partners::GroundAt(world, 0, ground));
  EXPECT_EQ(ground.Id(), HoundId);
  EXPECT_EQ(ground.Element(), Element::Storm);
  EXPECT_EQ(Partners::GroundElement(world), Element::Storm);
  EXPECT_THAT(ground.Attack.Shape,
              sim_testing::IsCapsule(Capsule(At(8, 0), At(12, 0), SimScalar::Decimal("1.5"))));
  EXPECT_EQ(ground.Attack.Value, SimScalar(8));
  EXPECT_EQ(ground.Attack.Rate, TrailRate);

  struct Case {
    const char* What;
    EnemyKind Kind;
    StateId State;
    int Tick;
  };
  // The cases change only kind, state and tick; the trail's segments and the crack stay stored
  // throughout. At tick 20 the crack is inside its window again, so in the first case it is the
  // Slam state alone that rules it out.
  for (const Case c : {
           Case{"forge outside Great Forging", EnemyKind::ForgeBoss,
                StateId(AiAttack::Slam, AiStage::Active), 20},
           Case{"trail during Storm Circuit", EnemyKind::LibraryBoss,
                StateId(AiAttack::StormCircuit, AiStage::Active), 20},
           Case{"trail before it is live", EnemyKind::LibraryBoss,
                StateId(AiAttack::ThunderCharge, AiStage::Active), 9},
           Case{"trail at its end", EnemyKind::LibraryBoss,
                StateId(AiAttack::ThunderCharge, AiStage::Active), 40},
           Case{"dead boss", EnemyKind::LibraryBoss, StateId(AiStage::Dead), 20},
           Case{"boss in the rift", EnemyKind::LibraryBoss, StateId(AiStage::Sunk), 20},
       }) {
    SCOPED_TRACE(c.What);
    world.Boss->Kind = c.Kind;
    world.Boss->Ai.State = c.State;
    world.Tick = c.Tick;
    EXPECT_EQ(Partners::GroundCount(world), 0);
    EXPECT_EQ(Partners::GroundElement(world), Element::None);
  }
  // A world without a boss has to answer with no element, so the lookup must cope with a null boss
  // pointer.
  world.Boss.reset();
  EXPECT_EQ(Partners::GroundElement(world), Element::None);
}

// The two passes depend on their order: the contact pass writes the reaction and its strength onto
// the shot, and the hit pass then reads them when the shot strikes.
TEST_F(BossGround, AProjectileOverTheTrailReactsWithItAndHitsReacted) {
  Trail();  // no hazard, frost or orbit: only the trail makes the pass look
  EffectState& shot = Shot(Element::Fire, At(9, 0), At(10, 0));

  ContactSystem::Resolve(world);
  EXPECT_EQ(shot.Reacted, ReactedState::Plasma);
  // A shot hits once instead of over time, so the trail's rate per second is turned into one hit's
  // worth by multiplying it by HitValueSeconds.
  EXPECT_EQ(shot.ReactionB, TrailRate * Tuning::HitValueSeconds);
  ASSERT_EQ(Reactions().size(), 1u);
  EXPECT_EQ(Reactions()[0].Other, HoundId);
  EXPECT_EQ(Reactions()[0].OtherElement, Element::Storm);

  world.Events.clear();
  HitSystem::Apply(world);
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Subject, Enemy(0).Id);
  EXPECT_EQ(Hits()[0].Reaction, ReactedState::Plasma);
  EXPECT_EQ(Hits()[0].Amount, EffectReactions::Reacted(SimScalar(10), shot.ReactionB));
}

TEST_F(BossGround, AnAreaOverACrackHitsWithTheCracksRateAndIsLabelled) {
  const HazardState& crack = Forging();
  const EffectState& frost = Zone(Element::Frost, At(10, 0), SimScalar(1));

  ContactSystem::Resolve(world);
  // The event is copied because Reactions() returns a temporary vector; a reference into it would
  // dangle after this statement.
  const SimEvent label = Reactions().at(0);
  EXPECT_EQ(label.Subject, frost.Id);
  EXPECT_EQ(label.Other, crack.Id);
  EXPECT_EQ(label.Reaction, ReactedState::Steam);
  EXPECT_TRUE(label.FromArea);
  // The zone remembers the ids it has been labelled with. The label only announces the pair; the
  // stronger damage is worked out later, in the hit pass.
  EXPECT_EQ(frost.LabelledPartners, std::vector<int>{crack.Id});

  world.Events.clear();
  HitSystem::Apply(world);
  ASSERT_EQ(Hits().size(), 2u) << "both Runners stand on the crack";
  EXPECT_EQ(Hits()[1].Reaction, ReactedState::Steam);
  EXPECT_EQ(Hits()[0].Reaction, ReactedState::Steam);
  // b = 75 per second over the zone's 30 ticks.
  const SimScalar b = CrackRate * SimScalar(30) * Tuning::TickSeconds;
  // The bonus grows with b but never doubles the hit: b = 10 would give 10 * (1 + 10 / 20) = 15,
  // and a very large b approaches 20.
  EXPECT_EQ(Hits()[0].Amount, SimScalar(10) * (SimScalar::One + b / (SimScalar(10) + b)));
}

TEST_F(BossGround, AnOrbOverTheTrailIsLabelledPlasma) {
  OrbitState& orbit = sim_testing::AddOrbit(world, At(0, 0));
  orbit.EndTick = 1000;
  // The orb's centre is asked of Partners instead of being written out, and the trail is then laid
  // two units to either side of it. The overlap therefore holds wherever the orbit places its
  // first orb.
  const Vec2 orb = Partners::OrbOf(world, orbit, 0, *world.Players.back()).OrbShape.A;
  BossState& boss = Trail();
  boss.Hound.TrailStarts = {orb + At(0, -2)};
  boss.Hound.TrailEnds = {orb + At(0, 2)};
  world.Events.clear();

  ContactSystem::Resolve(world);
  ASSERT_EQ(Reactions().size(), 1u);
  // The event names the orbit's id as its subject, since the orbit is the record that owns the
  // orb.
  EXPECT_EQ(Reactions()[0].Subject, orbit.Id);
  EXPECT_EQ(Reactions()[0].Other, HoundId);
  EXPECT_EQ(Reactions()[0].Reaction, ReactedState::Plasma);
}

TEST_F(BossGround, EveryAreaOverTheTrailIsLabelledWithItSaveOneOfItsOwnElement) {
  Trail();
  // Apart from one another, each over the trail's line from 8 to 12.
  const SimScalar half = SimScalar::Decimal("0.5");
  // With radius 0.5 the three zones cover x from 8 to 9, 9.5 to 10.5 and 11 to 12. The gaps of 0.5
  // keep them from reacting with each other, so every label comes from the trail.
  const EffectState& frost =
      Zone(Element::Frost, Vec2(SimScalar::Decimal("8.5"), SimScalar::Zero), half);
  const EffectState& storm = Zone(Element::Storm, At(10, 0), half);
  const EffectState& fire =
      Zone(Element::Fire, Vec2(SimScalar::Decimal("11.5"), SimScalar::Zero), half);

  ContactSystem::Resolve(world);
  EXPECT_EQ(frost.LabelledPartners, std::vector<int>{HoundId});
  EXPECT_EQ(storm.LabelledPartners, std::vector<int>{});
  EXPECT_EQ(fire.LabelledPartners, std::vector<int>{HoundId});
  const std::vector<SimEvent> labels = Reactions();
  // Storm over the storm trail gives no label, and the other two arrive in the order the zones
  // were added.
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].Subject, frost.Id);
  EXPECT_EQ(labels[0].Reaction, ReactedState::Blizzard);
  EXPECT_EQ(labels[1].Subject, fire.Id);
  EXPECT_EQ(labels[1].Reaction, ReactedState::Plasma);
}

TEST_F(BossGround, ABurstTakesTheCrackAsItsThirdPartner) {
  Forging();
  const HazardState& statik =
      sim_testing::AddHazard(world, HazardKind::Static, At(10, 0), SimScalar(1), 0, 100, 2);
  auto nova = NewEffect(AbilityId::FrostNova, Element::Frost, sim::Body::Burst, At(10, 0),
                        SimScalar(2), SimScalar(10));
  // The burst goes off in the very tick that HitSystem::Apply handles. No contact pass runs in
  // this test, so the burst finds its partners in the hit pass itself.
  nova->FireTick = world.Tick;
  Add(nova);

  HitSystem::Apply(world);
  // The storm hazard is the first partner, the crack the fire that completes it.
  ASSERT_FALSE(Hits().empty());
  EXPECT_EQ(Hits()[0].Subject, Enemy(0).Id);
  EXPECT_EQ(Hits()[0].Reaction, ReactedState::Velmora);
  const std::vector<SimEvent> announced = Reactions();
  ASSERT_FALSE(announced.empty());
  // The announcement names only the first partner, the static hazard. The crack's share shows in
  // the reaction, which becomes Velmora once frost, storm and fire are all present.
  EXPECT_EQ(announced.back().Other, statik.Id);
  EXPECT_EQ(announced.back().Reaction, ReactedState::Velmora);
}

TEST_F(BossGround, EnemyAttacksReactWithTheCrack) {
  const HazardState& crack = Forging();
  const Capsule body = Capsule::Circle(At(10, 0), Tuning::PlayerRadius);

  // No attack has been declared under id 500 yet, so the area's reaction is found without a
  // declared shape; the body handed in stands on the crack.
  const EnemyReaction area =
      ERS::Reaction(world, PartnerSide::Enemy, Element::Frost, AttackShape::Area, false, 500, body);
  EXPECT_EQ(area.Reaction, ReactedState::Steam);
  EXPECT_EQ(area.B, CrackRate * Tuning::HitValueSeconds);

  // A declared burst reacts only with what its own shape overlaps: here the crack.
  ERS::Declare(world, EnemyAttackDecl::Circle(500, Element::Frost, At(10, 0), SimScalar(2),
                                              SimScalar(4), true));
  const EnemyReaction burst = ERS::Reaction(world, PartnerSide::Enemy, Element::Frost,
                                            AttackShape::Burst, false, 500, body);
  EXPECT_EQ(burst.Reaction, ReactedState::Steam);

  world.Events.clear();
  // Works on the attacks declared in the world, so Declare has to come first. Each labelled pair
  // leaves an event and an entry in BurstLabels.
  ERS::LabelAttackOverlaps(world);
  ASSERT_EQ(Reactions().size(), 1u);
  EXPECT_EQ(Reactions()[0].Subject, 500);
  EXPECT_EQ(Reactions()[0].Other, crack.Id);
  EXPECT_EQ(Reactions()[0].Reaction, ReactedState::Steam);
  ASSERT_EQ(world.BurstLabels.size(), 1u);
  // The footprint is the partner's whole capsule, not the burst's circle or the part where the two
  // overlap.
  EXPECT_THAT(world.BurstLabels[0].Footprint,
              sim_testing::IsCapsule(Capsule(At(8, 0), At(12, 0), SimScalar::Decimal("1.25"))));
}

TEST_F(BossGround, AStormBurstOverFrostAndACrackLabelsVelmora) {
  Forging();
  const HazardState& rime =
      sim_testing::AddHazard(world, HazardKind::Rime, At(10, 0), SimScalar(1), 0, 100, 2);
  ERS::Declare(world, EnemyAttackDecl::Circle(500, Element::Storm, At(10, 0), SimScalar(2),
                                              SimScalar(4), true));
  ERS::LabelAttackOverlaps(world);
  ASSERT_EQ(Reactions().size(), 1u);
  // As with the player's burst, the event carries one partner's id, here the rime. The crack is
  // kept in the label's third slot, recognised below by its segment start at (8, 0).
  EXPECT_EQ(Reactions()[0].Other, rime.Id);
  EXPECT_EQ(Reactions()[0].Reaction, ReactedState::Velmora);
  ASSERT_EQ(world.BurstLabels.size(), 1u);
  EXPECT_TRUE(world.BurstLabels[0].HasThird);
  EXPECT_EQ(world.BurstLabels[0].Third.A, At(8, 0));
}

}  // namespace
}  // namespace sim
