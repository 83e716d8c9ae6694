/*
 * Drives a run from room to room: doors open and lock, members vote by where they stand, a
 * countdown leads on, and the run ends when all have fallen. The first test starts a whole
 * Simulation and steps the wave director and the run flow together through TailTick. The others
 * use a fixture with a fixed arena, where Make has to come first and Flow runs only the run flow.
 * TailTick and Flow both empty the event list before they advance the tick, so an event check sees
 * the latest tick alone and must come right after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/FloorIntroRules.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;

// The tail of a tick as the step runs it: the director, then the run flow.
// Enemies are taken away as they come, so rooms clear on their own.
void TailTick(SimWorld& world) {
  world.Events.clear();
  ++world.Tick;
  // During the intro the tick still counts, but neither the director nor the run flow runs.
  if (FloorIntroRules::Active(&world, SimScalar(world.Tick))) return;
  // Emptied before the director steps, so it finds the enemies of earlier ticks already gone.
  world.Enemies.clear();
  if (WaveDirector* director = world.Director()) {
    director->Step(world);
    if (director->Cleared()) world.EnemyDeliveries.clear();
  }
  // Comes last so that the flow sees a room the director has cleared on this same tick.
  RunSystem::AfterStep(world);
}

// The middle of the zone: corners (8, 19) and (12, 21) give (10, 20).
Vec2 Inside(const Box& zone) { return (zone.Min + zone.Max) / SimScalar(2); }

TEST(RunSystemRunTest, AClearedFirstRoomOpensItsDoorsAndAStandVoteLeadsIntoTheNextRoom) {
  Simulation simulation(nullptr, 3);
  const std::array<ClassId, 2> classes{ClassId::Pyromancer, ClassId::Stormcaller};
  simulation.StartRun(4242, classes);
  SimWorld& world = simulation.World();
  RunState& run = *world.Run;
  const int entered = world.Tick;
  // Holding a share keeps the first layout alive after the run moves on, so comparing addresses
  // later cannot be fooled by reused memory.
  const std::shared_ptr<const RoomLayout> first = run.Layout;
  const int startTick = world.Director()->WaveStartTick();
  EXPECT_EQ(startTick, entered + 105);

  // The floor intro holds for 104 ticks after entry and then lets go.
  for (int t = entered + 1; t < startTick; ++t) {
    // Asks about a time ahead without moving the world. If entry is at tick 0, ticks 1 to 104 are
    // intro and 105 starts the wave.
    SCOPED_TRACE(t);
    ASSERT_TRUE(FloorIntroRules::Active(&world, SimScalar(t)));
  }
  EXPECT_FALSE(FloorIntroRules::Active(&world, SimScalar(startTick)));

  int cleared = 0;
  // Stops on the tick that clears the room, which keeps that tick's events for the checks below.
  // The limit of 5000 makes a room that never clears fail instead of hang.
  for (int i = 0; i < 5000 && cleared == 0; ++i) {
    TailTick(world);
    if (run.Phase == RoomPhase::Cleared) cleared = world.Tick;
  }
  ASSERT_NE(cleared, 0) << "the first room clears";
  EXPECT_TRUE(world.Director()->Cleared());
  ASSERT_EQ(EventsOf(world, SimEventType::DoorsOpened).size(), 1u);
  ASSERT_FALSE(run.Offer.empty());
  // The room's pay may owe level-up picks; they hold the doors until made.
  if (run.DoorsLocked) {
    ASSERT_TRUE(RunSystem::PicksPending(world, run));
    // Zeroing both counts stands in for making the picks; the lock is looked at again on the next
    // tick.
    for (const auto& member : run.Players) {
      member->PendingCards = 0;
      member->Points = 0;
    }
    TailTick(world);
    EXPECT_EQ(EventsOf(world, SimEventType::DoorsUnlocked).size(), 1u);
  }
  EXPECT_FALSE(run.DoorsLocked);
  EXPECT_FALSE(world.DoorsSealed());
  // Open doors mean the plain shape is in use. A room being fought in uses its sealed shape when
  // it has one, as checked after the move.
  EXPECT_EQ(world.Room().get(), first->Shape.get());

  // Both stand in front of door 0: the countdown runs 90 ticks.
  const Vec2 door = Inside(run.DoorZones()[0]);
  for (const auto& p : world.Players) p->Position = door;
  TailTick(world);
  const int agreed = world.Tick;
  EXPECT_EQ(EventsOf(world, SimEventType::VoteChanged).size(), 2u);
  EXPECT_EQ(run.VotedDoor, 0);
  EXPECT_EQ(run.DoorCountdownEndTick, agreed + 90);
  // Copied before the countdown ends, because entering the next room may replace the offer.
  const RoomSpec chosen = run.Offer[0];
  // The party must still be in room 1 on tick agreed + 89; the one tick after the loop is what
  // takes it across.
  while (world.Tick < agreed + 89) {
    TailTick(world);
    ASSERT_EQ(run.Room, 1);
  }
  TailTick(world);
  EXPECT_EQ(world.Tick, agreed + 90);
  ASSERT_EQ(run.Room, 2);
  const auto taken = EventsOf(world, SimEventType::RoomChosen);
  ASSERT_EQ(taken.size(), 1u);
  // Subject matches the door voted for and Other the reward behind it.
  EXPECT_EQ(taken[0].Subject, 0);
  EXPECT_EQ(taken[0].Other, static_cast<int>(chosen.Reward));
  EXPECT_EQ(run.Current, chosen);
  EXPECT_NE(run.Layout, first);
  EXPECT_EQ(run.LayoutSeed, run.Layout->Seed);
  EXPECT_EQ(world.Room().get(), run.Layout->SealedShape != nullptr ? run.Layout->SealedShape.get()
                                                                   : run.Layout->Shape.get());
  EXPECT_EQ(run.Phase, RoomPhase::Fighting);
  EXPECT_EQ(EventsOf(world, SimEventType::RoomStarted).size(), 1u);
  // Avatars leave the door and are spread around the new spawn by their place in the list, out of
  // two.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(world.Players[static_cast<std::size_t>(i)]->Position,
              PlayerSystem::SpreadAround(run.Layout->PlayerSpawn, i, 2));
  ASSERT_NE(world.Director(), nullptr);
  EXPECT_EQ(world.Director()->Room(), 2);
  EXPECT_FALSE(world.Director()->Cleared());
  // No intro in room 2.
  EXPECT_EQ(world.Director()->WaveStartTick(), world.Tick);
  EXPECT_FALSE(FloorIntroRules::Active(&world, SimScalar(world.Tick)));
}

// A fixed arena with three doors on floor 2, so each cleared room offers three.
class RunSystemFlowTest : public ::testing::Test {
 protected:
  // Builds everything anew, so a second call in one test drops the old world and any reference
  // from P or M into it. The members get ids 1 to players, which must match the avatars' ids.
  void Make(int players, int floor = 2, int room = 1) {
    sim_testing::WorldBuilder builder;
    for (int i = 0; i < players; ++i) builder.Player(At(0, 0));
    simulation = builder.Build();
    world = &simulation->World();
    const std::vector<Vec2> spawns{At(0, 10)};
    const std::vector<DoorSlot> doors{
        DoorSlot(At(-10, 20), At(0, -1), WallSide::North, false, false),
        DoorSlot(At(0, 20), At(0, -1), WallSide::North, false, false),
        DoorSlot(At(10, 20), At(0, -1), WallSide::North, false, false),
    };
    auto arena = std::make_shared<const RoomPoints>(At(0, 0), spawns, doors, At(0, 5), At(0, 6));
    world->Run = std::make_unique<RunState>(arena, SkillTree::Full());
    run = world->Run.get();
    // Floor and room are set before EnterRoom because the room is set up from them: room 6, for
    // one, gets a boss director.
    run->Floor = floor;
    run->Room = room;
    for (int id = 1; id <= players; ++id) {
      auto member = std::make_unique<RunPlayer>();
      member->PlayerId = id;
      // Far from the next level, so a cleared room's pay owes no picks.
      member->Level = 100000;
      run->Players.push_back(std::move(member));
    }
    RunSystem::EnterRoom(*world, false);
    // Drops the events of entering, so a test starts from an empty list.
    world->Events.clear();
  }

  // Neither lookup is checked, so the id must lie between 1 and the count given to Make.
  PlayerState& P(int id) { return *world->FindPlayer(id); }
  RunPlayer& M(int id) { return *run->For(id); }
  // One tick of the run flow with no combat or director, so the positions and health a test sets
  // are exactly what the flow reads.
  void Flow() {
    world->Events.clear();
    ++world->Tick;
    RunSystem::AfterStep(*world);
  }
  // Opens the doors directly, without fighting a wave or moving the tick. It also throws away the
  // opening events, so the test that checks those calls OpenDoors itself.
  void Clear() {
    RunSystem::OpenDoors(*world);
    world->Events.clear();
  }
  // Only moves the avatar; the vote is taken on the next Flow. The door must be below the number
  // of door zones, which is three in an ordinary room here.
  void StandAt(int id, int door) {
    P(id).Position = Inside(run->DoorZones()[static_cast<std::size_t>(door)]);
  }

  // Owns the world and, through it, the run. The two pointers below only borrow, and Make sets
  // them again.
  std::unique_ptr<Simulation> simulation;
  SimWorld* world = nullptr;
  RunState* run = nullptr;
};

TEST_F(RunSystemFlowTest, OpeningTheDoorsOffersRevivesAndAnnounces) {
  Make(2);
  P(2).Health = SimScalar::Zero;
  world->Events.clear();
  RunSystem::OpenDoors(*world);
  EXPECT_EQ(run->Phase, RoomPhase::Cleared);
  EXPECT_EQ(run->Offer.size(), 3u);
  EXPECT_FALSE(run->DoorsLocked);
  EXPECT_TRUE(P(2).Alive());
  const auto opened = EventsOf(*world, SimEventType::DoorsOpened);
  ASSERT_EQ(opened.size(), 1u);
  // Subject matches the room number, Position is the arena's reward point and Other is the number
  // of doors on offer.
  EXPECT_EQ(opened[0].Subject, 1);
  EXPECT_EQ(opened[0].Position, At(0, 6));
  EXPECT_EQ(opened[0].Other, 3);
  // Cleared: the fallen get up on later ticks too.
  P(1).Health = SimScalar::Zero;
  Flow();
  EXPECT_TRUE(P(1).Alive());
  EXPECT_FALSE(run->Over);
}

TEST_F(RunSystemFlowTest, ServiceRoomsStayLockedUntilEveryPresentMemberIsServed) {
  struct Case {
    RoomReward Reward;
    bool Shop;
  };
  for (const Case c : {Case{RoomReward::Rest, false}, Case{RoomReward::Shop, true}}) {
    SCOPED_TRACE(c.Shop ? "shop" : "rest");
    Make(2);
    run->SetBotActor(2);  // bots must be served as well
    // Set before the doors open, because opening them decides whether they start locked.
    run->Current.Reward = c.Reward;
    Clear();
    EXPECT_TRUE(run->DoorsLocked);
    // Waiting at the door from the start lets the vote succeed on the same tick that unlocks the
    // doors.
    StandAt(1, 0);
    Flow();
    EXPECT_TRUE(run->DoorsLocked);
    (c.Shop ? M(1).ShopVisited : M(1).Rested) = true;
    Flow();
    EXPECT_TRUE(run->DoorsLocked);
    (c.Shop ? M(2).ShopVisited : M(2).Rested) = true;
    Flow();
    EXPECT_FALSE(run->DoorsLocked);
    const auto unlocked = EventsOf(*world, SimEventType::DoorsUnlocked);
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0].Subject, 1);
    EXPECT_EQ(unlocked[0].Position, At(0, 6));
    // The vote runs on the same tick: the bot does not block it.
    EXPECT_EQ(run->VotedDoor, 0);
    if (c.Shop) {
      EXPECT_FALSE(M(1).RelicOffers.empty());
    }
  }
}

// Owed picks lock the doors for people alone, unlike rest and shop rooms, where a bot has to be
// served too.
TEST_F(RunSystemFlowTest, OwedPicksLockTheDoorsForPeopleNotForBots) {
  Make(2);
  run->SetBotActor(2);
  M(2).PendingCards = 1;
  Clear();
  EXPECT_FALSE(run->DoorsLocked);

  // The new run has no bot set, so member 1 now counts as a person whose pick is owed.
  Make(2);
  M(1).PendingCards = 1;
  Clear();
  EXPECT_TRUE(run->DoorsLocked);
  Flow();
  EXPECT_TRUE(run->DoorsLocked);
  M(1).PendingCards = 0;
  Flow();
  EXPECT_FALSE(run->DoorsLocked);
}

TEST_F(RunSystemFlowTest, VotesCountLivingPeopleAtOneDoorAndTheCountdownRestarts) {
  Make(3);
  run->SetBotActor(3);
  Clear();
  // Two people at different doors: no agreement.
  StandAt(1, 0);
  StandAt(2, 1);
  StandAt(3, 2);
  Flow();
  // A voted door of -1 means no agreement, and an end tick of 0 means no countdown.
  EXPECT_EQ(run->VotedDoor, -1);
  EXPECT_EQ(run->DoorCountdownEndTick, 0);
  EXPECT_EQ(M(1).Vote, 0);
  EXPECT_EQ(M(2).Vote, 1);
  EXPECT_EQ(M(3).Vote, -1);  // a bot never votes
  // Both people at door 0 agree; the bot elsewhere does not matter.
  StandAt(2, 0);
  // Flow advances the tick before it counts votes, so the agreement falls on the next tick.
  const int t = world->Tick + 1;
  Flow();
  EXPECT_EQ(run->VotedDoor, 0);
  EXPECT_EQ(run->DoorCountdownEndTick, t + 90);
  // Leaves 41 ticks of the first count. Switching doors on the next tick must give a full 90
  // again, ending at t + 140 and not t + 90.
  for (int i = 0; i < 49; ++i) Flow();
  // Agreement moves to door 1: a fresh count.
  StandAt(1, 1);
  StandAt(2, 1);
  Flow();
  EXPECT_EQ(run->VotedDoor, 1);
  EXPECT_EQ(run->DoorCountdownEndTick, world->Tick + 90);
  // One tick apart: no agreement clears the count.
  StandAt(2, 2);
  Flow();
  EXPECT_EQ(run->DoorCountdownEndTick, 0);
  EXPECT_EQ(run->Room, 1);
  const auto changed = EventsOf(*world, SimEventType::VoteChanged);
  // Only member 2 moved, so there is one event, with the member as Subject and the new door as
  // Other.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].Subject, 2);
  EXPECT_EQ(changed[0].Other, 2);
  EXPECT_EQ(changed[0].Position, P(2).Position);
}

TEST_F(RunSystemFlowTest, AfterTheBossRoomTheDoorsWaitForTheHealThenTheRestThenLeadToTheNextFloor) {
  for (const int floor : {1, 9}) {
    SCOPED_TRACE(floor);
    Make(1, floor, 6);
    ASSERT_TRUE(world->Director()->IsBoss());
    const int cleared = world->Tick;
    Clear();
    EXPECT_TRUE(run->DoorsLocked);
    // The doors stay shut for 132 ticks after the clear, whatever the members do.
    EXPECT_EQ(run->BossHealTick, cleared + 132);
    ASSERT_EQ(run->Offer.size(), 1u);
    StandAt(1, 0);
    // Rested early on purpose, so that up to tick cleared + 131 the heal delay is the only thing
    // holding the doors.
    M(1).Rested = true;
    while (world->Tick < cleared + 131) Flow();
    EXPECT_TRUE(run->DoorsLocked);
    // The heal delay is over, but room 6 is a rest room: its gate holds next.
    M(1).Rested = false;
    // This is tick cleared + 132: the delay ends and its tick goes back to 0, but the member no
    // longer counts as rested, so the lock holds.
    Flow();
    EXPECT_TRUE(run->DoorsLocked);
    EXPECT_EQ(run->BossHealTick, 0);
    // With the last gate met, the doors unlock and the waiting member's vote starts the countdown
    // on that same tick.
    M(1).Rested = true;
    Flow();
    EXPECT_FALSE(run->DoorsLocked);
    const int agreed = world->Tick;
    EXPECT_EQ(run->DoorCountdownEndTick, agreed + 90);
    while (world->Tick < agreed + 90) Flow();
    EXPECT_EQ(run->Floor, floor + 1);
    EXPECT_EQ(run->Room, 1);
    EXPECT_EQ(run->Phase, RoomPhase::Fighting);
  }
}

// The reward count is raised to at least 2 and not added to: 1 becomes 2, while 3 stays 3.
TEST_F(RunSystemFlowTest, ClearingRoomSixOfFloorFourOwesEveryoneASecondUltimateReward) {
  Make(2, 4, 6);
  M(1).UltimateRewards = 1;
  M(2).UltimateRewards = 3;
  Clear();
  EXPECT_EQ(M(1).UltimateRewards, 2);
  EXPECT_EQ(M(2).UltimateRewards, 3);
}

TEST_F(RunSystemFlowTest, TheRunEndsInTheFlowOfTheTickTheLastAvatarFalls) {
  Make(2);
  run->StartTick = 10;
  // Flow counts first, so the next two run at ticks 401 and 402. The run ends on the second, and
  // 402 - 10 gives the length of 392.
  world->Tick = 400;
  P(1).Health = SimScalar::Zero;
  Flow();
  EXPECT_FALSE(run->Over);
  P(2).Health = SimScalar::Zero;
  Flow();
  EXPECT_TRUE(run->Over);
  EXPECT_EQ(run->EndTick, 402);
  const auto ended = EventsOf(*world, SimEventType::RunEnded);
  ASSERT_EQ(ended.size(), 1u);
  // Subject and Other match the floor and room that Make sets by default, 2 and 1.
  EXPECT_EQ(ended[0].Subject, 2);
  EXPECT_EQ(ended[0].Other, 1);
  EXPECT_EQ(ended[0].Amount, SimScalar(392));
  EXPECT_EQ(ended[0].Position, Vec2::Zero);
  // Nothing more happens once over.
  Flow();
  EXPECT_TRUE(world->Events.empty());
}

TEST_F(RunSystemFlowTest, OrbsGoToTheFirstLivingAvatarWithinReachOrExpire) {
  Make(2);
  // Low enough that a quarter of the maximum fits in full, so the cap on healing plays no part.
  P(2).Health = 10;
  P(1).Position = At(5, 0);  // dead, on top of the orb
  P(1).Health = SimScalar::Zero;
  // Puts the avatar on the very edge of reach, so a distance equal to the limit has to count.
  P(2).Position = At(6, 0);  // exactly 1.0 away
  auto orb = [&](int id, int x, int endTick) {
    auto pickup = std::make_shared<PickupState>();
    pickup->Id = id;
    pickup->Position = At(x, 0);
    pickup->EndTick = endTick;
    pickup->HealFraction = SimScalar::Decimal("0.25");
    world->Pickups.push_back(pickup);
  };
  orb(71, 5, 10000);
  orb(72, 40, world->Tick + 1);  // expires on the next tick
  orb(73, 50, 10000);            // nobody near: stays
  // The phase matters: in a cleared room the flow would raise member 1, who must stay dead to be
  // passed over.
  run->Phase = RoomPhase::Fighting;
  Flow();
  ASSERT_EQ(world->Pickups.size(), 1u);
  EXPECT_EQ(world->Pickups[0]->Id, 73);
  const auto picked = EventsOf(*world, SimEventType::OrbPicked);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].Subject, 71);
  EXPECT_EQ(picked[0].Other, 2);
  EXPECT_EQ(picked[0].Position, At(5, 0));
  // The orb heals a share of the maximum, not of the current or lost health.
  const SimScalar gain = P(2).MaxHealth * SimScalar::Decimal("0.25");
  EXPECT_EQ(picked[0].Amount, gain);
  EXPECT_EQ(P(2).Health, SimScalar(10) + gain);
  const auto expired = EventsOf(*world, SimEventType::OrbExpired);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_EQ(expired[0].Subject, 72);
}

TEST_F(RunSystemFlowTest, HealingIsCappedAtTheMaximum) {
  Make(1);
  PlayerState& p = P(1);
  p.Health = p.MaxHealth - SimScalar(1);
  // Heal returns what was really gained: only 1 was missing, so half the maximum yields 1, and a
  // second call at full health yields 0.
  EXPECT_EQ(RunSystem::Heal(p, SimScalar::Decimal("0.5")), SimScalar(1));
  EXPECT_EQ(p.Health, p.MaxHealth);
  EXPECT_EQ(RunSystem::Heal(p, SimScalar::Decimal("0.5")), SimScalar::Zero);
}

TEST_F(RunSystemFlowTest, ReactionsOwnedByTheWorldAreNotCounted) {
  Make(1);
  world->Events.clear();
  // Advances the tick by hand instead of through Flow, which would empty the list and lose the
  // reactions before AfterStep could count them.
  ++world->Tick;
  auto reaction = [&](ReactedState r, int owner) {
    SimEvent e{.Type = SimEventType::Reaction, .Subject = 0, .Position = Vec2::Zero};
    e.Reaction = r;
    e.Owner = owner;
    world->Emit(e);
  };
  reaction(ReactedState::Steam, 1);
  reaction(ReactedState::Steam, 1);
  reaction(ReactedState::Plasma, SimEvent::WorldOwner);
  reaction(ReactedState::Blizzard, 0);
  RunSystem::AfterStep(*world);
  // The two Steam reactions land at index 2 and the Blizzard at index 3. Owner 0 is still counted;
  // the Plasma is left out because its owner is WorldOwner.
  EXPECT_EQ(run->Stats.Reactions, (std::array<std::int32_t, 5>{0, 0, 2, 1, 0}));
}

TEST_F(RunSystemFlowTest, RelicDealsOfferOnePerSlotAndNothingEquipped) {
  Make(1);
  RunPlayer& m = M(1);
  const auto focus = static_cast<std::size_t>(EquipSlot::Focus);
  const RelicDef* equipped = nullptr;
  // Keeps the last Focus relic in the catalog; any relic of that slot would do, as long as it can
  // then be looked for in the offers.
  for (const RelicDef& def : RelicCatalog::All())
    if (def.Slot == EquipSlot::Focus) equipped = &def;
  ASSERT_NE(equipped, nullptr);
  m.Equipped[focus] = equipped->Id;
  m.Tiers[focus] = 1;
  // Deals again and again with the same relic equipped, so the rules cannot pass on one lucky
  // hand.
  for (int deal = 0; deal < 20; ++deal) {
    SCOPED_TRACE(deal);
    world->Events.clear();
    RunSystem::OfferRelicsTo(*world, m);
    ASSERT_EQ(m.RelicOffers.size(), 3u);
    EXPECT_EQ(m.OfferedRelics, m.RelicOffers);
    std::vector<EquipSlot> slots;
    for (const RelicId id : m.RelicOffers) {
      EXPECT_NE(id, equipped->Id);
      const EquipSlot slot = RelicCatalog::Get(id).Slot;
      // Counts the slots already seen in this deal, so a second relic for the same slot fails.
      EXPECT_EQ(std::count(slots.begin(), slots.end(), slot), 0);
      slots.push_back(slot);
    }
    const auto offered = EventsOf(*world, SimEventType::RelicOffered);
    ASSERT_EQ(offered.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(offered[static_cast<std::size_t>(i)].Subject, 1);
      // Other is the place in the offer and Amount the relic's id, so the events must follow the
      // order of RelicOffers.
      EXPECT_EQ(offered[static_cast<std::size_t>(i)].Other, i);
      EXPECT_EQ(offered[static_cast<std::size_t>(i)].Amount,
                SimScalar(static_cast<int>(m.RelicOffers[static_cast<std::size_t>(i)])));
    }
  }
}

TEST_F(RunSystemFlowTest, ReviveRaisesWithItsWindowsAndClearsStatusesWithEvents) {
  Make(2);
  PlayerState& p = P(1);
  p.Health = SimScalar::Zero;
  p.DashCharges = 0;
  p.DashRechargeTicks = 5;
  p.ChillEndTick = 900;
  p.BurnTicksLeft = 2;
  p.PushVelocity = At(1, 0);
  // Set far beyond the revival at tick 200, to show that a longer protection already running is
  // not cut short.
  p.InvulnerableEndTick = 1000;
  M(1).ReviverId = 2;
  M(1).ReviveTicks = 40;
  world->Tick = 200;
  world->Events.clear();
  sim::Revival::Revive(*world, p, 2);
  EXPECT_EQ(p.Health, Tuning::ReviveHealth);
  EXPECT_EQ(p.DashCharges, 2);
  EXPECT_EQ(p.DashRechargeTicks, 0);
  EXPECT_EQ(p.ChillEndTick + p.BurnTicksLeft, 0);
  EXPECT_EQ(p.PushVelocity, Vec2::Zero);
  EXPECT_EQ(M(1).ReviverId + M(1).ReviveTicks, 0);
  // The member's own immunity ends 61 ticks after the revival at tick 200.
  EXPECT_EQ(M(1).ImmuneEndTick, 261);
  EXPECT_EQ(p.InvulnerableEndTick, 1000);
  // One event for each status that was active, here the chill and the burn.
  EXPECT_EQ(EventsOf(*world, SimEventType::PlayerStatusChanged).size(), 2u);
  const auto revived = EventsOf(*world, SimEventType::PlayerRevived);
  ASSERT_EQ(revived.size(), 1u);
  // Subject is the avatar raised and Other the reviver passed to Revive.
  EXPECT_EQ(revived[0].Subject, 1);
  EXPECT_EQ(revived[0].Other, 2);
  EXPECT_EQ(revived[0].Position, p.Position);
}

}  // namespace
}  // namespace sim
