#include "sim/bots/party/BotSightMemo.h"

#include <gtest/gtest.h>

#include <memory>

namespace sim {
namespace {

// A sight test whose answer is the world's "wall" flag for the line, counting
// how often it is asked.
struct Lines {
  int Asked = 0;
  bool Wall = false;
  bool Ask(Vec2 from, Vec2 to) {
    ++Asked;
    return !Wall && from != to;
  }
};

TEST(BotSightMemoTest, ARoundAsksEachLineOfItsWorldOnceAndForgetsItAfter) {
  auto memo = std::make_unique<BotSightMemo>();
  Lines lines;
  const auto ask = [&](Vec2 a, Vec2 b) { return lines.Ask(a, b); };
  const int world = 0;
  const int other = 0;
  const Vec2 a(1, 2);
  const Vec2 b(5, -3);

  // Outside a round every question reaches the world.
  EXPECT_TRUE(memo->Sight(&world, a, b, ask));
  EXPECT_TRUE(memo->Sight(&world, a, b, ask));
  EXPECT_EQ(lines.Asked, 2);
  {
    const BotSightMemo::Round round(*memo, &world);
    EXPECT_TRUE(memo->Sight(&world, a, b, ask));
    EXPECT_TRUE(memo->Sight(&world, a, b, ask));
    EXPECT_EQ(lines.Asked, 3);
    // Another line, the line reversed and another world are asked apart.
    EXPECT_FALSE(memo->Sight(&world, a, a, ask));
    EXPECT_TRUE(memo->Sight(&world, b, a, ask));
    EXPECT_TRUE(memo->Sight(&other, a, b, ask));
    EXPECT_TRUE(memo->Sight(&other, a, b, ask));
    EXPECT_EQ(lines.Asked, 7);
  }
  // The next round sees the world as it is now, not the last round's answer.
  lines.Wall = true;
  const BotSightMemo::Round round(*memo, &world);
  EXPECT_FALSE(memo->Sight(&world, a, b, ask));
  EXPECT_EQ(lines.Asked, 8);
}

TEST(BotSightMemoTest, MoreLinesThanTheTableHoldsAreStillAnsweredRight) {
  auto memo = std::make_unique<BotSightMemo>();
  Lines lines;
  const auto ask = [&](Vec2 a, Vec2 b) { return lines.Ask(a, b); };
  const int world = 0;
  const BotSightMemo::Round round(*memo, &world);
  constexpr int kLines = 3000;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kLines; ++i) {
      const Vec2 from(i, 0);
      const Vec2 to = i % 3 == 0 ? from : Vec2(i, 1);
      ASSERT_EQ(memo->Sight(&world, from, to, ask), i % 3 != 0) << "line " << i;
    }
  // The second pass asked again only what the table could not keep.
  EXPECT_GT(lines.Asked, kLines);
  EXPECT_LT(lines.Asked, 2 * kLines);
}

}  // namespace
}  // namespace sim
