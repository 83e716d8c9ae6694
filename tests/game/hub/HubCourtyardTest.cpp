/*
 * Checks the built-in courtyard's data for a layout that can be played: stations inside the walls
 * and within their own reach, and vote zones apart from each other. The second test starts a hub
 * world from the same data and seats a player, so the layout is also tried against the simulation.
 */
#include "game/hub/HubCourtyard.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"

namespace game {
namespace {

using sim::Vec2;

TEST(HubCourtyard, EveryStationStandsInsideTheWallsWithinItsOwnReach) {
  const HubData& hub = HubCourtyard();
  const auto shape = hub.ToShape();
  const HubPoints points = hub.ToPoints();
  ASSERT_EQ(points.Pedestals.size(), 3u);
  // The optional points below are dereferenced, so the test has to stop here if a station is
  // missing.
  ASSERT_TRUE(hub.HasWaystone() && hub.HasLedger() && hub.HasPracticePortal() &&
              hub.HasCompanions() && hub.HasWardrobe());

  std::vector<std::pair<Vec2, Footprint>> stations{
      {points.Rift, points.RiftFootprint},
      {*points.Waystone, *points.WaystoneFootprint},
      {*points.Ledger, *points.LedgerFootprint},
      {*points.Companions, *points.CompanionsFootprint},
      {*points.Wardrobe, *points.WardrobeFootprint}};
  for (std::size_t i = 0; i < 3; ++i)
    stations.emplace_back(points.Pedestals[i], points.PedestalFootprints[i]);
  // The floor area the stations must lie in. The walls are tested separately, as one could also
  // stand inside this square.
  const sim::Box inside(Vec2(-12, -12), Vec2(12, 12));
  for (const auto& [point, footprint] : stations) {
    EXPECT_TRUE(inside.Holds(point));
    for (const sim::Box& wall : shape->Walls) EXPECT_FALSE(wall.Holds(point));
    // Distance 0 means that the point lies in its own footprint, so a player standing at the
    // station can use it.
    EXPECT_EQ(footprint.DistanceTo(point), 0.0f);
  }
  EXPECT_TRUE(inside.Holds(hub.PlayerSpawn()));
  EXPECT_TRUE(inside.Holds(hub.PracticePortal()));
  EXPECT_TRUE(inside.Holds(hub.WaystoneArrival()));
  // The two vote zones never overlap.
  EXPECT_GT(Vec2::Distance(hub.Portal(), hub.PracticePortal()), hub.RunGateRadius() * 2);
}

TEST(HubCourtyard, StartsAHubWorldAndSeatsThePlayerAtTheSpawn) {
  const HubData& hub = HubCourtyard();
  sim::Simulation simulation(hub.ToShape(), 7);
  sim::SimWorld& world = simulation.World();
  world.StartHub(hub.Portal(), hub.PracticePortal(), hub.PracticeFacing(), hub.RunGateRadius());
  const sim::PlayerState& player = world.AddHubPlayer(1, hub.PlayerSpawn());
  EXPECT_EQ(player.Position, hub.PlayerSpawn());
  ASSERT_NE(world.Hub(), nullptr);
  // One zone for the run portal and one for the practice portal.
  EXPECT_EQ(world.Hub()->Zones().size(), 2u);
}

}  // namespace
}  // namespace game
