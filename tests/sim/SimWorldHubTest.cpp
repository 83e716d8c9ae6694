/*
 * Checks how a world becomes a hub and how players then join it under session ids picked by the
 * caller. StartHub or RestoreHub gives a bare world its hub, AddHubPlayer seats a player under a
 * given id, and NextIdPeek shows what the world's own counter would issue next. Caller and counter
 * draw from one range of ids, so the tests look at the counter as well as at the result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::SimScalar;
using sim::SimWorld;
using sim::Vec2;
using sim_testing::At;
using sim_testing::ThrowsSim;

// The highest id a session may have. Once it is seated the counter must stand at HubEntityIdStart,
// so session ids end where those of hub entities begin.
constexpr int MaxSessionId = 0x3FFFFFFF;

TEST(SimWorldHub, StartHubOnce) {
  SimWorld world(nullptr, 1);
  sim::HubState& hub = world.StartHub(At(0, 4), At(6, 0), Vec2::Zero, SimScalar(2));
  EXPECT_EQ(world.Hub(), &hub);
  EXPECT_EQ(hub.Zones().size(), 2u);
  // The second start passes another portal, so the old one at (0, 4) shows that nothing was
  // overwritten before the throw.
  EXPECT_THAT([&] { world.StartHub(At(1, 1), std::nullopt, Vec2::Zero, SimScalar::Zero); },
              ThrowsSim<sim::InvalidOperationException>("This world is already a hub."));
  EXPECT_EQ(world.Hub(), &hub);
  EXPECT_EQ(world.Hub()->Portal(), At(0, 4));
}

TEST(SimWorldHub, StartHubWithNegativeRadiusLeavesNoHub) {
  SimWorld world(nullptr, 1);
  EXPECT_THROW(world.StartHub(At(0, 0), std::nullopt, Vec2::Zero, SimScalar(-1)),
               sim::ArgumentOutOfRangeException);
  EXPECT_EQ(world.Hub(), nullptr);
}

// Unlike StartHub, a restore is accepted when a hub is already there.
TEST(SimWorldHub, RestoreHubReplacesTheState) {
  SimWorld world(nullptr, 1);
  world.StartHub(At(0, 0), std::nullopt, Vec2::Zero, SimScalar::Zero);
  auto restored = std::make_unique<sim::HubState>(At(9, 9));
  restored->VotedZone = 0;
  restored->CountdownEndTick = 77;
  // Taken before the move, which empties the unique_ptr; the world must adopt this very object,
  // not a copy.
  sim::HubState* raw = restored.get();
  world.RestoreHub(std::move(restored));
  EXPECT_EQ(world.Hub(), raw);
  EXPECT_EQ(world.Hub()->CountdownEndTick, 77);
}

TEST(SimWorldHub, AddHubPlayerNeedsAHubWithoutRun) {
  SimWorld plain(nullptr, 1);
  EXPECT_THAT([&] { plain.AddHubPlayer(3, At(0, 0)); },
              ThrowsSim<sim::InvalidOperationException>("Only a hub accepts a hub arrival."));

  // This world is a hub, so the run alone causes the refusal.
  SimWorld running(nullptr, 1);
  running.StartHub(At(0, 0), std::nullopt, Vec2::Zero, SimScalar::Zero);
  running.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  EXPECT_THAT([&] { running.AddHubPlayer(3, At(0, 0)); },
              ThrowsSim<sim::InvalidOperationException>("Only a hub accepts a hub arrival."));
  EXPECT_TRUE(running.Players.empty());
}

TEST(SimWorldHub, SessionIdMustBeInTheSessionRange) {
  for (const int id : {0, -1, MaxSessionId + 1}) {
    SCOPED_TRACE(id);
    SimWorld world(nullptr, 1);
    world.StartHub(At(0, 0), std::nullopt, Vec2::Zero, SimScalar::Zero);
    EXPECT_THAT([&] { world.AddHubPlayer(id, At(0, 0)); },
                ThrowsSim<sim::ArgumentOutOfRangeException>(
                    "Specified argument was out of the range of valid values.", "sessionId"));
    EXPECT_TRUE(world.Players.empty());
    // A refused id must not move the counter.
    EXPECT_EQ(world.NextIdPeek(), 1);
  }
  SimWorld world(nullptr, 1);
  world.StartHub(At(0, 0), std::nullopt, Vec2::Zero, SimScalar::Zero);
  EXPECT_EQ(world.AddHubPlayer(MaxSessionId, At(0, 0)).Id, MaxSessionId);
  EXPECT_EQ(world.NextIdPeek(), SimWorld::HubEntityIdStart);
}

TEST(SimWorldHub, SessionAboveTheCounterRaisesIt) {
  SimWorld world(nullptr, 1);
  world.StartHub(At(0, 0), std::nullopt, Vec2::Zero, SimScalar::Zero);
  world.AddPlayer(At(0, 0), sim::AbilityId::None, sim::AbilityId::None);
  world.AddPlayer(At(0, 0), sim::AbilityId::None, sim::AbilityId::None);
  ASSERT_EQ(world.NextIdPeek(), 3);

  sim::PlayerState& player = world.AddHubPlayer(7, At(2, 1));
  EXPECT_EQ(player.Id, 7);
  EXPECT_EQ(player.Position, At(2, 1));
  EXPECT_EQ(player.AimPoint, At(2, 2));
  EXPECT_EQ(player.Slots[0], sim::AbilityId::None);
  EXPECT_EQ(player.Slots[1], sim::AbilityId::None);
  // Id 7 is above the counter's 3, so the counter goes to 7 + 1 and cannot issue 7 again.
  EXPECT_EQ(world.NextIdPeek(), 8);
  EXPECT_TRUE(world.Events.empty());

  // Nobody holds 5, yet it is refused: while the counter is in the session range, an id below it
  // counts as issued.
  for (const int id : {5, 7, 1}) {
    SCOPED_TRACE(id);
    EXPECT_THAT([&] { world.AddHubPlayer(id, At(0, 0)); },
                ThrowsSim<sim::InvalidOperationException>(
                    "This hub player identity has already been issued."));
  }
  EXPECT_EQ(world.Players.size(), 3u);
  EXPECT_EQ(world.NextIdPeek(), 8);
}

TEST(SimWorldHub, LateSessionBelowTheHubCounterKeepsIt) {
  SimWorld world(nullptr, 1);
  world.StartHub(At(0, 0), std::nullopt, Vec2::Zero, SimScalar::Zero);
  // The first NextId in a hub jumps from 1 straight to HubEntityIdStart.
  ASSERT_EQ(world.NextId(), SimWorld::HubEntityIdStart);  // a hub entity moved the counter up

  // Now a low id proves nothing about its use, so 5 and then 2 are accepted, and only the repeated
  // 5 fails.
  EXPECT_EQ(world.AddHubPlayer(5, At(0, 0)).Id, 5);
  EXPECT_EQ(world.AddHubPlayer(2, At(0, 0)).Id, 2);
  EXPECT_EQ(world.NextIdPeek(), SimWorld::HubEntityIdStart + 1);
  EXPECT_THAT([&] { world.AddHubPlayer(5, At(0, 0)); },
              ThrowsSim<sim::InvalidOperationException>(
                  "This hub player identity has already been issued."));
  // AddPlayer takes its id from the counter, which has left the session range, so it has to
  // refuse.
  EXPECT_THAT([&] { world.AddPlayer(At(0, 0), sim::AbilityId::None, sim::AbilityId::None); },
              ThrowsSim<sim::InvalidOperationException>(
                  "Late hub players must use their assigned session ID through AddHubPlayer."));
}

}  // namespace
