// Bots that read a coming blow through the whole controller: the decided
// move gives way to a dodge, and a Warden nova sends the party under its dome.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bots/party/BotParty.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunEnums.h"
#include "sim/core/records/RunState.h"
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
  auto blow = std::make_shared<HazardState>();
  blow->Id = 900;
  blow->Kind = HazardKind::Strike;
  blow->Position = At(2, 2);  // on the bot's way to its target
  blow->Radius = radius;
  blow->AppearTick = world.Tick;
  blow->LiveTick = world.Tick + 16;
  blow->EndTick = world.Tick + 18;
  world.Hazards.push_back(blow);
  const int lands = blow->LiveTick;

  bool evaded = false;
  while (world.Tick < lands) {
    const std::vector<PlayerCommand> humans{PlayerCommand(
        1, Vec2::Zero, world.Players[0]->AimPoint, Buttons::None, std::nullopt, RecastIntents())};
    const std::vector<PlayerCommand> commands = party.Commands(world, humans, -1);
    evaded = evaded || party.DecisionFor(2).Intent == BotIntent::Evade;
    sim->Step(commands);
  }
  EXPECT_TRUE(evaded);
  EXPECT_GT(Vec2::Distance(world.Players[1]->Position, blow->Position),
            radius + Tuning::PlayerRadius);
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

}  // namespace
}  // namespace sim
