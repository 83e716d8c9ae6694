/*
 * Checks where the Warden may land, where the safe circle goes, and the two halves of a teleport,
 * Begin and then Land. Normal picks are random, so they are tested by the distances they must
 * keep, over several seeds. When no point meets those distances a fixed choice is made without
 * drawing, which the tests prove by comparing the world's random state before and after the pick.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/warden/WardenTeleport.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/warden/WardenArena.h"

namespace {

using namespace sim;
using namespace sim_testing;
namespace WT = sim::WardenTeleport;

TEST(WardenTeleport, WithNobodyAliveLandsAtLeastAStepAway) {
  for (int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    WardenArena arena({At(3, 0)}, Vec2::Zero, seed);
    // A player without health is ignored, although one still stands 3 m away.
    arena.Player(0).Health = 0;
    // With nobody alive the distance comes back as 1000, far more than any clearance asked for, so
    // the player rule rules out no landing point and just the minimum step is left to limit the
    // choice.
    EXPECT_EQ(WT::NearestPlayer(arena.World(), Vec2::Zero).Raw, SimScalar(1000).Raw);
    const Vec2 landing = WT::PickLanding(arena.World(), arena.State(), arena.Body());
    EXPECT_GE(Vec2::Distance(landing, arena.Body().Position), Tuning::WardenLandingMinStep);
    EXPECT_TRUE(WT::Open(arena.World(), landing));
  }
}

TEST(WardenTeleport, CrowdedLandingFallsBackToTheFarthestFromPlayers) {
  // A player 7 m out on every spoke and the Warden on the rift: no landing
  // point is both 5 m from every player and 6 m from the Warden.
  std::vector<Vec2> players;
  // Eight players, one every 45 degrees.
  for (int angle = 0; angle < 360; angle += 45)
    players.push_back(BossGeometry::Rotate(At(1, 0), SimScalar(angle)) * SimScalar(7));
  WardenArena arena(players);
  const std::uint32_t before = arena.World().RandomState();
  const Vec2 landing = WT::PickLanding(arena.World(), arena.State(), arena.Body());
  // Falling back draws nothing.
  EXPECT_EQ(arena.World().RandomState(), before);
  // The farthest open point from every player is on the inner ring, between spokes.
  const SimScalar n = WT::NearestPlayer(arena.World(), landing);
  // Being under the clearance proves that the fallback was used. Halfway between two spokes at 4 m
  // out, the nearest player is sqrt(16 + 49 - 56 x cos 22.5) = about 3.6 m away, short of the 5 m
  // wanted.
  EXPECT_LT(n, Tuning::WardenLandingPlayerClearance);
  // The two bounds pin the landing to the ring 4 m from the centre, with a centimetre of slack for
  // fixed-point rounding.
  EXPECT_GT(Vec2::Distance(landing, Vec2::Zero), Hundredths(399));
  EXPECT_LT(Vec2::Distance(landing, Vec2::Zero), Hundredths(401));
}

TEST(WardenTeleport, BeginSinksAndLandFacesTheFocus) {
  WardenArena arena({At(0, 12)});
  WardenState& s = arena.State();
  s.TeleportDue = true;
  WT::Begin(arena.World(), s, arena.Body());
  EXPECT_FALSE(s.TeleportDue);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::Teleport));
  EXPECT_EQ(s.Ai.StateEndTick - s.Ai.StateStartTick, 30);
  // While the fight record says Teleport, the body is marked sunk. Land has to set both back to
  // idle.
  EXPECT_EQ(arena.Body().Ai.State, StateId(AiStage::Sunk));
  auto stepped = EventsOf(arena.World(), SimEventType::WardenStepped);
  ASSERT_EQ(stepped.size(), 1u);
  // The same event type reports both halves: 0 when leaving, with the place chosen to land, and 1
  // on arrival.
  EXPECT_EQ(stepped[0].Other, 0);
  EXPECT_EQ(stepped[0].Position, s.TeleportTo);
  EXPECT_EQ(stepped[0].Amount.Raw, SimScalar(1).Raw);

  // Replaces the random landing with a known point. From (0, -6) the focus at (0, 12) lies
  // straight up the y axis, so the facing must be exactly (0, 1).
  s.TeleportTo = At(0, -6);
  s.FocusId = arena.Player(0).Id;
  arena.World().Tick = s.Ai.StateEndTick;
  WT::Land(arena.World(), s, arena.Body());
  EXPECT_EQ(s.Ai.State, StateId::Idle);
  EXPECT_EQ(arena.Body().Ai.State, StateId::Idle);
  EXPECT_EQ(arena.Body().Position, At(0, -6));
  EXPECT_EQ(s.Facing, At(0, 1));
  stepped = EventsOf(arena.World(), SimEventType::WardenStepped);
  // The departure event is still in the list, so the arrival is the second entry.
  ASSERT_EQ(stepped.size(), 2u);
  EXPECT_EQ(stepped[1].Other, 1);
  EXPECT_EQ(stepped[1].Position, At(0, -6));
}

TEST(WardenTeleport, SafeCircleKeepsItsDistanceFromTheWarden) {
  for (int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    WardenArena arena({At(3, 0)}, Vec2::Zero, seed);
    const Vec2 dome = WT::PickDome(arena.World(), arena.State(), arena.Body());
    EXPECT_GE(Vec2::Distance(dome, arena.Body().Position), Tuning::NovaDomeBossClearance);
    // The whole circle has to fit in the arena with half a metre to spare, so the limit for its
    // centre is the arena radius less the circle's own radius and that margin.
    EXPECT_LE(Vec2::Distance(dome, arena.State().Rift),
              Tuning::BossArenaRadius - Tuning::NovaSafeRadius - SimScalar::Decimal("0.5"));
  }
}

TEST(WardenTeleport, CrampedRoomPutsTheSafeCircleOnTheFarthestCell) {
  // 6 m of floor around the Warden: no cell is 6 m away, none is clear of rock.
  WardenArena arena({At(3, 0)});
  arena.UseOpenGrid(3, 3);
  const std::uint32_t before = arena.World().RandomState();
  const Vec2 dome = WT::PickDome(arena.World(), arena.State(), arena.Body());
  EXPECT_EQ(arena.World().RandomState(), before);
  const RoomGrid& grid = arena.Grid();
  EXPECT_TRUE(grid.IsOpen(grid.ColumnOf(dome.X), grid.RowOf(dome.Y)));
  // The cells are 2 m wide, so the centres of a 3 by 3 floor lie at -2, 0 and 2. The four corners
  // are equally far from the middle, at about 2.8 m, so the test takes the absolute value and
  // accepts whichever one is chosen.
  EXPECT_EQ(SimMath::Abs(dome.X), SimScalar(2));
  EXPECT_EQ(SimMath::Abs(dome.Y), SimScalar(2));
  // Off the floor the Warden never lands.
  EXPECT_FALSE(WT::Open(arena.World(), At(5, 0)));
  EXPECT_TRUE(WT::Open(arena.World(), At(2, 2)));
}

TEST(WardenTeleport, DomeClearNeedsOpenFloorUnderTheWholeCircle) {
  const std::vector<std::uint8_t> mask(100, 1);
  const RoomGrid grid(10, 10, mask);
  // Without a grid there is no rock to run into, so any point passes, however far out.
  EXPECT_TRUE(WT::DomeClear(nullptr, At(500, 500)));
  EXPECT_TRUE(WT::DomeClear(&grid, grid.Centre(grid.Columns / 2, grid.Rows / 2)));
  // Next to the rock border: a closed cell centre lies 2 m away.
  EXPECT_FALSE(WT::DomeClear(&grid, grid.Centre(1, grid.Rows / 2)));
}

}  // namespace
