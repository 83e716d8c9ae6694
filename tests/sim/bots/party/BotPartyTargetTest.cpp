#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "sim/bots/party/BotParty.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::BotParty;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

TEST(BotPartyTarget, NearestWinsTiesGoToTheLowerIdAndTheFocusSticks) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0))
                        .Enemy(sim::EnemyKind::Dummy, At(4, 0))
                        .Enemy(sim::EnemyKind::Dummy, At(-4, 0))
                        .Build();
  sim::SimWorld& world = simulation->World();
  const sim::PlayerState& bot = *world.Players[0];
  sim::EnemyState& first = *world.Enemies[0];
  sim::EnemyState& second = *world.Enemies[1];
  BotParty party;
  world.Tick = 10;
  EXPECT_EQ(party.Target(world, bot), &first);  // equal distance: the lower id
  EXPECT_EQ(party.MovementOf(bot.Id).FocusTarget, first.Id);
  EXPECT_EQ(party.MovementOf(bot.Id).FocusVisibleUntilTick, 16);

  // The focus stays while within half a metre of the nearest candidate.
  first.Position = At(4, 0) + Vec2(SimScalar::FromRaw((SimScalar::Scale / 2) - 1), SimScalar::Zero);
  EXPECT_EQ(party.Target(world, bot), &first);
  first.Position = At(5, 0);
  EXPECT_EQ(party.Target(world, bot), &second);
  EXPECT_EQ(party.MovementOf(bot.Id).FocusTarget, second.Id);

  // Nothing eligible: no target and no focus.
  first.Health = SimScalar::Zero;
  second.Health = SimScalar::Zero;
  EXPECT_EQ(party.Target(world, bot), nullptr);
  EXPECT_EQ(party.MovementOf(bot.Id).FocusTarget, 0);
}

TEST(BotPartyTarget, TheNearestInSightWinsElseTheNearestOfAll) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0))
                        .Enemy(sim::EnemyKind::Dummy, At(2, 0))
                        .Enemy(sim::EnemyKind::Dummy, Vec2(SimScalar(3), SimScalar(1) / 2))
                        .Enemy(sim::EnemyKind::Dummy, At(0, 3))
                        .Enemy(sim::EnemyKind::Dummy, At(0, -3))
                        .Build();
  sim::SimWorld& world = simulation->World();
  // A pillar between the bot and the two nearest.
  std::vector<sim::Box> walls{sim::Box(At(1, -1), Vec2(SimScalar(3) / 2, SimScalar(1)))};
  world.SwapRoom(std::make_shared<const sim::RoomShape>(std::move(walls), std::nullopt,
                                                        std::vector<sim::Box>{}, -1));
  const sim::PlayerState& bot = *world.Players[0];
  sim::EnemyState& hidden = *world.Enemies[0];
  sim::EnemyState& seen = *world.Enemies[2];
  BotParty party;
  world.Tick = 10;
  // Sight first: of the two seen at 3 m, the lower id.
  EXPECT_EQ(party.Target(world, bot), &seen);
  EXPECT_EQ(party.MovementOf(bot.Id).FocusVisibleUntilTick, 16);

  // None in sight: the nearest of all, and no sighting to keep it for.
  world.Enemies[2]->Health = SimScalar::Zero;
  world.Enemies[3]->Health = SimScalar::Zero;
  EXPECT_EQ(party.Target(world, bot), &hidden);
  EXPECT_EQ(party.MovementOf(bot.Id).FocusTarget, hidden.Id);
  EXPECT_EQ(party.MovementOf(bot.Id).FocusVisibleUntilTick, 0);
}

TEST(BotPartyTarget, CautionHasHysteresis) {
  auto simulation = sim_testing::WorldBuilder().Player(At(0, 0)).Build();
  sim::PlayerState& bot = *simulation->World().Players[0];
  sim::BotMovementState state;
  struct Step {
    int HealthPercent;
    bool Cautious;
  };
  // Below 35 % it turns cautious; only at 50 % again is it brave.
  const Step steps[] = {{40, false}, {34, true}, {49, true}, {50, false}, {36, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.HealthPercent);
    bot.Health = bot.MaxHealth * step.HealthPercent / 100;
    EXPECT_EQ(BotParty::Cautious(bot, state), step.Cautious);
  }
}

}  // namespace
