// The hub's guide path finder: routes around walls without cutting corners,
// straight stretches that keep their clearance, and the edge cases of
// starts inside the goal or inside a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/HubPathfinder.h"
#include "sim/core/Errors.h"
#include "sim/core/SimScalarFloat.h"

namespace {

using presentation::HubPathfinder;

sim::Vec2 P(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }
sim::Box B(float x0, float y0, float x1, float y1) { return {P(x0, y0), P(x1, y1)}; }
bool Near(sim::Vec2 a, float x, float y) {
  return std::abs(sim::ToSingle(a.X) - x) < 1e-3f && std::abs(sim::ToSingle(a.Y) - y) < 1e-3f;
}

// A 3 x 3 grid of 1 m cells over 0..3, with markers fixing its extent.
std::vector<sim::Box> Grid(std::vector<sim::Box> walls) {
  walls.push_back(B(0.0f, 0.0f, 0.01f, 0.01f));
  walls.push_back(B(2.99f, 2.99f, 3.0f, 3.0f));
  return walls;
}

TEST(HubPathfinderTest, ADiagonalStepNeverPassesABlockedSide) {
  const sim::Box goal = B(1.2f, 1.2f, 1.8f, 1.8f);
  std::vector<sim::Vec2> path;
  // Both sides of the diagonal blocked: no way through.
  const auto closed = Grid({B(1, 0, 2, 1), B(0, 1, 1, 2)});
  HubPathfinder both(&closed, 0.11f, 1.0f);
  EXPECT_FALSE(both.Route(P(0.5f, 0.5f), goal, path));
  EXPECT_TRUE(path.empty());
  // One side blocked: around it; the wall's corner stands in the straight line.
  const auto open = Grid({B(0.9f, 0.0f, 2.0f, 1.1f)});
  HubPathfinder one(&open, 0.11f, 1.0f);
  ASSERT_TRUE(one.Route(P(0.5f, 0.5f), goal, path));
  ASSERT_EQ(path.size(), 3u);
  EXPECT_TRUE(Near(path[0], 0.5f, 0.5f));
  EXPECT_TRUE(Near(path[1], 0.5f, 1.5f));
  EXPECT_TRUE(Near(path[2], 1.5f, 1.5f));
}

TEST(HubPathfinderTest, TheTrailGoesAroundAWallAndKeepsItsClearance) {
  // A 12 x 12 m yard with a wall across its middle, open on the east.
  const std::vector<sim::Box> walls{B(-6.5f, -6.5f, 6.5f, -6.0f), B(-6.5f, 6.0f, 6.5f, 6.5f),
                                    B(-6.5f, -6.0f, -6.0f, 6.0f), B(6.0f, -6.0f, 6.5f, 6.0f),
                                    B(-6.0f, -0.25f, 3.0f, 0.25f)};
  HubPathfinder finder(&walls, 0.45f);
  std::vector<sim::Vec2> path;
  ASSERT_TRUE(finder.Route(P(-4.0f, -4.0f), B(-4.5f, 4.0f, -3.5f, 5.0f), path));
  ASSERT_GE(path.size(), 3u);
  EXPECT_TRUE(Near(path.front(), -4.0f, -4.0f));
  const float lx = sim::ToSingle(path.back().X), ly = sim::ToSingle(path.back().Y);
  EXPECT_TRUE(lx >= -4.5f && lx <= -3.5f && ly >= 4.0f && ly <= 5.0f);
  bool passedEast = false;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const float ax = sim::ToSingle(path[i].X), ay = sim::ToSingle(path[i].Y);
    const float bx = sim::ToSingle(path[i + 1].X), by = sim::ToSingle(path[i + 1].Y);
    if (std::max(ax, bx) > 3.0f) passedEast = true;
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / 0.1f)));
    for (int k = 0; k <= n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      EXPECT_GE(finder.Clearance(ax + (bx - ax) * t, ay + (by - ay) * t), 0.45f - 0.1f - 1e-4f);
    }
  }
  EXPECT_TRUE(passedEast);
}

TEST(HubPathfinderTest, EdgeStartsAndGoals) {
  const std::vector<sim::Box> walls{B(-5, -5, 5, -4.5f), B(-5, 4.5f, 5, 5), B(-0.5f, -1, 0.5f, 1)};
  HubPathfinder finder(&walls, 0.45f);
  std::vector<sim::Vec2> path;
  // Already in the goal: a one-point trail.
  ASSERT_TRUE(finder.Route(P(2.0f, 2.0f), B(1.5f, 1.5f, 2.5f, 2.5f), path));
  ASSERT_EQ(path.size(), 1u);
  EXPECT_TRUE(Near(path[0], 2.0f, 2.0f));
  // A goal point in a wall cell: none.
  EXPECT_FALSE(finder.Route(P(2.0f, 2.0f), P(0.0f, 0.0f), path));
  EXPECT_TRUE(path.empty());
  // Starting inside a wall: from the nearest free cell.
  EXPECT_TRUE(finder.Route(P(0.3f, 0.0f), P(3.0f, 0.0f), path));
  EXPECT_TRUE(Near(path.front(), 0.3f, 0.0f));
  EXPECT_EQ(finder.CellOf(P(100.0f, 0.0f)), -1);
  // The first free cell up the column through the zone's middle.
  const auto first = finder.FirstWalkable(B(-1, -2, 1, 2), sim::SimScalar(0));
  ASSERT_TRUE(first.has_value());
  EXPECT_LT(sim::ToSingle(first->Y), -1.0f);
  EXPECT_THROW(HubPathfinder(nullptr, 0.45f), sim::ArgumentNullException);
}

TEST(HubLookTest, TheWaystoneGlowsByPartyRole) {
  namespace H = presentation::HubLook;
  const H::WaystoneGlow solo = H::Waystone(game::HubRole::Solo);
  EXPECT_EQ(solo.Tone, H::RestCool);
  EXPECT_FLOAT_EQ(solo.Light, 0.9f);
  EXPECT_FLOAT_EQ(solo.Range, 3.5f);
  const H::WaystoneGlow host = H::Waystone(game::HubRole::Host);
  EXPECT_EQ(host.Tone, H::HostGold());
  EXPECT_FLOAT_EQ(host.Light, 2.0f);
  EXPECT_EQ(H::Waystone(game::HubRole::Guest).Tone, H::GuestBlue);
  EXPECT_FLOAT_EQ(H::Waystone(static_cast<game::HubRole>(7)).Range, 3.5f);
  const platform::Color plaque = H::Plaque();
  EXPECT_NEAR(plaque.r, ((0.62f - 1.0f) * 0.35f + 1.0f) * 1.35f, 1e-5f);
  EXPECT_EQ(plaque.a, 1.0f);
  H::StagedPulseTime = 0.0f;
  EXPECT_FLOAT_EQ(H::VoteRimOpacity(), 0.65f);
  H::StagedPulseTime.reset();
}

}  // namespace
