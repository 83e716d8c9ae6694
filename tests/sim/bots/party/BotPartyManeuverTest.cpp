#include <gtest/gtest.h>

#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::SeatMember;
using sim_testing::WorldBuilder;

TEST(BotManeuverTest, AroundBodiesPassesOnTheSideTheActorIdPicks) {
  auto simulation =
      WorldBuilder().Player(At(0, 0)).Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(5, 0)).Build();
  const SimWorld& world = simulation->World();
  const EnemyState& body = *world.Enemies[0];
  const SimScalar off = body.Radius + Tuning::PlayerRadius + SimScalar(1) / 2;
  // Exactly on the line: odd ids take (-y, x) of the goal direction.
  EXPECT_EQ(BotParty::AroundBodies(world, *world.Players[0], At(10, 0)), Vec2(SimScalar(5), off));
  EXPECT_EQ(BotParty::AroundBodies(world, *world.Players[1], At(10, 0)), Vec2(SimScalar(5), -off));
  // A bot already a little below the line passes below, whatever its id.
  PlayerState& odd = *world.Players[0];
  odd.Position = Vec2(SimScalar::Zero, -SimScalar(1) / 4);
  EXPECT_EQ(BotParty::AroundBodies(world, odd, Vec2(SimScalar(10), -SimScalar(1) / 4)).Y, -off);
  // Nothing in the way, or the body behind: the goal itself.
  EXPECT_EQ(BotParty::AroundBodies(world, odd, At(0, 10)), At(0, 10));
  EXPECT_EQ(BotParty::AroundBodies(world, odd, At(-10, 0)), At(-10, 0));
}

TEST(BotManeuverTest, ACrowdEscapeNeedsTwoEnemiesAndTurnsToTheMostClearance) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(3, 0)).Build();
  SimWorld& world = simulation->World();
  SeatMember(world, 1);
  BotParty party;
  party.Add(1, BotLoadout(ClassId::Pyromancer, BotTheme::None));
  party.Commands(world, {}, -1);  // reads the room
  const PlayerState& bot = *world.Players[0];
  const EnemyState& target = *world.Enemies[0];
  const SimScalar range(4);
  // One enemy: no fresh escape, the heading stands.
  EXPECT_EQ(party.RetreatFromCrowd(world, bot, target, range, Vec2(1, 0), false), Vec2(1, 0));

  world.SpawnEnemy(EnemyKind::Bruiser, At(0, 3), EnemyModifier::None);
  const Vec2 escape = party.RetreatFromCrowd(world, bot, target, range, Vec2(1, 0), false);
  EXPECT_EQ(escape, BotParty::SpacingDirections()[5]);  // away from both, south-west
  EXPECT_EQ(party.MovementOf(1).CrowdVetoTarget, target.Id);
  // Continued next tick, one enemy in range is enough.
  world.Tick += 1;
  const Vec2 again = party.RetreatFromCrowd(world, bot, target, range, Vec2(1, 0), false);
  EXPECT_EQ(again, escape);
}

}  // namespace
}  // namespace sim
