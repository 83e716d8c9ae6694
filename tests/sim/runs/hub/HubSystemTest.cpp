/*
 * Drives the hub rules by hand: players join a world that has a run gate and a practice portal,
 * send actions, and are then counted as votes for the zone they stand in. Apply handles the
 * actions, and Step turns positions into Ready flags, a voted zone and a countdown. Both work on
 * the same world, so the tests read the outcome from the player records, the hub record and the
 * event list. Several tests clear that list between steps, so that a count covers only the latest
 * one.
 */
#include "sim/runs/hub/HubSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/PlayerSystem.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/RunActions.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::ActionKind;
using sim::ClassId;
using sim::HubState;
using sim::PlayerAction;
using sim::PlayerCommand;
using sim::PlayerState;
using sim::SimEvent;
using sim::SimEventType;
using sim::SimScalar;
using sim::SimWorld;
using sim::Vec2;
using sim_testing::At;
using sim_testing::EventsOf;

// Run gate: the disc of radius 2 around (0, 0). Practice portal at (10, 0),
// so its zone is the box (9.15, -0.9) to (10.85, 0.9).
const Vec2 Gate = At(0, 0);
const Vec2 Practice = At(10, 0);
// Twenty units from the gate and outside the portal's box, so a player standing here votes for
// neither zone.
const Vec2 Away = At(0, 20);

// The fixture has the same name as the class it tests, so calls to the real one must be written
// sim::HubSystem. GoogleTest builds a new fixture for each test, so no votes or events carry over.
class HubSystem : public ::testing::Test {
 protected:
  HubSystem() : world(nullptr, 1) { world.StartHub(Gate, Practice, Vec2::Zero, SimScalar(2)); }

  // Sets the class directly instead of through ClaimClass, so joining with a class adds no
  // ClassClaimed event. Tests keep the returned reference while more players join and while ticks
  // run, so the world must not move existing players.
  PlayerState& Join(int id, Vec2 at, int hubClass = PlayerState::NoClass) {
    PlayerState& player = world.AddHubPlayer(id, at);
    player.HubClass = hubClass;
    return player;
  }

  static PlayerCommand Command(int id, std::vector<PlayerAction> actions, Vec2 move = Vec2::Zero) {
    return PlayerCommand(id, move, Vec2::Zero, sim::Buttons::None, std::move(actions),
                         sim::RecastIntents{});
  }

  void Apply(const std::vector<PlayerCommand>& commands) { sim::HubSystem::Apply(world, commands); }

  // The hub's part of a tick, in the driver's order.
  void Tick(const std::vector<PlayerCommand>& commands = {}) {
    // The tick advances first, so a countdown that starts in this call is measured from the new
    // number. Moving comes before Step because the vote must see where players stand after this
    // tick's movement, not before it.
    ++world.Tick;
    sim::HubSystem::Apply(world, commands);
    sim::PlayerSystem::Move(world, commands);
    sim::HubSystem::Step(world);
  }

  void StepAt(int tick) {
    // Sets the clock outright, so a test can jump from tick 10 to 99 without playing the ticks
    // between. No commands or movement run here; only the vote is taken.
    world.Tick = tick;
    sim::HubSystem::Step(world);
  }

  HubState& Hub() { return *world.Hub(); }

  SimWorld world;
};

TEST_F(HubSystem, ClaimingAClassTakesItsBasicAttack) {
  PlayerState& player = Join(11, At(3, 3));
  // Emptied first, so the basic attack found in slot 0 afterwards can only have come from the
  // claim.
  player.Slots[0] = sim::AbilityId::None;
  Apply({Command(11, {PlayerAction::ClaimClass(ClassId::Cryomancer)})});

  EXPECT_EQ(player.HubClass, 1);
  EXPECT_EQ(player.Slots[0], sim::ClassCatalog::Get(ClassId::Cryomancer).Basic);
  const auto claimed = EventsOf(world, SimEventType::ClassClaimed);
  ASSERT_EQ(claimed.size(), 1u);
  // Other is the class held before, -1 for none, and Amount is the class now held. The later
  // change from Cryomancer to Stormcaller therefore reports Other 1 and Amount 2.
  SimEvent expected{.Type = SimEventType::ClassClaimed,
                    .Subject = 11,
                    .Other = -1,
                    .Position = At(3, 3),
                    .Amount = SimScalar(1)};
  EXPECT_EQ(claimed[0], expected);

  // The class already held: no event, but slot 0 gets the basic attack back.
  world.Events.clear();
  player.Slots[0] = sim::AbilityId::None;
  Apply({Command(11, {PlayerAction::ClaimClass(ClassId::Cryomancer)})});
  EXPECT_TRUE(world.Events.empty());
  EXPECT_EQ(player.Slots[0], sim::ClassCatalog::Get(ClassId::Cryomancer).Basic);

  Apply({Command(11, {PlayerAction::ClaimClass(ClassId::Stormcaller)})});
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0].Other, 1);
  EXPECT_EQ(world.Events[0].Amount, SimScalar(2));
}

