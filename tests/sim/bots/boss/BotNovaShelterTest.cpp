// A Warden nova fought through the simulation by bots that read it with
// their perception and walk into its dome with the counter-move.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bots/perception/BotPerception.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bots/boss/NovaStage.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

// Four bots start ten units from the Warden on different sides and are steered solely by what
// perception reports. The test steps the real simulation through wind-up and nova window, so
// perception, counter-move and nova must agree on the dome, the wind and the timing.
TEST(BotNovaShelterTest, EveryBotEndsInsideTheDomeBeforeTheNovaHurts) {
  sim_testing::WorldBuilder builder;
  builder.Seed(7);
  const std::vector<Vec2> starts = {At(10, 0), At(-10, 0), At(0, 10), At(0, -10)};
  for (const Vec2 p : starts) builder.Player(p);
  builder.Enemy(EnemyKind::Warden, Vec2::Zero);
  std::unique_ptr<Simulation> sim = builder.Build();
  SimWorld& world = sim->World();
  world.Tick = 100;
  WardenState& warden = sim_testing::BeginNova(world);
  EnemyState& body = *world.FindEnemy(warden.EnemyId);
  ASSERT_FALSE(warden.Marks.empty());
  const Vec2 dome = warden.Marks[0];
  // The wind-up's end is the tick the nova goes live; it is saved now because the state changes
  // once that tick is reached.
  const int live = warden.Ai.StateEndTick;

  BotPerception perception;
  std::vector<PlayerCommand> commands(starts.size());
  std::vector<SimScalar> health;
  bool covered = false;
  while (world.Tick < live + WardenAttacks::NovaWindowTicks()) {
    perception.Refresh(world);
    BotNovaCover cover;
    // Cover must stand on the left of the ||. It also fills in this tick's cover, and with the
    // operands swapped it would be skipped after the first success, leaving the bots without a
    // dome to walk to.
    covered = BotProtection::Cover(perception.Threats, world.Tick, cover) || covered;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const PlayerState& bot = *world.Players[i];
      PlayerCommand& command = commands[i];
      command.PlayerId = bot.Id;
      command.AimPoint = body.Position;
      command.Move = Vec2::Zero;
      if (!cover.Up(world.Tick)) continue;
      const SimScalar speed = PlayerSystem::WalkSpeed(world, bot, Builds::SheetFor(world, bot.Id),
                                                      MomentumRules::SpeedFactor(world));
      // A bot exactly on the dome's centre has no direction to normalize, so it gets a zero
      // heading and just leans against the wind.
      const Vec2 heading =
          bot.Position == cover.Dome ? Vec2::Zero : (cover.Dome - bot.Position).Normalized();
      command.Move = BotProtection::CounterMove(world, bot, perception.Threats, bot.Position,
                                                cover.Dome, heading, speed, world.Tick);
    }
    sim->Step(commands);
    // Health is noted once, after the step that reaches the live tick, so harm taken earlier does
    // not count against the shelter.
    if (world.Tick == live) {
      for (const auto& p : world.Players) health.push_back(p->Health);
    }
    if (world.Tick >= live) {
      for (const auto& p : world.Players) {
        SCOPED_TRACE(p->Id);
        ASSERT_LE(Vec2::Distance(p->Position, dome), Tuning::NovaSafeRadius) << world.Tick;
      }
    }
  }
  EXPECT_TRUE(covered);
  // Fails if the loop never stopped at the live tick, since the comparison below needs one saved
  // value for each bot.
  ASSERT_EQ(health.size(), starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i)
    EXPECT_EQ(world.Players[i]->Health, health[i]) << "the nova hurt bot " << i;
}

}  // namespace
}  // namespace sim
