// Bots that read a coming blow through the whole controller: the decided
// move gives way to a dodge that is kept while it stays as good, a
// channelled beam is let go to run, and a Warden nova sends the party under
// its dome and holds it there against the wind.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bots/boss/NovaStage.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

// An open square room with a run under way and the given bots seated.
std::unique_ptr<Simulation> OpenRoom(std::span<const ClassId> classes, BotParty& party,
                                     int firstBot) {
  auto sim = std::make_unique<Simulation>(nullptr, 5);
  sim->StartRun(5, classes);
  SimWorld& world = sim->World();
  std::vector<Box> walls{Box(At(-31, -31), At(31, -30)), Box(At(-31, 30), At(31, 31)),
                         Box(At(-31, -30), At(-30, 30)), Box(At(30, -30), At(31, 30))};
  world.SwapRoom(
      std::make_shared<const RoomShape>(std::move(walls), std::nullopt, std::vector<Box>{}, -1));
  world.Enemies.clear();
  world.Hazards.clear();
  world.RestoreDirector(nullptr);  // no floor intro, no waves
  for (int id = firstBot; id <= static_cast<int>(classes.size()); ++id)
    party.Add(id, BotLoadout(world.Run->For(id)->Class, BotTheme::None));
  return sim;
}

// A blow that lands 16 ticks from now.
std::shared_ptr<HazardState> AddBlow(SimWorld& world, Vec2 at, SimScalar radius) {
  auto blow = std::make_shared<HazardState>();
  blow->Id = 900;
  blow->Kind = HazardKind::Strike;
  blow->Position = at;
  blow->Radius = radius;
  blow->AppearTick = world.Tick;
  blow->LiveTick = world.Tick + 16;
  blow->EndTick = world.Tick + 18;
  world.Hazards.push_back(blow);
  return blow;
}

// Seat 1 is a person standing still far away.
std::vector<PlayerCommand> StillPerson(const SimWorld& world) {
  return {PlayerCommand(1, Vec2::Zero, world.Players[0]->AimPoint, Buttons::None, std::nullopt,
                        RecastIntents())};
}

TEST(BotPartyDodgeTest, ABotInAForecastBlowIsOutOfItBeforeItLands) {
  const std::array<ClassId, 2> classes{ClassId::Pyromancer, ClassId::Cryomancer};
  BotParty party;
  std::unique_ptr<Simulation> sim = OpenRoom(classes, party, 2);
  SimWorld& world = sim->World();
  world.SpawnEnemy(EnemyKind::Dummy, At(20, 20), EnemyModifier::None);
  world.Players[0]->Position = At(-20, -20);
  world.Players[1]->Position = At(0, 0);
  ASSERT_EQ(world.Run->Phase, RoomPhase::Fighting);

  const SimScalar radius = 2;
  // On the bot's way to its target.
  const std::shared_ptr<HazardState> blow = AddBlow(world, At(2, 2), radius);
  const int lands = blow->LiveTick;

  bool evaded = false;
  while (world.Tick < lands) {
    const std::vector<PlayerCommand> commands = party.Commands(world, StillPerson(world), -1);
    evaded = evaded || party.DecisionFor(2).Intent == BotIntent::Evade;
    sim->Step(commands);
  }
  EXPECT_TRUE(evaded);
  EXPECT_GT(Vec2::Distance(world.Players[1]->Position, blow->Position),
            radius + Tuning::PlayerRadius);
}

// When the bot sees it, the blow lies 1 m east of the bot, between it and
// its target: going west, south-west or north-west is safe. The first dodge takes south-west (the
// first of the two nearest the eastward request in the seat's scan); once
// the bot has stepped south-west its request leans north, so north-west
// becomes the nearer, but the previous dodge wins the tie.
TEST(BotPartyDodgeTest, ADodgeKeepsItsDirectionOnATie) {
  const std::array<ClassId, 2> classes{ClassId::Pyromancer, ClassId::Cryomancer};
  BotParty party;
  std::unique_ptr<Simulation> sim = OpenRoom(classes, party, 2);
  SimWorld& world = sim->World();
  world.SpawnEnemy(EnemyKind::Dummy, At(20, 0), EnemyModifier::None);
  world.Players[0]->Position = At(-20, -20);
  world.Players[1]->Position = At(0, 0);
  // The bot walks east for the six ticks before it sees the blow: 1.4 m.
  const auto blow = AddBlow(world, Vec2(SimScalar(12) / 5, SimScalar::Zero), SimScalar(2));
  const Vec2 southWest = BotSurvival::Directions()[5];

  std::vector<Vec2> dodges;
  while (world.Tick < blow->LiveTick) {
    const std::vector<PlayerCommand> commands = party.Commands(world, StillPerson(world), -1);
    if (party.DecisionFor(2).Intent == BotIntent::Evade) dodges.push_back(commands[1].Move);
    sim->Step(commands);
  }
  ASSERT_GE(dodges.size(), 2u);
  for (std::size_t i = 0; i < dodges.size(); ++i) EXPECT_EQ(dodges[i], southWest) << i;
  EXPECT_GT(Vec2::Distance(world.Players[1]->Position, blow->Position),
            SimScalar(2) + Tuning::PlayerRadius);
}

