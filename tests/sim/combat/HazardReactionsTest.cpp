/*
 * Checks what elemental reactions do to a player and which overlaps between hazards get a label.
 * One fixture holds a world with a single player at tick 100 and covers statuses, hits and the
 * delayed blast of a volatile player, each seen through the player's fields and the events. The
 * other has hazards only and runs the labelling tick by tick, clearing the events and strike
 * labels before each run. The last test compares two worlds with the same nearby hazards, one of
 * them crowded with distant ones, and expects equal labels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/combat/EffectReactions.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/HazardReactions.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/TrailSource.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"

namespace {

using sim::HazardKind;
using sim::HazardState;
using sim::ReactedState;
using sim::SimEvent;
using sim::SimEventType;
using sim::SimScalar;
using sim::StatusKind;
using sim::Vec2;
using sim_testing::At;
namespace HazardReactions = sim::HazardReactions;

// Builds a hazard that belongs to no world, for the checks that need only its kind, its place and
// its ticks.
std::shared_ptr<HazardState> Hazard(HazardKind kind, int live, int end) {
  auto h = std::make_shared<HazardState>();
  h->Id = 7;
  h->Kind = kind;
  h->Position = At(2, 3);
  h->Radius = 2;
  h->LiveTick = live;
  h->EndTick = end;
  return h;
}

class HazardReactionsWorld : public testing::Test {
 protected:
  // Must be declared before Player, whose initialiser adds the player to this world; members are
  // set up in the order of declaration.
  sim::SimWorld World{nullptr, 1};
  sim::PlayerState& Player = World.AddPlayer(At(1, 1), sim::AbilityId::None, sim::AbilityId::None);

  // Events are cleared after the player has been added, so the tests count only what their own
  // calls produce.
  HazardReactionsWorld() {
    World.Events.clear();
    World.Tick = 100;
  }

  // Checks the fields common to all status events and returns the codes in order. The table below
  // ties them to the fields: 5 goes with blind, 4 with volatile and 7 with brittle. Amount is the
  // length in seconds, so this helper suits only events that start a status.
  std::vector<int> StatusEvents() const {
    std::vector<int> kinds;
    for (const SimEvent& e : World.Events) {
      EXPECT_EQ(e.Type, SimEventType::PlayerStatusChanged);
      EXPECT_EQ(e.Subject, Player.Id);
      EXPECT_EQ(e.Position, At(1, 1));
      EXPECT_EQ(e.Amount, SimScalar(3));
      EXPECT_EQ(e.Element, sim::Element::None);
      EXPECT_EQ(e.OtherElement, sim::Element::None);
      kinds.push_back(e.Other);
    }
    return kinds;
  }
};

TEST_F(HazardReactionsWorld, ReactionStatusesLastThreeSecondsInOrder) {
  struct Case {
    ReactedState Reaction;
    std::vector<int> Events;
    int Blind, Volatile, Brittle;
  };
  // Three seconds are 90 ticks, so each status set at tick 100 ends at 190. Velmora sets all
  // three, in the order blind, volatile, brittle.
  const Case cases[] = {
      {ReactedState::Steam, {5}, 190, 0, 0},    {ReactedState::Plasma, {4}, 0, 190, 0},
      {ReactedState::Blizzard, {7}, 0, 0, 190}, {ReactedState::Velmora, {5, 4, 7}, 190, 190, 190},
      {ReactedState::None, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sim::ToString(c.Reaction));
    World.Events.clear();
    // The fields need a reset for each case: these statuses keep the later end and the larger
    // store, so values from one case would hide what the next one does.
    Player.BlindEndTick = Player.VolatileEndTick = Player.BrittleEndTick = 0;
    Player.VolatileDamage = 0;
    HazardReactions::ApplyToPlayer(World, Player, c.Reaction, SimScalar(9));
    EXPECT_EQ(StatusEvents(), c.Events);
    EXPECT_EQ(Player.BlindEndTick, c.Blind);
    EXPECT_EQ(Player.VolatileEndTick, c.Volatile);
    EXPECT_EQ(Player.BrittleEndTick, c.Brittle);
    // Half of the hit is stored for the blast: 9 gives 4.5. Without the volatile status nothing is
    // stored.
    EXPECT_EQ(Player.VolatileDamage, c.Volatile != 0 ? SimScalar::Decimal("4.5") : SimScalar::Zero);
  }
}

TEST_F(HazardReactionsWorld, VolatileKeepsTheLargerStoreAndNeverExtendsARunOutTime) {
  // The end and the store are raised separately. Half of 8 is 4, which loses to the stored 10,
  // while the end still moves from 150 to 190.
  Player.VolatileEndTick = 150;
  Player.VolatileDamage = 10;
  HazardReactions::ApplyToPlayer(World, Player, ReactedState::Plasma, SimScalar(8));
  EXPECT_EQ(Player.VolatileDamage, SimScalar(10));  // 4 is smaller
  EXPECT_EQ(Player.VolatileEndTick, 190);

  // An end equal to the current tick means the blast is due now. A new reaction may raise the
  // store to half of 30, but pushing the end to 190 would let a player put off the blast for as
  // long as hits keep coming.
  Player.VolatileEndTick = 100;  // ran out this tick, not yet exploded
  HazardReactions::ApplyToPlayer(World, Player, ReactedState::Plasma, SimScalar(30));
  EXPECT_EQ(Player.VolatileDamage, SimScalar(15));
  EXPECT_EQ(Player.VolatileEndTick, 100);

  // Blind and brittle only rise.
  Player.BlindEndTick = 500;
  HazardReactions::ApplyToPlayer(World, Player, ReactedState::Steam, SimScalar(1));
  EXPECT_EQ(Player.BlindEndTick, 500);
}

TEST(HazardReactions, ReactingByClassAndElement) {
  struct Case {
    HazardKind Kind;
    int Tick;
    bool Reacting;
    bool Persistent;
  };
  // Each hazard is live from tick 10 and ends at 20. Lasting kinds react from 10 to 19, the end
  // tick excluded; one-offs react on tick 10 only. DeathBlast and StompArea do not react even
  // while live.
  const Case cases[] = {
      {HazardKind::Embers, 9, false, true},      {HazardKind::Embers, 10, true, true},
      {HazardKind::Embers, 19, true, true},      {HazardKind::Embers, 20, false, true},
      {HazardKind::IceTrail, 15, true, true},    {HazardKind::Strike, 10, true, false},
      {HazardKind::Strike, 11, false, false},    {HazardKind::DeathBlast, 10, false, false},
      {HazardKind::StompArea, 15, false, false}, {HazardKind::EliteStormCircle, 10, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(sim::NameOf(c.Kind)) + " at " + std::to_string(c.Tick));
    const auto h = Hazard(c.Kind, 10, 20);
    EXPECT_EQ(HazardReactions::Reacting(*h, c.Tick), c.Reacting);
    // Persistent depends on the kind alone, so it holds for Embers at tick 9 and at tick 20 as
    // well, when they do not react.
    EXPECT_EQ(HazardReactions::Persistent(*h), c.Persistent);
  }
}

// LayingAttack finds the declared attack that a patch came from. Element, position and radius must
// all fit, and the result is an index into EnemyAttackDecls, or -1 for none.
TEST_F(HazardReactionsWorld, LayingAttackMatchesElementEndsAndRadiusWithinTolerance) {
  const auto h = Hazard(HazardKind::EliteFirePatch, 0, 90);
  // With 32 fraction bits, 0x418937 is just under 0.001. The two constants are one raw step apart,
  // so they fix the limit exactly: near still matches and far does not.
  const SimScalar near = SimScalar::FromRaw(0x418937);
  const SimScalar far = SimScalar::FromRaw(0x418938);
  // Each of the first three declarations fails in one respect only: the wrong element, a centre
  // too far off, a radius too large.
  World.EnemyAttackDecls.push_back(
      sim::EnemyAttackDecl::Circle(1, sim::Element::Frost, At(2, 3), SimScalar(2), 1, true));
  World.EnemyAttackDecls.push_back(sim::EnemyAttackDecl::Circle(
      2, sim::Element::Fire, Vec2(SimScalar(2) + far, SimScalar(3)), SimScalar(2), 1, true));
  World.EnemyAttackDecls.push_back(
      sim::EnemyAttackDecl::Circle(3, sim::Element::Fire, At(2, 3), SimScalar(2) + far, 1, true));
  EXPECT_EQ(HazardReactions::LayingAttack(World, *h), -1);
  // Off by the full tolerance in both position and radius, yet it matches. The result 3 is its
  // place in the list, not its key, which is 4.
  World.EnemyAttackDecls.push_back(
      sim::EnemyAttackDecl::Circle(4, sim::Element::Fire, Vec2(SimScalar(2) + near, SimScalar(3)),
                                   SimScalar(2) - near, 1, true));
  EXPECT_EQ(HazardReactions::LayingAttack(World, *h), 3);
}

// nth counts from zero and goes down only on events of the wanted type, because the type is
// compared first. The pointer leads into World.Events, so it must not be used after a call that
// adds or clears events.
const SimEvent* Find(const sim::SimWorld& world, SimEventType type, int nth = 0) {
  for (const SimEvent& e : world.Events)
    if (e.Type == type && nth-- == 0) return &e;
  return nullptr;
}

// A hit may be one slice of a larger hit. The reaction has to be worked out on the whole and then
// shared, because reacting each small slice by itself could give a different total.
TEST_F(HazardReactionsWorld, ShareOfAWholeTakesTheWholesReactionFactor) {
  auto embers = Hazard(HazardKind::Embers, 0, 200);
  embers->Position = At(1, 1);
  embers->Damage = 2;
  World.Hazards.push_back(embers);
  // Asks for the same reaction the hit below will meet, with the same side, shape, ticking flag
  // and key, so that the expected amount is built from the real partner value.
  const auto r = sim::EnemyReactionSystem::Reaction(
      World, sim::PartnerSide::Enemy, sim::Element::Storm, sim::AttackShape::Area, true, 99,
      sim::Capsule::Circle(At(1, 1), SimScalar::Decimal("0.5")));
  ASSERT_EQ(r.Reaction, ReactedState::Plasma);
  // Reacted on the whole of 4. The slice is 1 of 4 and so gets a quarter of the result: if the
  // whole came to 6, the event would show 1.5.
  const SimScalar reacted = sim::EffectReactions::Reacted(SimScalar(4), r.B);

  EXPECT_TRUE(HazardReactions::HitPlayerWindow(World, Player,
                                               {.Amount = SimScalar(1),
                                                .SourceId = 99,
                                                .Element = sim::Element::Storm,
                                                .Ticking = true,
                                                .Whole = SimScalar(4)},
                                               99, sim::PartnerSide::Enemy,
                                               sim::AttackShape::Area));
  const SimEvent* hit = Find(World, SimEventType::PlayerHit);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Amount, reacted * SimScalar::Decimal("0.25"));
  EXPECT_EQ(hit->Reaction, ReactedState::Plasma);
  EXPECT_EQ(hit->Element, sim::Element::Storm);
  // The volatile store is half of the reacted whole, not of the slice: 3 in the example of 6.
  // Since the larger store wins, later slices of the same whole do not add to it.
  EXPECT_EQ(Player.VolatileDamage, reacted * SimScalar::Decimal("0.5"));
  EXPECT_EQ(Player.VolatileEndTick, 190);
  EXPECT_GT(Player.ShockedEndTick, 100);
}

TEST_F(HazardReactionsWorld, UnlandedAndStatusHitsLeaveNoStatus) {
  // Invulnerable past the current tick, so the hit does not land. False comes back, and with it no
  // event, no burn from the fire and no blind from the Steam.
  Player.InvulnerableEndTick = 200;
  EXPECT_FALSE(HazardReactions::HitResolved(
      World, Player,
      {.Amount = SimScalar(5), .SourceId = 0, .Element = sim::Element::Fire, .Ticking = true},
      ReactedState::Steam, SimScalar(3), SimScalar::Zero));
  EXPECT_EQ(Player.BlindEndTick, 0);
  EXPECT_EQ(Player.BurnTicksLeft, 0);
  EXPECT_EQ(Find(World, SimEventType::PlayerHit), nullptr);

  // Invulnerability has to go, so that the second hit does land and only its Status group can be
  // the reason for the missing statuses.
  Player.InvulnerableEndTick = 0;
  EXPECT_TRUE(HazardReactions::HitResolved(World, Player,
                                           {.Amount = SimScalar(5),
                                            .SourceId = 0,
                                            .Group = sim::DamageGroup::Status,
                                            .Element = sim::Element::Fire},
                                           ReactedState::Steam, SimScalar(3), SimScalar::Zero));
  EXPECT_EQ(Player.BlindEndTick, 0);
  EXPECT_EQ(Player.BurnTicksLeft, 0);
  const SimEvent* hit = Find(World, SimEventType::PlayerHit);
  ASSERT_NE(hit, nullptr);
  // The reaction still raises the damage of a status hit; only the follow-on statuses are
  // withheld. Otherwise damage from one status could set off the next without end.
  EXPECT_EQ(hit->Amount, sim::EffectReactions::Reacted(SimScalar(5), SimScalar(3)));
}

TEST_F(HazardReactionsWorld, DeadVolatilePlayerExplodesEarlyAndHurtsOnlyLivingNeighbours) {
  // The blast reaches exactly 3 units between player centres, limit included. The second neighbour
  // is one raw step further away and must stay unhurt.
  auto& near = World.AddPlayer(At(4, 1), sim::AbilityId::None, sim::AbilityId::None);  // 3 away
  auto& far = World.AddPlayer(Vec2(SimScalar(4) + SimScalar::FromRaw(1), SimScalar(1)),
                              sim::AbilityId::None, sim::AbilityId::None);
  World.Events.clear();
  // The stored end is far off at 500, so zero health alone can set off the blast at tick 100.
  Player.VolatileEndTick = 500;
  Player.VolatileDamage = 6;
  Player.Health = 0;
  const SimScalar nearBefore = near.Health;
  const SimScalar farBefore = far.Health;
  // The status is cleared along with the blast, so the same store cannot go off again on the next
  // tick.
  HazardReactions::Detonations(World, 100);
  EXPECT_EQ(Player.VolatileEndTick, 0);
  EXPECT_EQ(Player.VolatileDamage, SimScalar::Zero);
  ASSERT_GE(World.Events.size(), 3u);
  // Order matters: the explosion first, then the end of the volatile status with an Amount of
  // zero, and the hits on others after both.
  EXPECT_EQ(World.Events[0], (SimEvent{.Type = SimEventType::PlayerExploded,
                                       .Subject = Player.Id,
                                       .Other = 0,
                                       .Position = At(1, 1),
                                       .Amount = SimScalar(6)}));
  EXPECT_EQ(World.Events[1], (SimEvent{.Type = SimEventType::PlayerStatusChanged,
                                       .Subject = Player.Id,
                                       .Other = 4,
                                       .Position = At(1, 1)}));
  // The neighbour loses exactly the stored 6. The hit is marked Plasma but belongs to the Status
  // group, so the blast does not make its victims volatile in turn.
  EXPECT_EQ(near.Health, nearBefore - 6);
  EXPECT_EQ(far.Health, farBefore);
  EXPECT_EQ(Player.Health, SimScalar::Zero);
  const SimEvent* hit = Find(World, SimEventType::PlayerHit);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Subject, near.Id);
  EXPECT_EQ(hit->Reaction, ReactedState::Plasma);
  EXPECT_EQ(hit->Group, sim::DamageGroup::Status);
  // No second hit exists, so the dead player is not struck by the blast it caused.
  EXPECT_EQ(Find(World, SimEventType::PlayerHit, 1), nullptr);
}

TEST_F(HazardReactionsWorld, LivingVolatilePlayerWaitsForItsTimeThenTakesItsOwnBlast) {
  // World.Tick stays at 100 throughout; the tick passed in decides whether the blast is due. At
  // 100 nothing happens, at 101 it goes off, and the living player pays its own 6.
  Player.VolatileEndTick = 101;
  Player.VolatileDamage = 6;
  const SimScalar before = Player.Health;
  HazardReactions::Detonations(World, 100);
  EXPECT_TRUE(World.Events.empty());
  HazardReactions::Detonations(World, 101);
  EXPECT_EQ(Player.Health, before - 6);
  EXPECT_EQ(Player.VolatileEndTick, 0);
}

// Has no players, so the events of a run come from the labelling alone.
class HazardLabelWorld : public testing::Test {
 protected:
  sim::SimWorld World{nullptr, 1};

  HazardState& Add(HazardKind kind, Vec2 at, SimScalar radius, int live, int end) {
    return sim_testing::AddHazard(World, kind, at, radius, live, end, 2);
  }

  // Moves the world to the tick, empties both outputs and labels once. The events are returned as
  // a copy and survive the next call, whereas references into World.StrikeLabels do not.
  std::vector<SimEvent> LabelAt(int tick) {
    World.Tick = tick;
    World.Events.clear();
    World.StrikeLabels.clear();
    HazardReactions::Label(World, tick);
    return World.Events;
  }

  // A circle is kept as a capsule whose two ends are the same point, so both ends are compared.
  static void ExpectCircle(const sim::Capsule& shape, Vec2 centre, SimScalar radius) {
    EXPECT_EQ(shape.A, centre);
    EXPECT_EQ(shape.B, centre);
    EXPECT_EQ(shape.Radius, radius);
  }
};

// The circles overlap, 3 apart with radii of 2 and 2, so only the live ticks decide. The label
// belongs to the tick on which both first react.
TEST_F(HazardLabelWorld, LastingPairLabelsOnceWhenTheYoungerGoesLive) {
  const HazardState& fire = Add(HazardKind::Embers, At(0, 0), SimScalar(2), 5, 100);
  const HazardState& frost = Add(HazardKind::Rime, At(3, 0), SimScalar(2), 8, 100);
  EXPECT_TRUE(LabelAt(7).empty());
  const std::vector<SimEvent> events = LabelAt(8);
  ASSERT_EQ(events.size(), 1u);
  // The hazard that went live later is the Subject and gives Element; the older one is Other.
  // Neither is a one-off, so there is no strike label.
  EXPECT_EQ(events[0].Subject, frost.Id);
  EXPECT_EQ(events[0].Other, fire.Id);
  EXPECT_EQ(events[0].Element, sim::Element::Frost);
  EXPECT_EQ(events[0].Reaction, ReactedState::Steam);
  EXPECT_EQ(events[0].OtherElement, sim::Element::Fire);
  EXPECT_EQ(events[0].Owner, SimEvent::WorldOwner);
  EXPECT_FALSE(events[0].FromArea);
  EXPECT_TRUE(World.StrikeLabels.empty());
  EXPECT_TRUE(LabelAt(9).empty());
  EXPECT_TRUE(LabelAt(50).empty());
}

// The extra rime and strike lie over the embers too, but one has ended and the other is not live
// at tick 8. They must neither make labels of their own nor make the pair look as if it had met
// before.
TEST_F(HazardLabelWorld, HazardsNotReactingBetweenAPairLeaveItsLabelAlone) {
  const HazardState& fire = Add(HazardKind::Embers, At(0, 0), SimScalar(2), 5, 100);
  Add(HazardKind::Rime, At(1, 0), SimScalar(2), 0, 6);      // gone by tick 8
  Add(HazardKind::Strike, At(1, 0), SimScalar(1), 20, 20);  // not yet struck
  const HazardState& frost = Add(HazardKind::Rime, At(3, 0), SimScalar(2), 8, 100);
  // Labelling the same tick twice gives the same event, so the result follows from the hazards and
  // the tick and not from a record of earlier calls.
  for (int round = 0; round < 2; ++round) {
    const std::vector<SimEvent> events = LabelAt(8);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Subject, frost.Id);
    EXPECT_EQ(events[0].Other, fire.Id);
    EXPECT_EQ(events[0].Reaction, ReactedState::Steam);
  }
  EXPECT_TRUE(LabelAt(9).empty());
}

TEST_F(HazardLabelWorld, GrowingCreepLabelsAgainOnlyWhenItReachesNewContact) {
  // The embers span 4 to 6 on the x axis. The radius of 1 given to the creep would never reach
  // them; the growth with time does.
  Add(HazardKind::Embers, At(5, 0), SimScalar(1), 0, 300);
  const HazardState& creep = Add(HazardKind::FrostCreep, At(0, 0), SimScalar(1), 0, 300);
  // Creep radius 1.5 + 2.5 × t / 90 meets the embers' edge at 4: from tick 90.
  // Before that it grows without contact; at 90 it touches for the first time.
  EXPECT_TRUE(LabelAt(0).empty());
  // At tick 89 the creep's radius is about 3.97, just short of 4. At 90 it is exactly 4, and
  // touching edges count as contact.
  EXPECT_TRUE(LabelAt(89).empty());
  const std::vector<SimEvent> events = LabelAt(90);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Reaction, ReactedState::Steam);
  EXPECT_EQ(events[0].Subject, creep.Id);  // equal live ticks: the later one
  EXPECT_TRUE(LabelAt(91).empty());
}

TEST_F(HazardLabelWorld, OneOffStrikeOnALastingHazardLabelsThePairAndAStrike) {
  const HazardState& fire = Add(HazardKind::Embers, At(0, 0), SimScalar(2), 0, 100);
  // The strike starts and ends on tick 10, yet it reacts on that tick: a one-off is judged by its
  // live tick and not by the span up to its end.
  const HazardState& strike = Add(HazardKind::Strike, At(1, 0), SimScalar(1), 10, 10);
  const std::vector<SimEvent> events = LabelAt(10);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Subject, strike.Id);
  EXPECT_EQ(events[0].Other, fire.Id);
  EXPECT_EQ(events[0].Reaction, ReactedState::Plasma);
  EXPECT_EQ(events[0].Element, sim::Element::Storm);
  // A pair with a one-off in it also leaves a strike label, holding both shapes and a pointer to
  // the lasting hazard. The reference taken below ends with the next LabelAt call, which clears
  // the list.
  ASSERT_EQ(World.StrikeLabels.size(), 1u);
  const sim::StrikeLabel& label = World.StrikeLabels[0];
  EXPECT_EQ(label.Tick, 10);
  EXPECT_EQ(label.Reaction, ReactedState::Plasma);
  ExpectCircle(label.A, At(0, 0), SimScalar(2));
  EXPECT_EQ(label.Grate.get(), &fire);
  ExpectCircle(label.B, At(1, 0), SimScalar(1));
  EXPECT_FALSE(label.HasThird);
  EXPECT_TRUE(LabelAt(11).empty());  // the strike reacts only on its live tick
}

// Embers and rime have both been live since tick 0, so their own pair is not new at tick 10; the
// strike is what completes the three elements.
TEST_F(HazardLabelWorld, TripleIsLabelledOnceAsVelmora) {
  const HazardState& fire = Add(HazardKind::Embers, At(0, 0), SimScalar(2), 0, 100);
  const HazardState& frost = Add(HazardKind::Rime, At(1, 0), SimScalar(2), 0, 100);
  const HazardState& strike = Add(HazardKind::Strike, At(1, 1), SimScalar(1), 10, 10);
  const std::vector<SimEvent> events = LabelAt(10);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Reaction, ReactedState::Velmora);
  // Subject and Other are the strike and the embers, but Element and OtherElement read fire and
  // storm, so in a triple the elements do not follow the two ids as they do in a pair.
  EXPECT_EQ(events[0].Subject, strike.Id);
  EXPECT_EQ(events[0].Other, fire.Id);
  EXPECT_EQ(events[0].Element, sim::Element::Fire);
  EXPECT_EQ(events[0].OtherElement, sim::Element::Storm);
  EXPECT_EQ(events[0].Owner, SimEvent::WorldOwner);
  ASSERT_EQ(World.StrikeLabels.size(), 1u);
  EXPECT_EQ(World.StrikeLabels[0].Reaction, ReactedState::Velmora);
  EXPECT_TRUE(World.StrikeLabels[0].HasThird);
  // The third shape is the circle of the rime, the one hazard that the event itself does not name.
  ExpectCircle(World.StrikeLabels[0].Third, At(1, 0), SimScalar(2));
  (void)frost;
}

TEST_F(HazardLabelWorld, JoinedTrailSegmentsLabelAStrikeOnce) {
  // The two segments share the end point (2, 0) and form one trail from x = 0 to x = 4.
  HazardState& first = Add(HazardKind::IceTrail, At(0, 0), SimScalar::Decimal("0.5"), 0, 100);
  first.SegmentEnd = At(2, 0);
  HazardState& second = Add(HazardKind::IceTrail, At(2, 0), SimScalar::Decimal("0.5"), 0, 100);
  second.SegmentEnd = At(4, 0);
  // The circle at (2, 1) is 1 away from the shared point, within 1 + 0.5, so it touches both
  // segments. Counted singly they would give two labels for one visible meeting; the segment added
  // first stands for the trail.
  const HazardState& fire = Add(HazardKind::ChargeTrail, At(2, 1), SimScalar(1), 10, 10);
  const std::vector<SimEvent> events = LabelAt(10);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Subject, fire.Id);
  EXPECT_EQ(events[0].Other, first.Id);
  EXPECT_EQ(events[0].Reaction, ReactedState::Steam);
}

TEST_F(HazardLabelWorld, ATrailWhoseShotShowedTheReactionStaysSilent) {
  HazardState& trail = Add(HazardKind::IceTrail, At(0, 0), SimScalar::Decimal("0.5"), 0, 100);
  trail.SegmentEnd = At(2, 0);
  Add(HazardKind::ChargeTrail, At(1, 1), SimScalar(1), 10, 10);
  // TrailSource ties the trail to the shot that laid it. The shot's Reacted says which reaction
  // was already shown on the way.
  auto shot = std::make_shared<sim::HostileState>();
  World.TrailSources.push_back(sim::TrailSource{World.Hazards.front(), shot});

  // The shot showed another reaction: the pair is still labelled.
  shot->Reacted = ReactedState::Plasma;
  ASSERT_EQ(LabelAt(10).size(), 1u);
  // The pair here makes Steam, so a shot that showed Steam, or Velmora in its place, has already
  // told the player, and a second label is left out. Plasma above did not cover it.
  for (const ReactedState shown : {ReactedState::Steam, ReactedState::Velmora}) {
    shot->Reacted = shown;
    EXPECT_TRUE(LabelAt(10).empty());
  }
}

TEST_F(HazardLabelWorld, SameElementsAndTwoOneOffsNeverPair) {
  // Three reasons for silence in one world: equal elements at (0, 0), two one-offs of different
  // elements at (5, 5), and a DeathBlast that does not react at all. The two places are too far
  // apart to mix.
  Add(HazardKind::Embers, At(0, 0), SimScalar(2), 10, 100);
  Add(HazardKind::MoltenCrack, At(0, 0), SimScalar(2), 10, 100);
  Add(HazardKind::ChargeTrail, At(5, 5), SimScalar(1), 10, 10);
  Add(HazardKind::EliteStormCircle, At(5, 5), SimScalar(1), 10, 10);
  Add(HazardKind::DeathBlast, At(0, 0), SimScalar(3), 10, 10);
  EXPECT_TRUE(LabelAt(10).empty());
}

// Labelling takes the partners of the reacting hazards from bit sets, a
// word per 64: far-off fillers that push the count past 64, before or after
// the near hazards (so that these straddle two words), must leave every
// label of the near hazards as it was.
TEST(HazardLabels, ManyReactingHazardsLabelAsFewDo) {
  const HazardKind kinds[] = {HazardKind::Embers, HazardKind::Rime, HazardKind::Static,
                              HazardKind::Strike};
  // Counts the labels seen over all rounds, so the test cannot pass by comparing nothing but empty
  // lists.
  int labelled = 0;
  // Rounds come in pairs: round / 2 sets the seed, so an even round and the odd one after it use
  // the same near hazards, with the fillers added last in one and first in the other.
  for (int round = 0; round < 48; ++round) {
    const bool fillersFirst = round % 2 == 1;
    sim::SimWorld few{nullptr, 1};
    sim::SimWorld many{nullptr, 1};
    // Fillers stand 10 apart with radius 1, far from the near hazards, so they touch nothing. They
    // are lasting kinds live from tick 0 and react on every tick tested. With 60 of them, more
    // than four reacting near hazards push the count past 64; placed first, they put the near ones
    // at positions 60 to 71.
    const auto addFillers = [&many, &kinds] {
      for (int k = 0; k < 60; ++k)
        sim_testing::AddHazard(many, kinds[k % 3], At(500 + 10 * k, 500), SimScalar(1), 0, 100, 2)
            .Id = 5000 + k;
    };
    if (fillersFirst) addFillers();
    for (sim::SimWorld* world : {&few, &many}) {
      // The generator starts afresh for each world, so both get the same near hazards. It is
      // seeded by arithmetic alone, and a failing round repeats exactly.
      unsigned state = 0x9E3779B9u * static_cast<unsigned>(round / 2 + 1);
      const auto next = [&state](int n) {
        // Unsigned overflow wraps by definition here. The low bits of such a generator repeat
        // quickly, so the shift drops the lowest eight before the remainder is taken.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(n));
      };
      // Centres fall on whole coordinates from 0 to 7 with a radius of 1 or 2, which makes
      // overlaps frequent. Live ticks run from 1 to 10.
      for (int k = 0; k < 12; ++k) {
        const Vec2 at(SimScalar(next(8)), SimScalar(next(8)));
        // The same ids in both worlds, wherever the fillers are.
        sim_testing::AddHazard(*world, kinds[next(4)], at, SimScalar(1 + next(2)), 1 + next(10),
                               100, 2)
            .Id = 100 + k;
      }
    }
    if (!fillersFirst) addFillers();
    // Twelve ticks take in each possible live tick of the near hazards, and two more on which
    // nothing new goes live.
    for (int tick = 1; tick <= 12; ++tick) {
      for (sim::SimWorld* world : {&few, &many}) {
        world->Tick = tick;
        world->Events.clear();
        world->StrikeLabels.clear();
        HazardReactions::Label(*world, tick);
      }
      // Events are compared in full, order and ids included.
      EXPECT_EQ(many.Events, few.Events)
          << "round " << round << " tick " << tick << (fillersFirst ? " fillers first" : "");
      // Strike labels are compared by number only: each holds a pointer to a hazard of its own
      // world, so equal labels from two worlds would still differ.
      EXPECT_EQ(many.StrikeLabels.size(), few.StrikeLabels.size());
      labelled += static_cast<int>(few.Events.size());
    }
  }
  EXPECT_GT(labelled, 40);
}

}  // namespace