TEST_F(HubSystem, RefusalsChangeNothing) {
  PlayerState& player = Join(3, At(1, 0));
  struct Case {
    const char* Name;
    PlayerAction Action;
    sim::RefuseReason Reason;
  };
  // The raw constructor is needed for the first two cases, because ClaimClass takes a ClassId and
  // these numbers name no class. The range is checked at both ends: 3 is one past Stormcaller, -1
  // is below zero.
  const Case cases[] = {
      {"undefined class", PlayerAction(ActionKind::ClaimClass, 3, sim::AbilityId::None),
       sim::RefuseReason::BadAction},
      {"negative class", PlayerAction(ActionKind::ClaimClass, -1, sim::AbilityId::None),
       sim::RefuseReason::BadAction},
      {"ready without class", PlayerAction::Ready(), sim::RefuseReason::NoClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    world.Events.clear();
    Apply({Command(3, {c.Action})});
    ASSERT_EQ(world.Events.size(), 1u);
    // A refusal is reported as an event at the player's position: Other carries the reason and
    // Amount the kind of action that was turned down.
    SimEvent expected{.Type = SimEventType::ActionRefused,
                      .Subject = 3,
                      .Other = static_cast<int>(c.Reason),
                      .Position = At(1, 0),
                      .Amount = SimScalar(static_cast<int>(c.Action.Kind))};
    EXPECT_EQ(world.Events[0], expected);
    EXPECT_EQ(player.HubClass, PlayerState::NoClass);
    EXPECT_FALSE(player.Ready);
  }
}

TEST_F(HubSystem, ReadyAndUnreadyAndIgnoredKinds) {
  PlayerState& player = Join(3, Away, 0);
  Apply({Command(3, {PlayerAction::Ready()})});
  EXPECT_TRUE(player.Ready);
  // Buy and Abandon have no meaning in the hub. They are dropped without even an ActionRefused
  // event, and they do not stop the Unready before them from working.
  Apply({Command(3, {PlayerAction::Unready(), PlayerAction::Buy(sim::ShopItem::Potion),
                     PlayerAction::Abandon()})});
  EXPECT_FALSE(player.Ready);
  EXPECT_TRUE(world.Events.empty());

  // Ready only lasts until the vote sees where the player stands.
  Apply({Command(3, {PlayerAction::Ready()})});
  StepAt(1);
  EXPECT_FALSE(player.Ready);
  const auto changed = EventsOf(world, SimEventType::VoteChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].Other, -1);
}

TEST_F(HubSystem, NothingHappensOnceARunExists) {
  PlayerState& player = Join(3, Gate, 0);
  // An empty RunState is enough, since only its presence matters. Without it this player, who has
  // a class and stands in the gate, would change class and start a countdown.
  world.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  Apply({Command(3, {PlayerAction::ClaimClass(ClassId::Stormcaller), PlayerAction::Ready()})});
  StepAt(5);
  EXPECT_EQ(player.HubClass, 0);
  EXPECT_FALSE(player.Ready);
  EXPECT_TRUE(world.Events.empty());
  EXPECT_EQ(Hub().VotedZone, -1);
}

TEST_F(HubSystem, OnePlayerOnTheGateRimStartsTheCountdown) {
  PlayerState& player = Join(4, At(2, 0), 2);  // exactly on the circle
  StepAt(10);
  EXPECT_TRUE(player.Ready);
  const auto changed = EventsOf(world, SimEventType::VoteChanged);
  // Other is the zone voted for, so -1 reports a withdrawn vote.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(
      changed[0],
      (SimEvent{
          .Type = SimEventType::VoteChanged, .Subject = 4, .Other = 0, .Position = At(2, 0)}));
  EXPECT_EQ(Hub().VotedZone, HubState::RiftZone);
  // The countdown lasts 90 ticks, so a vote at tick 10 ends at 100. Standing still must not push
  // the end back: the step at 100 still finds 100, and that tick itself already counts as done.
  EXPECT_EQ(Hub().CountdownEndTick, 100);
  EXPECT_FALSE(Hub().PracticeVoted());

  world.Events.clear();
  StepAt(99);
  EXPECT_TRUE(world.Events.empty());  // no change, no event
  EXPECT_FALSE(Hub().CountdownDone(99));
  StepAt(100);
  EXPECT_EQ(Hub().CountdownEndTick, 100);
  EXPECT_TRUE(Hub().CountdownDone(100));
}