// A bot channelling a beam stands still; with a blow coming it lets the
// beam go (the button up, then pressed once with the channel's recast) and
// walks out before the blow lands. Without the blow it keeps channelling.
TEST(BotPartyDodgeTest, AChannelledBeamIsLetGoWhenTheBotMustRun) {
  for (const bool threatened : {false, true}) {
    SCOPED_TRACE(threatened);
    const std::array<ClassId, 2> classes{ClassId::Pyromancer, ClassId::Stormcaller};
    BotParty party;
    std::unique_ptr<Simulation> sim = OpenRoom(classes, party, 2);
    SimWorld& world = sim->World();
    world.SpawnEnemy(EnemyKind::Dummy, At(4, 0), EnemyModifier::None);
    world.Players[0]->Position = At(-20, -20);
    PlayerState& bot = *world.Players[1];
    bot.Position = At(0, 0);
    bot.Slots[1] = AbilityId::ArcBeam;
    const std::vector<PlayerCommand> press{
        StillPerson(world)[0],
        PlayerCommand(2, Vec2::Zero, At(4, 0), Buttons::Secondary, std::nullopt, RecastIntents())};
    sim->Step(press);
    const int beam = bot.ChannelEffectId;
    ASSERT_NE(beam, 0);
    ASSERT_EQ(bot.ChannelSlot, 1);

    std::shared_ptr<HazardState> blow;
    if (threatened) blow = AddBlow(world, At(0, 0), SimScalar(2));
    const int lands = world.Tick + 16;
    int recast = 0;
    while (world.Tick < lands) {
      const std::vector<PlayerCommand> commands = party.Commands(world, StillPerson(world), -1);
      if (commands[1].Recasts.Item(1) == beam) {
        EXPECT_TRUE(HasAny(commands[1].Held & Buttons::Secondary));
        EXPECT_FALSE(HasAny(bot.PreviousHeld & Buttons::Secondary));
        recast = world.Tick;
      }
      sim->Step(commands);
    }
    if (!threatened) {
      EXPECT_EQ(recast, 0);
      EXPECT_EQ(bot.ChannelEffectId, beam);
      continue;
    }
    EXPECT_GT(recast, 0);
    EXPECT_EQ(bot.ChannelEffectId, 0);
    EXPECT_GT(Vec2::Distance(bot.Position, blow->Position), SimScalar(2) + Tuning::PlayerRadius);
  }
}

TEST(BotPartyDodgeTest, EveryBotOfThePartyEndsUnderTheNovaDome) {
  const std::array<ClassId, 4> classes{ClassId::Pyromancer, ClassId::Cryomancer,
                                       ClassId::Stormcaller, ClassId::Pyromancer};
  BotParty party;
  std::unique_ptr<Simulation> sim = OpenRoom(classes, party, 1);
  SimWorld& world = sim->World();
  const std::array<Vec2, 4> starts{At(10, 0), At(-10, 0), At(0, 10), At(0, -10)};
  for (std::size_t i = 0; i < starts.size(); ++i) world.Players[i]->Position = starts[i];
  world.SpawnEnemy(EnemyKind::Warden, Vec2::Zero, EnemyModifier::None);
  const WardenState& warden = sim_testing::BeginNova(world);
  ASSERT_FALSE(warden.Marks.empty());
  const Vec2 dome = warden.Marks[0];
  const int live = warden.Ai.StateEndTick;

  // Through the wind of the whole nova every bot stays under the dome unhurt.
  std::vector<SimScalar> health;
  while (world.Tick < live + WardenAttacks::NovaWindowTicks()) {
    const std::vector<PlayerCommand> commands = party.Commands(world, {}, -1);
    sim->Step(commands);
    if (world.Tick == live)
      for (const auto& player : world.Players) health.push_back(player->Health);
    if (world.Tick < live) continue;
    for (const auto& player : world.Players) {
      SCOPED_TRACE(player->Id);
      ASSERT_LE(Vec2::Distance(player->Position, dome), Tuning::NovaSafeRadius) << world.Tick;
    }
  }
  for (std::size_t i = 0; i < health.size(); ++i) EXPECT_EQ(world.Players[i]->Health, health[i]);
}

// Under the dome the wind blows: a bot that stands at its shelter spot is
// sent the stick that cancels the wind, ((goal - position) / tick - wind) /
// walking speed, and so stays put.
TEST(BotPartyDodgeTest, ABotAtItsShelterSpotLeansIntoTheNovaWind) {
  const std::array<ClassId, 2> classes{ClassId::Pyromancer, ClassId::Cryomancer};
  BotParty party;
  std::unique_ptr<Simulation> sim = OpenRoom(classes, party, 2);
  SimWorld& world = sim->World();
  world.Players[0]->Position = At(-20, -20);
  world.Players[1]->Position = At(3, 0);
  world.SpawnEnemy(EnemyKind::Warden, Vec2::Zero, EnemyModifier::None);
  const WardenState& warden = sim_testing::BeginNova(world);
  const int end = warden.Ai.StateEndTick + WardenAttacks::NovaWindowTicks();

  int leaned = 0;
  while (world.Tick < end) {
    const PlayerState& bot = *world.Players[1];
    const std::vector<PlayerCommand> commands = party.Commands(world, StillPerson(world), -1);
    const BotDecision decision = party.DecisionFor(2);
    const Vec2 wind = BotProtection::Wind(world, bot, party.Threats(), world.Tick + 1);
    const SimScalar walk = BotSurvival::WalkOf(world, bot);
    if (decision.Intent == BotIntent::Shelter && wind != Vec2::Zero &&
        Vec2::Distance(decision.Goal, bot.Position) <= walk * Tuning::TickSeconds) {
      const Vec2 lean =
          (((decision.Goal - bot.Position) / Tuning::TickSeconds - wind) / walk).ClampLength(1);
      EXPECT_EQ(commands[1].Move, lean) << world.Tick;
      ++leaned;
    }
    sim->Step(commands);
  }
  EXPECT_GT(leaned, 10);
}

}  // namespace
}  // namespace sim
