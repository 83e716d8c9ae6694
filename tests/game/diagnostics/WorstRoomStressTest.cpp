/*
 * Checks the staged worst-case rooms: which floor, room and modifiers they get, what the players
 * carry, and how BeforeStep keeps the scene going. Each test builds a WorstRoomStress from seed
 * 1337 and looks into its world. The two flags after the optional boss choose the class kits and
 * the bots. No simulation step runs; ticks are set by hand or passed in, so dash timing can be
 * checked tick by tick.
 */
#include <gtest/gtest.h>

#include "game/diagnostics/StressPilot.h"
#include "game/diagnostics/WorstRoomStress.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RoomThemes.h"

namespace game {
namespace {

TEST(WorstRoomStressTest, StagesFloorFourteenRoomFiveWithFiveTierFiveModifiers) {
  WorstRoomStress worst(1337, std::nullopt, false, false);
  const sim::RunState& run = *worst.Sim().World().Run;
  EXPECT_EQ(run.Floor, 14);
  EXPECT_EQ(run.Room, 5);
  EXPECT_EQ(run.Current.Count(), 5);
  for (const auto kind :
       {sim::RoomModifier::Horde, sim::RoomModifier::Brood, sim::RoomModifier::Escort,
        sim::RoomModifier::VolatileDead, sim::RoomModifier::LavaFloor})
    EXPECT_EQ(run.Current.TierOf(kind), 5);
  EXPECT_EQ(run.Current.Reward, sim::RoomReward::Rest);
  ASSERT_EQ(run.Players.size(), 4u);
  EXPECT_EQ(worst.LocalPlayerId(), run.Players.front()->PlayerId);
  // The plain worst room gives each seat a caster loadout and its class's ultimate.
  const sim::PlayerState& second = *worst.Sim().World().FindPlayer(run.Players[1]->PlayerId);
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(second.Slots[static_cast<std::size_t>(slot)],
              StressPilot::LoadoutFor(1)[static_cast<std::size_t>(slot)]);
  EXPECT_EQ(run.Players[1]->UltimateFacet, 1);
  EXPECT_FALSE(worst.Kit());
  // This room was built without bots, so asking for their commands is an error and not an empty
  // list.
  EXPECT_THROW(worst.BotCommands(worst.Sim().World()), sim::InvalidOperationException);
}

TEST(WorstRoomStressTest, BossRoomsStandOnTheirThemesFloor) {
  for (const auto boss : {sim::EnemyKind::Warden, sim::EnemyKind::ForgeBoss,
                          sim::EnemyKind::LibraryBoss, sim::EnemyKind::CatacombBoss}) {
    const int floor = WorstRoomStress::BossFloor(1337, boss);
    EXPECT_GE(floor, 13);
    EXPECT_LE(floor, 16);
    // Floors 13 to 16 become 1 to 4 here, the numbers ThemeFor is asked with.
    const int theme = static_cast<int>(sim::RoomThemes::ThemeFor(1337, floor - 12));
    // The theme number each boss belongs to; the last case, 3, is the catacombs.
    const int wanted = boss == sim::EnemyKind::Warden        ? 0
                       : boss == sim::EnemyKind::LibraryBoss ? 1
                       : boss == sim::EnemyKind::ForgeBoss   ? 2
                                                             : 3;
    EXPECT_EQ(theme, wanted);
  }
  WorstRoomStress library(1337, sim::EnemyKind::LibraryBoss, false, false);
  const sim::RunState& run = *library.Sim().World().Run;
  EXPECT_EQ(run.Floor, WorstRoomStress::BossFloor(1337, sim::EnemyKind::LibraryBoss));
  // A boss room is room 6 and carries no modifiers, unlike the plain worst room with its five.
  EXPECT_EQ(run.Room, 6);
  EXPECT_EQ(run.Current.Count(), 0);
}

TEST(WorstRoomStressTest, KitsRestagingPeaksAndInvulnerability) {
  WorstRoomStress worst(1337, std::nullopt, true, false);
  sim::SimWorld& world = worst.Sim().World();
  sim::RunState& run = *world.Run;
  EXPECT_TRUE(worst.Kit());
  for (std::size_t i = 0; i < run.Players.size(); ++i) {
    EXPECT_EQ(run.Players[i]->Class, StressPilot::KitClassIds[i]);
    EXPECT_EQ(run.Players[i]->UltimateFacet, 1);
  }
  // A running cooldown and a cleared room are the two things the next BeforeStep has to undo.
  world.Players.front()->UltimateCooldown = sim::SimScalar::One;
  run.Phase = sim::RoomPhase::Cleared;
  // Both intervals fall due at tick 0, so a single call stages the room again and clears the
  // cooldown.
  worst.BeforeStep(world);  // tick 0: a multiple of 600 and of 30
  EXPECT_EQ(run.Phase, sim::RoomPhase::Fighting);
  EXPECT_EQ(run.Floor, 14);
  EXPECT_EQ(run.Room, 5);
  EXPECT_EQ(world.Players.front()->UltimateCooldown, sim::SimScalar::Zero);
  worst.BeforeStep(world);
  // The largest 32-bit tick, so the protection doesn't run out during a session. Every player has
  // it after the second call.
  for (const auto& player : world.Players) EXPECT_EQ(player->InvulnerableEndTick, 2'147'483'647);
  EXPECT_GT(worst.PeakSnapshotBytes, 0);
  // Nothing has been removed between the calls, so the peak equals the present number of enemies.
  EXPECT_EQ(worst.PeakEnemies, static_cast<int>(world.Enemies.size()));
}

TEST(WorstRoomStressTest, KitCastersDashOnTheirTicks) {
  WorstRoomStress worst(1337, std::nullopt, true, false);
  const sim::PlayerState& player = *worst.Sim().World().Players.front();
  // Gives whether a caster dashes at a tick, and checks on the way that the ultimate is held at
  // each tick asked for.
  const auto dashes = [&](int index, int tick) {
    const sim::PlayerCommand c = StressPilot::KitCommand(player, index, tick);
    EXPECT_TRUE(sim::HasAny(c.Held & sim::Buttons::Ultimate));
    return sim::HasAny(c.Held & sim::Buttons::Dash);
  };
  // Caster 0 holds dash for two ticks, 0 and 1, and again from tick 90. Caster 1 does the same
  // from tick 68, so the two don't dash together.
  EXPECT_TRUE(dashes(0, 0));
  EXPECT_TRUE(dashes(0, 1));
  EXPECT_FALSE(dashes(0, 2));
  EXPECT_TRUE(dashes(0, 90));
  EXPECT_FALSE(dashes(1, 67));
  EXPECT_TRUE(dashes(1, 68));
  EXPECT_TRUE(dashes(1, 69));
  EXPECT_FALSE(dashes(1, 70));
}

TEST(WorstRoomStressTest, DashScenarioDashesOnceEveryThreeSeconds) {
  WorstRoomStress worst(1337, std::nullopt, false, false);
  worst.DashScenario = 1;
  sim::SimWorld& world = worst.Sim().World();
  // Tick 20 is the dash tick of a 90-tick period, so the next one is 20 + 90 = 110, with the
  // direction turned round. At tick 21 the button is already up again.
  world.Tick = 20;
  const auto& dash = worst.DashCommands(world);
  ASSERT_EQ(dash.size(), 1u);
  EXPECT_EQ(dash[0].Held, sim::Buttons::Dash);
  EXPECT_EQ(dash[0].Move, sim::Vec2(sim::SimScalar::One, sim::SimScalar::Zero));
  world.Tick = 110;  // second period: to the left
  EXPECT_EQ(worst.DashCommands(world)[0].Move,
            sim::Vec2(-sim::SimScalar::One, sim::SimScalar::Zero));
  world.Tick = 21;
  EXPECT_EQ(worst.DashCommands(world)[0].Held, sim::Buttons::None);
}

}  // namespace
}  // namespace game
