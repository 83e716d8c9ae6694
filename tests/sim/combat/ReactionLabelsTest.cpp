/*
 * Checks how the contact passes announce reactions between overlapping fire, frost and storm
 * pieces: areas, ground hazards and the orbs of an orbit. Tests place the pieces in a bare world,
 * set World.Tick by hand, run LabelAreaOverlaps, LabelOrbs or Resolve, and then read World.Events,
 * World.StrikeLabels and the LabelledPartners lists. Those lists are the memory between passes: a
 * partner already entered is not announced again. Where whole events are compared, their order
 * counts, and so does the last raw unit of a position.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/ContactSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"

namespace {

using sim::EffectState;
using sim::Element;
using sim::HazardKind;
using sim::HazardState;
using sim::ReactedState;
using sim::SimEvent;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace ContactSystem = sim::ContactSystem;

// Builds the event a test expects. FromArea is set here for all of them, so tests that compare
// whole events also expect it; fields not set here keep their defaults.
SimEvent Label(int subject, Element element, int other, Element otherElement, ReactedState reaction,
               Vec2 at) {
  SimEvent event{
      .Type = SimEventType::Reaction, .Subject = subject, .Other = other, .Position = at};
  event.Element = element;
  event.OtherElement = otherElement;
  event.Reaction = reaction;
  event.FromArea = true;
  return event;
}

// The labels of a fire area at (0, 0), a frost one at (2, 0) and a storm one
// at (1, 2): each pair at its midpoint, then the triple at their centroid,
// (1.5, 1) + (1, 0) + (0.5, 1) times a third truncated to raw 0x55555555.
std::vector<SimEvent> ThreeAreaLabels(const EffectState& fire, const EffectState& frost,
                                      const EffectState& storm) {
  // Midpoint of fire (0, 0) and storm (1, 2). The next one is the midpoint of frost (2, 0) and
  // storm.
  const Vec2 half(SimScalar::Decimal("0.5"), SimScalar(1));
  const Vec2 oneAndHalf(SimScalar::Decimal("1.5"), SimScalar(1));
  // The three midpoints add up to (3, 2). Times raw 0x55555555 that is 3 x 0x55555555 = 0xFFFFFFFF
  // and 2 x 0x55555555 = 0xAAAAAAAA. The first is one raw below 1, so SimScalar(1) would not
  // match.
  const Vec2 centre(SimScalar::FromRaw(0xFFFFFFFF), SimScalar::FromRaw(0xAAAAAAAA));
  // The triple comes last and is carried by frost and storm, the pair that completes it. The fire
  // area is not named in that event.
  return {
      Label(fire.Id, Element::Fire, frost.Id, Element::Frost, ReactedState::Steam, At(1, 0)),
      Label(fire.Id, Element::Fire, storm.Id, Element::Storm, ReactedState::Plasma, half),
      Label(frost.Id, Element::Frost, storm.Id, Element::Storm, ReactedState::Blizzard, oneAndHalf),
      Label(frost.Id, Element::Frost, storm.Id, Element::Storm, ReactedState::Velmora, centre),
  };
}

// gtest builds a fresh fixture for each test, so events and partner lists start anew. Pieces are
// returned by reference, so a test can alter them once placed and read their lists after the pass.
class LabelWorld : public testing::Test {
 protected:
  sim::SimWorld World{nullptr, 1};

  EffectState& Zone(Element element, Vec2 at, int radius = 2) {
    EffectState& added = sim_testing::AddZone(World, element, at, radius, 1);
    // Drops any event raised by placing the zone, so that a test sees what the pass adds. A call
    // in the middle of a test also wipes the events gathered so far.
    World.Events.clear();
    return added;
  }
  // Unlike Zone, this does not clear World.Events. For a lava grate the radius is half the side of
  // its square.
  HazardState& Hazard(HazardKind kind, Vec2 at, SimScalar radius = SimScalar(1)) {
    return sim_testing::AddHazard(World, kind, at, radius, 0, 1000, 1);
  }
  sim::OrbitState& Orbit(Vec2 ownerAt) { return sim_testing::AddOrbit(World, ownerAt); }
};

// Centres 2 apart with radii of 2 overlap, and the label goes to the midpoint (1, 0). The pass
// runs on ticks 0, 1 and 2, yet one event is expected: the partner entry made on the first pass
// silences the other two.
TEST_F(LabelWorld, TwoOverlappingAreasAreLabelledOnceAndNothingChanges) {
  EffectState& fire = Zone(Element::Fire, At(0, 0));
  EffectState& frost = Zone(Element::Frost, At(2, 0));

  for (int tick = 0; tick < 3; ++tick) {
    World.Tick = tick;
    ContactSystem::Resolve(World);
  }

  ASSERT_EQ(World.Events.size(), 1u);
  EXPECT_EQ(World.Events[0],
            Label(fire.Id, Element::Fire, frost.Id, Element::Frost, ReactedState::Steam, At(1, 0)));
  // The pair is stored once, on the area added first. The frost area's list stays empty, so a
  // lookup has to consider both sides.
  EXPECT_EQ(fire.LabelledPartners, std::vector<int>{frost.Id});
  EXPECT_TRUE(frost.LabelledPartners.empty());
  // A label is only an announcement: neither area counts as having reacted, and the fire area's
  // ReactionB stays zero.
  EXPECT_FALSE(fire.HasReacted);
  EXPECT_FALSE(frost.HasReacted);
  EXPECT_EQ(fire.ReactionB, SimScalar::Zero);
}

TEST_F(LabelWorld, ThreeAreasGiveThreePairLabelsThenOneTriple) {
  EffectState& fire = Zone(Element::Fire, At(0, 0));
  EffectState& frost = Zone(Element::Frost, At(2, 0));
  EffectState& storm = Zone(Element::Storm, At(1, 2));

  ContactSystem::LabelAreaOverlaps(World);

  EXPECT_EQ(World.Events, ThreeAreaLabels(fire, frost, storm));
  // The first call names the later area first, the second call the earlier one. Both must find the
  // pair, although it is stored on the earlier area.
  EXPECT_TRUE(ContactSystem::Labelled(World, 2, 0));
  EXPECT_TRUE(ContactSystem::Labelled(World, 1, 2));
}

TEST_F(LabelWorld, EffectsThatAreNoLiveAreaBetweenTheAreasChangeNoLabel) {
  // The three areas above with a storm bolt, a dead storm area and a dead
  // fire area over them, between them in the list.
  const auto notArea = [this](Element element, bool dead) -> EffectState& {
    EffectState& effect = Zone(element, At(1, 1));
    if (dead)
      effect.Dead = true;
    else
      effect.Body = sim::Body::Projectile;
    return effect;
  };
  // The live areas end up at places 1, 3 and 5 of World.Effects, the others at 0, 2 and 4. Code
  // that confused a place in that list with a place among the live areas would name the wrong
  // partners here.
  notArea(Element::Storm, false);
  EffectState& fire = Zone(Element::Fire, At(0, 0));
  notArea(Element::Storm, true);
  EffectState& frost = Zone(Element::Frost, At(2, 0));
  notArea(Element::Fire, true);
  EffectState& storm = Zone(Element::Storm, At(1, 2));

  ContactSystem::LabelAreaOverlaps(World);

  EXPECT_EQ(World.Events, ThreeAreaLabels(fire, frost, storm));
  EXPECT_EQ(fire.LabelledPartners, (std::vector<int>{frost.Id, storm.Id}));
  EXPECT_EQ(frost.LabelledPartners, std::vector<int>{storm.Id});
  // Skipped effects must not be given partners either, besides being absent from the events.
  for (const auto& effect : World.Effects) {
    if (effect->Dead || effect->Body == sim::Body::Projectile) {
      EXPECT_TRUE(effect->LabelledPartners.empty()) << effect->Id;
    }
  }
}

// The fire area has radius 2 and the hazards' centres lie 1 to each side of its own, so it
// overlaps both. The second Resolve must add nothing.
TEST_F(LabelWorld, AFireAreaOverStormAndFrostHazardsLabelsEachPairThenTheTriple) {
  EffectState& fire = Zone(Element::Fire, At(0, 0));
  const HazardState& statik = Hazard(HazardKind::Static, At(1, 0));
  const HazardState& rime = Hazard(HazardKind::Rime, At(-1, 0));
  Hazard(HazardKind::Embers, At(0, 0));  // fire on fire: never labelled

  ContactSystem::Resolve(World);
  ContactSystem::Resolve(World);

  const Vec2 right(SimScalar::Decimal("0.5"), SimScalar(0));
  const Vec2 left(SimScalar::Decimal("-0.5"), SimScalar(0));
  // The storm and frost hazards get no label with each other; the pairs are those with the area.
  // The triple is carried by fire and rime, the later pair, at the mean of the midpoints (0.5, 0),
  // (-0.5, 0) and (0, 0), which is the origin.
  const std::vector<SimEvent> expected = {
      Label(fire.Id, Element::Fire, statik.Id, Element::Storm, ReactedState::Plasma, right),
      Label(fire.Id, Element::Fire, rime.Id, Element::Frost, ReactedState::Steam, left),
      Label(fire.Id, Element::Fire, rime.Id, Element::Frost, ReactedState::Velmora, At(0, 0)),
  };
  EXPECT_EQ(World.Events, expected);
  // The embers are missing from the list as well as from the events.
  EXPECT_EQ(fire.LabelledPartners, (std::vector<int>{statik.Id, rime.Id}));
}

TEST_F(LabelWorld, AStrikeLabelsANewTripleOnlyAndACoveredOneNotAtAll) {
  EffectState& fire = Zone(Element::Fire, At(0, 0));
  EffectState& frost = Zone(Element::Frost, At(1, 0));
  const HazardState& strike = Hazard(HazardKind::Strike, At(0, 0));  // storm, live on tick 0 only

  ContactSystem::LabelAreaOverlaps(World);

  // Steam for the two areas, then Velmora for all three. The strike's own pairs, with fire and
  // with frost, get no event because the triple covers them.
  ASSERT_EQ(World.Events.size(), 2u);
  EXPECT_EQ(World.Events[0].Reaction, ReactedState::Steam);
  EXPECT_EQ(World.Events[1].Subject, fire.Id);
  EXPECT_EQ(World.Events[1].Other, strike.Id);
  EXPECT_EQ(World.Events[1].Reaction, ReactedState::Velmora);
  EXPECT_EQ(World.Events[1].OtherElement, Element::Storm);
  // The frost area still lists the strike, so it is not looked at again.
  EXPECT_EQ(frost.LabelledPartners, std::vector<int>{strike.Id});

  // On tick 1 the strike is no longer live, and fire and frost are already partners, so the pass
  // has nothing left to announce.
  World.Tick = 1;
  World.Events.clear();
  ContactSystem::LabelAreaOverlaps(World);
  EXPECT_TRUE(World.Events.empty());
}

TEST_F(LabelWorld, AStrikeLeavesAStrikeLabelOfItsPairOrItsTriple) {
  EffectState& fire = Zone(Element::Fire, At(0, 0));
  Hazard(HazardKind::Strike, At(0, 0));  // storm, live on tick 0 only
  const sim::Capsule struck = sim::Capsule::Circle(At(0, 0), SimScalar(1));

  ContactSystem::LabelAreaOverlaps(World);
  // A strike label keeps the two shapes that met: A is the area's, B is the strike's. With a
  // single area there is no third partner.
  ASSERT_EQ(World.StrikeLabels.size(), 1u);
  const sim::StrikeLabel& pair = World.StrikeLabels[0];
  EXPECT_EQ(pair.Reaction, ReactedState::Plasma);
  EXPECT_THAT(pair.A, sim_testing::IsCapsule(fire.Shape()));
  EXPECT_THAT(pair.B, sim_testing::IsCapsule(struck));
  EXPECT_EQ(pair.Grate, nullptr);
  EXPECT_FALSE(pair.HasThird);

  // With a frost area labelled with the fire one, the strike completes a triple:
  // one Velmora strike label and no pair label.
  World.StrikeLabels.clear();
  // Forgetting the partners and moving to tick 1 puts the first strike out of play, so the label
  // checked below comes from the new strike, which is made live on tick 1.
  fire.LabelledPartners.clear();
  World.Tick = 1;
  Zone(Element::Frost, At(1, 0));
  Hazard(HazardKind::Strike, At(0, 0)).LiveTick = 1;
  ContactSystem::LabelAreaOverlaps(World);
  ASSERT_EQ(World.StrikeLabels.size(), 1u);
  EXPECT_EQ(World.StrikeLabels[0].Reaction, ReactedState::Velmora);
  EXPECT_THAT(World.StrikeLabels[0].A, sim_testing::IsCapsule(fire.Shape()));
  EXPECT_THAT(World.StrikeLabels[0].B, sim_testing::IsCapsule(struck));
}

TEST_F(LabelWorld, AStrikeOnAnOrbLeavesAStrikeLabelOnTheOrb) {
  sim::OrbitState& orbit = Orbit(At(-3, 0));  // the orb sits at (0, 0), near enough
  Hazard(HazardKind::Strike, At(0, 0), SimScalar::Decimal("0.5"));
  // The orb's centre lies 3 raw left of (0, 0), so the expected shape is asked of OrbOf instead of
  // being written as a circle at the origin.
  const sim::Capsule orb = sim::Partners::OrbOf(World, orbit, 0, *World.Players.back()).OrbShape;

  ContactSystem::LabelOrbs(World);
  ASSERT_EQ(World.StrikeLabels.size(), 1u);
  EXPECT_EQ(World.StrikeLabels[0].Reaction, ReactedState::Plasma);
  EXPECT_THAT(World.StrikeLabels[0].A, sim_testing::IsCapsule(orb));
  EXPECT_THAT(World.StrikeLabels[0].B,
              sim_testing::IsCapsule(sim::Capsule::Circle(At(0, 0), SimScalar::Decimal("0.5"))));
}

TEST_F(LabelWorld, OrbsLabelWithNonFireHazardsOnceForTheOrbitsLife) {
  sim::OrbitState& orbit = Orbit(At(-3, 0));  // the orb sits at (0, 0)
  const HazardState& rime = Hazard(HazardKind::Rime, At(0, 0));
  Hazard(HazardKind::Embers, At(0, 0));

  for (int tick = 0; tick < 3; ++tick) {
    World.Tick = tick * 30;  // a whole turn: the orb is back where it was
    ContactSystem::LabelOrbs(World);
  }

  ASSERT_EQ(World.Events.size(), 1u);
  const SimEvent& label = World.Events[0];
  // The label names the orbit, not the single orb, so one partner entry holds from turn to turn.
  // The embers share the orb's fire element and give no label.
  EXPECT_EQ(label.Subject, orbit.Id);
  EXPECT_EQ(label.Element, Element::Fire);
  EXPECT_EQ(label.Other, rime.Id);
  EXPECT_EQ(label.OtherElement, Element::Frost);
  EXPECT_EQ(label.Reaction, ReactedState::Steam);
  EXPECT_TRUE(label.FromArea);
  EXPECT_EQ(label.Owner, 0);
  EXPECT_EQ(orbit.LabelledPartners, std::vector<int>{rime.Id});
}

TEST_F(LabelWorld, AnOrbitThatHoldsEveryHazardStillLabelsOneLaidLater) {
  sim::OrbitState& orbit = Orbit(At(-3, 0));  // the orb sits at (0, 0)
  const HazardState& rime = Hazard(HazardKind::Rime, At(0, 0));
  ContactSystem::LabelOrbs(World);
  World.Tick = 30;
  ContactSystem::LabelOrbs(World);  // nothing left to label
  // A pass that found nothing new must not mark the orbit as finished: this second rime needs a
  // label of its own, though it has the kind and place of the first.
  const HazardState& later = Hazard(HazardKind::Rime, At(0, 0));
  World.Tick = 60;
  ContactSystem::LabelOrbs(World);

  ASSERT_EQ(World.Events.size(), 2u);
  EXPECT_EQ(World.Events[0].Other, rime.Id);
  EXPECT_EQ(World.Events[1].Other, later.Id);
  EXPECT_EQ(orbit.LabelledPartners, (std::vector<int>{rime.Id, later.Id}));
}

TEST_F(LabelWorld, AnAreaLabelsWithAnOrbitButAFireAreaDoesNot) {
  sim::OrbitState& orbit = Orbit(At(-3, 0));
  EffectState& fire = Zone(Element::Fire, At(0, 0));
  EffectState& storm = Zone(Element::Storm, At(0, 2));

  ContactSystem::LabelAreaOverlaps(World);

  // Here the area is the subject and the orbit the other side, the reverse of LabelOrbs. The fire
  // area and the fire orb share an element and make no pair, and with two elements present there
  // is no triple.
  ASSERT_EQ(World.Events.size(), 2u);
  EXPECT_EQ(World.Events[0].Subject, fire.Id);
  EXPECT_EQ(World.Events[0].Other, storm.Id);
  EXPECT_EQ(World.Events[1].Subject, storm.Id);
  EXPECT_EQ(World.Events[1].Other, orbit.Id);
  EXPECT_EQ(World.Events[1].OtherElement, Element::Fire);
  EXPECT_EQ(World.Events[1].Reaction, ReactedState::Plasma);
  EXPECT_EQ(fire.LabelledPartners, std::vector<int>{storm.Id});
}

TEST_F(LabelWorld, AnAreaUnderSeveralOrbsLabelsTheirOrbitOnceAndThrownOrbsNever) {
  // Four orbs 3 m about the owner, all inside the storm area, the first
  // thrown: one label for the orbit, none on the pass after.
  sim::OrbitState& orbit = Orbit(At(0, 0));
  orbit.OrbCount = 4;
  // Bit 0 stands for the first orb, so three orbs are left to meet the storm area.
  orbit.ThrownMask = 1;
  EffectState& storm = Zone(Element::Storm, At(0, 0), 3);

  for (int pass = 0; pass < 2; ++pass) ContactSystem::LabelAreaOverlaps(World);

  // The remaining orbs share one partner Id, that of the orbit, so the first one found settles it
  // for the others and for the second pass.
  ASSERT_EQ(World.Events.size(), 1u);
  EXPECT_EQ(World.Events[0].Subject, storm.Id);
  EXPECT_EQ(World.Events[0].Other, orbit.Id);
  EXPECT_EQ(World.Events[0].Reaction, ReactedState::Plasma);
  EXPECT_EQ(storm.LabelledPartners, std::vector<int>{orbit.Id});
}

TEST_F(LabelWorld, AnOrbCompletesATripleOfTwoAreasThatBothListIt) {
  sim::OrbitState& orbit = Orbit(At(-3, 0));
  EffectState& frost = Zone(Element::Frost, At(-1, 0));
  EffectState& storm = Zone(Element::Storm, At(2, 0));

  ContactSystem::LabelAreaOverlaps(World);

  // The areas are 3 apart with radii of 2, and the orb near the origin touches both. The three
  // pairs come first, then the triple on storm and the orbit, the last pair. The midpoints add up
  // to 3 raw less than 1, so a third of it truncates to 0x55555554, where a full 1 would give
  // 0x55555555.
  ASSERT_EQ(World.Events.size(), 4u);
  EXPECT_EQ(World.Events[0].Reaction, ReactedState::Blizzard);  // frost and storm
  EXPECT_EQ(World.Events[1].Other, orbit.Id);                   // frost and the orb
  EXPECT_EQ(World.Events[2].Other, orbit.Id);                   // storm and the orb
  // ((1, 0) + (0.5, 0) + (-0.5, 0)) times a third, the frost area being the
  // third; the orb sits 3 raw left of the origin (cos 0 is raw 0xFFFFFFFF).
  EXPECT_EQ(World.Events[3],
            Label(storm.Id, Element::Storm, orbit.Id, Element::Fire, ReactedState::Velmora,
                  Vec2(SimScalar::FromRaw(0x55555554), SimScalar(0))));
  // The orbit stands before the storm area although its label came later: the list is kept in
  // order of Id, not of labelling.
  EXPECT_EQ(frost.LabelledPartners, (std::vector<int>{orbit.Id, storm.Id}));
}

TEST_F(LabelWorld, AnIceTrailLaidInSegmentsIsLabelledWhereItFirstTouches) {
  const SimScalar half = SimScalar::Decimal("0.5");
  HazardState& first = Hazard(HazardKind::IceTrail, At(-2, 0), half);
  // Stretches the hazard from a point into a segment that ends where the second one starts.
  first.SegmentEnd = At(0, 0);
  HazardState& second = Hazard(HazardKind::IceTrail, At(0, 0), half);
  second.SegmentEnd = At(2, 0);
  EffectState& fire = Zone(Element::Fire, At(0, 1));

  ContactSystem::LabelAreaOverlaps(World);

  // The fire area reaches both segments, but the trail gets a single label, at the first. The
  // second segment is still entered as a partner.
  ASSERT_EQ(World.Events.size(), 1u);
  EXPECT_EQ(World.Events[0].Other, first.Id);
  EXPECT_EQ(fire.LabelledPartners, (std::vector<int>{first.Id, second.Id}));
}

TEST_F(LabelWorld, ALavaGrateLabelsTheAreasItsSquareReachesOnEverySideAndNoneARawFarther) {
  // A grate of half size 1 at the origin and frost areas of radius 1: on an
  // axis the reach ends 2 out, where the bevel is far off.
  const HazardState& lava = Hazard(HazardKind::Lava, At(0, 0));
  const SimScalar edge(2);
  // The reach is the half size 1 plus the area's radius 1, and touching counts. One raw is the
  // smallest step of SimScalar, so the limit is tested as tightly as it can be.
  const SimScalar past = edge + SimScalar::FromRaw(1);
  struct Case {
    const char* Name;
    Vec2 At;
    bool Labelled;
  };
  const std::vector<Case> cases{
      {"right, at the reach", Vec2(edge, SimScalar(0)), true},
      {"left, at the reach", Vec2(-edge, SimScalar(0)), true},
      {"above, at the reach", Vec2(SimScalar(0), edge), true},
      {"below, at the reach", Vec2(SimScalar(0), -edge), true},
      {"right, a raw past", Vec2(past, SimScalar(0)), false},
      {"left, a raw past", Vec2(-past, SimScalar(0)), false},
      {"above, a raw past", Vec2(SimScalar(0), past), false},
      {"below, a raw past", Vec2(SimScalar(0), -past), false},
  };
  std::vector<const EffectState*> areas;
  // The areas are all frost, so those that overlap one another leave no entries, and a list holds
  // either the lava or nothing.
  for (const Case& c : cases) areas.push_back(&Zone(Element::Frost, c.At, 1));

  ContactSystem::LabelAreaOverlaps(World);

  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].Name);
    EXPECT_EQ(areas[k]->LabelledPartners,
              cases[k].Labelled ? std::vector<int>{lava.Id} : std::vector<int>{});
  }
}

TEST_F(LabelWorld, APatchInheritsTheLabelsOfItsStrike) {
  EffectState& holder = Zone(Element::Fire, At(0, 0));
  EffectState& other = Zone(Element::Frost, At(0, 0));
  EffectState& dead = Zone(Element::Storm, At(0, 0));
  sim::OrbitState& orbit = Orbit(At(0, 0));
  // 50 plays the strike, 7 the patch it leaves behind and 3 an unrelated partner.
  holder.LabelledPartners = {3, 50};
  other.LabelledPartners = {3};
  dead.LabelledPartners = {50};
  dead.Dead = true;
  orbit.LabelledPartners = {50};
  orbit.EndTick = 0;  // no longer live, still inherits

  ContactSystem::InheritStrikeLabel(World, 50, 7);

  // The patch's Id goes into the lists of the live holder and of the ended orbit, at its sorted
  // place, and the strike's Id stays. A list without 50 and the list of a dead area are left
  // alone.
  EXPECT_EQ(holder.LabelledPartners, (std::vector<int>{3, 7, 50}));
  EXPECT_EQ(other.LabelledPartners, std::vector<int>{3});
  EXPECT_EQ(dead.LabelledPartners, std::vector<int>{50});
  EXPECT_EQ(orbit.LabelledPartners, (std::vector<int>{7, 50}));

  // Inheriting again must not enter 7 a second time.
  std::vector<int> held = {7, 50};
  ContactSystem::Inherit(held, 50, 7);
  EXPECT_EQ(held, (std::vector<int>{7, 50}));
}

}  // namespace
