/*
 * Checks the stress options on the command line, the sandbox that fills a world with casters and
 * enemies, and the pilot that steers them. Options are plain string lists, so no program start is
 * needed. The sandbox tests work on a real simulation in an empty room but never step it. They
 * call the hooks directly and look at the world afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/diagnostics/StressMode.h"
#include "game/diagnostics/StressPilot.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"

namespace game {
namespace {

using Args = std::vector<std::string>;

TEST(StressModeTest, OptionsAndTheirScenes) {
  const Args stress = {"velmora", "--headless", "-velmora-stress"};
  EXPECT_TRUE(StressMode::Requested(stress, false, false));
  // The first flag suppresses the mode even with the option present; the second, below, turns it
  // on without any option.
  EXPECT_FALSE(StressMode::Requested(stress, true, false));
  EXPECT_TRUE(StressMode::Requested(Args{}, false, true));
  // An option must match as a whole, not just by its beginning.
  EXPECT_FALSE(StressMode::Requested(Args{"-velmora-stressed"}, false, false));
  EXPECT_FALSE(StressMode::WorstRequested(stress));
  // The kit alone implies the worst room.
  EXPECT_TRUE(StressMode::WorstRequested(Args{"-velmora-stress-kit"}));
  EXPECT_TRUE(StressMode::KitRequested(Args{"-velmora-stress-kit"}));
  EXPECT_TRUE(StressMode::WorstRequested(Args{"-velmora-stress-worst"}));
  // The bots option does not count on its own.
  EXPECT_FALSE(StressMode::BotsRequested(Args{"-velmora-stress-bots"}));
}

TEST(StressModeTest, BossLetters) {
  EXPECT_EQ(StressMode::BossRequested(Args{}), std::nullopt);
  // L the Lich (the catacombs' boss), H the Hound (the library's).
  EXPECT_EQ(StressMode::BossRequested(Args{"-velmora-stress-boss", "l"}),
            sim::EnemyKind::CatacombBoss);
  EXPECT_EQ(StressMode::BossRequested(Args{"-velmora-stress-boss", "H"}),
            sim::EnemyKind::LibraryBoss);
  EXPECT_EQ(StressMode::BossRequested(Args{"-velmora-stress-boss", "W"}), sim::EnemyKind::Warden);
  EXPECT_EQ(StressMode::BossRequested(Args{"-velmora-stress-boss", "f"}),
            sim::EnemyKind::ForgeBoss);
  EXPECT_TRUE(StressMode::WorstRequested(Args{"-velmora-stress-boss", "f"}));
  // A missing letter, an unknown one and one too many must all end in the same message, which
  // names the valid letters.
  for (const Args& bad : {Args{"-velmora-stress-boss"}, Args{"-velmora-stress-boss", "X"},
                          Args{"-velmora-stress-boss", "LL"}}) {
    try {
      StressMode::BossRequested(bad);
      // Reached only when nothing was thrown; the number of arguments tells which case it was.
      ADD_FAILURE() << bad.size();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "-velmora-stress-boss needs W, F, L or H.");
    }
  }
}

TEST(SandboxTest, SeatsSeventeenCastersAndTopsUpToForty) {
  sim::Simulation simulation(sim::RoomShape::Empty(), 1337);
  sim::SimWorld& world = simulation.World();
  const sim::Vec2 spawn(sim::FromSingle(10), sim::FromSingle(10));
  Sandbox sandbox(spawn, {});
  // One call seats the whole group and returns the local player, who is first in the list.
  const sim::PlayerState& local = sandbox.AddPlayer(world);
  EXPECT_EQ(world.Players.size(), 17u);
  EXPECT_EQ(local.Id, world.Players.front()->Id);
  EXPECT_EQ(local.Slots[2], sim::AbilityId::FrostNova);

  // Ten calls reach the forty and must not go beyond them. RosterIndex counts the enemies placed
  // so far.
  for (int i = 0; i < 10; ++i) sandbox.BeforeStep(world);
  EXPECT_EQ(world.Enemies.size(), 40u);
  EXPECT_EQ(sandbox.RosterIndex(), 40);
  EXPECT_EQ(world.Enemies.front()->Kind, sim::EnemyKind::Bruiser);
  EXPECT_EQ(world.Players.back()->InvulnerableEndTick, 2'147'483'647);

  // Two dead: 38 alive, two more from where the roster stopped.
  world.Enemies[0]->Health = sim::SimScalar::Zero;
  world.Enemies[1]->Health = sim::SimScalar::Zero;
  sandbox.TopUpEnemies(world);
  // The two dead stay in the list, so it grows to 42 entries with 40 of them alive. The second
  // call below finds forty alive and adds nothing.
  EXPECT_EQ(world.Enemies.size(), 42u);
  EXPECT_EQ(sandbox.RosterIndex(), 42);
  sandbox.TopUpEnemies(world);
  EXPECT_EQ(sandbox.RosterIndex(), 42);
}

TEST(StressPilotTest, CommandsHoldAllFourSpellsAndPositionsFollowTheirRings) {
  sim::Simulation simulation(sim::RoomShape::Empty(), 1);
  sim::SimWorld& world = simulation.World();
  Sandbox sandbox(sim::Vec2{}, {});
  sandbox.AddPlayer(world);
  std::vector<sim::PlayerCommand> commands;
  StressPilot::Commands(world, commands);
  ASSERT_EQ(commands.size(), 17u);
  // 15 is 1 + 2 + 4 + 8, one bit for each of the four spells.
  EXPECT_EQ(static_cast<int>(commands[3].Held), 15);
  EXPECT_EQ(commands[3].PlayerId, world.Players[3]->Id);

  // Without spawn points the ring has radius 8; with one, within 1 unit of it.
  const sim::Vec2 none = StressPilot::EnemyPosition({}, sim::Vec2{}, 5);
  EXPECT_NEAR(std::hypot(sim::ToDouble(none.X), sim::ToDouble(none.Y)), 8.0, 1e-3);
  const sim::Vec2 point(sim::FromSingle(4), sim::FromSingle(-2));
  const std::vector<sim::Vec2> spawns = {point};
  for (int i = 0; i < 6; ++i) {
    const sim::Vec2 at = StressPilot::EnemyPosition(spawns, sim::Vec2{}, i);
    // The point is (4, -2), so subtracting 4 and adding 2 measures from it. The small extra allows
    // for rounding.
    EXPECT_LE(std::hypot(sim::ToDouble(at.X) - 4, sim::ToDouble(at.Y) + 2), 1.0 + 1e-4) << i;
  }
}

}  // namespace
}  // namespace game
