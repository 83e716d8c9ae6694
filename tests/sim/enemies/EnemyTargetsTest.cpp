/*
 * Checks how an id is turned into a target. The fixture tests share one small layout of players
 * and effigies, built afresh for each; Find takes that world and an id and hands back an
 * EnemyTarget, which is compared whole, so id, position, radius and effigy flag must all agree.
 * The last test needs no world and feeds bare records to Of.
 */
#include "sim/enemies/EnemyTargets.h"

#include <gtest/gtest.h>

#include <memory>

#include "sim/core/SimWorld.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningShop.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

class EnemyTargetsTest : public ::testing::Test {
 protected:
  // Players 1 (alive) and 2 (down); effigies 2 (alive, shares the down
  // player's id), 7 (alive), 8 (shattered) and 0 (stray, alive).
  void SetUp() override {
    sim = WorldBuilder().Player(At(1, 1)).Player(At(2, 2)).Build();
    SimWorld& world = sim->World();
    // Ids follow the order in which players are added, from 1, so this is the player at (2, 2);
    // zero health is what makes it down.
    world.FindPlayer(2)->Health = SimScalar::Zero;
    AddEffigy(2, At(20, 20), 10);
    AddEffigy(7, At(-3, 4), 10);
    AddEffigy(8, At(5, 5), 0);
    AddEffigy(0, At(6, 6), 10);
  }

  void AddEffigy(int id, Vec2 position, int health) {
    sim_testing::PlaceEffigy(sim->World(), id, position, health);
  }

  std::unique_ptr<Simulation> sim;
};

TEST_F(EnemyTargetsTest, FindsPlayersAndEffigiesById) {
  const SimWorld& world = sim->World();
  EXPECT_EQ(EnemyTargets::Find(world, 1),
            EnemyTarget(1, At(1, 1), SimScalar::Decimal("0.5"), false));
  EXPECT_EQ(EnemyTargets::Find(world, 7),
            EnemyTarget(7, At(-3, 4), SimScalar::Decimal("0.5"), true));
}

TEST_F(EnemyTargetsTest, DeadAbsentAndZeroAreNone) {
  const SimWorld& world = sim->World();
  struct Case {
    const char* what;
    int id;
  };
  // Id 2 is the case to watch: a living effigy carries it too, yet the player record settles the
  // answer even when that player is down, and the search does not fall through to the effigies.
  const Case cases[] = {
      {"a down player hides the effigy with its id", 2},
      {"a shattered effigy", 8},
      {"nobody", 99},
      {"id 0, even with a stray record of that id", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EnemyTarget target = EnemyTargets::Find(world, c.id);
    EXPECT_TRUE(target.IsNone());
    EXPECT_EQ(target, EnemyTarget::None);
  }
}

TEST(EnemyTarget, OfTakesTheRecordsFigures) {
  PlayerState player;
  player.Id = 3;
  player.Position = At(4, -1);
  EXPECT_EQ(EnemyTarget::Of(player), EnemyTarget(3, At(4, -1), Tuning::PlayerRadius, false));
  EffigyState effigy;
  effigy.Id = 12;
  effigy.Position = At(0, 9);
  EXPECT_EQ(EnemyTarget::Of(effigy), EnemyTarget(12, At(0, 9), Tuning::EffigyRadius, true));
  EXPECT_FALSE(EnemyTarget::Of(effigy).IsNone());
  EXPECT_EQ(EnemyTarget::None, EnemyTarget(0, Vec2::Zero, SimScalar::Zero, false));
}

}  // namespace
}  // namespace sim
