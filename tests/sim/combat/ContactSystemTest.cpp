/*
 * Checks how ContactSystem combines elements when effects, hazards, orbs and enemy shots touch
 * within one tick. A test sets a scene in World through the fixture's helpers, runs
 * ContactSystem::Resolve (or MeetFirst for an enemy shot), then reads the reaction state and the
 * events left in World.Events. The expectations share one table: fire with frost gives Steam, fire
 * with storm Plasma, frost with storm Blizzard, and all three Velmora. ReactionB holds the
 * strength of the first partner and ReactionC that of the one completing the triple. Effects are
 * paired in list order, so the order of the Add, Bolt and Zone calls is part of each setup.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/ContactSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"

namespace {

using sim::EffectState;
using sim::Element;
using sim::HazardKind;
using sim::HazardState;
using sim::PartnerSide;
using sim::ReactedState;
using sim::SimEvent;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace ContactSystem = sim::ContactSystem;

// GoogleTest builds a new fixture for each TEST_F, so tests share no world. The table-driven tests
// run all their cases in one World, however, and must clear its lists between cases.
class ContactWorld : public testing::Test {
 protected:
  sim::SimWorld World{nullptr, 1};

  // The returned reference stays usable while more effects are added, because World.Effects holds
  // pointers. It dies when a test clears that list, which is why the looped tests take new
  // references in each case.
  EffectState& Add(Element element, sim::Body body, Vec2 from, Vec2 to, int radius, int damage) {
    auto effect = std::make_shared<EffectState>();
    effect->Element = element;
    effect->Body = body;
    effect->PreviousPosition = from;
    effect->Position = to;
    effect->Radius = radius;
    effect->Damage = damage;
    effect->TickIntervalTicks = 10;
    effect->EndTick = 1000;
    EffectState& added = World.AddEffect(effect);
    // Drops whatever is in the event list so far, so a test can count what Resolve raises. Adding
    // an effect after Resolve would wipe the reactions still to be checked.
    World.Events.clear();
    return added;
  }
  // Flies along the x axis through the origin this tick.
  EffectState& Bolt(Element element, int damage = 5) {
    return Add(element, sim::Body::Projectile, At(-5, 0), At(5, 0), 1, damage);
  }
  // A zone does not move, so both ends of its path are the same point. Its strength in a reaction
  // is a rate: damage 2 every 10 ticks, a third of a second, counts as 6.
  EffectState& Zone(Element element, Vec2 at, int damage = 2) {  // damage x 3 per second
    return Add(element, sim::Body::Zone, at, at, 2, damage);
  }
  HazardState& Hazard(HazardKind kind, Vec2 at, int damage = 2) {
    return sim_testing::AddHazard(World, kind, at, 1, 0, 1000, damage);
  }

  // Returns copies in the order the events were raised, so events[0] is the earlier reaction.
  // Events of other types are left out.
  std::vector<SimEvent> Reactions(bool fromArea) const {
    std::vector<SimEvent> found;
    for (const SimEvent& e : World.Events)
      if (e.Type == SimEventType::Reaction && e.FromArea == fromArea) found.push_back(e);
    return found;
  }
};

TEST_F(ContactWorld, CrossingProjectilesBothReact) {
  EffectState& fire = Bolt(Element::Fire, 10);
  EffectState& storm = Add(Element::Storm, sim::Body::Projectile, At(0, -5), At(0, 5), 1, 6);

  ContactSystem::Resolve(World);

  EXPECT_EQ(fire.Reacted, ReactedState::Plasma);
  // Each side stores the other's damage: fire (10) gets 6 and storm (6) gets 10. A projectile's
  // damage counts as it is, with no per-second conversion.
  EXPECT_EQ(fire.ReactionB, SimScalar(6));
  EXPECT_EQ(storm.Reacted, ReactedState::Plasma);
  EXPECT_EQ(storm.ReactionB, SimScalar(10));
  const std::vector<SimEvent> events = Reactions(false);
  // The whole list is counted, not just the reactions, so one meeting must raise a single event
  // for both sides and nothing else.
  ASSERT_EQ(World.Events.size(), 1u);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Subject, fire.Id);
  EXPECT_EQ(events[0].Other, storm.Id);
  EXPECT_EQ(events[0].Owner, 0);
}

TEST_F(ContactWorld, AProjectileTakesItsPairFromTheFirstAreaAndOnlyTheMissingOneCompletesIt) {
  // Reactions is the number of events expected: 1 when the second area adds no missing element, 2
  // when it completes the triple.
  struct Case {
    const char* Name;
    Element Bolt, First, Second;
    ReactedState Final;
    std::size_t Reactions;
  };
  const Case cases[] = {
      {"steam then storm", Element::Frost, Element::Fire, Element::Storm, ReactedState::Velmora, 2},
      {"blizzard, fire missing", Element::Storm, Element::Frost, Element::Fire,
       ReactedState::Velmora, 2},
      {"blizzard, frost again", Element::Storm, Element::Frost, Element::Frost,
       ReactedState::Blizzard, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World.Effects.clear();
    World.Events.clear();
    EffectState& first = Zone(c.First, At(-2, 0), 2);   // 6 dps
    EffectState& second = Zone(c.Second, At(2, 0), 3);  // 9 dps
    EffectState& bolt = Bolt(c.Bolt);

    ContactSystem::Resolve(World);

    EXPECT_EQ(bolt.Reacted, c.Final);
    // The first area's rate, 2 x 3 = 6, must survive the second reaction; the second area's 3 x 3
    // = 9 goes to ReactionC, which stays zero if the triple is not completed.
    EXPECT_EQ(bolt.ReactionB, SimScalar(6));
    EXPECT_EQ(bolt.ReactionC, c.Final == ReactedState::Velmora ? SimScalar(9) : SimScalar::Zero);
    // Areas lend their element without being used up, so one area can react with many projectiles.
    EXPECT_FALSE(first.HasReacted);
    EXPECT_FALSE(second.HasReacted);
    const std::vector<SimEvent> events = Reactions(false);
    ASSERT_EQ(events.size(), c.Reactions);
    EXPECT_EQ(events[0].Subject, first.Id);  // list order: the area comes first
    EXPECT_EQ(events[0].Other, bolt.Id);
    if (c.Reactions == 2) {
      // In the completing event the bolt is the subject, although the second area stands before it
      // in the list. List order settles the subject of the first reaction but not of this one.
      EXPECT_EQ(events[1].Subject, bolt.Id);
      EXPECT_EQ(events[1].Other, second.Id);
      EXPECT_EQ(events[1].Reaction, ReactedState::Velmora);
      EXPECT_EQ(events[1].OtherElement, c.Second);
    }
  }
}

TEST_F(ContactWorld, AnAreaPairsOnlyWithTheProjectilesListedAfterIt) {
  // A frost bolt over a fire and a storm area: the pass pairs each effect
  // with those after it, so the bolt's place in the list decides whether
  // the storm area still completes the triple after the fire one.
  struct Case {
    const char* Name;
    int BoltAt;  // the bolt's place among the three
    ReactedState Final;
    std::size_t Reactions;
  };
  const Case cases[] = {
      {"bolt first: its pass stops at the fire area", 0, ReactedState::Steam, 1},
      {"bolt between: the fire area pairs it, its own pass meets storm", 1, ReactedState::Velmora,
       2},
      {"bolt last: each area pairs it in turn", 2, ReactedState::Velmora, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World.Effects.clear();
    World.Events.clear();
    EffectState* bolt = nullptr;
    EffectState* fire = nullptr;
    // Fills the list in order: the bolt takes its place, the first free place goes to fire and the
    // next to storm. BoltAt 1 therefore gives fire, bolt, storm.
    for (int place = 0; place < 3; ++place) {
      if (place == c.BoltAt)
        bolt = &Bolt(Element::Frost);
      else if (fire == nullptr)
        fire = &Zone(Element::Fire, At(-2, 0), 2);
      else
        Zone(Element::Storm, At(2, 0), 3);
    }

    ContactSystem::Resolve(World);

    EXPECT_EQ(bolt->Reacted, c.Final);
    EXPECT_FALSE(fire->HasReacted);
    const std::vector<SimEvent> events = Reactions(false);
    ASSERT_EQ(events.size(), c.Reactions);
    // The earlier of the pair in the list is the event's subject.
    EXPECT_EQ(events[0].Subject, c.BoltAt == 0 ? bolt->Id : fire->Id);
    EXPECT_EQ(events[0].Other, c.BoltAt == 0 ? fire->Id : bolt->Id);
  }
}

TEST_F(ContactWorld, TheStormPartnerOfATripleStaysFreshForLaterPairs) {
  EffectState& steam = Bolt(Element::Frost);
  // Sets up a bolt that reacted before this tick, so it lacks storm alone. Both fields must be set
  // together, since Reacted names the reaction and HasReacted flags it.
  steam.Reacted = ReactedState::Steam;
  steam.HasReacted = true;
  EffectState& storm = Add(Element::Storm, sim::Body::Projectile, At(0, -5), At(0, 5), 1, 6);
  // Runs beside the storm bolt one unit away, within their joint radius of 2, so those two meet as
  // well as each crossing the steam bolt.
  EffectState& fire = Add(Element::Fire, sim::Body::Projectile, At(1, -5), At(1, 5), 1, 4);

  ContactSystem::Resolve(World);

  EXPECT_EQ(steam.Reacted, ReactedState::Velmora);
  EXPECT_EQ(steam.ReactionC, SimScalar(6));
  // Completing the triple does not mark storm as reacted, so its own pass can still pair it with
  // fire. Were it used up, fire would have no partner left and there would be one event instead of
  // two.
  EXPECT_EQ(storm.Reacted, ReactedState::Plasma);
  EXPECT_EQ(storm.ReactionB, SimScalar(4));
  EXPECT_EQ(fire.Reacted, ReactedState::Plasma);
  EXPECT_EQ(Reactions(false).size(), 2u);
}

TEST_F(ContactWorld, VelmoraProjectilesAndTwoAreasNeverReact) {
  EffectState& done = Bolt(Element::Frost);
  done.Reacted = ReactedState::Velmora;
  done.HasReacted = true;
  // Fire and storm would make Plasma, and both areas lie on the same point, so only the rule that
  // areas do not pair with each other keeps them apart. The embers add the same check against
  // hazards.
  Zone(Element::Fire, At(0, 0));
  Zone(Element::Storm, At(0, 0));
  Hazard(HazardKind::Embers, At(0, 0));

  ContactSystem::Resolve(World);

  EXPECT_EQ(done.Reacted, ReactedState::Velmora);
  EXPECT_TRUE(Reactions(false).empty());
  // The finished bolt is exempt because the setup flagged it by hand; no other effect may carry
  // the flag.
  for (const auto& effect : World.Effects)
    EXPECT_FALSE(effect->HasReacted && effect.get() != &done);
}

TEST_F(ContactWorld, ABurstReactsOnlyWhenDueAtThePointThePathEntersIt) {
  // The world is at tick 0, so FireTick 0 is due and FireTick 1 is not. Fired rules the burst out
  // even when its tick matches.
  struct Case {
    const char* Name;
    int FireTick;
    bool Fired;
    bool Reacts;
  };
  const Case cases[] = {
      {"due", 0, false, true}, {"not yet due", 1, false, false}, {"already fired", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World.Effects.clear();
    World.Events.clear();
    EffectState& burst = Add(Element::Fire, sim::Body::Burst, At(0, 0), At(0, 0), 2, 8);
    burst.FireTick = c.FireTick;
    burst.Fired = c.Fired;
    EffectState& bolt = Bolt(Element::Storm);

    ContactSystem::Resolve(World);

    EXPECT_FALSE(burst.HasReacted);
    ASSERT_EQ(bolt.HasReacted, c.Reacts);
    // The other cases raise no reaction, so there is no event to index below.
    if (!c.Reacts) continue;
    EXPECT_EQ(bolt.Reacted, ReactedState::Plasma);
    EXPECT_EQ(bolt.ReactionB, SimScalar(8));
    const std::vector<SimEvent> events = Reactions(false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Subject, bolt.Id);  // the burst is always second
    EXPECT_EQ(events[0].Other, burst.Id);
    // Three from the centre (both radii), as the ray test finds it.
    EXPECT_EQ(events[0].Position, Vec2(SimScalar::FromRaw(-0x300000000 + 8), SimScalar(0)));
  }
}

TEST_F(ContactWorld, AProjectileMeetsAHazardWithItsStrength) {
  const HazardState& embers = Hazard(HazardKind::Embers, At(0, 0), 2);
  EffectState& bolt = Bolt(Element::Frost);

  ContactSystem::Resolve(World);

  EXPECT_EQ(bolt.Reacted, ReactedState::Steam);
  // 0x600000000 would be exactly 6; the result is 768 raw units less because the third of a second
  // is rounded. Hence the comparison on Raw, where a zone's rate of 6 compares exactly.
  EXPECT_EQ(bolt.ReactionB.Raw, 0x5FFFFFD00);  // 2 per 1/3 s over one second
  const std::vector<SimEvent> events = Reactions(false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Other, embers.Id);
  EXPECT_EQ(events[0].Element, Element::Frost);
  EXPECT_EQ(events[0].OtherElement, Element::Fire);
  EXPECT_EQ(events[0].Reaction, ReactedState::Steam);
}

TEST_F(ContactWorld, APairReactedProjectileMeetsOnlyItsMissingElement) {
  EffectState& bolt = Bolt(Element::Frost);
  bolt.Reacted = ReactedState::Steam;
  bolt.HasReacted = true;
  bolt.ReactionB = 4;
  // Embers come first both in the list and along the path, but Steam already contains fire. Had
  // they been taken, their strength of 9 would show up in the checks below.
  Hazard(HazardKind::Embers, At(-1, 0), 9);
  const HazardState& statik = Hazard(HazardKind::Static, At(1, 0), 1);

  ContactSystem::Resolve(World);

  EXPECT_EQ(bolt.Reacted, ReactedState::Velmora);
  EXPECT_EQ(bolt.ReactionB, SimScalar(4));
  // Exactly 3 would be 0x300000000; rounding leaves it 384 raw units short.
  EXPECT_EQ(bolt.ReactionC.Raw, 0x2FFFFFE80);  // 1 / (1/3 s)
  const std::vector<SimEvent> events = Reactions(false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Other, statik.Id);
}

TEST_F(ContactWorld, APairPassReactionIsNotFollowedByAHazardInTheSameTick) {
  Zone(Element::Fire, At(-2, 0));
  EffectState& bolt = Bolt(Element::Storm);
  // The bolt crosses this hazard too, but it became Plasma in the effect pass of the same Resolve.
  // A reaction from before the call, as in the previous test, does not block a hazard this way.
  Hazard(HazardKind::Rime, At(2, 0));  // frost: what plasma lacks

  ContactSystem::Resolve(World);

  EXPECT_EQ(bolt.Reacted, ReactedState::Plasma);
  EXPECT_EQ(Reactions(false).size(), 1u);
}

TEST_F(ContactWorld, OrbsMeetProjectilesOfOtherElementsOnly) {
  const sim::PlayerState& owner =
      World.AddPlayer(At(-3, 0), sim::AbilityId::None, sim::AbilityId::None);
  auto orbit = std::make_shared<sim::OrbitState>();
  // The orbit is pushed into World.Orbits directly, so it needs an id here for the event to name
  // it.
  orbit->Id = World.NextId();
  orbit->OwnerId = owner.Id;
  orbit->EndTick = 100;
  orbit->OrbCount = 1;  // at (0, 0) at tick 0
  orbit->Damage = 7;
  orbit->HitRadius = 2;
  World.Orbits.push_back(orbit);
  // Both projectiles stop 3 from the orb, exactly its hit radius 2 plus their own 1, so touching
  // counts as a meeting. They end 6 apart, too far to react with each other.
  EffectState& fire = Add(Element::Fire, sim::Body::Projectile, At(0, -5), At(0, -3), 1, 5);
  EffectState& frost = Add(Element::Frost, sim::Body::Projectile, At(0, 5), At(0, 3), 1, 5);

  ContactSystem::Resolve(World);

  // The orb counts as fire, so the fire projectile gains nothing from it although it is just as
  // close as the frost one.
  EXPECT_FALSE(fire.HasReacted);
  EXPECT_EQ(frost.Reacted, ReactedState::Steam);
  EXPECT_EQ(frost.ReactionB, SimScalar(7));
  const std::vector<SimEvent> events = Reactions(false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Other, orbit->Id);
  EXPECT_EQ(events[0].OtherElement, Element::Fire);
}

TEST_F(ContactWorld, ABoltMeetsALavaGrateItsSquareReachesAndNoneARawFarther) {
  // The bolt's capsule runs from (-5, 0) to (5, 0), radius 1; the grate's
  // half size is 1, so on an axis the reach ends 2 past the segment.
  const SimScalar raw = SimScalar::FromRaw(1);
  struct Case {
    const char* Name;
    Vec2 At;
    bool Meets;
  };
  for (const Case& c :
       {Case{"above, at the reach", At(0, 2), true},
        Case{"above, a raw past", Vec2(SimScalar(0), SimScalar(2) + raw), false},
        Case{"below, at the reach", At(0, -2), true},
        Case{"past the end, at the reach", At(7, 0), true},
        Case{"past the end, a raw past", Vec2(SimScalar(7) + raw, SimScalar(0)), false},
        Case{"before the start, a raw past", Vec2(SimScalar(-7) - raw, SimScalar(0)), false}}) {
    SCOPED_TRACE(c.Name);
    World.Effects.clear();
    World.Hazards.clear();
    EffectState& bolt = Bolt(Element::Frost);
    Hazard(HazardKind::Lava, c.At);

    ContactSystem::Resolve(World);

    EXPECT_EQ(bolt.HasReacted, c.Meets);
    EXPECT_EQ(bolt.Reacted, c.Meets ? ReactedState::Steam : ReactedState::None);
  }
}

TEST_F(ContactWorld, ManyEffectsStillMeetHazards) {
  // The zones share one element and lie far from the bolt, so none can react. They just make the
  // effect list long before the bolt and the hazard are handled.
  for (int k = 0; k < 40; ++k) Add(Element::Frost, sim::Body::Zone, At(50, 50), At(50, 50), 1, 1);
  EffectState& bolt = Bolt(Element::Frost);
  Hazard(HazardKind::Static, At(0, 0));

  ContactSystem::Resolve(World);
  // The second call finds the bolt on the same hazard again, but Blizzard already holds storm, so
  // the count stays at one event.
  ContactSystem::Resolve(World);

  EXPECT_EQ(bolt.Reacted, ReactedState::Blizzard);
  EXPECT_EQ(Reactions(false).size(), 1u);
}

TEST_F(ContactWorld, EnemyShotsMeetHazardsAsTheWorld) {
  const HazardState& embers = Hazard(HazardKind::Embers, At(0, 0));
  Hazard(HazardKind::Rime, At(0, 0));
  // The shot is not added to World; MeetFirst takes it directly, along with the body that says
  // where it is.
  auto shot = std::make_shared<sim::HostileState>();
  shot->Id = 99;  // an unreflected shot reacts as frost
  const sim::Capsule body = sim::Capsule::Circle(At(0, 0), SimScalar(1));

  // With no element named, any partner of a different element will do. Rime is frost like the
  // shot, which leaves the embers.
  EXPECT_TRUE(ContactSystem::MeetFirst(World, *shot, PartnerSide::Enemy, body, std::nullopt));

  EXPECT_EQ(shot->Reacted, ReactedState::Steam);
  const std::vector<SimEvent> events = Reactions(false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Subject, 99);
  EXPECT_EQ(events[0].Other, embers.Id);
  EXPECT_EQ(events[0].Owner, SimEvent::WorldOwner);

  // Naming an element limits the search to it. Nothing here supplies storm yet, so the shot stays
  // Steam and the call returns false.
  EXPECT_FALSE(ContactSystem::MeetFirst(World, *shot, PartnerSide::Enemy, body, Element::Storm));
  World.EnemyAttackDecls.push_back(sim::EnemyAttackDecl::Circle(99, Element::Storm, At(0, 0),
                                                                SimScalar(2), SimScalar(5), false));
  World.EnemyAttackDecls.push_back(
      sim::EnemyAttackDecl::Circle(40, Element::Storm, At(0, 0), SimScalar(2), SimScalar(5), true));
  EXPECT_TRUE(ContactSystem::MeetFirst(World, *shot, PartnerSide::Enemy, body, Element::Storm));
  EXPECT_EQ(shot->Reacted, ReactedState::Velmora);
  // The declared attack counts with its plain strength of 5, not as a rate like the hazards.
  EXPECT_EQ(shot->ReactionC, SimScalar(5));
  EXPECT_EQ(World.Events.back().Other, 40);  // never its own key
  // The body passed in is away from everything in the world, so the call reports no meeting.
  EXPECT_FALSE(ContactSystem::MeetFirst(World, *shot, PartnerSide::Enemy,
                                        sim::Capsule::Circle(At(9, 9), SimScalar(1)),
                                        std::nullopt));
}

}  // namespace
