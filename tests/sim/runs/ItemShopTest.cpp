/*
 * Checks item prices and lens multipliers against fixed tables, including tiers, reroll counts and
 * distances outside the normal range. The functions take plain values and return a number, so no
 * world is set up.
 */
#include "sim/runs/ItemShop.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/core/SimScalar.h"
#include "sim/core/ids/RelicId.h"

namespace sim {
namespace {

TEST(ItemShop, PricesByTier) {
  struct Case {
    int tier;
    int invested;
    int sellBack;
    int upgrade;
  };
  // Invested adds up the steps: 400, then 400 + 800 = 1200, then 1200 + 1600 = 2800, and half of
  // it comes back on sale. Tiers below 1 are worth nothing, and tiers above 3 are priced as 3,
  // which has no upgrade.
  for (const Case c :
       {Case{-1, 0, 0, 0}, Case{0, 0, 0, 0}, Case{1, 400, 200, 800}, Case{2, 1200, 600, 1600},
        Case{3, 2800, 1400, 0}, Case{4, 2800, 1400, 0}, Case{2147483647, 2800, 1400, 0}}) {
    SCOPED_TRACE(c.tier);
    EXPECT_EQ(ItemShop::Invested(c.tier), c.invested);
    EXPECT_EQ(ItemShop::SellBack(c.tier), c.sellBack);
    EXPECT_EQ(ItemShop::UpgradePrice(c.tier), c.upgrade);
  }
}

TEST(ItemShop, RerollPriceDoublesAndSaturates) {
  struct Case {
    int rerolls;
    int price;
  };
  // 100 doubled 24 times is 1677721600. Once more would be 3355443200, past the largest int, so
  // the price stays at 2147483647. Negative counts cost the same as none.
  for (const Case c : {Case{-5, 100}, Case{-1, 100}, Case{0, 100}, Case{1, 200}, Case{3, 800},
                       Case{24, 1677721600}, Case{25, 2147483647}, Case{2147483647, 2147483647}}) {
    SCOPED_TRACE(c.rerolls);
    EXPECT_EQ(ItemShop::RerollPrice(c.rerolls), c.price);
  }
}

TEST(ItemMath, LensMultiplierScalesWithDistance) {
  struct Case {
    const char* name;
    RelicId lens;
    int tier;
    SimScalar distance;
    std::int64_t raw;
  };
  // Raw counts units of 1 / 2^32, so 0x100000000 is 1. Far Lens tier 2 at 10.5 m adds 0.6 * (10.5
  // - 8) / 8 = 0.1875. The expected 0x130000020 is 1.1875 plus 32 raw units, so the table pins the
  // rounding as well.
  const Case cases[] = {
      // Far Lens: nothing up to 8 m, its whole value A from 16 m on.
      {"far at 0 m", RelicId::FarLens, 2, 0, 0x100000000},
      {"far at 8 m", RelicId::FarLens, 2, 8, 0x100000000},
      {"far at 9 m", RelicId::FarLens, 1, 9, 0x1099999A0},
      {"far at 10.5 m", RelicId::FarLens, 2, SimScalar::Decimal("10.5"), 0x130000020},
      {"far at 12 m", RelicId::FarLens, 2, 12, 0x14CCCCD00},
      {"far at 16 m", RelicId::FarLens, 3, 16, 0x200000000},
      {"far at 40 m", RelicId::FarLens, 1, 40, 0x14CCCCD00},
      // Near Lens: its whole value at 0 m, nothing from 8 m on.
      {"near at 0 m", RelicId::NearLens, 3, 0, 0x200000000},
      {"near at 1 m", RelicId::NearLens, 2, 1, 0x1866666C0},
      {"near at 4 m", RelicId::NearLens, 1, 4, 0x126666680},
      {"near at 8 m", RelicId::NearLens, 3, 8, 0x100000000},
      {"near at 10 m", RelicId::NearLens, 1, 10, 0x100000000},
      {"near at a negative distance", RelicId::NearLens, 1, -4, 0x14CCCCD00},
      // Anything else is neutral.
      {"tier 0", RelicId::FarLens, 0, 20, 0x100000000},
      {"tier 4", RelicId::NearLens, 4, 0, 0x100000000},
      {"negative tier", RelicId::NearLens, -1, 0, 0x100000000},
      {"not a lens", RelicId::OverchargeRod, 2, 20, 0x100000000},
      {"no item", RelicId::None, 1, 20, 0x100000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ItemMath::LensMultiplier(c.lens, c.tier, c.distance).Raw, c.raw);
  }
}

}  // namespace
}  // namespace sim
