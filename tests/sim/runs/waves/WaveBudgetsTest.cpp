/*
 * Checks the enemy budget of a room and its split into waves: Budget gives the total for a room
 * and floor, WaveCountFor turns a total into a number of waves, and BudgetsFor has to agree with
 * both.
 */
#include "sim/runs/waves/WaveBudgets.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace sim;

TEST(WaveBudgets, WaveCountForStepsAtEachDoubling) {
  struct Case {
    int Total;
    int Count;
  };
  // Two waves start at 24 and each doubling adds one. The largest int lies above 24 x 2^26 =
  // 1610612736, which gives 28; the next bound, 3221225472, no longer fits an int.
  const Case cases[] = {{-16, 1}, {0, 1},  {8, 1},  {23, 1},  {24, 2},  {47, 2},
                        {48, 3},  {95, 3}, {96, 4}, {191, 4}, {192, 5}, {2147483647, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Total);
    EXPECT_EQ(WaveBudgets::WaveCountFor(c.Total), c.Count);
  }
}

TEST(WaveBudgets, BudgetsForMatchesTheFloorTable) {
  // Rows are floors 1 to 4, columns rooms 1 to 6.
  const std::vector<std::vector<std::vector<int>>> table{
      {{8}, {12}, {16}, {20}, {9, 15}, {11, 17}},
      {{12, 20}, {14, 22}, {16, 24}, {17, 27}, {12, 16, 20}, {13, 17, 22}},
      {{14, 18, 24}, {15, 20, 25}, {16, 21, 27}, {17, 22, 29}, {18, 24, 30}, {19, 25, 32}},
      {{20, 26, 34}, {21, 28, 35}, {22, 29, 37}, {23, 30, 39}, {17, 21, 26, 32}, {18, 22, 27, 33}},
  };
  for (int floor = 1; floor <= 4; ++floor)
    for (int room = 1; room <= 6; ++room) {
      SCOPED_TRACE("floor " + std::to_string(floor) + " room " + std::to_string(room));
      const std::vector<int> budgets = WaveBudgets::BudgetsFor(room, floor);
      // The table is indexed by floor first, while the calls take the room first.
      EXPECT_EQ(budgets, table[floor - 1][room - 1]);
      EXPECT_EQ(std::accumulate(budgets.begin(), budgets.end(), 0),
                WaveBudgets::Budget(room, floor));
      EXPECT_EQ(static_cast<int>(budgets.size()),
                WaveBudgets::WaveCountFor(WaveBudgets::Budget(room, floor)));
    }
}

TEST(WaveBudgets, BudgetsAddUpAndGrowOnDeepFloors) {
  for (int floor = 5; floor <= 30; ++floor)
    for (int room = 1; room <= 6; ++room) {
      SCOPED_TRACE("floor " + std::to_string(floor) + " room " + std::to_string(room));
      const std::vector<int> budgets = WaveBudgets::BudgetsFor(room, floor);
      EXPECT_EQ(std::accumulate(budgets.begin(), budgets.end(), 0),
                WaveBudgets::Budget(room, floor));
      for (std::size_t i = 1; i < budgets.size(); ++i) EXPECT_LE(budgets[i - 1], budgets[i]);
    }
  // The total is 8 + 5 x 4 + 29 x 24 = 724, between the bounds 384 and 768, so there are six
  // waves.
  EXPECT_EQ(WaveBudgets::BudgetsFor(6, 30), (std::vector<int>{85, 99, 113, 127, 141, 159}));
}

// Each room adds 4 and each floor 24, the step of six rooms, so the total keeps rising by 4 from
// room 6 of floor 1 (28) to room 1 of floor 2 (32).
TEST(WaveBudgets, BudgetIsLinearInRoomAndFloor) {
  EXPECT_EQ(WaveBudgets::Budget(1, 1), 8);
  EXPECT_EQ(WaveBudgets::Budget(6, 1), 28);
  EXPECT_EQ(WaveBudgets::Budget(1, 2), 32);
  EXPECT_EQ(WaveBudgets::Budget(5, 4), 96);
}

}  // namespace
