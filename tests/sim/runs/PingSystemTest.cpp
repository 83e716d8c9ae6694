/*
 * Checks how the players' ping actions turn into world events. Apply takes a list of commands and
 * appends a Pinged event for a valid ping or ActionRefused for an undefined callout. An Attack
 * ping may be moved onto a nearby target, which the event then names. Decoding by TryRead and
 * aiming by AttackTarget are also tested alone. Player 1 stands at (-3, 2) and player 2 at (7, 7),
 * which matters where an event reports the player's own position.
 */
#include "sim/runs/PingSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/runs/RunActions.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::Callout;
using sim::EnemyKind;
using sim::PlayerAction;
using sim::PlayerCommand;
using sim::SimEvent;
using sim::SimEventType;
using sim::SimScalar;
using sim::SimWorld;
using sim::Vec2;
using sim_testing::At;

// Sixteenths are exact in binary fixed point, so a point can be compared for equality after
// packing and unpacking.
Vec2 Sixteenths(int x, int y) {
  return Vec2(SimScalar(x) / SimScalar(16), SimScalar(y) / SimScalar(16));
}

PlayerCommand Command(int id, std::vector<PlayerAction> actions) {
  return PlayerCommand(id, Vec2::Zero, Vec2::Zero, sim::Buttons::None, std::move(actions),
                       sim::RecastIntents{});
}

// Owner carries the target of an Attack ping, such as an enemy's id, or 0 when there is none.
SimEvent Pinged(int subject, Vec2 at, Callout callout, int owner) {
  SimEvent e{.Type = SimEventType::Pinged,
             .Subject = subject,
             .Other = static_cast<int>(callout),
             .Position = at};
  e.Owner = owner;
  return e;
}

// The fixture has the same name as the class under test, so inside the tests that class must be
// written sim::PingSystem.
class PingSystem : public ::testing::Test {
 protected:
  PingSystem() : world(nullptr, 1) {
    world.AddPlayer(At(-3, 2), sim::AbilityId::None, sim::AbilityId::None);
    world.AddPlayer(At(7, 7), sim::AbilityId::None, sim::AbilityId::None);
  }

  sim::EnemyState& Spawn(EnemyKind kind, Vec2 at) {
    sim::EnemyState& enemy = world.SpawnEnemy(kind, at, sim::EnemyModifier::None);
    // Drops whatever spawning has reported, since the tests compare the event list as a whole.
    world.Events.clear();
    return enemy;
  }

  void Apply(const std::vector<PlayerCommand>& commands) {
    sim::PingSystem::Apply(world, commands);
  }

  SimWorld world;
};

TEST_F(PingSystem, TryReadDecodesOnlyDefinedCallouts) {
  struct Case {
    const char* Name;
    PlayerAction Action;
    bool Ok;
    int Callout;
    Vec2 Point;
  };
  const Vec2 p = Sixteenths(-8190, 8191);
  // The callout sits in the low three bits. Ping is 0 there, so OR with 5 gives callout 5, one
  // above the last defined value, 4.
  const Case cases[] = {
      {"attack", PlayerAction::Ping(Callout::Attack, p), true, 2, p},
      {"retreat", PlayerAction::Ping(Callout::Retreat, At(3, -4)), true, 4, At(3, -4)},
      {"callout 5", PlayerAction::Ping(sim::PingPacking::Pack(Callout::Ping, p) | 5), false, 5,
       Vec2::Zero},
      {"callout 7", PlayerAction::Ping(7), false, 7, Vec2::Zero},
      {"not a ping",
       PlayerAction(sim::ActionKind::Ready, sim::PingPacking::Pack(Callout::Rally, p),
                    sim::AbilityId::None),
       false, 1, Vec2::Zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starting values that no failing case expects: a refused action still overwrites both
    // outputs, with the raw callout number and a zero point.
    Callout callout = Callout::Retreat;
    Vec2 point = At(9, 9);
    EXPECT_EQ(sim::PingSystem::TryRead(c.Action, callout, point), c.Ok);
    EXPECT_EQ(static_cast<int>(callout), c.Callout);
    EXPECT_EQ(point, c.Point);
  }
}

TEST_F(PingSystem, EachPingBecomesAnEventInOrder) {
  const Vec2 mark = Sixteenths(33, -17);
  // Player 2's command is first in the list, yet player 1's event is expected first: events go by
  // player, then by the order of actions within a command. Ready adds none.
  Apply({Command(2, {PlayerAction::Ping(Callout::Careful, mark), PlayerAction::Ready(),
                     PlayerAction::Ping(Callout::Retreat, mark),
                     PlayerAction::Ping(Callout::Attack, mark)}),
         Command(1, {PlayerAction::Ping(Callout::Rally, mark)})});
  const std::vector<SimEvent> expected = {
      Pinged(1, mark, Callout::Rally, 0), Pinged(2, mark, Callout::Careful, 0),
      Pinged(2, At(7, 7), Callout::Retreat, 0),  // own position, whatever the point
      Pinged(2, mark, Callout::Attack, 0),       // nothing to aim at
  };
  EXPECT_EQ(world.Events, expected);
}

TEST_F(PingSystem, UndefinedCalloutIsRefused) {
  // The low bits hold 6, an undefined callout, with 5 in the bits above. The refusal reports the
  // player's own position, and the valid ping after it still goes through.
  Apply({Command(1,
                 {PlayerAction::Ping(6 | (5 << 3)), PlayerAction::Ping(Callout::Ping, At(1, 1))})});
  ASSERT_EQ(world.Events.size(), 2u);
  EXPECT_EQ(world.Events[0], (SimEvent{.Type = SimEventType::ActionRefused,
                                       .Subject = 1,
                                       .Other = static_cast<int>(sim::RefuseReason::BadAction),
                                       .Position = At(-3, 2),
                                       .Amount = SimScalar(21)}));
  EXPECT_EQ(world.Events[1], Pinged(1, At(1, 1), Callout::Ping, 0));
}

TEST_F(PingSystem, PingAfterTheRunEndedStillReports) {
  world.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  world.Run->Over = true;
  Apply({Command(1, {PlayerAction::Ping(Callout::Ping, At(2, 2))})});
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0], Pinged(1, At(2, 2), Callout::Ping, 0));
}

