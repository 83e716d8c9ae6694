/*
 * Checks how enemy hits react with elemental ground such as hazards and frost, and which labels
 * declared attacks leave there. The tests share a fixture world at tick 100. Some ask for a
 * reaction directly; others put hits in a queue and let Resolve deal them, which also empties the
 * tick's declarations and burst labels. The rest declare attacks first, run LabelAttackOverlaps
 * and compare whole events, so a declaration has to be in the world before a burst or the
 * labelling can use it. Expected amounts are exact fixed-point values, so a change in rounding
 * fails a test just as a change of rule does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/Simulation.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;
namespace ERS = EnemyReactionSystem;

// A Static hazard of 2 damage per payment is worth 2 / 0x55555580 per second.
constexpr SimScalar kStaticValue = SimScalar::FromRaw(0x5FFFFFD00);

// The second player stands 30 units off, out of reach of the hazards the tests lay around the
// first, so health and events can be checked for one player alone.
class EnemyReactionSystemTest : public ::testing::Test {
 protected:
  // The tick is set after Build. At tick 100 a hazard with LiveTick 90 has been live for ten
  // ticks, and one with LiveTick 100 goes live on this very tick, which is what decides whether a
  // one-off counts.
  void SetUp() override {
    sim_ = WorldBuilder().Player(At(0, 0)).Player(At(30, 0)).Build();
    world().Tick = 100;
  }
  // The reference points into the simulation held by sim_, so it is good only as long as the
  // fixture lives.
  SimWorld& world() { return sim_->World(); }
  PlayerState& player() { return *world().Players[0]; }
  // Reads the position anew on each call. This circle is the body that Reaction tests against the
  // ground when no declared shape takes its place.
  Capsule Body() const {
    return Capsule::Circle(sim_->World().Players[0]->Position, Tuning::PlayerRadius);
  }

  // EndTick is fixed at 1000, so no hazard here runs out at tick 100; kind and liveTick alone
  // decide whether it reacts. The vector holds shared pointers, so the returned reference stays
  // good while more hazards are added.
  HazardState& AddHazard(int id, HazardKind kind, Vec2 at, SimScalar radius, int liveTick,
                         SimScalar damage = SimScalar(2)) {
    auto h = std::make_shared<HazardState>();
    h->Id = id;
    h->Kind = kind;
    h->Position = at;
    h->Radius = radius;
    h->LiveTick = liveTick;
    h->EndTick = 1000;
    h->Damage = damage;
    world().Hazards.push_back(h);
    return *h;
  }

  // selfKey names the attack behind the hit. It has two effects: a hazard whose id equals it is
  // passed over as a partner, and a burst with a declaration under that key uses the declared
  // shape.
  EnemyReaction Reaction(Element element, AttackShape shape, bool ticking, int selfKey,
                         PartnerSide side = PartnerSide::Enemy) {
    return ERS::Reaction(world(), side, element, shape, ticking, selfKey, Body());
  }

  // Owns the world that the helpers above hand out by reference.
  std::unique_ptr<Simulation> sim_;
};

using sim_testing::EventsOf;

// Builds the complete expected event, since the tests compare events as a whole: fields not set
// here must still have their default in the real one. Other carries the hazard's id, or 0 when the
// attack met frost ground, which has none.
SimEvent Label(int key, Vec2 at, int other, Element element, ReactedState reaction,
               Element otherElement) {
  SimEvent e{};
  e.Type = SimEventType::Reaction;
  e.Subject = key;
  e.Position = at;
  e.Other = other;
  e.Element = element;
  e.Reaction = reaction;
  e.OtherElement = otherElement;
  e.FromArea = true;
  e.Owner = SimEvent::WorldOwner;
  return e;
}

// ---- deciding the reaction ----

TEST_F(EnemyReactionSystemTest, FireHitInALastingStormHazardReactsAsPlasma) {
  // The circle of radius 2 around (1, 0) covers the player at the origin. Raw scalars have 32
  // fraction bits, so kStaticValue is just under 6: 2 damage about every third of a second. A
  // single hit is weighed against that rate.
  AddHazard(40, HazardKind::Static, At(1, 0), SimScalar(2), 90);
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Area, false, 7),
            (EnemyReaction{ReactedState::Plasma, kStaticValue, SimScalar::Zero}));
  // A ticking hit takes the hazard's payment instead.
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Area, true, 7),
            (EnemyReaction{ReactedState::Plasma, SimScalar(2), SimScalar::Zero}));
  // The hazard's own key never reacts with it; neither does a physical hit.
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Area, false, 40), EnemyReaction{});
  EXPECT_EQ(Reaction(Element::None, AttackShape::Area, false, 7), EnemyReaction{});
  // A hit of the hazard's own element has nothing to react with.
  EXPECT_EQ(Reaction(Element::Storm, AttackShape::Area, false, 7), EnemyReaction{});
}

TEST_F(EnemyReactionSystemTest, SecondPartnerOfTheThirdElementMakesVelmora) {
  // Both hazards cover the player. Fire with storm gives Plasma first; the rime then supplies the
  // missing frost and turns the pair into the triple.
  AddHazard(40, HazardKind::Static, At(1, 0), SimScalar(2), 90);
  AddHazard(41, HazardKind::Rime, At(-1, 0), SimScalar(2), 90, SimScalar(3));
  // The second value belongs to the hazard that gave the third element. Its rate uses
  // BurnTickInterval, not the interval behind kStaticValue, so the two must not be swapped.
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Area, false, 7),
            (EnemyReaction{ReactedState::Velmora, kStaticValue,
                           SimScalar(3) / Tuning::BurnTickInterval}));
  // For a ticking hit both values are the plain payments, 2 and 3, with no division by an
  // interval.
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Area, true, 7),
            (EnemyReaction{ReactedState::Velmora, SimScalar(2), SimScalar(3)}));
}

TEST_F(EnemyReactionSystemTest, PlayerAreasAreNeverPartnersOfEnemyHits) {
  // The nova is a frost zone of radius 3 centred on the player, so its place and element would
  // suit a fire hit; only its being a player's effect rules it out.
  auto frost = std::make_shared<EffectState>();
  frost->Id = 60;
  frost->OwnerId = 1;
  frost->Source = AbilityId::FrostNova;
  frost->Element = Element::Frost;
  frost->Body = sim::Body::Zone;
  frost->Position = At(0, 0);
  frost->Radius = SimScalar(3);
  world().Effects.push_back(frost);
  // The rule has to hold for both partner sides and for both shapes, because an area and a burst
  // accept different partners.
  for (const PartnerSide side : {PartnerSide::Enemy, PartnerSide::Level}) {
    SCOPED_TRACE(static_cast<int>(side));
    EXPECT_EQ(Reaction(Element::Fire, AttackShape::Area, false, 7, side), EnemyReaction{});
    EXPECT_EQ(Reaction(Element::Fire, AttackShape::Burst, false, 7, side), EnemyReaction{});
  }
}

TEST_F(EnemyReactionSystemTest, OneOffHazardsCountOnlyForOneShotHits) {
  // A Strike counts on its live tick, which is the current one here. Even then a lasting area
  // finds no partner in it.
  AddHazard(40, HazardKind::Strike, At(1, 0), SimScalar(2), 100, SimScalar(5));
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Area, false, 7), EnemyReaction{});
  // The burst takes the strike's full 5 damage as its value. A one-off pays once, so there is no
  // rate to work out.
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Burst, false, 7),
            (EnemyReaction{ReactedState::Plasma, SimScalar(5), SimScalar::Zero}));
}

TEST_F(EnemyReactionSystemTest, DeclaredBurstReactsOnlyWithWhatItsShapeOverlaps) {
  // The storm hazard touches the player but lies outside the burst's circle.
  AddHazard(40, HazardKind::Static, At(0, 2), SimScalar(2), 90);
  // The burst's circle and the hazard's have centres 4 apart, while their radii add up to 3.75, so
  // they miss each other although both reach towards the player.
  ERS::Declare(world(), EnemyAttackDecl::Circle(7, Element::Fire, At(0, -2),
                                                SimScalar::Decimal("1.75"), SimScalar(10), true));
  // Key 7 has a declaration, so its circle decides and not the player's body. Key 8 below has none
  // and falls back on the body, which the hazard touches.
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Burst, false, 7), EnemyReaction{});
  // Without the declaration the same hit would react.
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Burst, false, 8).Reaction, ReactedState::Plasma);

  // A declaration reaching the hazard lets the burst react with it.
  world().EnemyAttackDecls.clear();
  // The earlier declaration must be cleared first, or key 7 would have two shapes to choose from.
  ERS::Declare(world(), EnemyAttackDecl::Circle(7, Element::Fire, At(0, 0), SimScalar(2),
                                                SimScalar(10), true));
  // Starts as false so that the check below proves BurstPartner set it. The flag tells a declared
  // attack without a partner from an attack that was not declared.
  bool declared = false;
  const Partner p = ERS::BurstPartner(world(), 7, Element::Fire, Body(), declared);
  EXPECT_TRUE(declared);
  EXPECT_EQ(p.Kind, PartnerKind::Hazard);
  // A lasting hazard gives a burst its per-second value too; only one-offs give their full damage.
  EXPECT_EQ(Reaction(Element::Fire, AttackShape::Burst, false, 7),
            (EnemyReaction{ReactedState::Plasma, kStaticValue, SimScalar::Zero}));
}

// ---- the queue ----

TEST_F(EnemyReactionSystemTest, ResolveDealsAQueuedHitWithItsReactionAndEmptiesTheTick) {
  // The hazard provides the reaction. The blank burst label and the far-off frost declaration
  // under key 99 have no bearing on the hit; they are there so that emptying them can be seen.
  AddHazard(40, HazardKind::Static, At(1, 0), SimScalar(2), 90);
  world().BurstLabels.push_back(BurstLabel{});
  ERS::Declare(world(), EnemyAttackDecl::Circle(99, Element::Frost, At(20, 20), SimScalar(1),
                                                SimScalar(1), false));
  std::vector<PendingHit> queue;
  // SourceId and SourceKey differ on purpose: 12 must come back as the event's Other, while 7 is
  // the key used to look for partners.
  ERS::Hit(world(), queue, player(),
           {.Amount = SimScalar(10),
            .SourceId = 12,
            .Element = Element::Fire,
            .SourceKey = 7,
            .Shape = AttackShape::Area,
            .Cause = AiAttack::Lunge});
  // Nothing is dealt yet. Hit only stores the request with the world's own handle to the player,
  // and Tagged stays false, so the reaction is left for Resolve to find.
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].Target, world().Players[0]);
  EXPECT_FALSE(queue[0].Tagged);
  EXPECT_EQ(queue[0].Cause, AiAttack::Lunge);

  ERS::Resolve(world(), queue);

  // 10 x (1 + b / (10 + b)) with b the hazard's hit value.
  const SimScalar reacted = SimScalar::FromRaw(0xDBFFFFECA);
  // With b just under 6 this is 10 x (1 + 6 / 16), about 13.75, so health falls to about 86.25.
  // The raw constant keeps the rounding exact.
  EXPECT_EQ(player().Health, SimScalar(100) - reacted);
  const std::vector<SimEvent> hits = EventsOf(world(), SimEventType::PlayerHit);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Amount, reacted);
  EXPECT_EQ(hits[0].Reaction, ReactedState::Plasma);
  EXPECT_EQ(hits[0].Element, Element::Fire);
  EXPECT_EQ(hits[0].Other, 12);
  EXPECT_EQ(hits[0].Cause, AiAttack::Lunge);
  // The queue, the declarations and the burst labels all last one tick. Anything left over would
  // be dealt or matched again on the next.
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(world().EnemyAttackDecls.empty());
  EXPECT_TRUE(world().BurstLabels.empty());
}

TEST_F(EnemyReactionSystemTest, TaggedHitTakesItsGivenReaction) {
  // No hazard is placed, so Steam can only come from the tag and not from a search of the ground.
  std::vector<PendingHit> queue;
  ERS::HitTagged(world(), queue, player(), SimScalar(10), 12, ReactedState::Steam, 7,
                 AiAttack::None);
  ASSERT_EQ(queue.size(), 1u);
  // HitTagged fills in the rest itself: no element, a burst from the enemy side, and nothing to
  // follow the hit.
  EXPECT_EQ(queue[0].Element, Element::None);
  EXPECT_EQ(queue[0].Shape, AttackShape::Burst);
  EXPECT_EQ(queue[0].Side, PartnerSide::Enemy);
  EXPECT_TRUE(queue[0].Tagged);
  EXPECT_EQ(queue[0].Then, HitThen::None);
  ERS::Resolve(world(), queue);
  const std::vector<SimEvent> hits = EventsOf(world(), SimEventType::PlayerHit);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Reaction, ReactedState::Steam);
  EXPECT_EQ(hits[0].Amount, SimScalar(10));  // b and c are 0: the hit's own damage
}

TEST_F(EnemyReactionSystemTest, HitsResolveInQueueOrder) {
  std::vector<PendingHit> queue;
  // Each hit has its own source id, so the order of the events shows the order of dealing. All
  // three land on one tick: being hit does not shield the player from the next hit in the queue.
  for (int source : {31, 32, 33})
    ERS::Hit(world(), queue, player(),
             {.Amount = SimScalar(1), .SourceId = source, .SourceKey = source});
  ERS::Resolve(world(), queue);
  const std::vector<SimEvent> hits = EventsOf(world(), SimEventType::PlayerHit);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].Other, 31);
  EXPECT_EQ(hits[1].Other, 32);
  EXPECT_EQ(hits[2].Other, 33);
  EXPECT_EQ(player().Health, SimScalar(97));
}

TEST_F(EnemyReactionSystemTest, DodgedHitIsNotFollowedByAShove) {
  // Invulnerable until tick 110, ten ticks past the current one, so the hit is dodged when Resolve
  // reaches it.
  player().InvulnerableEndTick = 110;
  std::vector<PendingHit> queue;
  ERS::Hit(world(), queue, player(),
           {.Amount = SimScalar(5),
            .SourceId = 12,
            .SourceKey = 7,
            .Then = HitThen::Shove,
            .ThenFrom = At(-1, 0),
            .ThenPush = SimScalar(2)});
  // The shove hangs on the hit having landed. If Resolve followed up every hit, the player would
  // be pushed along +x without losing health.
  ERS::Resolve(world(), queue);
  EXPECT_EQ(player().PushVelocity, Vec2::Zero);
  EXPECT_EQ(player().Health, SimScalar(100));
}

// Calls Continue directly, as if the hit had landed, to check the direction and the speed by
// themselves. A shove points away from ThenFrom and a pull towards it.
TEST_F(EnemyReactionSystemTest, ContinueShovesOrPullsTheLandedPlayer) {
  struct Case {
    HitThen Then;
    Vec2 From;
    Vec2 Velocity;
  };
  // The starting speed is the push distance times the decay rate, so 2 gives 20.
  const SimScalar twenty = SimScalar(20);  // push 2 x KnockbackDecay
  // The raw offset of -6 is 6 / 2^32; its square is 36 / 2^64, smaller than one raw step. Such a
  // point must give the same finite push along (1, 0) as an equal position.
  const Case cases[] = {
      {HitThen::Shove, At(-3, 0), Vec2(twenty, SimScalar::Zero)},
      {HitThen::Pull, At(0, 5), Vec2(SimScalar::Zero, twenty)},
      // From the player's very position: a shove goes along (1, 0), a pull nowhere.
      {HitThen::Shove, At(0, 0), Vec2(twenty, SimScalar::Zero)},
      {HitThen::Shove, Vec2(SimScalar::FromRaw(-6), SimScalar::FromRaw(0)),
       Vec2(twenty, SimScalar::Zero)},
      {HitThen::Pull, At(0, 0), Vec2::Zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Then));
    // A leftover velocity of (7, 7) shows that the follow-up replaces the old push and does not
    // add to it. The pull from the player's own position therefore has to end at zero.
    player().PushVelocity = At(7, 7);
    PendingHit hit{};
    hit.Then = c.Then;
    hit.ThenFrom = c.From;
    hit.ThenPush = SimScalar(2);
    ERS::Continue(world(), player(), hit);
    EXPECT_EQ(player().PushVelocity, c.Velocity);
  }
  // With no follow-up set, a push distance alone changes nothing and the old velocity stays.
  PendingHit none{};
  none.ThenPush = SimScalar(2);
  player().PushVelocity = At(7, 7);
  ERS::Continue(world(), player(), none);
  EXPECT_EQ(player().PushVelocity, At(7, 7));
}

TEST_F(EnemyReactionSystemTest, HitsOnPlayersOrEffigiesOutsideTheWorldAreNotQueued) {
  // Neither target has an entry in the world, so there is no shared handle for the queue to hold.
  // The calls drop the hit quietly and the queue stays empty.
  PlayerState stranger;
  std::vector<PendingHit> queue;
  ERS::Hit(world(), queue, stranger,
           {.Amount = SimScalar(5), .SourceId = 12, .Element = Element::Fire, .SourceKey = 7});
  EffigyState effigy;
  ERS::HitEffigy(world(), queue, effigy,
                 {.Amount = SimScalar(5), .Element = Element::Fire, .SourceKey = 7});
  EXPECT_TRUE(queue.empty());
}

// ---- labels of declared attacks ----

TEST_F(EnemyReactionSystemTest, LastingHazardIsLabelledOncePerKeyAndOneOffOncePerDeclaration) {
  // Both hazards are storm, so the fire attack makes only Plasma pairs and no triple can replace
  // them.
  AddHazard(40, HazardKind::Static, At(5, 0), SimScalar(1), 90);  // lasting
  AddHazard(41, HazardKind::Strike, At(5, 3), SimScalar(1), 100,
            SimScalar(5));  // one-off, live now
  // The same attack is declared twice under key 500, as an attack with two parts on one tick would
  // be.
  for (int n = 0; n < 2; ++n)
    ERS::Declare(world(), EnemyAttackDecl::Circle(500, Element::Fire, At(5, 1), SimScalar(3),
                                                  SimScalar(4), false, SimScalar(2)));
  // The lasting hazard is labelled once for the key, the one-off once for each of the two
  // declarations: three events in all.
  ERS::LabelAttackOverlaps(world());

  const SimEvent lasting =
      Label(500, At(5, 0), 40, Element::Fire, ReactedState::Plasma, Element::Storm);
  const SimEvent oneOff =
      Label(500, At(5, 3), 41, Element::Fire, ReactedState::Plasma, Element::Storm);
  EXPECT_THAT(world().Events, ::testing::ElementsAre(lasting, oneOff, oneOff));
  // Only the one-off meeting gets burst labels.
  ASSERT_EQ(world().BurstLabels.size(), 2u);
  // The burst label points to the hazard met and copies its circle as the footprint, along with
  // the tick and the attack, so it can be matched to that meeting later in the tick.
  EXPECT_EQ(world().BurstLabels[0].Hazard.get(), world().Hazards[1].get());
  EXPECT_EQ(world().BurstLabels[0].Reaction, ReactedState::Plasma);
  EXPECT_EQ(world().BurstLabels[0].Footprint.A, At(5, 3));
  EXPECT_EQ(world().BurstLabels[0].Footprint.Radius, SimScalar(1));
  EXPECT_EQ(world().BurstLabels[0].Tick, 100);
  EXPECT_EQ(world().BurstLabels[0].Attack.SourceKey, 500);
}

TEST_F(EnemyReactionSystemTest, LabelsOnlyWhatTheAttackNewlyCovers) {
  AddHazard(40, HazardKind::Static, At(5, 0), SimScalar(1), 90);
  // The prior shape equals the present one, so the attack covers nothing new and the overlap with
  // the hazard stays unlabelled.
  const EnemyAttackDecl now = EnemyAttackDecl::Circle(500, Element::Fire, At(5, 1), SimScalar(3),
                                                      SimScalar(4), false, SimScalar(2));
  ERS::Declare(world(), now.WithPriorShape(now.Shape));
  ERS::LabelAttackOverlaps(world());
  EXPECT_TRUE(world().Events.empty());

  // A burst attack is labelled with a burst label as well.
  world().EnemyAttackDecls = {
      EnemyAttackDecl::Circle(501, Element::Frost, At(5, 1), SimScalar(3), SimScalar(4), true)};
  ERS::LabelAttackOverlaps(world());
  EXPECT_THAT(world().Events,
              ::testing::ElementsAre(Label(501, At(5, 0), 40, Element::Frost,
                                           ReactedState::Blizzard, Element::Storm)));
  // The hazard is a lasting one here, so the burst label comes from the attack being a burst. One
  // one-off side is enough, whichever it is.
  ASSERT_EQ(world().BurstLabels.size(), 1u);
  EXPECT_EQ(world().BurstLabels[0].Reaction, ReactedState::Blizzard);
}

TEST_F(EnemyReactionSystemTest, BurstMeetingTwoElementsLabelsVelmoraInPlaceOfThePair) {
  // The two hazards have different elements and the fire circle covers both, so all three elements
  // meet.
  AddHazard(40, HazardKind::Static, At(5, 0), SimScalar(1), 90);
  AddHazard(41, HazardKind::Rime, At(5, 2), SimScalar(1), 90);
  ERS::Declare(world(), EnemyAttackDecl::Circle(500, Element::Fire, At(5, 1), SimScalar(3),
                                                SimScalar(4), true));
  ERS::LabelAttackOverlaps(world());
  // The storm hazard first: Plasma lacks frost, which the rime gives.
  EXPECT_THAT(world().Events, ::testing::ElementsAre(Label(500, At(5, 1), 40, Element::Fire,
                                                           ReactedState::Velmora, Element::Storm)));
  // One label stands for the whole meeting: neither the Plasma nor the Steam pair appears beside
  // it. Hazard is the partner found first, and Third is the circle of the rime that completed the
  // triple.
  ASSERT_EQ(world().BurstLabels.size(), 1u);
  const BurstLabel& label = world().BurstLabels[0];
  EXPECT_EQ(label.Reaction, ReactedState::Velmora);
  EXPECT_EQ(label.Hazard.get(), world().Hazards[0].get());
  EXPECT_TRUE(label.HasThird);
  EXPECT_EQ(label.Third.A, At(5, 2));
  EXPECT_EQ(label.Third.Radius, SimScalar(1));
}

// ---- frost ground of the room ----

std::unique_ptr<RunState> FrostRun(int frostColumn, int frostRow, int& columns) {
  std::vector<std::uint8_t> mask(8 * 8, 1);
  auto grid = std::make_shared<const RoomGrid>(8, 8, mask);
  auto layout = std::make_shared<const RoomLayout>(RoomLayout::Parts{.Grid = grid});
  auto run = std::make_unique<RunState>(nullptr, nullptr);
  run->Layout = layout;
  columns = grid->Columns;
  run->Frost.assign(static_cast<std::size_t>(grid->Columns * grid->Rows), 0);
  run->Frost[static_cast<std::size_t>(frostColumn + frostRow * grid->Columns)] = 1;
  return run;
}

TEST_F(EnemyReactionSystemTest, AttackFirstCoveringFrostGroundLabelsOnce) {
  int columns = 0;
  world().Run = FrostRun(3, 4, columns);
  const Vec2 centre = world().Run->Layout->Grid->Centre(3, 4);
  const EnemyAttackDecl fire = EnemyAttackDecl::Circle(500, Element::Fire, centre, SimScalar(1),
                                                       SimScalar(4), false, SimScalar(2));
  Vec2 point{};
  // Without a prior shape, all the frost under the attack counts as new, and the point reported is
  // the centre of the frozen cell.
  EXPECT_TRUE(ERS::AttackFirstOverFrost(world(), fire, point, false));
  EXPECT_EQ(point, centre);

  struct Case {
    Element Attack;
    ReactedState Pair;
  };
  for (const Case c :
       {Case{Element::Fire, ReactedState::Steam}, Case{Element::Storm, ReactedState::Blizzard}}) {
    SCOPED_TRACE(static_cast<int>(c.Attack));
    world().Events.clear();
    EnemyAttackDecl d = fire;
    d.Element = c.Attack;
    // Two equal declarations share key 500 and must still give a single event, as with a lasting
    // hazard.
    world().EnemyAttackDecls = {d, d};
    ERS::LabelAttackOverlaps(world());
    EXPECT_THAT(world().Events,
                ::testing::ElementsAre(Label(500, centre, 0, c.Attack, c.Pair, Element::Frost)));

    // Next tick the same cells under a prior shape that covered them: nothing.
    world().Events.clear();
    // The prior shape is what keeps a standing attack from being labelled again each tick.
    world().EnemyAttackDecls = {d.WithPriorShape(d.Shape)};
    ERS::LabelAttackOverlaps(world());
    EXPECT_TRUE(world().Events.empty());
  }
  // Frost attacks never label frost ground.
  world().EnemyAttackDecls = {
      EnemyAttackDecl::Circle(500, Element::Frost, centre, SimScalar(1), SimScalar(4), false)};
  ERS::LabelAttackOverlaps(world());
  EXPECT_TRUE(world().Events.empty());
}

// ---- Warden safe circles ----

void SafeCircle(SimWorld& world, Vec2 centre) {
  world.Warden = std::make_unique<WardenState>();
  world.Warden->Ai.State = StateId(AiAttack::VelmoraNova, AiStage::WindUp);
  world.Warden->Marks = {centre};
}

// Frost comes from two sources, the room's cells and the Lich's patches, and the circle has to
// cancel both.
TEST_F(EnemyReactionSystemTest, FrostInsideASafeCircleIsNoFrostForAnAttack) {
  int columns = 0;
  world().Run = FrostRun(3, 4, columns);
  const Vec2 cell = world().Run->Layout->Grid->Centre(3, 4);
  world().Boss = std::make_unique<BossState>();
  world().Boss->Lich.Frost = {
      FrostPatch{.A = At(40, 0), .B = At(42, 0), .HalfWidth = SimScalar(1), .SourceId = 9}};

  struct Case {
    const char* What;
    Vec2 At;
  };
  for (const Case c : {Case{"room frost cell", cell}, Case{"Lich frost patch", At(41, 0)}}) {
    SCOPED_TRACE(c.What);
    // Removing the last case's Warden lets the first call act as a control: the frost must be
    // found without a circle, or the two refusals after it would prove nothing.
    world().Warden.reset();
    const EnemyAttackDecl fire = EnemyAttackDecl::Circle(500, Element::Fire, c.At, SimScalar(1),
                                                         SimScalar(4), false, SimScalar(2));
    Vec2 point{};
    ASSERT_TRUE(ERS::AttackFirstOverFrost(world(), fire, point, false));
    SafeCircle(world(), c.At);
    EXPECT_FALSE(ERS::AttackFirstOverFrost(world(), fire, point, false));
    EXPECT_FALSE(ERS::AttackFirstOverFrost(world(), fire, point, true));
    world().EnemyAttackDecls = {fire};
    world().Events.clear();
    ERS::LabelAttackOverlaps(world());
    EXPECT_TRUE(world().Events.empty());
  }
}

TEST_F(EnemyReactionSystemTest, LabelPointsInsideASafeCircleAreLeftOut) {
  // The same layout gives one Velmora label in the burst test above, so the circle alone accounts
  // for the different result.
  AddHazard(40, HazardKind::Static, At(5, 0), SimScalar(1), 90);
  AddHazard(41, HazardKind::Rime, At(5, 2), SimScalar(1), 90);
  ERS::Declare(world(), EnemyAttackDecl::Circle(500, Element::Fire, At(5, 1), SimScalar(3),
                                                SimScalar(4), true));
  // The triple's point (5, 1) and the rime's (5, 2) lie inside, the storm
  // hazard's (5, 0) just outside: the storm pair is labelled, and no triple.
  SafeCircle(world(), At(5, 5));
  // Measured from (5, 5), the points are 4, 3 and 5 away, so the circle's radius is at least 4 and
  // below 5. Each label is judged by its own point: dropping the triple brings back the storm pair
  // it would have replaced.
  ERS::LabelAttackOverlaps(world());
  EXPECT_THAT(world().Events, ::testing::ElementsAre(Label(500, At(5, 0), 40, Element::Fire,
                                                           ReactedState::Plasma, Element::Storm)));
}

}  // namespace
}  // namespace sim
