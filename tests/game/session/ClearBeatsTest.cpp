// The beats after a cleared room and the vote readouts over a small run:
// three offered doors in the north, east and west walls.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "game/session/ClearBeats.h"
#include "game/session/DoorVoteLook.h"
#include "game/session/PortalVoteLook.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomPoints.h"

namespace {

using game::ClearBeat;
using game::ClearBeatClock;
using sim::SimEvent;
using sim::SimEventType;
using sim::Vec2;

// The order gives the indexes of RunClear's result: 0 is Doors, 1 is Service and 2 is Pay.
constexpr std::array<ClearBeat, 3> Beats{ClearBeat::Doors, ClearBeat::Service, ClearBeat::Pay};

sim::Vec2 At(int x, int y) { return {sim::SimScalar(x), sim::SimScalar(y)}; }

class ClearBeatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Doors and offers pair up by index, so door 0 in the north offers Xp, door 1 in the east Gold
    // and door 2 in the west Boss.
    const std::array<sim::DoorSlot, 3> doors{
        sim::DoorSlot(At(0, 10), At(0, -1), sim::WallSide::North, false, false),
        sim::DoorSlot(At(10, 0), At(-1, 0), sim::WallSide::East, false, false),
        sim::DoorSlot(At(-10, 0), At(1, 0), sim::WallSide::West, false, false)};
    auto arena = std::make_shared<const sim::RoomPoints>(At(0, -5), std::vector<Vec2>{}, doors,
                                                         At(0, 0), At(0, 0));
    World.Run = std::make_unique<sim::RunState>(arena, nullptr);
    Run().Room = 2;
    Run().Offer = {sim::RoomSpec(sim::RoomReward::Xp), sim::RoomSpec(sim::RoomReward::Gold),
                   sim::RoomSpec(sim::RoomReward::Boss)};
    for (int i = 0; i < 3; ++i)
      World.AddPlayer(At(0, -5), sim::AbilityId::None, sim::AbilityId::None);
  }

  sim::RunState& Run() { return *World.Run; }
  sim::PlayerState& Player(int index) { return *World.Players[static_cast<std::size_t>(index)]; }
  // Stands the player inside the zone of the door.
  void StandIn(int index, int door) {
    // Each spot is one unit in from its door, along the door's inward direction: (0, 10) becomes
    // (0, 9).
    const std::array<Vec2, 3> spots{At(0, 9), At(9, 0), At(-9, 0)};
    Player(index).Position = spots[static_cast<std::size_t>(door)];
  }

  // The clear at tick 100, then one observation a tick up to `last`;
  // answers the tick each beat was first shown (-1 for never).
  std::array<int, 3> RunClear(int last, int stepInAt = -1) {
    // Gives the clock one frame of the uncleared room, so the clear that follows is a change it
    // can see.
    Frame(&World, {}, false);
    World.Tick = 100;
    Run().Phase = sim::RoomPhase::Cleared;
    const std::vector<SimEvent> opened{SimEvent{.Type = SimEventType::DoorsOpened}};
    std::array<int, 3> shown{-1, -1, -1};
    for (int tick = 100; tick <= last; ++tick) {
      World.Tick = tick;
      // The player moves before the frame is observed, so stepping in at a tick can show the doors
      // at that same tick.
      if (tick == stepInAt) StandIn(0, 1);
      // The opening event is passed only on the first tick. Later beats must come from the clock's
      // own memory of the clear.
      Frame(&World, tick == 100 ? std::span<const SimEvent>(opened) : std::span<const SimEvent>(),
            false);
      for (std::size_t b = 0; b < 3; ++b)
        if (Clock.Started(Beats[b])) {
          // Started should hold for a single frame. A beat that reported it again would find its
          // tick already filled in.
          EXPECT_EQ(shown[b], -1) << "a beat starts once";
          shown[b] = tick;
        }
    }
    return shown;
  }

  // One engine frame: the clock's frame starts, then it observes.
  void Frame(const sim::SimWorld* world, std::span<const SimEvent> events, bool catchingUp) {
    Clock.BeginFrame();
    Clock.Observe(world, events, catchingUp);
  }

  sim::SimWorld World{nullptr, 1};
  ClearBeatClock Clock;
};

TEST_F(ClearBeatsTest, TheBeatsFollowTheClearAtTheirDelays) {
  ASSERT_EQ(Run().Type(), sim::RoomType::Combat);
  // The delays work out at 30 ticks a second: 0.6 s is 18 ticks, so 118, and 1.2 s is 36 ticks, so
  // 136.
  EXPECT_EQ(RunClear(200), (std::array<int, 3>{118, -1, 136}));  // 0.6 s, never, 1.2 s
  EXPECT_TRUE(Clock.Shown(ClearBeat::Doors));
  EXPECT_FALSE(Clock.Shown(ClearBeat::Service));
  EXPECT_TRUE(Clock.PayShownFor(&World));
}

