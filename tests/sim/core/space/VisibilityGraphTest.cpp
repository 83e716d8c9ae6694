#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "sim/core/records/EnemyState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "tests/sim/core/space/Anvil.h"

namespace sim {
namespace {

SimScalar D(int whole) { return SimScalar(whole); }
constexpr SimScalar kRadius = SimScalar::Decimal("0.5");

std::shared_ptr<const RoomShape> Walls(std::vector<Box> walls) {
  return std::make_shared<const RoomShape>(std::move(walls), std::nullopt, std::vector<Box>{}, -1);
}

class EnemyNavigationVisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override { nav.Refresh(Walls({Box(Vec2(D(0), D(0)), Vec2(D(1), D(1)))}), {}, {}); }
  EnemyNavigation nav;
  EnemyNavigation::Visibility graph{&nav};
  // The wall's corners pushed out by the radius plus the margin.
  const SimScalar low =
      SimScalar::Decimal("0.5") - (SimScalar::Decimal("0.5") + kRadius + EnemyNavigation::Margin);
  const SimScalar high =
      SimScalar::Decimal("0.5") + (SimScalar::Decimal("0.5") + kRadius + EnemyNavigation::Margin);
};

TEST_F(EnemyNavigationVisibilityTest, ARangeGoalNeedsRangePlusAMarginOfOneHundredth) {
  // The goal is range + 0.005 west of the north-east node.
  const SimScalar range = 2;
  const Vec2 goal(high - range - SimScalar::FromRaw(EnemyNavigation::Margin.Raw / 2), high);
  graph.Direction(Vec2(D(4), D(4)), goal, kRadius, range, false);
  ASSERT_EQ(graph.Nodes().size(), 4u);
  ASSERT_EQ(graph.Nodes()[0], Vec2(high, high));
  // Too near by the margin: it is reached through the south-east node.
  EXPECT_EQ(graph.CostOf(1), SimScalar::Zero);
  EXPECT_EQ(graph.CostOf(0), Vec2::Distance(graph.Nodes()[0], graph.Nodes()[1]));
  EXPECT_EQ(graph.CostOf(3), SimScalar::Zero);
}

TEST_F(EnemyNavigationVisibilityTest,
       AGoalNoBodyCanStandOnIsReachedThroughTheNearestNodeThatSeesIt) {
  // 0.2 east of the wall: too close for the body, visible to the eastern nodes.
  const Vec2 goal(SimScalar::Decimal("1.25"), SimScalar::Decimal("0.5"));
  const Vec2 direction = graph.Direction(Vec2(D(4), D(4)), goal, kRadius, SimScalar::Zero, false);
  // The two eastern nodes are equally near; the first added is the proxy.
  EXPECT_EQ(graph.CostOf(0), SimScalar::Zero);
  EXPECT_EQ(graph.CostOf(1), high - low);
  EXPECT_EQ(graph.CostOf(2), high - low);
  EXPECT_EQ(direction, (Vec2(high, high) - Vec2(D(4), D(4))).Normalized());
}

TEST_F(EnemyNavigationVisibilityTest, AGoalNoNodeReachesGivesZero) {
  // Inside the wall: no node has a clear line to it.
  const Vec2 goal(SimScalar::Decimal("0.5"), SimScalar::Decimal("0.5"));
  EXPECT_EQ(graph.Direction(Vec2(D(4), D(4)), goal, kRadius, SimScalar::Zero, false), Vec2::Zero);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(graph.CostOf(n), SimScalar::MaxValue);
}

TEST(EnemyNavigationVisibilityNodesTest, NodesInsideOtherBoxesAreNeverAdded) {
  EnemyNavigation nav;
  const std::vector<std::shared_ptr<EnemyState>> enemies = {nav_testing::Anvil(Vec2(D(10), D(0)))};
  const std::vector<Obb> solids = {Obb(Vec2(SimScalar::Decimal("11.75"), D(0)), Vec2(D(1), D(0)),
                                       SimScalar::Decimal("0.25"), SimScalar::Decimal("0.25"))};
  nav.Refresh(
      Walls({Box(Vec2(D(0), D(0)), Vec2(D(1), D(1))), Box(Vec2(D(1), D(1)), Vec2(D(3), D(3)))}),
      enemies, solids);
  EnemyNavigation::Visibility graph(&nav);
  graph.Direction(Vec2(D(-4), D(-4)), Vec2(D(-5), D(-5)), kRadius, SimScalar::Zero, false);
  // Each wall loses the corner node that falls inside the other, the solid
  // loses the two corners within the anvil's reach, and the anvil's ring
  // loses the point inside the solid.
  for (const Vec2& node : graph.Nodes())
    EXPECT_TRUE(nav.ClearWithStart(node, node, kRadius, false));
  EXPECT_EQ(graph.Nodes().size(), 3u + 3u + 2u + 11u);
}

// A graph rebuilt for a plainer room after a crowded one keeps the crowded
// room's longer lists; it must answer exactly as a graph built fresh.
TEST(EnemyNavigationVisibilityNodesTest, AGraphRebuiltAfterACrowdedRoomAnswersAsAFreshOne) {
  const std::vector<std::shared_ptr<EnemyState>> enemies = {nav_testing::Anvil(Vec2(D(10), D(0)))};
  const std::vector<Obb> solids = {Obb(Vec2(D(6), D(6)), Vec2(D(1), D(0)), D(1), D(1))};
  const auto plain = Walls({Box(Vec2(D(0), D(0)), Vec2(D(1), D(1)))});
  const Vec2 from(D(4), D(4));
  const Vec2 goal(SimScalar::Decimal("1.25"), SimScalar::Decimal("0.5"));

  EnemyNavigation kept;
  EnemyNavigation::Visibility reused(&kept);
  kept.Refresh(
      Walls({Box(Vec2(D(0), D(0)), Vec2(D(1), D(1))), Box(Vec2(D(1), D(1)), Vec2(D(3), D(3)))}),
      enemies, solids);
  reused.Direction(Vec2(D(-4), D(-4)), Vec2(D(-5), D(-5)), kRadius, SimScalar::Zero, false);
  const std::size_t crowded = reused.Nodes().size();
  kept.Refresh(plain, {}, {});
  reused.Invalidate();

  EnemyNavigation fresh;
  fresh.Refresh(plain, {}, {});
  EnemyNavigation::Visibility built(&fresh);
  for (const SimScalar range : {SimScalar::Zero, SimScalar(2)}) {
    SCOPED_TRACE(range.Raw);
    reused.Invalidate();
    built.Invalidate();
    EXPECT_EQ(reused.Direction(from, goal, kRadius, range, false),
              built.Direction(from, goal, kRadius, range, false));
    ASSERT_EQ(reused.Nodes().size(), built.Nodes().size());
    ASSERT_LT(reused.Nodes().size(), crowded);
    for (std::size_t n = 0; n < built.Nodes().size(); ++n) {
      EXPECT_EQ(reused.Nodes()[n], built.Nodes()[n]) << n;
      EXPECT_EQ(reused.CostOf(static_cast<int>(n)), built.CostOf(static_cast<int>(n))) << n;
    }
  }
}

}  // namespace
}  // namespace sim
