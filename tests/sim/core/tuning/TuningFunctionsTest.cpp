/*
 * Checks the helper functions that turn tuning constants into game numbers: seconds to ticks,
 * percentages, tier lookups, per-floor percentages, revive times and the service after a room.
 * Most tests run a table of inputs through one function and put the weight on edges: exact halves,
 * caps, the ends of the int range and tiers outside a table. Failing input is expected to throw,
 * and the expected message tells which step gave up. The revive tests chain two helpers, since
 * RevivePickupSeconds feeds Ticks.
 */
#include "sim/core/tuning/TuningFunctions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "sim/core/ids/RunEnums.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/SimMatchers.h"

namespace sim::Tuning {
namespace {

// Half of one in Q31.32, where one is 2^32 raw.
constexpr std::int64_t kHalf = std::int64_t{1} << 31;

// Seconds are held as a raw so that a case can sit a single raw step to either side of a rounding
// edge.
struct TicksCase {
  const char* Label;
  std::int64_t SecondsRaw;
  int Ticks;
};

// Ticks multiplies by 30 and rounds to the nearest whole tick. Truncating would break cases that
// fall just short: 0x633333000 x 30 is 24576 raw below 186 ticks and must still give 186. Rounding
// is symmetric about zero, so -7.5 gives -8 where a round-half-up rule would give -7.
TEST(TuningTicks, RoundsToTheNearestTickWithHalvesAwayFromZero) {
  // 0.25 s and 0.75 s are exactly 7.5 and 22.5 ticks.
  const std::int64_t quarter = SimScalar::Decimal("0.25").Raw;
  // A step of one raw in seconds moves the product by 30 raw, so quarter - 1 lands 30 raw under
  // 7.5 ticks and gives 7.
  const std::int64_t threeQuarters = SimScalar::Decimal("0.75").Raw;
  const TicksCase cases[] = {
      {"zero", 0, 0},
      {"TickSeconds", TickSeconds.Raw, 1},
      {"0.2 as 0x33333340", 0x33333340, 6},
      {"AreaTickInterval", AreaTickInterval.Raw, 10},
      {"0.05 as 0xCCCCCD0, 1.50000002 ticks", 0xCCCCCD0, 2},
      {"6.2 as 0x633333000, just under 186", 0x633333000, 186},
      {"one raw", 1, 0},
      {"exact half 7.5", quarter, 8},
      {"one raw under the half", quarter - 1, 7},
      {"one raw over the half", quarter + 1, 8},
      {"exact half 22.5", threeQuarters, 23},
      {"negative exact half -7.5", -quarter, -8},
      {"negative under the half", -(quarter - 1), -7},
      {"negative over the half", -(quarter + 1), -8},
      {"negative 0.2", -0x33333340, -6},
      {"DashRecharge", DashRecharge.Raw, 150},
      {"one day", SimScalar(86400).Raw, 2592000},
  };
  for (const TicksCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(Ticks(SimScalar::FromRaw(c.SecondsRaw)), c.Ticks);
  }
}

// The product seconds x 30 is exact (30 is whole), so its raw is 30 x raw.
TEST(TuningTicks, ReachesTheEdgesOfTheIntRange) {
  // INT64_MAX - (2^31 - 1) is 2^63 - 2^31, which divided by 2^32 is 2^31 - 0.5. From that product
  // upwards, rounding to nearest would need 2147483648, one more than an int holds.
  const std::int64_t topHalf = INT64_MAX - (kHalf - 1);  // 2147483647.5 ticks as a raw
  // Integer division truncates, so 30 x justBelow is at most topHalf - 1 and stays under the half.
  const std::int64_t justBelow = (topHalf - 1) / 30;     // rounds down to 2147483647
  EXPECT_EQ(Ticks(SimScalar::FromRaw(justBelow)), INT_MAX);
  // 30 x raw is INT64_MIN + 8: a few raw above -2147483648 ticks.
  EXPECT_EQ(Ticks(SimScalar::FromRaw(INT64_MIN / 30)), INT_MIN);
}

// Two different limits are hit here. With roundsUpOut the product still fits in 64 bits but the
// rounded count does not fit an int; with MaxValue and MinValue the product itself overflows
// first, hence the other message. The rounding failure has no negative twin: the lowest product,
// INT64_MIN, is exactly -2147483648 ticks, which an int holds.
TEST(TuningTicks, FailsWhenTheTickCountLeavesTheIntRange) {
  const std::int64_t topHalf = INT64_MAX - (kHalf - 1);
  // Adding 29 before dividing by 30 rounds the quotient up, giving the smallest raw whose product
  // reaches topHalf.
  const std::int64_t roundsUpOut =
      (topHalf + 29) / 30;  // 30 x raw lies in [2147483647.5, 2147483648)
  // Guards the setup: if the product fell below the half, the first throw would be expected for a
  // value that converts normally.
  ASSERT_GE(roundsUpOut * 30, topHalf);
  EXPECT_THAT([&] { Ticks(SimScalar::FromRaw(roundsUpOut)); },
              ThrowsSim<OverflowException>("Arithmetic operation resulted in an overflow."));
  EXPECT_THAT([&] { Ticks(SimScalar::MaxValue); },
              ThrowsSim<OverflowException>("Q31.32 product out of range"));
  EXPECT_THAT([&] { Ticks(SimScalar::MinValue); },
              ThrowsSim<OverflowException>("Q31.32 product out of range"));
}

// The result is (value x percent + 50) / 100 with C++ division, so the added 50 rounds positive
// halves up: 7 x 50 + 50 is 400, giving 4. For negative values the same 50 pulls towards zero, so
// 100 percent does not return its input: -2 becomes (-200 + 50) / 100, which is -1.
TEST(TuningPercent, RoundsHalvesUpAndTruncates) {
  struct Case {
    int Value;
    int Percent;
    int Expected;
  };
  const Case cases[] = {
      {7, 50, 4},                 // 3.5 rounds up
      {5, 10, 1},                 // 0.5 rounds up
      {1, 49, 0},                 // 0.49
      {1, 50, 1},                 // 0.5
      {3, 33, 1},                 // 0.99
      {0, 100, 0},                //
      {200, 25, 50},              //
      {30, 150, 45},              // above 100 percent
      {-7, 50, -3},               // (-350 + 50) / 100 truncates toward zero
      {-1, 100, 0},               // (-100 + 50) / 100 is -0.5, truncated to 0
      {-2, 100, -1},              //
      {21474835, 100, 21474835},  // the largest value whose hundredfold plus 50 fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Value << " x " << c.Percent << "%");
    EXPECT_EQ(Percent(c.Value, c.Percent), c.Expected);
  }
}

// 32-bit arithmetic wraps as it does in the integers the game counts with.
TEST(TuningPercent, WrapsPastTheIntRange) {
  // A 64-bit product would give 21474836 here and 100000000 below, so widening the arithmetic
  // changes results. Signed overflow is undefined in standard C++, so the wrap cannot be left to
  // plain int maths.
  EXPECT_EQ(Percent(INT_MAX, 1), -21474835);     // INT_MAX + 50 wraps to -2147483599
  EXPECT_EQ(Percent(100000, 100000), 14100654);  // 10^10 wraps to 1410065408
}

// Tiers count from one, so tier t reads entry t - 1, and a tier below one means "not owned" and
// yields the zero of the element type. INT_MIN is among the inputs because working out tier - 1
// before testing the tier would overflow.
TEST(TuningTier, ReadsFromTierOneAndGivesZeroBelowIt) {
  constexpr std::array<SimScalar, 3> scalars{SimScalar(4), SimScalar::FromRaw(0x33333340),
                                             SimScalar(-2)};
  constexpr std::array<int, 5> ints{7, 8, 9, 10, 11};
  EXPECT_EQ(Tier(scalars, 1), SimScalar(4));
  EXPECT_EQ(Tier(scalars, 2).Raw, 0x33333340);
  EXPECT_EQ(Tier(scalars, 3), SimScalar(-2));
  EXPECT_EQ(Tier(ints, 1), 7);
  EXPECT_EQ(Tier(ints, 5), 11);
  for (int tier : {0, -1, INT_MIN}) {
    SCOPED_TRACE(tier);
    EXPECT_EQ(Tier(scalars, tier), SimScalar::Zero);
    EXPECT_EQ(Tier(ints, tier), 0);
  }
  EXPECT_EQ(Tier(StormStrikes, 5), 3);
  EXPECT_EQ(Tier(LavaWarning, 5).Raw, 0x1CCCCCC00);
  // Holds at compile time, so Tier has to stay constexpr for the span form too.
  static_assert(Tier(std::span<const int>(StormStrikes), 3) == 2);
}

// A tier above the table throws instead of clamping to the last entry. StormStrikes has five
// entries, so tier 6 would read index 5; an empty table already fails at tier 1.
TEST(TuningTier, FailsPastTheEndOfTheTable) {
  EXPECT_THAT([] { Tier(StormStrikes, 6); },
              ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
  EXPECT_THAT([] { Tier(SwiftSpeed, INT_MAX); },
              ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
  EXPECT_THAT([] { Tier(std::span<const SimScalar>(), 1); },
              ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
}

// Equal data pointers prove that the span refers to the table's own storage, so a view is valid
// just as long as its array.
TEST(TuningTable, ViewsTheArrayWithoutCopying) {
  const std::span<const SimScalar> view = Table(SwiftSpeed);
  EXPECT_EQ(view.data(), SwiftSpeed.data());
  EXPECT_EQ(view.size(), 5u);
  const std::span<const int> ints = Table(MomentumTierAt);
  EXPECT_EQ(ints.data(), MomentumTierAt.data());
  EXPECT_EQ(ints.size(), 5u);
}

// The value is 50 + 25 x (floor - 1), capped at 250: floor 8 gives 225 and floor 9 reaches the
// cap. There is a cap above but no bound below, so floor -3 gives 50 - 100 = -50.
TEST(TuningEliteWeightPercent, GrowsPerFloorUpToTheCap) {
  struct Case {
    int Floor;
    int Expected;
  };
  const Case cases[] = {{1, 50},   {2, 75},     {8, 225}, {9, 250},
                        {10, 250}, {1000, 250}, {0, 25},  {-3, -50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Floor);
    EXPECT_EQ(EliteWeightPercent(c.Floor), c.Expected);
  }
}

// The value is 5 x (floor - 1), held at both ends: floor 12 would be 55 and gives 50, floor -5
// would be -30 and gives 0.
TEST(TuningElementalElitePercent, GrowsPerFloorWithinZeroToFifty) {
  struct Case {
    int Floor;
    int Expected;
  };
  const Case cases[] = {{1, 0}, {2, 5}, {3, 10}, {10, 45}, {11, 50}, {12, 50}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Floor);
    EXPECT_EQ(ElementalElitePercent(c.Floor), c.Expected);
  }
}

// The seconds are the clamped party size plus one: 3 players give 4, while 1 counts as 2 and gives
// 3. The clamp has to come before the addition, or INT_MAX would overflow.
TEST(TuningRevivePickupSeconds, ClampsThePartyToTwoToFour) {
  struct Case {
    int Players;
    int Seconds;
  };
  const Case cases[] = {{INT_MIN, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 5}, {INT_MAX, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Players);
    EXPECT_EQ(RevivePickupSeconds(c.Players), SimScalar(c.Seconds));
  }
}

// The revive times as ticks, plain and with the Unyielding factor: 3 x 0.7 is
// 62.9999 ticks before rounding.
TEST(TuningRevivePickupSeconds, GivesTheReviveTicks) {
  struct Case {
    int Players;
    int Plain;
    int Unyielding;
  };
  const Case cases[] = {{1, 90, 63}, {2, 90, 63}, {3, 120, 84}, {4, 150, 105}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Players);
    const SimScalar seconds = RevivePickupSeconds(c.Players);
    EXPECT_EQ(Ticks(seconds), c.Plain);
    EXPECT_EQ(Ticks(seconds * UnyieldingReviveMore), c.Unyielding);
  }
  // Three times 0xB3333333 with nothing lost. Times 30 it is 18 raw short of 63 ticks, so the 63
  // above depends on Ticks rounding to nearest.
  EXPECT_EQ((RevivePickupSeconds(2) * UnyieldingReviveMore).Raw, 0x219999999);
}

// Combat is the answer for rooms without a service, including numbers outside the floor. Rest is
// not simply every multiple of three: a test on room % 3 would also match 0 and -3.
TEST(TuningServiceAfter, RestsAfterRoomsThreeAndSixAndShopsAfterFive) {
  const struct {
    int room;
    RoomType type;
  } cases[] = {{0, RoomType::Combat}, {1, RoomType::Combat}, {2, RoomType::Combat},
               {3, RoomType::Rest},   {4, RoomType::Combat}, {5, RoomType::Shop},
               {6, RoomType::Rest},   {7, RoomType::Combat}, {-3, RoomType::Combat}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    EXPECT_EQ(ServiceAfter(c.room), c.type);
  }
}

}  // namespace
}  // namespace sim::Tuning