TEST_F(ClearBeatsTest, AShopRoomShowsItsServiceThenPaysLater) {
  Run().Current = sim::RoomSpec(sim::RoomReward::Shop);
  ASSERT_EQ(Run().Type(), sim::RoomType::Shop);
  // The service takes the 1.2 s place and moves the pay from 136 to 154, which is 54 ticks after
  // the clear.
  EXPECT_EQ(RunClear(200), (std::array<int, 3>{118, 136, 154}));  // 0.6, 1.2 and 1.8 s
  // An infinite delay is how a combat room goes without a service beat: no age ever reaches it.
  EXPECT_FLOAT_EQ(game::ClearBeats::At(ClearBeat::Service, sim::RoomType::Combat),
                  std::numeric_limits<float>::infinity());
}

TEST_F(ClearBeatsTest, SteppingIntoADoorShowsTheDoorsAtOnce) {
  // 0.2 s after the clear.
  EXPECT_EQ(RunClear(140, 106)[0], 106);
}

TEST_F(ClearBeatsTest, LockedDoorsWaitForTheirUnlockWhateverTheAge) {
  Run().DoorsLocked = true;
  const auto shown = RunClear(200);
  EXPECT_EQ(shown[0], -1);
  // The lock holds back the doors only; the pay keeps its usual tick.
  EXPECT_EQ(shown[2], 136);
  World.Tick = 201;
  Run().DoorsLocked = false;
  const std::vector<SimEvent> unlocked{SimEvent{.Type = SimEventType::DoorsUnlocked}};
  // The doors' delay ran out long before tick 201, so they start in the very frame of the unlock.
  Frame(&World, unlocked, false);
  EXPECT_TRUE(Clock.Started(ClearBeat::Doors));
}

TEST_F(ClearBeatsTest, CatchingUpSettlesEveryBeat) {
  Frame(&World, {}, false);
  World.Tick = 100;
  Run().Phase = sim::RoomPhase::Cleared;
  const std::vector<SimEvent> opened{SimEvent{.Type = SimEventType::DoorsOpened}};
  Frame(&World, opened, true);
  for (ClearBeat beat : Beats) {
    // Catching up marks even the service as shown, though this is a combat room where it would
    // otherwise never appear. Nothing counts as started, so a late viewer does not see old beats
    // begin.
    EXPECT_TRUE(Clock.Shown(beat));
    EXPECT_FALSE(Clock.Started(beat));
  }
  // A later frame without catching up starts nothing either.
  World.Tick = 160;
  // Tick 160 is past both 118 and 136, so an unsettled beat would start here.
  Frame(&World, {}, false);
  for (ClearBeat beat : Beats) EXPECT_FALSE(Clock.Started(beat));
}

TEST_F(ClearBeatsTest, TheDoorCardCountsTheMissingAndCallsASplit) {
  Run().Phase = sim::RoomPhase::Cleared;
  const int local = Player(0).Id;
  StandIn(0, 1);
  StandIn(1, 1);
  EXPECT_EQ(game::DoorVoteLook::Card(&World, local, 1), "Waiting for 1 more");
  StandIn(2, 2);
  // The two escapes are the UTF-8 bytes of a middle dot. The space after them matters, because a
  // hex escape takes in every hex digit that follows it.
  EXPECT_EQ(game::DoorVoteLook::Card(&World, local, 1), "Split vote \xC2\xB7 Pick one door");
  EXPECT_EQ(game::DoorVoteLook::Card(&World, local, 0), "") << "the local player stands elsewhere";
  StandIn(2, 1);
  // All three stand in one door, so nobody is missing and there is no split to report.
  EXPECT_EQ(game::DoorVoteLook::Card(&World, local, 1), "");
  // Counting down: the fill runs from 0 at the start to 1 at the end tick.
  Run().VotedDoor = 1;
  // The test sets only an end tick, so 90 has to match the countdown length that Fill measures
  // against: 90 ticks left gives 0, and 45 left gives 1 - 45/90 = 0.5.
  Run().DoorCountdownEndTick = World.Tick + 90;
  EXPECT_FLOAT_EQ(game::DoorVoteLook::Fill(&World, 1), 0.0f);
  EXPECT_EQ(game::DoorVoteLook::Card(&World, local, 1), "");
  World.Tick += 45;
  EXPECT_FLOAT_EQ(game::DoorVoteLook::Fill(&World, 1), 0.5f);
  World.Tick += 45;
  // At the end tick itself the fill reads 0, not 1, so callers should not wait for a full bar.
  EXPECT_FLOAT_EQ(game::DoorVoteLook::Fill(&World, 1), 0.0f) << "the countdown is over";
}

