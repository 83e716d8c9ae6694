/*
 * Runs a bot party against real simulations and checks what its callers see: the command list,
 * refusals with their exact messages, theme draws, door slots, and controller state that can be
 * captured and restored. Most tests build a world with RunWorld, give seats to the party with Seat
 * or Add, and ask Commands for the present tick. Where the run must move on, that list goes to
 * Simulation::Step, so bots decide on the world as it stood before the step.
 */
#include "sim/bots/party/BotParty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::BotIntent;
using sim::BotLoadout;
using sim::BotParty;
using sim::BotTheme;
using sim::ClassId;
using sim::PlayerCommand;
using sim::Vec2;
using sim_testing::At;

// Index 0 belongs to player 1, so seat 2 plays a Cryomancer; the tests that add seat 2 by hand
// rely on this.
constexpr std::array<ClassId, 4> kClasses{ClassId::Pyromancer, ClassId::Cryomancer,
                                          ClassId::Stormcaller, ClassId::Pyromancer};

// Takes the first `seats` classes of kClasses, so `seats` must lie within 0 to 4; nothing here
// checks it. Equal arguments are meant to give equal runs, which the probe and the copy further
// down depend on.
std::unique_ptr<sim::Simulation> RunWorld(int seed, int seats) {
  auto simulation = std::make_unique<sim::Simulation>(nullptr, seed);
  simulation->StartRun(seed,
                       std::span<const ClassId>(kClasses.data(), static_cast<std::size_t>(seats)));
  return simulation;
}

// Gives the party each player whose id is `from` or higher: in a world of four, 2 seats bots 2, 3
// and 4 and leaves player 1 to a person. The class is read from the run because Commands throws
// when a loadout's class differs from it.
void Seat(BotParty& party, const sim::SimWorld& world, int from) {
  for (const auto& player : world.Players)
    if (player->Id >= from)
      party.Add(player->Id, BotLoadout(world.Run->For(player->Id)->Class, BotTheme::None));
}

// The door an all-bot party walks to: the first offer once doors are offered.
int DoorFor(const sim::SimWorld& world) {
  // -1 stands for no door choice. Index 0 may be passed on only when each seat is a bot's, since
  // Commands refuses a door while a person has a seat.
  return world.Run != nullptr && !world.Run->Offer.empty() ? 0 : -1;
}

TEST(BotParty, PassesPeopleThroughAndDecidesForBots) {
  auto simulation = RunWorld(3, 4);
  sim::SimWorld& world = simulation->World();
  BotParty party;
  Seat(party, world, 2);
  ASSERT_EQ(party.Count(), 3);

  PlayerCommand human(1, At(1, 0), At(5, 5), sim::Buttons::Secondary, std::nullopt,
                      sim::RecastIntents());
  const std::vector<PlayerCommand> humans{human};
  // A reference to the party's own list, which the second Commands call below fills again, so the
  // checks on this tick have to come before it.
  const std::vector<PlayerCommand>& commands = party.Commands(world, humans, -1);
  ASSERT_EQ(commands.size(), 4u);
  for (std::size_t i = 0; i < commands.size(); ++i)
    EXPECT_EQ(commands[i].PlayerId, world.Players[i]->Id);
  EXPECT_EQ(commands[0], human);
  // One decision for each bot, none for the person whose command was passed through.
  EXPECT_EQ(party.Decisions, 3);
  for (int bot = 2; bot <= 4; ++bot) EXPECT_EQ(party.DecisionFor(bot).Tick, world.Tick);

  // Without an entry a person stands still, aiming where it aimed.
  const std::vector<PlayerCommand>& idle = party.Commands(world, {}, -1);
  EXPECT_EQ(idle[0], PlayerCommand(1, Vec2::Zero, world.Players[0]->AimPoint, sim::Buttons::None,
                                   std::nullopt, sim::RecastIntents()));
  EXPECT_EQ(&idle, &commands);  // the same list every tick
}

TEST(BotParty, RefusesBadSeatsAndDoors) {
  auto simulation = RunWorld(3, 2);
  const sim::SimWorld& world = simulation->World();
  BotParty party;
  const char* range = "Specified argument was out of the range of valid values.";
  const BotLoadout pyro(ClassId::Pyromancer, BotTheme::None);
  // Add is given no world, so the limit can't come from this run's two seats: 5 and 0 lie just
  // outside the seats 1 to 4 that other tests fill.
  EXPECT_THAT([&] { party.Add(5, pyro); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "actor"));
  EXPECT_THAT([&] { party.Add(0, pyro); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "actor"));
  EXPECT_THAT([&] { party.Add(2, BotLoadout(static_cast<ClassId>(3), BotTheme::None)); },
              ThrowsSim<sim::ArgumentException>("Unknown bot loadout.", "loadout"));
  // The refused loadout above left seat 2 free, so this add succeeds; a second add to the same
  // seat is then refused like a seat out of range.
  party.Add(2, BotLoadout(ClassId::Cryomancer, BotTheme::None));
  EXPECT_THAT([&] { party.Add(2, pyro); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "actor"));

  // Seat 1 is still a person's here, so even door 0 is refused.
  EXPECT_THAT(
      [&] { party.Commands(world, {}, 0); },
      ThrowsSim<sim::InvalidOperationException>("Humans own route choices in companion parties."));
  // With both seats taken by bots the rule about people no longer applies, and door 7 gets as far
  // as the range check.
  party.Add(1, pyro);
  EXPECT_THAT([&] { party.Commands(world, {}, 7); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "autonomousDoor"));
}

