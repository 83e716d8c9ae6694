/*
 * Exercises the hazard step on a small hand-built world: when a hazard warns, strikes, deals
 * damage and ends, whom it hits, and which points it touches. Tests place hazards through a shared
 * fixture, run single ticks, and read the outcome from three places: the world's events, the
 * pending hits, and the hazards still in the world. The geometry tests skip the tick and compare
 * touch answers with directly computed distances, down to one raw unit. The last tests cover
 * hazards owned by elite enemies, which can be replaced, or armed when a charge ends. Ids are
 * copied before a step wherever the step may remove the hazard they belong to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/bosses/BossFights.h"
#include "sim/combat/HazardSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/WardenState.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/RawLcg.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"

namespace {

using sim::Element;
using sim::HazardKind;
using sim::HazardState;
using sim::PendingHit;
using sim::SimEvent;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace HazardSystem = sim::HazardSystem;
namespace EliteHazards = sim::EliteHazards;

// Holds one world and the hits of the latest tick. Hazards sit in the world behind shared
// pointers, so a reference returned by the helper stays valid when more hazards are added, but not
// once its own hazard is removed.
class HazardWorld : public testing::Test {
 protected:
  sim::SimWorld World{nullptr, 1};
  std::vector<PendingHit> Hits;

  // A run has to exist for the step to do anything; the test that resets it shows hazards then
  // stay untouched.
  HazardWorld() { World.Run = std::make_unique<sim::RunState>(nullptr, nullptr); }

  // Makes the first damage fall due on the tick the hazard goes live. A hazard with live 5 and end
  // 25 can therefore hurt at 5, and a one-strike kind usually gets the same tick for both.
  HazardState& Hazard(HazardKind kind, Vec2 at, SimScalar radius, int live, int end,
                      SimScalar damage = 3) {
    HazardState& hazard = sim_testing::AddHazard(World, kind, at, radius, live, end, damage);
    hazard.NextDamageTick = live;
    return hazard;
  }

  // One tick as the driver runs it: the hazard step, then the enemy-hit
  // resolution's drop of spent strikes.
  void StepAt(int tick) {
    // The tick is set rather than advanced, so a test can jump straight to the moment it needs.
    // Events and hits are emptied first, which makes later counts belong to this tick alone and
    // also discards whatever the setup recorded.
    World.Tick = tick;
    World.Events.clear();
    Hits.clear();
    HazardSystem::Step(World, Hits);
    HazardSystem::DropSpent(World);
  }

  // Looks only at events of the latest step, or at those since the last clear when no step has
  // run.
  int Count(SimEventType type) const {
    int n = 0;
    for (const SimEvent& e : World.Events) n += e.Type == type ? 1 : 0;
    return n;
  }
};

// The four ways a kind can behave over its life. Ticking hurts repeatedly, Lasting counts as a
// ticking kind yet queues no hit, OneStrike hits once and vanishes, and Inert neither strikes nor
// hurts but still ends on time.
enum class Life { Ticking, Lasting, OneStrike, Inert };

// Runs each listed kind through the same life, live at 5 and ending at 25, with a player standing
// at its centre. The ticks at which something happened are collected in lists, so one comparison
// checks both that an event came and that it came at no other tick.
TEST_F(HazardWorld, EveryKindWarnsLivesTicksAndEndsOnItsTicks) {
  struct Case {
    HazardKind Kind;
    Element Elem;
    Life Class;
  };
  // The rows follow the numeric order of the kinds: Strike is reported as 1, Rime as 4 and
  // OrbitalDrop as 22 in the event checks further down. A new kind needs a row here, because
  // nothing enumerates the kinds automatically.
  const Case cases[] = {
      {HazardKind::Lava, Element::Fire, Life::Ticking},
      {HazardKind::Strike, Element::Storm, Life::OneStrike},
      {HazardKind::DeathBlast, Element::None, Life::OneStrike},
      {HazardKind::Embers, Element::Fire, Life::Ticking},
      {HazardKind::Rime, Element::Frost, Life::Ticking},
      {HazardKind::Static, Element::Storm, Life::Ticking},
      {HazardKind::RiftEruption, Element::None, Life::OneStrike},
      {HazardKind::IceTrail, Element::Frost, Life::Lasting},
      {HazardKind::StormPatch, Element::Storm, Life::Ticking},
      {HazardKind::MoltenCrack, Element::Fire, Life::Ticking},
      {HazardKind::FrostCreep, Element::Frost, Life::Ticking},
      {HazardKind::ChargeTrail, Element::Fire, Life::OneStrike},
      {HazardKind::StompArea, Element::None, Life::Inert},
      {HazardKind::AnvilCrush, Element::None, Life::Inert},
      {HazardKind::DormantCrack, Element::None, Life::Inert},
      {HazardKind::HammerCircle, Element::None, Life::Inert},
      {HazardKind::EliteFirePatch, Element::Fire, Life::Ticking},
      {HazardKind::EliteFrostPatch, Element::Frost, Life::Lasting},
      {HazardKind::EliteStormCircle, Element::Storm, Life::OneStrike},
      {HazardKind::EliteFireTrail, Element::Fire, Life::Ticking},
      {HazardKind::EliteFrostTrail, Element::Frost, Life::Lasting},
      {HazardKind::EliteStormTrail, Element::Storm, Life::OneStrike},
      {HazardKind::OrbitalDrop, Element::None, Life::OneStrike},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(sim::NameOf(c.Kind)));
    // Hazards and players start afresh for each kind, so damage or leftovers from the previous row
    // cannot change this one.
    World.Hazards.clear();
    World.Players.clear();
    World.AddPlayer(At(0, 0), sim::AbilityId::None, sim::AbilityId::None);
    const HazardState& h = Hazard(c.Kind, At(0, 0), SimScalar(1), 5, 25);
    // Copied because a one-strike kind is removed at tick 5, after which the reference must not be
    // read.
    const int id = h.Id;
    EXPECT_EQ(sim::HazardKinds::ElementOf(c.Kind), c.Elem);
    EXPECT_EQ(sim::HazardKinds::Ticks(c.Kind),
              c.Class == Life::Ticking || c.Class == Life::Lasting);
    EXPECT_EQ(sim::HazardKinds::Inert(c.Kind), c.Class == Life::Inert);

    std::vector<int> struck, hit, ended;
    int goneAt = -1;
    // Runs five ticks past the end, so a late hit or a second end event would show up in the
    // lists.
    for (int tick = 0; tick <= 30; ++tick) {
      // Events are counted after the other hazards are erased, but they were recorded during the
      // step, so the erasure does not hide them. Removing a left-over patch at once keeps its
      // later hits and its end out of the lists.
      StepAt(tick);
      // A storm strike leaves a storm patch; only the hazard under test is followed.
      std::erase_if(World.Hazards,
                    [id](const std::shared_ptr<HazardState>& x) { return x->Id != id; });
      if (Count(SimEventType::HazardStruck) > 0) struck.push_back(tick);
      if (Count(SimEventType::HazardEnded) > 0) ended.push_back(tick);
      for (const PendingHit& p : Hits) {
        hit.push_back(tick);
        EXPECT_EQ(p.Amount, SimScalar(3));
        EXPECT_EQ(p.SourceKey, id);
        EXPECT_EQ(p.Element, c.Elem);
        EXPECT_EQ(p.Side, sim::PartnerSide::Level);
        EXPECT_EQ(p.Ticking, c.Class == Life::Ticking);
        EXPECT_EQ(p.Shape,
                  c.Class == Life::Ticking ? sim::AttackShape::Area : sim::AttackShape::Burst);
        EXPECT_EQ(p.Whole, SimScalar::Zero);
      }
      // Keeps the first tick at which the hazard is missing; the test for a negative value stops
      // later ticks from overwriting it.
      if (goneAt < 0 && World.FindHazard(id) == nullptr) goneAt = tick;
    }
    switch (c.Class) {
      case Life::Ticking:
        EXPECT_EQ(struck, (std::vector<int>{5}));
        // Damage repeats every ten ticks: 5, then 15. Tick 25 would be next, but it is the end
        // tick, and a hazard deals no damage on the tick it ends.
        EXPECT_EQ(hit, (std::vector<int>{5, 15}));
        EXPECT_EQ(ended, (std::vector<int>{25}));
        EXPECT_EQ(goneAt, 25);
        break;
      case Life::Lasting:
      case Life::Inert:
        EXPECT_TRUE(struck.empty());
        EXPECT_TRUE(hit.empty());
        EXPECT_EQ(ended, (std::vector<int>{25}));
        EXPECT_EQ(goneAt, 25);
        break;
      case Life::OneStrike:
        EXPECT_EQ(struck, (std::vector<int>{5}));
        EXPECT_EQ(hit, (std::vector<int>{5}));
        // A strike that has landed disappears without an end event, and its end tick of 25 plays
        // no part.
        EXPECT_TRUE(ended.empty());
        EXPECT_EQ(goneAt, 5);
        break;
    }
  }
}

// Embers and a strike overlap, and the step reports the reaction between them before the strike
// lands. The embers went live at tick 0, so at tick 10 they add no struck event of their own and
// exactly three events remain.
TEST_F(HazardWorld, StepLabelsBeforeTheHazardsAct) {
  // Ids are read first: a one-strike hazard is gone once it has struck.
  const int fire = Hazard(HazardKind::Embers, At(0, 0), SimScalar(2), 0, 100).Id;
  const int strike = Hazard(HazardKind::Strike, At(1, 0), SimScalar(1), 10, 10).Id;
  StepAt(10);
  ASSERT_EQ(World.Events.size(), 3u);
  EXPECT_EQ(World.Events[2].Type, SimEventType::HazardWarned);  // the strike's storm patch
  EXPECT_EQ(World.Events[0].Type, SimEventType::Reaction);
  EXPECT_EQ(World.Events[0].Subject, strike);
  EXPECT_EQ(World.Events[0].Other, fire);
  EXPECT_EQ(World.Events[1], (SimEvent{.Type = SimEventType::HazardStruck,
                                       .Subject = strike,
                                       .Other = 1,
                                       .Position = At(1, 0),
                                       .Amount = SimScalar(3)}));
}

// The event's Other field carries the kind as a number, 4 for Rime. Whole events are compared, so
// a field that should have kept its default is checked as well.
TEST_F(HazardWorld, EndedEventCarriesIdPositionAndKind) {
  const HazardState& rime = Hazard(HazardKind::Rime, At(2, 3), SimScalar(1), 0, 4);
  const int id = rime.Id;
  StepAt(4);
  ASSERT_EQ(World.Events.size(), 1u);
  EXPECT_EQ(
      World.Events[0],
      (SimEvent{
          .Type = SimEventType::HazardEnded, .Subject = id, .Other = 4, .Position = At(2, 3)}));
}

// The kinds run from 0 to 22, so 23 and -1 lie just outside on either side. The lookup has to give
// an answer for them too instead of relying on a valid value.
TEST_F(HazardWorld, UnnamedKindIsFire) {
  EXPECT_EQ(sim::HazardKinds::ElementOf(static_cast<HazardKind>(23)), Element::Fire);
  EXPECT_EQ(sim::HazardKinds::ElementOf(static_cast<HazardKind>(-1)), Element::Fire);
}

// Two strikes land on the same tick and report in the order they were added. The trail adds its
// far end to the event, while the drop puts its radius of 2.5 in ReactionAmount; no player is
// needed for either event.
TEST_F(HazardWorld, StrikeEventCarriesTrailEndAndDropRadius) {
  HazardState& trail = Hazard(HazardKind::EliteStormTrail, At(0, 0), SimScalar(1), 3, 3, 12);
  trail.SegmentEnd = At(4, 0);
  const int trailId = trail.Id;
  const int dropId =
      Hazard(HazardKind::OrbitalDrop, At(10, 0), SimScalar::Decimal("2.5"), 3, 3, 20).Id;
  StepAt(3);
  ASSERT_EQ(World.Events.size(), 2u);
  SimEvent first{.Type = SimEventType::HazardStruck,
                 .Subject = trailId,
                 .Other = 21,
                 .Position = At(0, 0),
                 .Amount = SimScalar(12)};
  first.SegmentEnd = At(4, 0);
  EXPECT_EQ(World.Events[0], first);
  SimEvent second{.Type = SimEventType::HazardStruck,
                  .Subject = dropId,
                  .Other = 22,
                  .Position = At(10, 0),
                  .Amount = SimScalar(20)};
  second.ReactionAmount = SimScalar::Decimal("2.5");
  EXPECT_EQ(World.Events[1], second);
}

// The shove starts at the drop's centre and its strength depends on the enemy kind set on the
// hazard: 1, 2 or 1.5. The player stays in place between rows because hits are only queued here,
// not resolved.
TEST_F(HazardWorld, OrbitalDropShovesByTheEnemyItBrings) {
  struct Case {
    sim::EnemyKind Kind;
    SimScalar Push;
  };
  const Case cases[] = {{sim::EnemyKind::SmallRunner, SimScalar(1)},
                        {sim::EnemyKind::Charger, SimScalar(2)},
                        {sim::EnemyKind::Runner, SimScalar::Decimal("1.5")}};
  const auto& player = World.AddPlayer(At(1, 0), sim::AbilityId::None, sim::AbilityId::None);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind));
    World.Hazards.clear();
    HazardState& drop = Hazard(HazardKind::OrbitalDrop, At(0, 0), SimScalar(2), 7, 7, 20);
    drop.DropEnemy = c.Kind;
    const int dropId = drop.Id;
    StepAt(7);
    ASSERT_EQ(Hits.size(), 1u);
    const PendingHit& hit = Hits[0];
    EXPECT_EQ(hit.Target.get(), &player);
    EXPECT_EQ(hit.SourceId, dropId);
    EXPECT_EQ(hit.Element, Element::None);
    EXPECT_EQ(hit.Then, sim::HitThen::Shove);
    EXPECT_EQ(hit.ThenFrom, At(0, 0));
    EXPECT_EQ(hit.ThenPush, c.Push);
    EXPECT_EQ(hit.Cause, sim::AiAttack::None);
  }
}

// The dead player stands at the very centre, so only the health check can spare them. The second
// player is 2 away, beyond the reach of 1.5.
TEST_F(HazardWorld, HitsOnlyLivingTouchedPlayersAndEffigies) {
  World.AddPlayer(At(1, 0), sim::AbilityId::None, sim::AbilityId::None);  // 1.5 reach: touched
  World.AddPlayer(At(2, 0), sim::AbilityId::None, sim::AbilityId::None);  // just beyond
  auto& dead = World.AddPlayer(At(0, 0), sim::AbilityId::None, sim::AbilityId::None);
  dead.Health = 0;
  const auto effigy = sim_testing::PlaceEffigy(World, At(0, 1), 10);
  Hazard(HazardKind::Embers, At(0, 0), SimScalar(1), 0, 30);
  StepAt(0);
  ASSERT_EQ(Hits.size(), 2u);
  EXPECT_EQ(Hits[0].Target->Id, World.Players[0]->Id);
  // Player hits come before effigy hits. A hit on an effigy names it in TargetEffigy, leaves
  // Target null and keeps SourceId at zero.
  EXPECT_EQ(Hits[1].TargetEffigy, effigy);
  EXPECT_EQ(Hits[1].Target, nullptr);
  EXPECT_EQ(Hits[1].SourceId, 0);
}

// Both players are 5 from the centre of a hazard with radius 6, so both would be touched. The one
// standing on the warden's mark is spared during the nova's wind-up, which leaves a single hit on
// the other.
TEST_F(HazardWorld, SparesPlayersInsideAWardenSafeCircle) {
  sim::RegisterBossFights();
  World.AddPlayer(At(5, 0), sim::AbilityId::None, sim::AbilityId::None);  // in the circle
  World.AddPlayer(At(-5, 0), sim::AbilityId::None, sim::AbilityId::None);
  World.Warden = std::make_unique<sim::WardenState>();
  World.Warden->Ai.State = sim::StateId(sim::AiAttack::VelmoraNova, sim::AiStage::WindUp);
  World.Warden->Marks = {At(5, 0)};
  struct Case {
    const char* Name;
    HazardKind Kind;
    int End;
  };
  // A ticking burn and a one-off strike take different paths.
  const Case cases[] = {{"burn", HazardKind::Embers, 30}, {"strike", HazardKind::Strike, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World.Hazards.clear();
    Hazard(c.Kind, At(0, 0), SimScalar(6), 0, c.End);
    StepAt(0);
    EXPECT_EQ(Hits.size(), 1u);
    // The emptiness check comes first so that a missing hit fails the test instead of indexing an
    // empty vector; the count above does not stop the test.
    EXPECT_TRUE(!Hits.empty() && Hits[0].Target->Id == World.Players[1]->Id);
  }
}

// A patch and a trail are different kinds but count as one burn for a player standing in both. One
// hit is queued, from the fire with the higher damage.
TEST_F(HazardWorld, OverlappingEliteFiresHurtOnceAtTheStrongest) {
  World.AddPlayer(At(0, 0), sim::AbilityId::None, sim::AbilityId::None);
  const HazardState& a = Hazard(HazardKind::EliteFirePatch, At(0, 0), SimScalar(3), 0, 90, 5);
  const HazardState& b = Hazard(HazardKind::EliteFireTrail, At(1, 0), SimScalar(3), 0, 90, 5);
  StepAt(0);
  ASSERT_EQ(Hits.size(), 1u);
  EXPECT_EQ(Hits[0].SourceId, a.Id);  // equal damage: the lower id
  // Both fires are made due at tick 10 so they compete again in one step. The later one now wins
  // with 6 against 5, which shows that damage is weighed before the id.
  World.Hazards[1]->Damage = 6;
  World.Hazards[0]->NextDamageTick = 10;
  World.Hazards[1]->NextDamageTick = 10;
  StepAt(10);
  ASSERT_EQ(Hits.size(), 1u);
  EXPECT_EQ(Hits[0].SourceId, b.Id);
}

// The strike is due at tick 0 and the player stands in it, so a working step would hit and remove
// it. With the run over, and then with no run at all, it must stay in the world unspent.
TEST_F(HazardWorld, NothingWithoutARunningRun) {
  World.AddPlayer(At(0, 0), sim::AbilityId::None, sim::AbilityId::None);
  Hazard(HazardKind::Strike, At(0, 0), SimScalar(1), 0, 0);
  World.Run->Over = true;
  StepAt(0);
  EXPECT_TRUE(Hits.empty());
  EXPECT_EQ(World.Hazards.size(), 1u);
  World.Run.reset();
  StepAt(0);
  EXPECT_TRUE(Hits.empty());
  EXPECT_EQ(World.Hazards.size(), 1u);
}

// Growth goes from 1.5 to 4 over the 90 ticks after going live at 10. At tick 55 half of that has
// passed, giving 1.5 + 2.5 / 2 = 2.75. Before the live tick the radius stays at 1.5, and after
// tick 100 it stays at 4.
TEST_F(HazardWorld, FrostCreepGrowsOverThreeSeconds) {
  const HazardState& creep = Hazard(HazardKind::FrostCreep, At(0, 0), SimScalar(1), 10, 200);
  struct Case {
    int Tick;
    SimScalar Radius;
  };
  const Case cases[] = {{0, SimScalar::Decimal("1.5")},
                        {10, SimScalar::Decimal("1.5")},
                        {55, SimScalar::Decimal("2.75")},
                        {100, SimScalar(4)},
                        {150, SimScalar(4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tick);
    EXPECT_EQ(HazardSystem::CreepRadius(creep, c.Tick), c.Radius);
  }
  // The creep reaches with its grown radius, not its stored one.
  EXPECT_TRUE(HazardSystem::TouchesPoint(creep, At(4, 0), SimScalar::Zero, 100));
  EXPECT_FALSE(HazardSystem::TouchesPoint(creep, At(4, 0), SimScalar::Zero, 55));
}

// The point's own radius of 0.5 is added to the hazard's. The crack therefore reaches 1.5 from its
// segment: 2 to the side misses, and 1 past the end still touches because the ends are rounded.
// Lava and embers reach 2.5, and touching exactly at the reach counts.
TEST_F(HazardWorld, ShapesByKind) {
  HazardState& crack = Hazard(HazardKind::MoltenCrack, At(0, 0), SimScalar(1), 0, 10);
  crack.SegmentEnd = At(10, 0);
  const HazardState& lava = Hazard(HazardKind::Lava, At(0, 0), SimScalar(2), 0, 10);
  const HazardState& embers = Hazard(HazardKind::Embers, At(0, 0), SimScalar(2), 0, 10);
  struct Case {
    const HazardState* Hazard;
    Vec2 Point;
    bool Touches;
  };
  const Case cases[] = {
      {&crack, At(5, 2), false},  {&crack, Vec2(SimScalar(5), SimScalar::Decimal("1.5")), true},
      {&crack, At(11, 0), true},  {&crack, At(12, 0), false},
      {&lava, At(2, 0), true},    {&lava, Vec2(SimScalar::Decimal("2.5"), SimScalar::Zero), true},
      {&lava, At(3, 0), false},   {&embers, Vec2(SimScalar::Decimal("2.5"), SimScalar::Zero), true},
      {&embers, At(2, 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(sim::NameOf(c.Hazard->Kind)) + " " + std::to_string(int(c.Point.X)));
    EXPECT_EQ(HazardSystem::TouchesPoint(*c.Hazard, c.Point, SimScalar::Decimal("0.5"), 0),
              c.Touches);
  }
}

// Touching is the rounded-down distance against the reach, to the raw: at
// and one raw beside the reach off the axes and along them, then random
// points and reaches, each as Vec2::Distance decides it.
TEST_F(HazardWorld, TouchesAtTheReachToTheRaw) {
  const Vec2 centre(SimScalar::Decimal("0.25"), SimScalar(-1));
  const HazardState& embers = Hazard(HazardKind::Embers, centre, SimScalar::Zero, 0, 10);
  HazardState& crack = Hazard(HazardKind::MoltenCrack, centre, SimScalar::Zero, 0, 10);
  // A segment of zero length has to behave like a circle, so the crack must give the same answers
  // as the embers.
  crack.SegmentEnd = centre;
  const auto expected = [&](Vec2 point, SimScalar reach) {
    return Vec2::Distance(point, centre) <= reach;
  };
  // The distance for an offset of (1, 1) is rounded down, so it lies slightly below the true root
  // of two. Comparing exact squares would call that point out of reach; the rounded distance
  // decides that it touches.
  const SimScalar rootTwo = Vec2::Distance(centre + At(1, 1), centre);
  const SimScalar one = SimScalar::FromRaw(1);
  struct Case {
    Vec2 Offset;
    SimScalar Reach;
    bool Touches;
  };
  const Case cases[] = {
      {At(3, 4), SimScalar(5), true},   {At(3, 4), SimScalar(5) - one, false},
      {At(1, 1), rootTwo, true},        {At(1, 1), rootTwo - one, false},
      {At(0, -2), SimScalar(2), true},  {At(0, -2), SimScalar(2) - one, false},
      {At(1, 1), SimScalar(-1), false}, {At(0, 0), SimScalar::Zero, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Reach.Raw));
    EXPECT_EQ(HazardSystem::TouchesPoint(embers, centre + c.Offset, c.Reach, 0), c.Touches);
    EXPECT_EQ(HazardSystem::TouchesPoint(crack, centre + c.Offset, c.Reach, 0), c.Touches);
  }
  // The fixed starting value makes the random points the same on each run, so a failure can be
  // repeated.
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&state](int bits) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::int64_t>(state) >> (64 - bits);  // signed, |value| <= 2^(bits-1)
  };
  int mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vec2 point = centre + Vec2(SimScalar::FromRaw(next(36)), SimScalar::FromRaw(next(36)));
    const SimScalar d = Vec2::Distance(point, centre);
    // Shifts the reach by -4 to 3 raw from the point's distance, so cases fall on both sides of
    // the limit: -1 must miss, 0 must touch.
    const SimScalar reach = SimScalar::FromRaw(d.Raw + next(3));
    // The counter goes up only on a mismatch, and the message is limited to the first eight, so a
    // broad failure does not flood the log while the total stays exact.
    if (HazardSystem::TouchesPoint(embers, point, reach, 0) != expected(point, reach) &&
        ++mismatches <= 8)
      ADD_FAILURE() << "point raw " << point.X.Raw << ", " << point.Y.Raw << " reach " << reach.Raw;
  }
  EXPECT_EQ(mismatches, 0);
}

// A segment hazard touches as the rounded-down distance to its nearest point
// decides, also for points just inside and just past the box bound that
// settles far points without that point: reaches and offsets to the raw
// around it, on both axes and both sides, and random points near the box.
TEST_F(HazardWorld, SegmentTouchesMatchTheNearestPointDistance) {
  HazardState& trail = Hazard(HazardKind::IceTrail, At(0, 0), SimScalar::Zero, 0, 10);
  sim_testing::RawLcg lcg{0x2545F4914F6CDD1Dull};
  constexpr std::int64_t kOne = SimScalar::Scale;
  // 65537 raw: the distance past the reach that the offsets below surround by three raw on each
  // side.
  constexpr std::int64_t kBound = (std::int64_t{1} << 16) + 1;
  int mismatches = 0;
  for (int i = 0; i < 40000; ++i) {
    trail.Position = lcg.Point(-8 * kOne, 8 * kOne);
    // Multiplying by 0 or 1 collapses the segment to a point in two of every four rounds, so
    // zero-length trails get tested as often as real ones.
    trail.SegmentEnd = trail.Position + lcg.Point(-4 * kOne, 4 * kOne) * SimScalar(i / 2 % 2);
    trail.Radius = lcg.Scalar(0, kOne);
    // May be negative, which also lets the combined reach fall below zero.
    const SimScalar radius = lcg.Scalar(-kOne / 4, kOne / 2);
    const std::int64_t reach = trail.Radius.Raw + radius.Raw;
    // The end with the least X or the most Y, left of it or above it by
    // the reach plus up to the bound and a little more, with the other axis
    // within a raw or two of that end's or anywhere near.
    const bool left = i % 2 == 0;
    const bool leastX = trail.Position.X <= trail.SegmentEnd.X;
    const bool mostY = trail.Position.Y >= trail.SegmentEnd.Y;
    const Vec2 end = left ? (leastX ? trail.Position : trail.SegmentEnd)
                          : (mostY ? trail.Position : trail.SegmentEnd);
    // A third of the offsets lie 1 to 64 raw past the reach, a third lie around the bound, and the
    // rest are spread between the two.
    const std::int64_t off = reach + (i % 3 == 0   ? lcg.Next(1, 64)
                                      : i % 3 == 1 ? lcg.Next(kBound - 3, kBound + 3)
                                                   : lcg.Next(1, kBound + 3));
    const std::int64_t beside = i % 4 < 2 ? lcg.Next(-2, 2) : lcg.Next(-6 * kOne, 6 * kOne);
    Vec2 point = end + (left ? Vec2(SimScalar::FromRaw(-off), SimScalar::FromRaw(beside))
                             : Vec2(SimScalar::FromRaw(beside), SimScalar::FromRaw(off)));
    // Each seventh round drops the constructed point for one anywhere around the trail, so points
    // inside the reach or beside the middle of the segment occur too.
    if (i % 7 == 0) point = trail.Position + lcg.Point(-6 * kOne, 6 * kOne);
    const Vec2 nearest =
        sim::Geometry::ClosestPointOnSegment(trail.Position, trail.SegmentEnd, point);
    // The reference answer goes through the nearest point with no shortcut, so a bound that
    // rejects a point too early shows up as a mismatch.
    const bool expected = Vec2::Distance(point, nearest) <= trail.Radius + radius;
    if (HazardSystem::TouchesPoint(trail, point, radius, 0) != expected && ++mismatches <= 8)
      ADD_FAILURE() << "case " << i;
  }
  EXPECT_EQ(mismatches, 0);
}

class EliteHazardWorld : public HazardWorld {
 protected:
  // Clears the events after spawning, so a test that counts them starts from none.
  sim::EnemyState& Charger() {
    sim::EnemyState& e =
        World.SpawnEnemy(sim::EnemyKind::Charger, At(0, 0), sim::EnemyModifier::None);
    World.Events.clear();
    return e;
  }
};

// Replacing the hazards of owner 50 ends its fire patch and its still pending trail, hence two end
// events. The armed storm circle stays, and so do the embers, which were not given that owner.
TEST_F(EliteHazardWorld, ReplaceKeepsAnArmedStormStrike) {
  HazardState& patch = Hazard(HazardKind::EliteFirePatch, At(0, 0), SimScalar(3), 0, 90);
  patch.OwnerEnemyId = 50;
  HazardState& storm = Hazard(HazardKind::EliteStormCircle, At(0, 0), SimScalar(3), 24, 24);
  storm.OwnerEnemyId = 50;
  HazardState& pending = Hazard(HazardKind::EliteStormTrail, At(0, 0), SimScalar(1), 0, 0);
  pending.OwnerEnemyId = 50;
  pending.ChargePending = true;
  Hazard(HazardKind::Embers, At(0, 0), SimScalar(3), 0, 90);
  const int stormId = storm.Id;
  EliteHazards::Replace(World, 50);
  ASSERT_EQ(World.Hazards.size(), 2u);
  EXPECT_EQ(World.Hazards[0]->Id, stormId);
  EXPECT_EQ(Count(SimEventType::HazardEnded), 2);
}

// Both trails wait with the largest int as their ticks, so they cannot go live before the charge
// ends. Ending it at tick 40 arms the trail that has length for 40 + 24 = 64.
TEST_F(EliteHazardWorld, EndChargeArmsTheTrailOrDropsAnEmptyOne) {
  sim::EnemyState& charger = Charger();
  World.Tick = 40;
  HazardState& moved = Hazard(HazardKind::EliteStormTrail, At(0, 0), SimScalar::Decimal("0.75"),
                              2147483647, 2147483647, 12);
  moved.SegmentEnd = At(3, 0);
  moved.OwnerEnemyId = charger.Id;
  moved.ChargePending = true;
  HazardState& still = Hazard(HazardKind::EliteStormTrail, At(5, 5), SimScalar::Decimal("0.75"),
                              2147483647, 2147483647, 12);
  // The segment is a mere 42949 raw long, which counts as not having moved, so this trail is
  // removed instead of armed.
  still.SegmentEnd = Vec2(SimScalar(5), SimScalar(5) + SimScalar::FromRaw(42949));
  still.OwnerEnemyId = charger.Id;
  still.ChargePending = true;
  EliteHazards::EndCharge(World, charger);
  ASSERT_EQ(World.Hazards.size(), 1u);
  const HazardState& armed = *World.Hazards[0];
  EXPECT_FALSE(armed.ChargePending);
  EXPECT_EQ(armed.LiveTick, 64);
  EXPECT_EQ(armed.EndTick, 64);
  EXPECT_EQ(armed.NextDamageTick, 64);
}

// The charger dies without its charge being ended, so the step itself has to notice the pending
// trail. It arms it with the same delay, 10 + 24 = 34, and the trail stays in the world until
// then.
TEST_F(EliteHazardWorld, AbandonedTrailOfADeadChargerIsFinishedNextStep) {
  sim::EnemyState& charger = Charger();
  HazardState& trail = Hazard(HazardKind::EliteStormTrail, At(0, 0), SimScalar::Decimal("0.75"),
                              2147483647, 2147483647, 12);
  trail.SegmentEnd = At(3, 0);
  trail.OwnerEnemyId = charger.Id;
  trail.ChargePending = true;
  charger.Health = 0;
  StepAt(10);
  ASSERT_EQ(World.Hazards.size(), 1u);
  EXPECT_FALSE(World.Hazards[0]->ChargePending);
  EXPECT_EQ(World.Hazards[0]->LiveTick, 34);
}

}  // namespace