TEST_F(ClearBeatsTest, MarkersHideBotsAndTheDeadAndShowWhoStandsInTheDoor) {
  Run().Phase = sim::RoomPhase::Cleared;
  StandIn(0, 0);
  Run().SetBotActor(Player(2).Id);
  EXPECT_EQ(game::DoorVoteLook::Marker(&Player(0), &Run(), 0), game::VoteMarkerState::Voting);
  EXPECT_EQ(game::DoorVoteLook::Marker(&Player(1), &Run(), 0), game::VoteMarkerState::Waiting);
  EXPECT_EQ(game::DoorVoteLook::Marker(&Player(2), &Run(), 0), game::VoteMarkerState::Hidden);
  // This player was Waiting a moment ago and only its health changes, so death alone hides the
  // marker.
  Player(1).Health = sim::SimScalar::Zero;
  EXPECT_EQ(game::DoorVoteLook::Marker(&Player(1), &Run(), 0), game::VoteMarkerState::Hidden);
  // Locked doors hide the marker even of a living player who stands in the zone.
  Run().DoorsLocked = true;
  EXPECT_EQ(game::DoorVoteLook::Marker(&Player(0), &Run(), 0), game::VoteMarkerState::Hidden);
}

TEST(DoorVoteLookText, CaptionsTitlesAndModifierLines) {
  sim::RunState run(nullptr, nullptr);
  run.Floor = 2;
  run.Room = 3;
  // The caption names where the door leads, not the current room: room 3 leads to room 4, and
  // after room 6 of floor 2 comes floor 3.
  EXPECT_EQ(game::DoorVoteLook::Caption(run), "ROOM 4");
  run.Room = 6;
  EXPECT_EQ(game::DoorVoteLook::Caption(run), "FLOOR 3");
  EXPECT_EQ(game::DoorVoteLook::ModifierLine({sim::RoomModifier::Permafrost, 3}), "Permafrost III");
  // Level 6 gets no numeral, but the space after the name stays, so the expected text ends in a
  // blank.
  EXPECT_EQ(game::DoorVoteLook::ModifierLine({sim::RoomModifier::OrbitalDrop, 6}), "Orbital ");
  EXPECT_EQ(game::DoorVoteLook::BossTitleFor(sim::RoomTheme::Forge), "The Foundry Colossus");
  EXPECT_EQ(game::DoorVoteLook::BossTitleOf(sim::EnemyKind::LibraryBoss), "The Tome Hound");
  run.Room = 5;
  run.Offer = {sim::RoomSpec(sim::RoomReward::Boss)};
  EXPECT_EQ(game::DoorVoteLook::Title(run, 0), "The Rift Warden")
      << "a fixed-arena run meets the Warden";
}

TEST(PortalVoteLookText, APlayerWithoutAClassInTheRiftIsAskedToChooseOne) {
  sim::SimWorld world(nullptr, 1);
  world.StartHub(At(0, 8), std::nullopt, At(0, -1), sim::SimScalar(2));
  sim::PlayerState& player = world.AddPlayer(At(0, 8), sim::AbilityId::None, sim::AbilityId::None);
  // The player stands in the rift, but the missing class takes precedence over the vote.
  EXPECT_EQ(game::PortalVoteLook::Marker(&player, world.Hub(), 0), game::VoteMarkerState::NoClass);
  EXPECT_EQ(game::PortalVoteLook::Card(&world, player.Id), "Choose a class first");
  // Class 0 is a real choice, so "no class" must not be tested by comparing with zero.
  player.HubClass = 0;
  sim::PlayerState& other = world.AddPlayer(At(0, -4), sim::AbilityId::None, sim::AbilityId::None);
  other.HubClass = 1;
  // The first player now counts as voting. The second has a class but stands 12 units away, so it
  // is the one missing.
  EXPECT_EQ(game::PortalVoteLook::Card(&world, player.Id), "Waiting for 1 more");
  world.Hub()->VotedZone = 0;
  world.Hub()->CountdownEndTick = world.Tick + 90;
  // Once the countdown runs, the card names the destination even for the player outside the zone.
  EXPECT_EQ(game::PortalVoteLook::Card(&world, other.Id), "Rift");
}

}  // namespace
