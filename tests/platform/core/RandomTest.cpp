/*
 * Seeds generators and checks that their sequences repeat, that ranges keep to their bounds, and
 * that each headless platform starts the shared generator at the same point.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/backend/headless/Platform.h"

namespace platform {
namespace {

TEST(Random, ASeedRepeatsItsSequenceAndNearbySeedsDiffer) {
  Random a(42);
  Random b(42);
  Random c(43);
  int differences = 0;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t value = a.NextUInt();
    EXPECT_EQ(value, b.NextUInt());
    differences += value != c.NextUInt();
  }
  EXPECT_GT(differences, 95);
}

TEST(Random, RangesStayInBounds) {
  Random random(7);
  std::array<int, 5> counts{};
  for (int i = 0; i < 5000; ++i) {
    const float value = random.Value();
    EXPECT_GE(value, 0.0f);
    EXPECT_LT(value, 1.0f);
    const float ranged = random.Range(-2.0f, 3.0f);
    EXPECT_GE(ranged, -2.0f);
    EXPECT_LE(ranged, 3.0f);
    // The integer range leaves out its upper bound, so picks run from 10 to 14 and index the
    // counters as 0 to 4; 5000 picks average 1000 a counter, well above the 800 asked for.
    const int pick = random.Range(10, 15);
    ASSERT_GE(pick, 10);
    ASSERT_LT(pick, 15);
    ++counts[static_cast<std::size_t>(pick - 10)];
    const Vector2 point = random.InsideUnitCircle();
    EXPECT_LE(point.x * point.x + point.y * point.y, 1.0f);
  }
  for (int count : counts) EXPECT_GT(count, 800);
  EXPECT_EQ(random.Range(4, 4), 4);
  // A maximum at or below the minimum gives the minimum back.
  EXPECT_EQ(random.Range(4, -3), 4);
  // This span is 2^32 - 1, more than a signed int can hold.
  const int wide = random.Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(Random, TheGlobalGeneratorStartsTheSameInEveryHeadlessRunUnlessReseeded) {
  std::uint32_t first = 0;
  {
    Platform platform;
    first = Random::Global().NextUInt();
  }
  {
    Platform platform;
    EXPECT_EQ(Random::Global().NextUInt(), first);
    platform.SeedRandom(99);
    EXPECT_EQ(Random::Global().NextUInt(), Random(99).NextUInt());
  }
}

}  // namespace
}  // namespace platform
