/*
 * Checks the calls that change a run from outside its steps: starting one, seating a late or
 * returning player, and staging rooms, kits, items and skill nodes. The tests start a run on a
 * fixed arena, from a seed or as practice, and often write straight to the run's fields to set up
 * a case. An avatar in world.Players and a member in run.Players share a player id, but the member
 * stays when the avatar is removed. Events are read from the world or from what Step returns. The
 * last two tests step through whole rooms with players who do nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/records/RoomThemes.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/progression/KitSpec.h"
#include "sim/runs/progression/Kits.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;
using sim_testing::EventsOf;

// A small arena with two spawn points, made anew on each call. A run started on it has Generated
// false, unlike one started from a seed.
std::shared_ptr<const RoomPoints> Arena() {
  const std::array<Vec2, 2> spawns{At(-10, 10), At(10, 10)};
  return std::make_shared<RoomPoints>(At(0, 0), spawns, At(0, 20));
}

// The order matters: index 0 becomes player 1 and index 1 player 2. The test of a returning member
// relies on player 2 being the Cryomancer.
constexpr std::array<ClassId, 2> kTwo{ClassId::Pyromancer, ClassId::Cryomancer};
// The kit and tree tests look up the ultimate and the start node of this same class, so a change
// here has to be made there too.
constexpr std::array<ClassId, 1> kOne{ClassId::Stormcaller};

// A node that may be learned right after the class's start node.
int FirstReachable(const SkillTree& tree, std::span<const int> learned) {
  // Learned nodes are passed over by hand, because StageTree refuses a node that is already the
  // start or listed before. The scan follows the tree's own order, so the same tree gives the same
  // pick.
  for (const SkillNode& node : tree.Nodes()) {
    bool taken = false;
    for (const int id : learned) taken = taken || id == node.Id;
    if (!taken && node.Kind != NodeKind::Start && tree.Reachable(node.Id, learned)) return node.Id;
  }
  // ADD_FAILURE records the failure and goes on, since the fatal GoogleTest macros only work in
  // functions that return void. The 0 is just there to return something.
  ADD_FAILURE() << "no reachable node";
  return 0;
}

// A node that is in the tree but not next to the learned ones.
int FirstUnreachable(const SkillTree& tree, std::span<const int> learned) {
  // Learned nodes are not filtered out by id here. The caller passes only the start node, which
  // the test on the kind leaves out.
  for (const SkillNode& node : tree.Nodes())
    if (node.Kind != NodeKind::Start && !tree.Reachable(node.Id, learned)) return node.Id;
  ADD_FAILURE() << "no unreachable node";
  return 0;
}

TEST(SimulationRuns, StartRunSeatsClassesAsIdsOneToN) {
  Simulation simulation(nullptr, 7);
  SimWorld& world = simulation.World();
  // Set before the start, so that a StartTick of 12 cannot be mistaken for a default of zero.
  world.Tick = 12;
  RunState& run = simulation.StartRun(Arena(), kTwo);

  EXPECT_EQ(world.Run.get(), &run);
  EXPECT_EQ(run.StartTick, 12);
  EXPECT_FALSE(run.Generated);
  ASSERT_EQ(world.Players.size(), 2u);
  ASSERT_EQ(run.Players.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const PlayerState& player = *world.Players[static_cast<std::size_t>(i)];
    const RunPlayer& member = *run.Players[static_cast<std::size_t>(i)];
    const ClassDef& def = ClassCatalog::Get(kTwo[static_cast<std::size_t>(i)]);
    EXPECT_EQ(player.Id, i + 1);
    EXPECT_EQ(player.Slots[0], def.Basic);
    // The cooldown counts what is still missing: a fresh run starts with the full charge to earn,
    // while zero means the ultimate is ready, as in practice.
    EXPECT_EQ(player.UltimateCooldown, Tuning::UltimateChargeNeeded);
    EXPECT_EQ(member.PlayerId, i + 1);
    EXPECT_EQ(member.Class, def.Id);
    EXPECT_EQ(member.Ultimate, def.Ultimate);
    EXPECT_EQ(member.UltimateRewards, 1);
    EXPECT_EQ(member.Learned, std::vector<int>{run.Tree->StartFor(def.Id)});
    EXPECT_NE(member.Sheet, nullptr);
  }
  // Ids 1 to 4 stay seats: the next entity is 5 at the earliest.
  EXPECT_GE(world.NextIdPeek(), 5);
  // Peeking shows the counter, and spawning confirms the id really issued. Only two seats are
  // taken here; if an enemy got id 3, a later Arrive(3) would clash with it.
  EXPECT_GE(world.SpawnEnemy(EnemyKind{}, At(5, 5), EnemyModifier::None).Id, 5);
  EXPECT_EQ(EventsOf(world, SimEventType::RoomStarted).size(), 1u);
}

TEST(SimulationRuns, StartRunFromASeedBuildsTheFirstRoomFirst) {
  Simulation simulation(nullptr, 3);
  RunState& run = simulation.StartRun(4242, kTwo);

  EXPECT_TRUE(run.Generated);
  EXPECT_EQ(run.RunSeed, 4242);
  ASSERT_NE(run.Layout, nullptr);
  ASSERT_NE(run.Arena, nullptr);
  // Compares the tree itself and not its contents: a seeded run uses the shared full tree.
  EXPECT_EQ(run.Tree, SkillTree::Full());
  EXPECT_EQ(run.Floor, 1);
  EXPECT_EQ(run.Room, 1);
  EXPECT_EQ(run.Phase, RoomPhase::Fighting);
  EXPECT_NE(simulation.World().Director(), nullptr);
  const auto started = EventsOf(simulation.World(), SimEventType::RoomStarted);
  // Building the layout and entering the first room must together announce one room, not two.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].Position, run.Arena->PlayerSpawn);
}

TEST(SimulationRuns, StartPracticeKeepsUltimatesReady) {
  Simulation simulation(nullptr, 3);
  RunState& run = simulation.StartPractice(kOne);

  EXPECT_TRUE(run.Generated);
  // StartPractice takes no seed from the caller, yet the run counts as generated and has to carry
  // exactly this one.
  EXPECT_EQ(run.RunSeed, 1041);
  EXPECT_NE(run.Practice, nullptr);
  ASSERT_EQ(simulation.World().Players.size(), 1u);
  EXPECT_EQ(simulation.World().Players[0]->UltimateCooldown, SimScalar::Zero);
}

TEST(SimulationRuns, StartFailsBeforeChangingTheWorld) {
  // Both lists live outside the table because the lambdas capture them by reference and run later
  // in the loop.
  const std::vector<ClassId> none;
  const std::vector<ClassId> five(5, ClassId::Pyromancer);
  // Check makes the calls that must fail, and Start prepares the world for them. Start is left
  // null where no run is needed first.
  const struct {
    const char* Name;
    bool RunFirst;
    std::function<void(Simulation&)> Start;
    std::function<void(Simulation&)> Check;
  } cases[] = {
      {"second run", true, [](Simulation& s) { s.StartRun(Arena(), kOne); },
       [](Simulation& s) {
         EXPECT_THAT([&] { s.StartRun(Arena(), kOne); },
                     ThrowsSim<InvalidOperationException>("A run is already going."));
         EXPECT_THAT([&] { s.StartRun(9, kOne); },
                     ThrowsSim<InvalidOperationException>("A run is already going."));
         EXPECT_THAT([&] { s.StartPractice(kOne); },
                     ThrowsSim<InvalidOperationException>("A run is already going."));
       }},
      {"null arena first", false, nullptr,
       [](Simulation& s) {
         // Arena and tree are both null, and the error must name the arena, which fixes the order
         // of the two checks.
         EXPECT_THAT([&] { s.StartRun(nullptr, nullptr, kOne); },
                     ThrowsSim<ArgumentNullException>("Value cannot be null.", "arena"));
         EXPECT_THAT([&] { s.StartRun(Arena(), nullptr, kOne); },
                     ThrowsSim<ArgumentNullException>("Value cannot be null.", "tree"));
       }},
      {"no classes", false, nullptr,
       [&](Simulation& s) {
         EXPECT_THAT([&] { s.StartRun(Arena(), none); },
                     ThrowsSim<ArgumentException>("A run needs at least one class.", "classes"));
         EXPECT_THAT([&] { s.StartRun(5, none); },
                     ThrowsSim<ArgumentException>("A run needs at least one class.", "classes"));
         EXPECT_THAT([&] { s.StartPractice(none); },
                     ThrowsSim<ArgumentException>("A run needs at least one class.", "classes"));
       }},
      {"more classes than seats", false, nullptr,
       [&](Simulation& s) {
         // Five classes are one more than the four seats. Both ways of starting a run must refuse
         // them with the same message.
         EXPECT_THAT([&] { s.StartRun(Arena(), five); },
                     ThrowsSim<ArgumentException>("A run seats at most 4 classes.", "classes"));
         EXPECT_THAT([&] { s.StartRun(5, five); },
                     ThrowsSim<ArgumentException>("A run seats at most 4 classes.", "classes"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Simulation simulation(nullptr, 1);
    // Calling an empty std::function throws, so Start runs only for a case that asks for a run
    // first.
    if (c.RunFirst) c.Start(simulation);
    // Counted after Start, so in the case of the second run the baseline already holds the first
    // run's player and the ids it used.
    const std::size_t players = simulation.World().Players.size();
    const int nextId = simulation.World().NextIdPeek();
    c.Check(simulation);
    EXPECT_EQ(simulation.World().Players.size(), players);
    // An unchanged counter shows that no ids were set aside for seats before the call failed.
    EXPECT_EQ(simulation.World().NextIdPeek(), nextId);
    // A run exists afterwards only if Start made it; a refused start must not leave a half-built
    // one behind.
    EXPECT_EQ(simulation.World().Run != nullptr, c.RunFirst);
  }
}

TEST(SimulationRuns, ArrivalEventLeadsTheNextStep) {
  Simulation simulation(nullptr, 1);
  simulation.StartRun(Arena(), kOne);
  // This step hands out the events of the start, so the next result can begin with the arrival.
  simulation.Step({});

  // The arrival happens between two steps. Its event has to wait in the world and come out with
  // the next step, ahead of that step's own events.
  PlayerState& player = simulation.Arrive(3, ClassId::Cryomancer);
  const std::vector<SimEvent> events = simulation.Step({});

  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].Type, SimEventType::PlayerArrived);
  EXPECT_EQ(events[0].Subject, 3);
  // Other is 0 for a new member and 1 for one who comes back, as the test of the returning member
  // shows.
  EXPECT_EQ(events[0].Other, 0);
  EXPECT_EQ(events[0].Element, Element::None);
  EXPECT_EQ(events[0].OtherElement, Element::None);
  EXPECT_EQ(player.Id, 3);
  EXPECT_EQ(player.AimPoint, player.Position + At(0, 1));
  EXPECT_EQ(player.Health, player.MaxHealth);
}

TEST(SimulationRuns, ArrivalSeatsClearOfTheOthers) {
  Simulation simulation(nullptr, 1);
  simulation.StartRun(Arena(), kTwo);
  simulation.Arrive(3, ClassId::Stormcaller);
  // Ids 3 and 4 fill the last free seats, so both arrivals have to find room beside players who
  // already stand there.
  simulation.Arrive(4, ClassId::Pyromancer);

  const auto& players = simulation.World().Players;
  ASSERT_EQ(players.size(), 4u);
  // Starting b at a + 1 visits each pair once: four players give six pairs.
  for (std::size_t a = 0; a < players.size(); ++a)
    for (std::size_t b = a + 1; b < players.size(); ++b) {
      SCOPED_TRACE(testing::Message() << a << " " << b);
      // The raw amount taken off is slack for rounding: a distance that falls short of the spacing
      // by no more than this still passes.
      EXPECT_GE(Vec2::Distance(players[a]->Position, players[b]->Position),
                Tuning::PlayerSpawnSpacing - SimScalar::FromRaw(0x68DB8));
    }
}

TEST(SimulationRuns, NewMemberCatchesUpWithTheHost) {
  // Even levels bring a card and odd levels from 3 on a point. Level 7 has passed 2, 4 and 6 for
  // three cards and 3, 5 and 7 for three points; level 2 has only its one card.
  const struct {
    int Level;
    int PendingCards;
    int Points;
  } cases[] = {{1, 0, 0}, {2, 1, 0}, {7, 3, 3}, {9, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Level);
    Simulation simulation(nullptr, 1);
    RunState& run = simulation.StartRun(Arena(), kOne);
    // Written directly, without playing up to it. The joiner must take level and experience from
    // the member who is already there.
    run.Players[0]->Level = c.Level;
    run.Players[0]->Xp = 17;
    // The joiner's gold is matched against the run's total earned, not against what the other
    // member still holds.
    run.Stats.GoldEarned = 55;

    simulation.Arrive(2, ClassId::Cryomancer);
    const RunPlayer& member = *run.For(2);
    EXPECT_EQ(member.Class, ClassId::Cryomancer);
    EXPECT_EQ(member.Ultimate, ClassCatalog::Get(ClassId::Cryomancer).Ultimate);
    EXPECT_EQ(member.UltimateRewards, 1);
    EXPECT_EQ(member.Level, c.Level);
    EXPECT_EQ(member.Xp, 17);
    EXPECT_EQ(member.Gold, 55);
    EXPECT_EQ(member.PendingCards, c.PendingCards);
    EXPECT_EQ(member.Points, c.Points);
    // Even at level 9 the four cards fit into a fresh kit, so none is turned into a point. The
    // next test covers the case where they do not.
    EXPECT_TRUE(member.OverflowLevels.empty());
    EXPECT_EQ(member.Learned, std::vector<int>{run.Tree->StartFor(ClassId::Cryomancer)});
    EXPECT_FALSE(member.Away);
  }
}

TEST(SimulationRuns, CardLevelsPastTheKitPayPoints) {
  Simulation simulation(nullptr, 1);
  RunState& run = simulation.StartRun(Arena(), kOne);
  // Level 60 brings 30 cards, from levels 2 to 60, and 29 points, from levels 3 to 59.
  run.Players[0]->Level = 60;
  simulation.Arrive(2, ClassId::Cryomancer);
  const RunPlayer& member = *run.For(2);

  // A fresh kit takes fewer cards than 30 card levels bring.
  const int cards = Kits::KitCardsLeft(member);
  // Some cards must be left over, or the checks below would pass without testing anything.
  ASSERT_LT(cards, 30);
  EXPECT_EQ(member.PendingCards, cards);
  // Each card that no longer fits pays one point instead. If 20 cards fitted, the member would
  // have 29 + 10 = 39 points.
  EXPECT_EQ(member.Points, 29 + (30 - cards));
  std::vector<int> overflow;
  // Card c belongs to level 2 * c, and the earliest cards fill the kit first. If 20 fitted, the
  // overflow levels would be 42, 44 and so on up to 60.
  for (int c = cards + 1; c <= 30; ++c) overflow.push_back(2 * c);
  EXPECT_EQ(member.OverflowLevels, overflow);
}

TEST(SimulationRuns, LateJoinerEarnsASecondUltimateRewardPastFloorThree) {
  // The second reward is due once room 6 of floor 4 is cleared. Being on floor 4 is not enough,
  // while on floor 5 it is due from the first room, whatever the phase.
  const struct {
    int Floor;
    int Room;
    RoomPhase Phase;
    int Rewards;
  } cases[] = {
      {4, 1, RoomPhase::Fighting, 1},
      {4, 6, RoomPhase::Cleared, 2},
      {5, 1, RoomPhase::Fighting, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Floor << "-" << c.Room);
    Simulation simulation(nullptr, 1);
    RunState& run = simulation.StartRun(Arena(), kOne);
    // Only these fields are set and no room is staged, so Arrive has to work out the rewards from
    // floor, room and phase alone.
    run.Floor = c.Floor;
    run.Room = c.Room;
    run.Phase = c.Phase;
    simulation.Arrive(2, ClassId::Pyromancer);
    EXPECT_EQ(run.For(2)->UltimateRewards, c.Rewards);
  }
}

TEST(SimulationRuns, PracticeJoinerGetsOnePointAndNoCards) {
  Simulation simulation(nullptr, 1);
  RunState& run = simulation.StartPractice(kOne);
  // In an ordinary run level 9 would give the joiner four cards and four points. Practice ignores
  // the level and gives one point.
  run.Players[0]->Level = 9;
  PlayerState& player = simulation.Arrive(2, ClassId::Pyromancer);

  const RunPlayer& member = *run.For(2);
  EXPECT_EQ(member.PendingCards, 0);
  EXPECT_EQ(member.Points, 1);
  EXPECT_TRUE(member.OverflowLevels.empty());
  EXPECT_EQ(member.UltimateRewards, 1);
  EXPECT_EQ(player.UltimateCooldown, SimScalar::Zero);
}

TEST(SimulationRuns, ReturningMemberGetsWhatItHeld) {
  Simulation simulation(nullptr, 1);
  SimWorld& world = simulation.World();
  RunState& run = simulation.StartRun(Arena(), kTwo);
  PlayerState& leaving = *world.FindPlayer(2);
  // The gap in the third slot is deliberate: slots must come back at their places and not be
  // closed up.
  leaving.Slots = {AbilityId::Bolt, AbilityId::FlameWall, AbilityId::None, AbilityId::Meteor};
  leaving.UltimateCooldown = SimScalar(120);
  leaving.Health = leaving.MaxHealth + SimScalar(40);  // more than the new maximum allows
  // Copied now, because the avatar behind the reference must not be read once RemovePlayer has
  // taken it out of the world.
  const SimScalar maxHealth = leaving.MaxHealth;
  // Removing the avatar keeps the member in the run and marks it as away, which is how Arrive
  // later knows it is a return.
  ASSERT_TRUE(world.RemovePlayer(2));
  ASSERT_TRUE(run.For(2)->Away);
  const std::size_t members = run.Players.size();

  // The class passed here differs from the member's own on purpose. For a returning member it is
  // ignored, and the Cryomancer stays one.
  PlayerState& back = simulation.Arrive(2, ClassId::Stormcaller);

  const RunPlayer& member = *run.For(2);
  EXPECT_EQ(run.Players.size(), members);
  EXPECT_EQ(member.Class, ClassId::Cryomancer);
  EXPECT_FALSE(member.Away);
  EXPECT_EQ(back.Slots, (std::array<AbilityId, 4>{AbilityId::Bolt, AbilityId::FlameWall,
                                                  AbilityId::None, AbilityId::Meteor}));
  EXPECT_EQ(back.UltimateCooldown, SimScalar(120));
  EXPECT_EQ(back.MaxHealth, maxHealth);
  // The avatar left with 40 more than its maximum, so the health it held is cut down to the
  // maximum on return.
  EXPECT_EQ(back.Health, maxHealth);
  // What was held is cleared once it has been given back, so a later return cannot bring up old
  // values.
  EXPECT_EQ(member.HeldCharge, SimScalar::Zero);
  EXPECT_EQ(member.HeldHealth, SimScalar::Zero);
  EXPECT_EQ(member.HeldSlots, (std::array<AbilityId, 4>{}));
  const auto arrived = EventsOf(world, SimEventType::PlayerArrived);
  // Just one event, although two players were seated at the start: the seats filled by StartRun do
  // not count as arrivals.
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].Other, 1);
  EXPECT_EQ(arrived[0].Position, back.Position);
}

TEST(SimulationRuns, ArriveRefusesBadArrivals) {
  {
    Simulation simulation(nullptr, 1);
    EXPECT_THAT([&] { simulation.Arrive(1, ClassId::Pyromancer); },
                ThrowsSim<InvalidOperationException>("No run going to arrive in."));
  }
  Simulation simulation(nullptr, 1);
  RunState& run = simulation.StartRun(Arena(), kOne);
  // 0 and -1 lie below the first seat and 5 lies just above the last.
  for (const int id : {0, 5, -1}) {
    SCOPED_TRACE(id);
    EXPECT_THAT([&] { simulation.Arrive(id, ClassId::Pyromancer); },
                ThrowsSim<ArgumentOutOfRangeException>("player ids are 1..4", "playerId"));
  }
  EXPECT_THAT([&] { simulation.Arrive(1, ClassId::Pyromancer); },
              ThrowsSim<InvalidOperationException>("Player 1 is already present."));
  // A run that is over still exists, but it must refuse arrivals with the same message as a world
  // without a run.
  run.Over = true;
  EXPECT_THAT([&] { simulation.Arrive(2, ClassId::Pyromancer); },
              ThrowsSim<InvalidOperationException>("No run going to arrive in."));
  // None of the refused arrivals may leave a member behind, not even the one that came after the
  // run was over.
  EXPECT_EQ(run.Players.size(), 1u);
  EXPECT_EQ(simulation.World().Players.size(), 1u);
}

TEST(SimulationRuns, StageRoomReplacesTheRoomAndItsEnemies) {
  Simulation simulation(nullptr, 1);
  SimWorld& world = simulation.World();
  RunState& run = simulation.StartRun(Arena(), kOne);
  const EnemyState& first = world.SpawnEnemy(EnemyKind{}, At(3, 4), EnemyModifier::None);
  const EnemyState& second = world.SpawnEnemy(EnemyKind{}, At(-3, 4), EnemyModifier::None);
  // The ids are copied because staging the room removes both enemies, after which the two
  // references can no longer be read.
  const int firstId = first.Id;
  const int secondId = second.Id;
  // Drops the events of the start and the spawns, so that what is counted below comes from
  // staging.
  world.Events.clear();

  RoomSpec spec{};
  spec.Reward = RoomReward::Gold;
  // The last argument tells whether the room is staged as already cleared: false starts its fight,
  // true opens its doors.
  simulation.StageRoom(2, 4, spec, false);

  EXPECT_EQ(run.Floor, 2);
  EXPECT_EQ(run.Room, 4);
  EXPECT_EQ(run.Current, spec);
  EXPECT_TRUE(world.Enemies.empty());
  const auto died = EventsOf(world, SimEventType::EnemyDied);
  // The old enemies do not vanish silently. Each gets a death event, in the order they were
  // spawned, with the place where it stood.
  ASSERT_EQ(died.size(), 2u);
  EXPECT_EQ(died[0].Subject, firstId);
  EXPECT_EQ(died[0].Position, At(3, 4));
  EXPECT_EQ(died[1].Subject, secondId);
  // No player and no element is credited with these deaths.
  EXPECT_EQ(died[0].Owner, 0);
  EXPECT_EQ(died[0].Element, Element::None);
  EXPECT_EQ(run.Phase, RoomPhase::Fighting);
  EXPECT_NE(world.Director(), nullptr);

  simulation.StageRoom(2, 5, spec, true);
  EXPECT_EQ(run.Phase, RoomPhase::Cleared);
  // A cleared room has no waves to come, so the director of the room before must be gone as well.
  EXPECT_EQ(world.Director(), nullptr);
  EXPECT_EQ(EventsOf(world, SimEventType::DoorsOpened).size(), 1u);
}

TEST(SimulationRuns, StagingNeedsARunAndGoodArguments) {
  Simulation empty(nullptr, 1);
  // An empty kit and an empty node list are valid arguments, so the missing run is the only thing
  // wrong with the calls below.
  const KitSpec kit;
  const std::vector<int> nodes;
  EXPECT_THAT([&] { empty.StageRoom(1, 1, RoomSpec{}, false); },
              ThrowsSim<InvalidOperationException>("No run to stage a room in."));
  EXPECT_THAT([&] { empty.StageKit(1, &kit); },
              ThrowsSim<InvalidOperationException>("No run to stage a kit in."));
  EXPECT_THAT([&] { empty.StageTree(1, &nodes); },
              ThrowsSim<InvalidOperationException>("No run to stage a tree in."));

  Simulation simulation(nullptr, 1);
  RunState& run = simulation.StartRun(Arena(), kOne);
  const char* outOfRange = "Specified argument was out of the range of valid values.";
  EXPECT_THAT([&] { simulation.StageRoom(0, 1, RoomSpec{}, false); },
              ThrowsSim<ArgumentOutOfRangeException>(outOfRange, "floor"));
  // A floor has rooms 1 to 6, and these are the numbers just outside on either side.
  for (const int room : {0, 7}) {
    SCOPED_TRACE(room);
    EXPECT_THAT([&] { simulation.StageRoom(1, room, RoomSpec{}, false); },
                ThrowsSim<ArgumentOutOfRangeException>(outOfRange, "room"));
  }
  EXPECT_THAT([&] { simulation.StageKit(1, nullptr); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "kit"));
  // The run has only member 1, so id 2 is refused although it is a valid seat number.
  EXPECT_THAT([&] { simulation.StageKit(2, &kit); },
              ThrowsSim<ArgumentOutOfRangeException>(outOfRange, "playerId"));
  EXPECT_THAT([&] { simulation.StageTree(1, nullptr); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "nodes"));
  EXPECT_THAT([&] { simulation.StageTree(2, &nodes); },
              ThrowsSim<ArgumentOutOfRangeException>(outOfRange, "playerId"));

  // A member whose avatar has left cannot take a kit.
  simulation.World().Tick = 1;
  ASSERT_TRUE(simulation.Arrive(2, ClassId::Pyromancer).Id == 2);
  ASSERT_TRUE(simulation.World().RemovePlayer(2));
  // Member 2 is still in the run, but a kit also changes the avatar, so having a member alone is
  // not enough.
  EXPECT_THAT([&] { simulation.StageKit(2, &kit); },
              ThrowsSim<ArgumentOutOfRangeException>(outOfRange, "playerId"));
  // The refused StageRoom calls must have left the run in its first room.
  EXPECT_EQ(run.Floor, 1);
  EXPECT_EQ(run.Room, 1);
}

TEST(SimulationRuns, StageKitReplacesTheAbilities) {
  Simulation simulation(nullptr, 1);
  RunState& run = simulation.StartRun(Arena(), kOne);

  KitSpec kit;
  kit.Add(KitSpec::Entry(AbilityId::FlameWall));
  kit.Add(KitSpec::Entry(AbilityId::FrostNova));
  simulation.StageKit(1, &kit);
  // The spellbook keeps the order in which the entries were added.
  EXPECT_EQ(run.Players[0]->Spellbook,
            (std::vector<AbilityId>{AbilityId::FlameWall, AbilityId::FrostNova}));

  KitSpec other;
  other.Add(KitSpec::Entry(AbilityId::ArcBeam));
  simulation.StageKit(1, &other);
  // The second kit replaces the first; a merge would leave three abilities here.
  EXPECT_EQ(run.Players[0]->Spellbook, std::vector<AbilityId>{AbilityId::ArcBeam});

  const KitSpec none;
  // An empty kit is not an error and clears the spellbook.
  simulation.StageKit(1, &none);
  EXPECT_TRUE(run.Players[0]->Spellbook.empty());
}

TEST(SimulationRuns, StageKitStagesTheUltimate) {
  Simulation simulation(nullptr, 1);
  RunState& run = simulation.StartRun(Arena(), kOne);
  RunPlayer& member = *run.Players[0];
  PlayerState& player = *simulation.World().Players[0];
  // Read from the catalog so that the test compares with whatever ultimate the class has.
  const AbilityId tempest = ClassCatalog::Get(ClassId::Stormcaller).Ultimate;

  KitSpec kit;
  kit.Ultimate = tempest;
  kit.UltimateFacet = 2;
  simulation.StageKit(1, &kit);
  EXPECT_EQ(member.Ultimate, tempest);
  EXPECT_EQ(member.UltimateFacet, 2);
  // A fresh member has one reward; staging an ultimate with a facet raises the count to two.
  EXPECT_EQ(member.UltimateRewards, 2);
  // A staged ultimate can be used at once, without earning its charge first.
  EXPECT_EQ(player.UltimateCooldown, SimScalar::Zero);

  // Without an ultimate of its own the kit brings back the class's, plainly.
  const KitSpec plain;
  simulation.StageKit(1, &plain);
  EXPECT_EQ(member.Ultimate, tempest);
  EXPECT_EQ(member.UltimateFacet, 0);
  // Going back to the plain ultimate resets the facet, but the rewards are not taken back.
  EXPECT_EQ(member.UltimateRewards, 2);

  // Already held plainly: nothing is staged, so the charge stays as it is.
  player.UltimateCooldown = SimScalar(77);
  simulation.StageKit(1, &plain);
  // Had the ultimate been staged again, the cooldown would be zero, as after the first kit.
  EXPECT_EQ(player.UltimateCooldown, SimScalar(77));
}

TEST(SimulationRuns, StageItemEquipsAtATier) {
  Simulation simulation(nullptr, 1);
  RunState& run = simulation.StartRun(Arena(), kOne);
  simulation.StageItem(1, RelicId::EmberTreads, 2);
  EXPECT_EQ(run.Players[0]->TierOf(RelicId::EmberTreads), 2);
  // Tier 0 takes the item off again, and TierOf answers 0 for an item that is not worn.
  simulation.StageItem(1, RelicId::EmberTreads, 0);
  EXPECT_EQ(run.Players[0]->TierOf(RelicId::EmberTreads), 0);

  const char* outOfRange = "Specified argument was out of the range of valid values.";
  // Tiers run from 0 to 3. The rows with player 9 hold two bad values and so fix the order of the
  // checks: with tier 4 the error names the tier, with an unknown item it names the item. The
  // player is looked at only after both.
  const struct {
    int PlayerId;
    RelicId Item;
    int Tier;
    const char* Param;
  } cases[] = {
      {1, RelicId::EmberTreads, -1, "tier"},      {1, RelicId::EmberTreads, 4, "tier"},
      {9, RelicId::EmberTreads, 4, "tier"},       {1, static_cast<RelicId>(9999), 1, "item"},
      {9, static_cast<RelicId>(9999), 1, "item"}, {2, RelicId::EmberTreads, 1, "playerId"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Param);
    EXPECT_THAT([&] { simulation.StageItem(c.PlayerId, c.Item, c.Tier); },
                ThrowsSim<ArgumentOutOfRangeException>(outOfRange, c.Param));
  }
  // Still 0 from the unequip above, so no refused call has put the item on.
  EXPECT_EQ(run.Players[0]->TierOf(RelicId::EmberTreads), 0);

  Simulation empty(nullptr, 1);
  EXPECT_THAT([&] { empty.StageItem(1, RelicId::EmberTreads, 1); },
              ThrowsSim<InvalidOperationException>("No run to stage an item in."));
}

TEST(SimulationRuns, StageTreeReplacesTheLearnedNodesOnlyWhenAllPass) {
  Simulation simulation(nullptr, 1);
  RunState& run = simulation.StartRun(Arena(), kOne);
  const SkillTree& tree = *run.Tree;
  const int start = tree.StartFor(ClassId::Stormcaller);
  const std::vector<int> startOnly{start};
  const int next = FirstReachable(tree, startOnly);
  // Picked against the start node alone, because a staged list is built up from there and not from
  // what the member has learned so far.
  const int far = FirstUnreachable(tree, startOnly);

  const std::vector<int> good{next};
  simulation.StageTree(1, &good);
  // The list names only the added node; the start node is kept in front of it.
  EXPECT_EQ(run.Players[0]->Learned, (std::vector<int>{start, next}));

  // Each list breaks one rule, and the message tells which. The start node cannot be listed, since
  // the member has it anyway.
  const struct {
    std::vector<int> Nodes;
    std::string Message;
  } cases[] = {
      {{999999}, "Node 999999 is not in the tree."},
      {{next, next}, "Node " + std::to_string(next) + " is listed twice or is the start."},
      {{start}, "Node " + std::to_string(start) + " is listed twice or is the start."},
      {{far},
       "Node " + std::to_string(far) + " is not reachable from the nodes learned before it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_THAT([&] { simulation.StageTree(1, &c.Nodes); },
                ThrowsSim<ArgumentException>(c.Message, "nodes"));
    // A list is taken as a whole or not at all: after each refusal the nodes staged before are
    // still learned.
    EXPECT_EQ(run.Players[0]->Learned, (std::vector<int>{start, next}));
  }

  // An empty list passes and leaves just the start node, so it serves as a reset.
  const std::vector<int> reset;
  simulation.StageTree(1, &reset);
  EXPECT_EQ(run.Players[0]->Learned, startOnly);
}

TEST(SimulationRuns, StopWavesRemovesTheDirector) {
  Simulation simulation(nullptr, 1);
  simulation.StartRun(Arena(), kOne);
  // Makes sure there is a director to remove, or the last check would prove nothing.
  ASSERT_NE(simulation.World().Director(), nullptr);
  simulation.StopWaves();
  EXPECT_EQ(simulation.World().Director(), nullptr);
}

// Every seat stands still and presses nothing.
std::vector<PlayerCommand> Standing(const SimWorld& world) {
  // Each command aims at the player's position at the time of the call. The callers build the list
  // once and use it for every tick, so the aim does not follow a player who moves later.
  std::vector<PlayerCommand> commands;
  for (const auto& p : world.Players)
    commands.emplace_back(p->Id, Vec2::Zero, p->Position, Buttons::None, std::nullopt,
                          RecastIntents{});
  return commands;
}

TEST(SimulationRuns, FourSeatsPlayEveryRoomOfFloorOneHundredFifty) {
  // Enemies there are as strong as on the deepest scaled floor.
  const std::array<ClassId, 4> four{ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller,
                                    ClassId::Pyromancer};
  // Each room gets a simulation of its own, so nothing carries over from the room before.
  for (int room = 1; room <= 6; ++room) {
    SCOPED_TRACE(room);
    Simulation simulation(nullptr, 1);
    simulation.StartRun(1, four);
    // Jumps straight to the floor under test; playing up to it would take far too long.
    simulation.StageRoom(150, room, RoomSpec{}, false);
    const std::vector<PlayerCommand> commands = Standing(simulation.World());
    // A room that stayed empty would step without errors too. One enemy with a maximum health
    // above zero, at any tick, shows that there was something to fight.
    bool held = false;
    for (int tick = 0; tick < 1800; ++tick) {
      // A throw ends the whole test at once, so the message names the first bad tick and the later
      // rooms are not tried.
      ASSERT_NO_THROW(simulation.Step(commands)) << "tick " << tick;
      for (const auto& e : simulation.World().Enemies)
        held = held || e->MaxHealth > SimScalar::Zero;
    }
    EXPECT_TRUE(held) << "no enemy appeared";
  }
}

TEST(SimulationRuns, EnteringABossRoomStartsItsFight) {
  // The first floors of a seed bring every boss; each fight begins on entry
  // and its body rises into the room.
  std::vector<EnemyKind> seen;
  for (int floor = 1; floor <= 12; ++floor) {
    SCOPED_TRACE(floor);
    Simulation simulation(nullptr, 5);
    SimWorld& world = simulation.World();
    RunState& run = simulation.StartRun(5, kTwo);
    simulation.StageRoom(floor, 6, RoomSpec(RoomReward::Boss), false);
    // Asks for the boss with the same seed and floor that the run uses, so the kind is known
    // without reading it from the fight being tested.
    const std::optional<EnemyKind> kind = sim::RoomThemes::BossFor(run.RunSeed, floor);
    // A floor without a boss has nothing to check. The count at the end catches the case where too
    // many floors are passed over like this.
    if (!kind) continue;
    ASSERT_TRUE(run.BossRoom());
    // The Warden keeps its state in a field of its own and the other bosses share world.Boss, so
    // exactly one of the two may be set.
    if (*kind == EnemyKind::Warden) {
      ASSERT_NE(world.Warden, nullptr);
      EXPECT_EQ(world.Boss, nullptr);
      EXPECT_EQ(world.Warden->Floor, floor);
      EXPECT_EQ(world.Warden->Encounter, run.Encounter());
    } else {
      ASSERT_NE(world.Boss, nullptr);
      EXPECT_EQ(world.Warden, nullptr);
      EXPECT_EQ(world.Boss->Kind, *kind);
      EXPECT_EQ(world.Boss->Floor, floor);
      EXPECT_EQ(world.Boss->Encounter, run.Encounter());
    }
    const std::vector<PlayerCommand> commands = Standing(world);
    bool risen = false;
    // Ends at the first tick that shows a living body and gives up after 600.
    for (int tick = 0; tick < 600 && !risen; ++tick) {
      simulation.Step(commands);
      // The fight's state is there on entry, but the body is an ordinary entry in the enemy list
      // that may come later, so it is looked for by kind at each tick.
      for (const auto& e : world.Enemies) risen = risen || (e->Kind == *kind && e->Alive());
    }
    EXPECT_TRUE(risen);
    // Twelve floors repeat some bosses, so a kind is kept only the first time.
    if (std::find(seen.begin(), seen.end(), *kind) == seen.end()) seen.push_back(*kind);
  }
  // Four different kinds must have come up, so changing the seed or the number of floors can break
  // this even if every fight starts properly.
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
