#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/bots/party/BotParty.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/RunState.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/WorldBuilder.h"
#include "tools/common/SeatDriver.h"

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

// The choice by its definition: every eligible enemy sorted by distance and
// id, the first in sight, else the nearest; then a focus kept while seen or
// lately seen and within half a metre of that one. visible: whether the
// choice is in sight; hidden: whether the nearest is not.
const sim::EnemyState* ChoiceBySort(const sim::SimWorld& world, const sim::PlayerState& player,
                                    const sim::BotMovementState& before, bool& visible,
                                    bool& hidden) {
  const bool tomeWindow = world.Boss != nullptr && world.Boss->InTomeWindow();
  std::vector<std::pair<SimScalar, const sim::EnemyState*>> eligible;
  const sim::EnemyState* focus = nullptr;
  for (const auto& held : world.Enemies) {
    const sim::EnemyState& enemy = *held;
    if (!enemy.Targetable() || sim::EnemyKinds::IsObstacle(enemy.Kind) ||
        (enemy.Kind == sim::EnemyKind::Tome) != tomeWindow)
      continue;
    if (enemy.Id == before.FocusTarget) focus = &enemy;
    eligible.emplace_back((enemy.Position - player.Position).LengthSquared(), &enemy);
  }
  std::sort(eligible.begin(), eligible.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->Id < b.second->Id;
  });
  const auto seen = [&](const sim::EnemyState& enemy) {
    return sim::BotCombatPolicy::detail::Sight(world, player.Position, enemy.Position);
  };
  visible = false;
  hidden = !eligible.empty() && !seen(*eligible.front().second);
  const sim::EnemyState* best = eligible.empty() ? nullptr : eligible.front().second;
  for (const auto& candidate : eligible) {
    if (!seen(*candidate.second)) continue;
    best = candidate.second;
    visible = true;
    break;
  }
  if (focus == nullptr || best == nullptr || focus == best) return best;
  const bool focusSeen = seen(*focus);
  if ((focusSeen || world.Tick < before.FocusVisibleUntilTick) &&
      Vec2::Distance(player.Position, focus->Position) <=
          Vec2::Distance(player.Position, best->Position) + SimScalar(1) / 2) {
    visible = focusSeen;
    return focus;
  }
  return best;
}

// Over the fights four bots play, from crowds to bosses: the choice matches
// its definition, focus memory and all, and a line asked with the solids read
// as the round starts matches one that reads them afresh after the round. The
// seats' own choices, made in their rounds among the enemies the round found
// eligible once, match it too (a reaction that leaves the fight drops the focus).
TEST(BotPartyTarget, MatchesAFullSortAndAFreshSightOverPlayedFights) {
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                          sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
  int choices = 0;
  int hiddenNearest = 0;
  int focusKept = 0;
  int lines = 0;
  int solidLines = 0;
  int roundChoices = 0;
  for (const int seed : {1, 2, 5}) {
    SCOPED_TRACE(seed);
    sim::Simulation simulation(nullptr, seed);
    simulation.StartRun(seed, classes);
    headless::SeatDriver driver(4);
    BotParty probe;  // its own focus memory, asked on every third tick
    for (int tick = 0; tick < 15000 && !simulation.World().Run->Over; ++tick) {
      const sim::SimWorld& world = simulation.World();
      if (tick % 3 != 0 || world.Run->Phase != sim::RoomPhase::Fighting) {
        simulation.Step(driver.Commands(world));
        continue;
      }
      const std::span<const sim::Obb> live = sim::RoomSolids::Live(world, sim::RoomSolids::Empty);
      const std::vector<sim::Obb> solids(live.begin(), live.end());
      std::vector<std::pair<std::int32_t, std::int32_t>> roundExpected;  // seat, target id
      for (const auto& held : world.Players) {
        if (!held->Alive()) continue;
        bool visible = false;
        bool hidden = false;
        const sim::EnemyState* expected =
            ChoiceBySort(world, *held, driver.Party().MovementOf(held->Id), visible, hidden);
        roundExpected.emplace_back(held->Id, expected != nullptr ? expected->Id : 0);
      }
      const std::vector<sim::PlayerCommand> commands = driver.Commands(world);
      for (const auto& [seat, expected] : roundExpected) {
        const std::int32_t focus = driver.Party().MovementOf(seat).FocusTarget;
        ASSERT_TRUE(focus == expected || focus == 0)
            << "tick " << world.Tick << " seat " << seat << " focus " << focus;
        if (focus != 0) ++roundChoices;
      }
      for (const auto& held : world.Players) {
        const sim::PlayerState& player = *held;
        if (!player.Alive()) continue;
        for (const auto& enemy : world.Enemies) {
          ASSERT_EQ(
              sim::BotCombatPolicy::detail::Sight(world, solids, player.Position, enemy->Position),
              sim::BotCombatPolicy::detail::Sight(world, player.Position, enemy->Position));
          ++lines;
          if (!solids.empty()) ++solidLines;
        }
        const sim::BotMovementState before = probe.MovementOf(player.Id);
        bool visible = false;
        bool hidden = false;
        const sim::EnemyState* expected = ChoiceBySort(world, player, before, visible, hidden);
        const sim::EnemyState* chosen = probe.Target(world, player);
        ASSERT_EQ(chosen, expected) << "tick " << world.Tick << " player " << player.Id;
        const sim::BotMovementState& after = probe.MovementOf(player.Id);
        const std::int32_t id = chosen != nullptr ? chosen->Id : 0;
        EXPECT_EQ(after.FocusTarget, id);
        EXPECT_EQ(after.FocusVisibleUntilTick, visible ? world.Tick + 6
                                               : id != before.FocusTarget
                                                   ? 0
                                                   : before.FocusVisibleUntilTick);
        ++choices;
        if (hidden) ++hiddenNearest;
        if (chosen != nullptr && id == before.FocusTarget) ++focusKept;
      }
      simulation.Step(commands);
    }
  }
  std::printf(
      "target choices %d (%d past a hidden nearest, %d keeping the focus), %d in the seats' "
      "rounds, lines %d (%d past solids)\n",
      choices, hiddenNearest, focusKept, roundChoices, lines, solidLines);
  EXPECT_GT(choices, 10000);
  EXPECT_GT(hiddenNearest, 0);
  EXPECT_GT(focusKept, 0);
  EXPECT_GT(solidLines, 0);
  EXPECT_GT(roundChoices, 10000);
}

}  // namespace
