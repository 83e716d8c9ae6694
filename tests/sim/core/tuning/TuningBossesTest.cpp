/*
 * Guards the tuning constants registered by ListBosses, by exact raw, by relation and by count.
 * Values that print as the same decimal may be stored with different raws, and the tests treat
 * that difference as part of the data. Merging two such constants into one would therefore fail
 * here even though they look equal.
 */
#include "sim/core/tuning/TuningBosses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningListing.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/sim/core/tuning/TuningRawLookup.h"

namespace sim::Tuning {
namespace {

using testing::ExpectedRaw;
using testing::ListedRaw;

TEST(TuningBosses, ListsEveryValueWithItsRaw) {
  // The listing shows table entries under an indexed name, so LichSpiralSweepTier[0] is one
  // scalar, with raw 0x2D000000000 or 720. The trailing digits matter: 0x66666680 and 0x66666666
  // both read as 0.4 but are different entries.
  const ExpectedRaw cases[] = {
      {"LichBodyRadius", 0x133333400},
      {"LichTurnDegrees", 0x7800000000},
      {"IceSpearRadius", 0x80000000},
      {"LichCreepFrom", 0x180000000},
      {"ShatterDamage", 0x1E00000000},
      {"WinterOutSeconds", 0x66666680},
      {"WinterInSeconds", 0x66666680},
      {"LichShatterReach", 0x140000000},
      {"LichSpiralSweepTier[0]", 0x2D000000000},
      {"LichTornadoPullSpeedTier[1]", 0x400000000},
      {"LichTornadoPullRangeTier[2]", 0x500000000},
      {"LichTornadoHitSeconds", 0x55555580},
      {"LichTornadoDps", 0x2400000000},
      {"LichTraceLegMax", 0x2800000000},
      {"LichWallWindUp", 0x80000000},
      {"LichStandStaggerThreshold", 0x7AE147B},
      {"WardenHoldStaggerThreshold", 0x7AE147B},
      {"HoundTomeShare", 0x28F5C29},
      {"HoundTomeZapGap", 0x4CCCCCCD},
      {"WardenCollapseDamage", 0xF00000000},
      {"LichChainPauseSeconds", 0x80000000},
      {"LichChainRadius", 0x66666666},
      {"LichWinterSeatRadius", 0x880000000},
      {"HoundBodyRadius", 0x166666600},
      {"HoundZapGather", 0x33333340},
      {"HoundZapTravel", 0x33333340},
      {"HoundZapReform", 0x33333340},
      {"HoundZapSpeed", 0x2300000000},
      {"HoundZapReach", 0x680000000},
      {"HoundZapThreshold", 0x480000000},
      {"HoundBookDamage", 0x1600000000},
      {"HoundBiteReach", 0x266666800},
      {"HoundBiteTell", 0x99999A00},
      {"HoundSwipeTell", 0xCCCCCD00},
      {"HoundTurnDegrees", 0xF000000000},
      {"HoundLoopLeadDegrees", 0x1900000000},
      {"BossBlockedSeconds", 0xCCCCCD00},
      {"BossStuckSeconds", 0x180000000},
      {"BossStuckProgress", 0x199999A0},
      {"BossHealDelaySeconds", 0x466666800},
      {"HoundStackRadius", 0xD9999A00},
      {"HoundStackRing", 0x880000000},
      {"HoundStackDownSeconds", 0x1400000000},
      {"GravePillarHalf", 0xC0000000},
      {"CalloutOrderRadius", 0x500000000},
  };
  for (const ExpectedRaw& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto raw = ListedRaw(c.Name);
    // Stops the test at a name that isn't listed, before the empty optional is read; the cases
    // after it are then not run.
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, c.Raw);
  }
}

TEST(TuningBosses, ValuesThatReadAlikeKeepTheirOwnRaw) {
  // Every stagger threshold shares the Might stack's 0.03; the orb chance stores a different 0.03.
  EXPECT_EQ(LichStandStaggerThreshold, MightPerStack);
  // These thresholds have to equal MightPerStack exactly, raw 0x7AE147B, so changing the stack's
  // value means changing them too.
  EXPECT_EQ(WardenHoldStaggerThreshold, MightPerStack);
  EXPECT_EQ(ForgeStaggerThreshold, MightPerStack);
  EXPECT_NE(LichStandStaggerThreshold, OrbChance);
  // 0.3 and 0.4 as stored here differ from their boss-staging and effigy readings.
  EXPECT_NE(HoundTomeZapGap, HammerCircleStepSeconds);
  EXPECT_EQ(LichChainRadius, EffigyHealthFraction);
  // The radius is 0x66666666 and the time 0x66666680, a difference of 26 units, although both read
  // as 0.4.
  EXPECT_NE(LichChainRadius, WinterOutSeconds);
  EXPECT_EQ(BossHealDelaySeconds, WardenHealDelaySeconds);
}

TEST(TuningBosses, IntegerConstantsAndTables) {
  // Tier tables have three entries even where the tiers agree, so one tier can be changed without
  // touching code that indexes by tier.
  EXPECT_EQ(IceSpearCountTier, (std::array<int, 3>{5, 5, 5}));
  EXPECT_EQ(LichAttacksPerShatterTier, (std::array<int, 3>{3, 3, 3}));
  EXPECT_EQ(LichWebLinesTier, (std::array<int, 3>{10, 10, 10}));
  EXPECT_EQ(LichFrostCap, 1024);
  EXPECT_EQ(LichTraceSampleTicks, 3);
  EXPECT_EQ(LichTraceSamples, 20);
  EXPECT_EQ(LichWebRetries, 8);
  EXPECT_EQ(HoundSquallStrikes, 10);
  EXPECT_EQ(GravePillarCells, 3);
  EXPECT_EQ(CalloutOrderTicks, 120);
  // Bots turn careful below 35 percent and stop only above 50: a band, not one line.
  EXPECT_EQ(CalloutCautionEnterPercent, 35);
  EXPECT_EQ(CalloutCautionLeavePercent, 50);
}

TEST(TuningBosses, ListingCountsEveryMemberOnceByKind) {
  Listing listing;
  ListBosses(listing);
  // The nine are the single integers checked above, from LichFrostCap to
  // CalloutCautionLeavePercent. A new constant has to raise the count of its own kind.
  EXPECT_EQ(listing.IntegerCount(), 9);
  EXPECT_EQ(listing.ScalarCount(), 118);
  // Three of the six tables hold integers and add no scalars. The other three hold three scalars
  // each, which gives the 9 added to 118 below, 127 in all.
  EXPECT_EQ(listing.TableCount(), 6);
  EXPECT_EQ(listing.Scalars().size(), 118u + 3u * 3u);
  // The totals alone would miss one constant listed twice in place of another; the set of names
  // catches that.
  std::set<std::string> names;
  for (const ListedScalar& scalar : listing.Scalars())
    EXPECT_TRUE(names.insert(scalar.Name).second) << scalar.Name;
}

}  // namespace
}  // namespace sim::Tuning