TEST_F(PingSystem, AttackPingSnapsOntoTheNearestTarget) {
  sim::EnemyState& far = Spawn(EnemyKind::Runner, At(5, 0));  // exactly at the reach
  // AttackTarget searches around point and moves it onto the target it finds, or leaves it alone
  // and returns 0.
  Vec2 point = At(0, 0);
  EXPECT_EQ(sim::PingSystem::AttackTarget(world, point), far.Id);
  EXPECT_EQ(point, At(5, 0));

  sim::EnemyState& near = Spawn(EnemyKind::Bruiser, At(0, -3));
  Apply({Command(1, {PlayerAction::Ping(Callout::Attack, At(0, 0))})});
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0], Pinged(1, At(0, -3), Callout::Attack, near.Id));

  // One raw beyond 5 m is out of reach.
  point = Vec2(SimScalar(10) + SimScalar::FromRaw(1), SimScalar(0));
  EXPECT_EQ(sim::PingSystem::AttackTarget(world, point), 0);
  EXPECT_EQ(point, Vec2(SimScalar(10) + SimScalar::FromRaw(1), SimScalar(0)));
}

TEST_F(PingSystem, EqualDistanceGoesToTheLowerId) {
  sim::EnemyState& low = Spawn(EnemyKind::Runner, At(0, 2));
  sim::EnemyState& high = Spawn(EnemyKind::Runner, At(0, -2));
  const int lowId = low.Id;
  const int highId = high.Id;
  std::swap(world.Enemies[0], world.Enemies[1]);  // the higher id is met first
  Vec2 point = At(0, 0);
  // Both are 2 away. Winning from second place in the list shows that the id decides, not the list
  // order.
  EXPECT_EQ(sim::PingSystem::AttackTarget(world, point), lowId);
  EXPECT_EQ(point, At(0, 2));
  EXPECT_NE(lowId, highId);
}

TEST_F(PingSystem, DeadAirborneAndAnvilAreNeverTargets) {
  sim::EnemyState& dead = Spawn(EnemyKind::Runner, At(0, 1));
  dead.Health = SimScalar::Zero;
  sim::EnemyState& flying = Spawn(EnemyKind::Leaper, At(1, 0));
  flying.Ai = sim::AiState{sim::StateId(sim::AiStage::Airborne), 0, 0};
  // Each of the three is nearer than the runner that is spawned later at distance 4, so picking
  // one of them would show.
  Spawn(EnemyKind::Anvil, At(0, 0));
  Vec2 point = At(0, 0);
  EXPECT_EQ(sim::PingSystem::AttackTarget(world, point), 0);
  EXPECT_EQ(point, At(0, 0));

  sim::EnemyState& standing = Spawn(EnemyKind::Runner, At(-4, 0));
  EXPECT_EQ(sim::PingSystem::AttackTarget(world, point), standing.Id);
  EXPECT_EQ(point, At(-4, 0));
}

TEST_F(PingSystem, BarrelsAreTargetsAfterEnemies) {
  auto barrel = [](Vec2 at, int health) {
    sim::BarrelSpot spot;
    spot.Position = at;
    spot.Health = SimScalar(health);
    return spot;
  };
  // Spot 0 is spent; 1 and 2 stand at the same distance, so the first wins.
  world.BarrelSpots = {barrel(At(0, 1), 0), barrel(At(2, 0), 40), barrel(At(-2, 0), 40)};
  Vec2 point = At(0, 0);
  // A barrel is returned as ~index, so spot 1 gives -2. Such values are negative, which sets them
  // apart from the 0 for no target.
  EXPECT_EQ(sim::PingSystem::AttackTarget(world, point), ~1);
  EXPECT_EQ(point, At(2, 0));

  // An enemy at the same distance keeps the target; a nearer barrel takes it.
  sim::EnemyState& tied = Spawn(EnemyKind::Runner, At(0, -2));
  // Reset because the last call moved point to (2, 0), where the barrel would be at distance 0 and
  // no longer tie with the enemy.
  point = At(0, 0);
  EXPECT_EQ(sim::PingSystem::AttackTarget(world, point), tied.Id);
  world.BarrelSpots.push_back(barrel(At(1, 0), 40));
  point = At(0, 0);
  EXPECT_EQ(sim::PingSystem::AttackTarget(world, point), ~3);
  EXPECT_EQ(point, At(1, 0));
}

}  // namespace