TEST(BotParty, DeadOrMismatchedBots) {
  auto simulation = RunWorld(5, 2);
  sim::SimWorld& world = simulation->World();
  BotParty party;
  party.Add(2, BotLoadout(ClassId::Stormcaller, BotTheme::None));  // the seat plays a Cryomancer
  // Add could not notice the wrong class, as it sees no run; the first Commands call does.
  EXPECT_THAT(
      [&] { party.Commands(world, {}, -1); },
      ThrowsSim<sim::InvalidOperationException>("Bot class no longer matches its fixed loadout."));

  // A new party is needed because a seat already taken can't be added again.
  BotParty fixed;
  fixed.Add(2, BotLoadout(ClassId::Cryomancer, BotTheme::None));
  sim::PlayerState& bot = *world.FindPlayer(2);
  bot.Health = sim::SimScalar::Zero;
  // Commands follow the order of world.Players, so index 1 is player 2. The fallen bot gets a
  // still command, yet that counts as a decision.
  const PlayerCommand command = fixed.Commands(world, {}, -1)[1];
  EXPECT_EQ(command, PlayerCommand(2, Vec2::Zero, bot.AimPoint, sim::Buttons::None, std::nullopt,
                                   sim::RecastIntents()));
  EXPECT_EQ(fixed.DecisionFor(2).Intent, BotIntent::Idle);
  EXPECT_EQ(fixed.DecisionFor(2).Goal, bot.Position);
  EXPECT_EQ(fixed.Decisions, 1);
}

// A party keeps each seat's drawn theme while the run's seed and the themes
// the seats before it took stay put: moved from run to run, all bots or
// behind two people, it draws what a party new to each run draws.
TEST(BotParty, AKeptThemeDrawFollowsTheRun) {
  for (const int from : {1, 3}) {
    BotParty kept;
    bool seated = false;
    // Repeats seed 5 at once and comes back to 6 after 7, so a theme kept too long or mixed up
    // between runs would show against the fresh party.
    for (const int seed : {5, 5, 6, 7, 6, 40, 41}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " bots from seat " << from);
      auto simulation = RunWorld(seed, 4);
      const sim::SimWorld& world = simulation->World();
      // The kept party is seated once, since adding a taken seat throws; afterwards it only meets
      // each new run through ThemeOf.
      if (!seated) Seat(kept, world, from);
      seated = true;
      BotParty fresh;
      Seat(fresh, world, from);
      for (int seat = from; seat <= 4; ++seat)
        EXPECT_EQ(kept.ThemeOf(world, seat), fresh.ThemeOf(world, seat)) << "seat " << seat;
    }
  }
}

TEST(BotParty, DoorSlotsFillTheZoneInCentredCells) {
  const sim::Box zone(At(0, 0), At(4, 2));
  // One slot takes the middle of the 4 by 2 zone. Four slots make two columns and two rows of 2 by
  // 1 cells, so slot 0 is centred at (1, 0.5) and slot 3 at (3, 1.5).
  EXPECT_EQ(BotParty::DoorSlot(zone, 0, 1), At(2, 1));
  EXPECT_EQ(BotParty::DoorSlot(zone, 0, 4),
            Vec2(sim::SimScalar(1), sim::SimScalar::FromRaw(1LL << 31)));
  EXPECT_EQ(BotParty::DoorSlot(zone, 3, 4),
            Vec2(sim::SimScalar(3), sim::SimScalar::FromRaw(3LL << 31)));
}

// Plays an all-bot run for ticks ticks, recording every tick's commands.
std::vector<std::vector<PlayerCommand>> Play(sim::Simulation& simulation, BotParty& party,
                                             int ticks) {
  std::vector<std::vector<PlayerCommand>> played;
  for (int i = 0; i < ticks; ++i) {
    // push_back copies the list, which matters because the party reuses it on the next tick.
    played.push_back(party.Commands(simulation.World(), {}, DoorFor(simulation.World())));
    simulation.Step(played.back());
  }
  return played;
}

