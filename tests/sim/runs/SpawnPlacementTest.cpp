/*
 * Checks the two placement helpers: hub seats laid out in a row around the spawn, and a push that
 * moves a point away from living players standing too close. Expected positions are compared
 * exactly, so the fixed-point rounding counts as part of the result.
 */
#include "sim/runs/SpawnPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

TEST(SpawnPlacement, HubSeatsFormACentredRow) {
  struct Case {
    int Count;
    std::vector<int> Xs;
  };
  // Seats lie 2 apart and the row is centred, so x is 2 * i - (Count - 1): with four seats, seat 0
  // gets -3 and seat 3 gets 3.
  const Case cases[] = {{1, {0}}, {2, {-1, 1}}, {3, {-2, 0, 2}}, {4, {-3, -1, 1, 3}}};
  const Vec2 spawn = At(10, -4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count);
    for (int i = 0; i < c.Count; ++i)
      EXPECT_EQ(SpawnPlacement::HubSeat(spawn, i, c.Count),
                spawn + At(c.Xs[static_cast<std::size_t>(i)], 0));
  }
}

TEST(SpawnPlacement, ClearOfPlayersPushesOutOfOverlaps) {
  const SimScalar tenth = SimScalar::FromRaw(429496730);  // 0.1
  struct Case {
    const char* Name;
    Vec2 Point;
    Vec2 Expected;
  };
  // A point nearer than 1.0 is pushed by the missing distance: at 0.4 it moves 0.6. The last case
  // is a tiny e to the left, so it moves 1 - e along +x, from 5 - e to 6 - 2e.
  const Case cases[] = {
      {"on the player: along +x", At(5, 5), At(6, 5)},
      {"0.4 away: to 1.0", At(5, 5) + Vec2(SimScalar::Zero, tenth * SimScalar(4)), At(5, 6)},
      {"1.0 away stays", At(4, 5), At(4, 5)},
      {"farther stays", At(8, 8), At(8, 8)},
      // Pushed along +x, not back along its offset.
      {"within the epsilon counts as on it",
       At(5, 5) - Vec2(SimScalar::FromRaw(429496), SimScalar::Zero),
       Vec2(SimScalar(6) - SimScalar::FromRaw(2 * 429496), SimScalar(5))},
  };
  SimWorld world(nullptr, 1);
  world.AddPlayer(At(5, 5), AbilityId::None, AbilityId::None);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Vec2 moved = SpawnPlacement::ClearOfPlayers(c.Point, world);
    EXPECT_EQ(moved, c.Expected);
  }
}

TEST(SpawnPlacement, ClearOfPlayersSkipsTheDeadAndMakesOnePass) {
  SimWorld world(nullptr, 1);
  world.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None).Health = SimScalar::Zero;
  EXPECT_EQ(SpawnPlacement::ClearOfPlayers(At(0, 0), world), At(0, 0));

  // The second push moves the point back into the first player.
  world.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  // The first living player pushes the point to x 1. That is 0.5 from this one, which pushes it
  // back to 0.5. The first player is not looked at again, so the result depends on player order.
  world.AddPlayer(Vec2(SimScalar::Decimal("1.5"), SimScalar::Zero), AbilityId::None,
                  AbilityId::None);
  EXPECT_EQ(SpawnPlacement::ClearOfPlayers(At(0, 0), world),
            Vec2(SimScalar::Decimal("0.5"), SimScalar::Zero));
}

}  // namespace