TEST_F(HubSystem, DisagreementAndUnclassedPlayersBlock) {
  PlayerState& first = Join(1, Gate, 0);
  PlayerState& second = Join(2, Practice, 1);
  StepAt(10);
  EXPECT_TRUE(first.Ready);
  EXPECT_TRUE(second.Ready);
  const auto changed = EventsOf(world, SimEventType::VoteChanged);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].Other, 0);
  EXPECT_EQ(changed[1].Other, 1);
  // Both players are ready, but for zones 0 and 1. Without one shared zone there is no voted zone,
  // and the end tick stays 0.
  EXPECT_EQ(Hub().VotedZone, -1);
  EXPECT_EQ(Hub().CountdownEndTick, 0);

  // Both in the gate, but a third without a class stands there too.
  second.Position = Gate;
  PlayerState& third = Join(3, Gate);
  world.Events.clear();
  StepAt(11);
  EXPECT_FALSE(third.Ready);
  // Going from one zone to another keeps Ready set, so nobody's vote event fires.
  EXPECT_TRUE(world.Events.empty());
  EXPECT_EQ(Hub().VotedZone, -1);
  EXPECT_EQ(Hub().CountdownEndTick, 0);

  // With a class, the third player completes the vote at the next step, and the countdown runs
  // from there: 12 + 90 = 102.
  third.HubClass = 2;
  StepAt(12);
  EXPECT_EQ(Hub().VotedZone, 0);
  EXPECT_EQ(Hub().CountdownEndTick, 102);
}

TEST_F(HubSystem, ChangingZoneRestartsTheFullCountdown) {
  PlayerState& player = Join(1, Gate, 0);
  StepAt(10);
  ASSERT_EQ(Hub().CountdownEndTick, 100);
  StepAt(60);
  player.Position = Practice;
  StepAt(61);
  EXPECT_EQ(Hub().VotedZone, HubState::PracticeZone);
  EXPECT_TRUE(Hub().PracticeVoted());
  // The new zone gets its own 90 ticks, 61 + 90 = 151; the 39 left for the gate are not carried
  // over.
  EXPECT_EQ(Hub().CountdownEndTick, 151);

  player.Position = Away;
  StepAt(62);
  EXPECT_EQ(Hub().VotedZone, -1);
  EXPECT_FALSE(Hub().Counting());
}

// Two players claim classes, walk into the run gate and leave together when
// the countdown ends.
TEST_F(HubSystem, TwoPlayersClaimWalkToTheGateAndDepart) {
  PlayerState& west = Join(21, At(-6, 0));
  PlayerState& east = Join(22, At(6, 0));
  Tick({Command(21, {PlayerAction::ClaimClass(ClassId::Pyromancer)}),
        Command(22, {PlayerAction::ClaimClass(ClassId::Stormcaller)})});
  EXPECT_EQ(EventsOf(world, SimEventType::ClassClaimed).size(), 2u);
  EXPECT_EQ(west.HubClass, 0);
  EXPECT_EQ(east.HubClass, 2);

  int agreedAt = 0;
  // The guard ends the loop after 200 ticks if the players never agree, and the assertion after it
  // then fails on agreedAt 0. Each player gets a move only while outside the gate, so both stop
  // once inside.
  for (int guard = 0; guard < 200 && agreedAt == 0; ++guard) {
    std::vector<PlayerCommand> commands;
    const HubState& hub = Hub();
    if (!hub.Zones()[0].Holds(west.Position)) commands.push_back(Command(21, {}, At(1, 0)));
    if (!hub.Zones()[0].Holds(east.Position)) commands.push_back(Command(22, {}, At(-1, 0)));
    Tick(commands);
    // hub refers to the live record, so this sees the vote taken in the Tick just above.
    if (hub.Counting()) agreedAt = world.Tick;
  }
  ASSERT_NE(agreedAt, 0);
  EXPECT_GT(agreedAt, 10);  // they walked there
  EXPECT_TRUE(Hub().Zones()[0].Holds(west.Position));
  EXPECT_TRUE(Hub().Zones()[0].Holds(east.Position));
  EXPECT_TRUE(west.Ready);
  EXPECT_TRUE(east.Ready);
  EXPECT_EQ(Hub().VotedZone, HubState::RiftZone);
  EXPECT_EQ(Hub().CountdownEndTick, agreedAt + 90);

  // Runs up to the last tick before the end, checking that the countdown is not done early; the
  // single Tick after the loop must finish it.
  while (world.Tick < agreedAt + 89) {
    Tick();
    ASSERT_FALSE(Hub().CountdownDone(world.Tick));
  }
  Tick();
  EXPECT_EQ(world.Tick, agreedAt + 90);
  EXPECT_TRUE(Hub().CountdownDone(world.Tick));
  EXPECT_FALSE(Hub().PracticeVoted());
}

}  // namespace