TEST(BotParty, RestoredMemoryInACopyOfTheWorldGivesTheSameCommands) {
  constexpr int kSeed = 21;
  auto original = RunWorld(kSeed, 4);
  BotParty party;
  Seat(party, original->World(), 1);
  // Mid-room, three ticks before the bots first react to a threat after
  // tick 240 (found on a probe of the same run): the copy must carry the
  // threat's first-seen tick to report it on time.
  int reported = 0;
  {
    // The search runs on its own simulation and party, so the original has not moved when Play
    // starts.
    auto probe = RunWorld(kSeed, 4);
    BotParty ahead;
    Seat(ahead, probe->World(), 1);
    for (int i = 0; i < 3000 && reported == 0; ++i) {
      const std::vector<PlayerCommand> commands =
          ahead.Commands(probe->World(), {}, DoorFor(probe->World()));
      // Commands fills Threats before the step, so `reported` is the number of steps taken when
      // the threat first shows. If it is 300, Play makes 297 steps and the comparison loop meets
      // the threat on its fourth pass, at i = 3.
      if (i >= 240 && !ahead.Threats().empty()) reported = i;
      probe->Step(commands);
    }
  }
  ASSERT_GT(reported, 0);
  const auto before = Play(*original, party, reported - 3);
  const auto state = party.CaptureControllerState(original->World());
  // With nothing seen yet, the restore would carry no first-seen tick and the test would prove
  // little.
  ASSERT_FALSE(state->Seen->empty());
  ASSERT_EQ(original->World().Run->Phase, sim::RoomPhase::Fighting);

  // The copy: the same seed stepped with the same commands.
  auto copy = RunWorld(kSeed, 4);
  // Replays recorded commands without asking any bot, so what the restored party knows of the past
  // comes from the captured state alone.
  for (const auto& tick : before) copy->Step(tick);
  BotParty restored;
  Seat(restored, copy->World(), 1);
  restored.RestoreControllerState(copy->World(), state.get());

  for (int i = 0; i < 600; ++i) {
    SCOPED_TRACE(i);
    const std::vector<PlayerCommand> expected =
        party.Commands(original->World(), {}, DoorFor(original->World()));
    const std::vector<PlayerCommand> got =
        restored.Commands(copy->World(), {}, DoorFor(copy->World()));
    // Stops at the first difference; each world is stepped with its own party's commands, so later
    // ticks would only repeat the divergence.
    ASSERT_EQ(got, expected);
    ASSERT_EQ(restored.Threats().size(), party.Threats().size());
    for (std::size_t t = 0; t < party.Threats().size(); ++t)
      ASSERT_EQ(restored.Threats()[t].Id, party.Threats()[t].Id);
    original->Step(expected);
    copy->Step(got);
  }
}

TEST(BotParty, RestoreRefusesAHistoryWithoutLanes) {
  auto simulation = RunWorld(2, 1);
  BotParty party;
  const sim::BotPerceptionState bare(0, 0, 0, 0, nullptr, std::nullopt, std::nullopt);
  EXPECT_THAT([&] { party.RestoreControllerState(simulation->World(), &bare); },
              ThrowsSim<sim::ArgumentException>(
                  "Controller history lacks approach lanes required by this bot policy.", "state"));
  // No history at all is refused with the same message as a bare one.
  EXPECT_THAT([&] { party.RestoreControllerState(simulation->World(), nullptr); },
              ThrowsSim<sim::ArgumentException>(
                  "Controller history lacks approach lanes required by this bot policy.", "state"));
}

TEST(BotParty, ANewRoomForgetsTheSteeringMemory) {
  auto simulation = RunWorld(8, 2);
  sim::SimWorld& world = simulation->World();
  BotParty party;
  party.Add(2, BotLoadout(ClassId::Cryomancer, BotTheme::None));
  party.Commands(world, {}, -1);
  party.IssueOrder(world, 1, sim::Callout::Rally, At(1, 1));
  ASSERT_TRUE(party.Order().Present());
  const auto held = party.CaptureControllerState(world);
  auto marked = std::make_shared<sim::BotPerceptionState>(*held);
  (*marked->Movement)[2].FocusTarget = 99;
  (*marked->ApproachTargets)[2] = 99;
  party.RestoreControllerState(world, marked.get());
  // Proves the mark arrived; otherwise the empty memory found later could have been empty all
  // along.
  ASSERT_EQ(party.MovementOf(2).FocusTarget, 99);

  // The room number alone changes, with no step and no new Commands call, so the refresh has to
  // notice it by itself.
  world.Run->Room += 1;
  party.RefreshSteeringContext(world);
  EXPECT_EQ(party.MovementOf(2), sim::BotMovementState{});
  EXPECT_FALSE(party.Order().Present());
  const auto after = party.CaptureControllerState(world);
  EXPECT_EQ((*after->ApproachTargets)[2], 0);
}

}  // namespace
