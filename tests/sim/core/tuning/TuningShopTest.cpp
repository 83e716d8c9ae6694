/*
 * Pins the shop, practice, item and ability upgrade values to their exact raws, integers and table
 * entries. Named rows go through ListedRaw and the full listing, while the later tests read the
 * constants directly, some of them next to spell or boss constants that show the same decimal. The
 * last test fills a Listing with ListShop alone and checks its counts and the uniqueness of its
 * names.
 */
#include "sim/core/tuning/TuningShop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningListing.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/sim/core/tuning/TuningRawLookup.h"

namespace sim::Tuning {
namespace {

using testing::ExpectedRaw;
using testing::ListedRaw;

TEST(TuningShop, ListsEveryValueWithItsRaw) {
  // The index in a name is zero-based while Tier counts from one: ExplosiveRadiusByTier[2] is what
  // Tier(table, 3) reads, 0x266666666 or about 2.4. Since the lookup covers the full listing, a
  // row passes whichever area holds the name.
  const ExpectedRaw cases[] = {
      {"SellBackFraction", 0x80000000},
      {"EchoStoneDelay", 0x199999A0},
      {"FrostTalismanCooldown", 0x100000000},
      {"LensFar", 0x1000000000},
      {"CritMultiplier", 0x200000000},
      {"UnyieldingReviveMore", 0xB3333333},
      {"ReviveImmuneSeconds", 0x200000000},
      {"PracticePedestalSpacing", 0x499999800},
      {"PracticeSpawnAhead", 0x380000000},
      {"PracticeRoomMaxWidth", 0x2400000000},
      {"PracticeRingMax", 0xF00000000},
      {"EffigyHealthFraction", 0x66666666},
      {"ShatteringEffigyDamage", 0x9600000000},
      {"FireDanceStartRadius", 0x80000000},
      {"SlingshotSpeed", 0x1000000000},
      {"FrostRayStep", 0x40000000},
      {"BoltCooldown", 0xCCCCCCCD},
      {"CardHealFraction", 0x4CCCCCCD},
      {"MightPerStack", 0x7AE147B},
      {"BoltForkFraction", 0x9999999A},
      {"BoltPierceFade", 0xCCCCCCCD},
      {"HeavyMovementFactor", 0x80000000},
      {"ExplosiveRadiusByTier[0]", 0x133333333},
      {"ExplosiveRadiusByTier[1]", 0x1CCCCCCCD},
      {"ExplosiveRadiusByTier[2]", 0x266666666},
      {"BoltKnockbackMetersByTier[1]", 0x240000000},
      {"FiringLineFractionByTier[0]", 0x33333333},
      {"FiringLineFractionByTier[1]", 0x4CCCCCCD},
      {"FiringLineFractionByTier[2]", 0x66666666},
      {"ConcussionSecondsByTier[1]", 0x180000000},
      {"SearingBrandFractionByTier[1]", 0x26666666},
      {"LingeringFrostSeconds", 0x400000000},
      {"FrozenIdolHealthFractionByTier[0]", 0x9999999A},
      {"FrozenIdolHealthFractionByTier[1]", 0xB3333333},
      {"FrozenIdolHealthFractionByTier[2]", 0xCCCCCCCD},
      {"SentinelIntervalSecondsByTier[0]", 0x100000000},
      {"SentinelIntervalSecondsByTier[1]", 0xCCCCCCCD},
      {"SentinelIntervalSecondsByTier[2]", 0x9999999A},
      {"ShatteringEffigyDamageByTier[2]", 0xA000000000},
      {"RunningCurrentSpeedFractionByTier[2]", 0xCCCCCCCD},
      {"SurgeRateByTier[2]", 0x1800000000},
      {"ParalysisSecondsByTier[0]", 0x66666666},
      {"ChargedTrailBendCosine", 0xFD70A3D7},
      {"AftershockDamageByTier[0]", 0x2800000000},
      {"StaticGroundDpsByTier[1]", 0xF00000000},
      {"FeedbackSecondsByTier[2]", 0x66666666},
      {"StaticGroundSeconds", 0x400000000},
  };
  for (const ExpectedRaw& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto raw = ListedRaw(c.Name);
    // Stops before the dereference when a name, or an entry such as "[2]" of a shortened table, is
    // not listed.
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, c.Raw);
  }
}

TEST(TuningShop, ComputedValuesHaveTheirExactRaw) {
  // 2 / 5 truncates to 0x66666666, unlike the stored 0.4 of the winter wind-up.
  EXPECT_EQ(EffigyHealthFraction.Raw, 0x66666666);
  // The two look like 0.4 but are 26 raw apart, 0x66666680 against 0x66666666, so neither can
  // stand in for the other.
  EXPECT_NE(EffigyHealthFraction, WinterOutSeconds);
  EXPECT_EQ(WinterOutSeconds.Raw, 0x66666680);
  // These results are exact in Q31.32, so they can be compared with whole numbers and 0.5 without
  // any rounding allowance.
  EXPECT_EQ(SlingshotSpeed, SimScalar(16));
  EXPECT_EQ(FireDanceStartRadius, SimScalar::Decimal("0.5"));
  EXPECT_EQ(SentinelIntervalSecondsByTier[0], SimScalar::One);
}

TEST(TuningShop, ValuesThatReadAlikeKeepTheirOwnRaw) {
  // The Bolt takes its own 0.8, not the Afterfall delay's.
  EXPECT_EQ(BoltCooldown.Raw, 0xCCCCCCCD);
  // 51 raw above BoltCooldown. Ticks gives 24 for either, so a swap of the two would not show in
  // tick counts, just in the raw bits.
  EXPECT_EQ(AfterfallDelay.Raw, 0xCCCCCD00);
  EXPECT_EQ(EchoStoneDelay.Raw, 0x199999A0);
  // Six raw below EchoStoneDelay, though both read as 0.1.
  EXPECT_EQ(SearingBrandFractionByTier[0].Raw, 0x1999999A);
  EXPECT_EQ(MightPerStack.Raw, 0x7AE147B);
  // Three raw below MightPerStack, though both read as 0.03.
  EXPECT_EQ(OrbChance.Raw, 0x7AE1478);
}

TEST(TuningShop, IntegerConstantsAndTables) {
  EXPECT_EQ(ItemPrice, 400);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces. The array type includes the length, so adding an entry to the table stops this from
  // compiling instead of passing unnoticed.
  EXPECT_EQ(ItemUpgradePrices, (std::array<int, 2>{800, 1600}));
  EXPECT_EQ(RerollPrice, 100);
  EXPECT_EQ(PracticeRoomSeed, 1041);
  EXPECT_EQ(PracticeRoomTries, 256);
  EXPECT_EQ(PracticeTheme, 1);
  EXPECT_EQ(PracticePortalDoor, 0);
  EXPECT_EQ(PracticeMaxFloor, 30);
  EXPECT_EQ(DummyMeterBucketTicks, 3);
  EXPECT_EQ(DummyMeterBuckets, 30);
  EXPECT_EQ(LifelineRange, 10);
  EXPECT_EQ(CinderOrbs, 3);
  EXPECT_EQ(CardWeightNewAbility, 4);
  EXPECT_EQ(CardWeightNewFacet, 3);
  EXPECT_EQ(CardWeightTierUp, 2);
  // The upgrade tables below have this many entries, one for each tier from 1 to 3.
  EXPECT_EQ(FacetTiers, 3);
  EXPECT_EQ(ForkChildrenByTier, (std::array<int, 3>{2, 3, 4}));
  EXPECT_EQ(PierceEnemiesByTier, (std::array<int, 3>{2, 3, 4}));
  EXPECT_EQ(AfterfallFragmentsByTier, (std::array<int, 3>{2, 3, 4}));
  EXPECT_EQ(CoronaOrbsByTier, (std::array<int, 3>{1, 2, 3}));
}

TEST(TuningShop, ListingCountsEveryMemberOnceByKind) {
  Listing listing;
  // The listing starts empty and receives this area alone, so the counts do not move when other
  // areas change.
  ListShop(listing);
  EXPECT_EQ(listing.IntegerCount(), 20);
  EXPECT_EQ(listing.ScalarCount(), 78);
  // The 43 tables are 38 scalar ones and 5 integer ones, which matches the five arrays compared in
  // IntegerConstantsAndTables. Integer tables add nothing to Scalars(), so the expected size is 78
  // + 114 = 192. A new scalar table of three entries raises the table count by one and the size by
  // three.
  EXPECT_EQ(listing.TableCount(), 43);
  // 78 scalars plus 38 scalar facet tables of three entries.
  EXPECT_EQ(listing.Scalars().size(), 78u + 38u * 3u);
  // Names are compared with their index, so entries of one table count as different while a table
  // listed twice is caught at its first entry.
  std::set<std::string> names;
  for (const ListedScalar& scalar : listing.Scalars())
    EXPECT_TRUE(names.insert(scalar.Name).second) << scalar.Name;
}

}  // namespace
}  // namespace sim::Tuning
