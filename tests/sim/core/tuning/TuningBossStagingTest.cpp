/*
 * Guards the boss staging constants against drift. Some tests look values up by name through the
 * listing and compare exact raws; others use the constants directly and check the relations
 * between them. The last test counts what ListBossStaging registers, so a constant that is added
 * or removed has to be matched by new totals there.
 */
#include "sim/core/tuning/TuningBossStaging.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/core/tuning/TuningListing.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/sim/core/tuning/TuningRawLookup.h"

namespace sim::Tuning {
namespace {

using testing::ExpectedRaw;
using testing::ListedRaw;

TEST(TuningBossStaging, ListsEveryValueWithItsRaw) {
  // Raws have 32 fraction bits: 0x280000000 is 2.5. Many fractions are not the nearest raw to
  // their decimal, such as 0x99999A00 for 0.6, so retyping a value as a decimal can change it. A
  // table entry is looked up by its name with the index in brackets.
  const ExpectedRaw cases[] = {
      {"WardenHealth", 0x138800000000},
      {"BossSinkSeconds", 0x99999A00},
      {"BossEmergeSeconds", 0x133333400},
      {"BossRiftStepSeconds", 0x1CCCCCE00},
      {"BossIntroSeconds", 0x280000000},
      {"BossFightStartSeconds", 0x633333000},
      {"PhaseLine2", 0xAAAAAAAB},
      {"PhaseLine3", 0x55555555},
      {"FlameSweepReach", 0x18ECF9E000},
      {"FlameSweepBandStart", 0},
      {"FlameSweepBandThickness", 0x280000000},
      {"FlameSweepGapThicknessTier[1]", 0x200000000},
      {"ShardRange", 0xEECF9E000},
      {"WardenShardRange", 0x16ECF9E000},
      {"RimeRadius", 0x133333400},
      {"GlacialRingTo", 0x10ECF9E000},
      {"GlacialRingSeconds", 0x1DD9F3C00},
      {"GlacialRingGapSeconds", 0x99999A00},
      {"GlacialRingThicknessTier[2]", 0x280000000},
      {"ArcLineLength", 0x18ECF9E000},
      {"RiftSlamReach", 0x18ECF9E000},
      {"RiftSlamDegreesTier[0]", 0x2D00000000},
      {"BossTurnDegreesPerSecond", 0x16800000000},
      {"UltimateTickSeconds", 0x55555580},
      {"IceTrailStepMetres", 0xC0000000},
      {"WardenHealDelaySeconds", 0x466666800},
      {"StaggerDamageBonus", 0x40000000},
      {"BossChillShare", 0x55555580},
      {"BossBrittleShare", 0x80000000},
      {"ForgeBodyRadius", 0x233333400},
      {"HammerCircleRadii[2]", 0x600000000},
      {"HammerCircleAhead[1]", 0x900000000},
      {"HammerCircleStepSeconds", 0x4CCCCD00},
      {"HammerCascadeSeconds", 0x99999A00},
      {"ForgeCrackSpineWander", 0x5999999A},
      {"ForgeStaggerThreshold", 0x7AE147B},
      {"ExhaustPulseReach", 0x21D9F3C000},
      {"ForgeStompSpeedScale", 0x140000000},
      {"ForgeSweepDegreesTier[2]", 0xB400000000},
      {"SlagPourSecondsTier[0]", 0x800000000},
      {"AnvilRadius", 0x380000000},
      {"AnvilHealthPercent", 0x200000000},
      {"VentPullRangeTier[1]", 0x1000000000},
      {"GreatForgingSegmentLength", 0x380000000},
      {"GreatForgingForkFractions[0]", 0x66666666},
      {"GreatForgingForkFractions[1]", 0xB3333333},
      {"GreatForgingForkJitter", 0xA3D70A4},
      {"GreatForgingBurnWidth", 0x100000000},
  };
  for (const ExpectedRaw& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto raw = ListedRaw(c.Name);
    // A name that isn't listed yields an empty optional. The assertion ends the whole test there,
    // because reading the value on the next line would be undefined.
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, c.Raw);
  }
}

TEST(TuningBossStaging, ComputedValuesHaveTheirExactRaw) {
  EXPECT_EQ(FlameSweepReach.Raw, 0x18ECF9E000);
  EXPECT_EQ(FlameSweepReach, WardenReach);
  EXPECT_EQ(WardenShardRange.Raw, 0x16ECF9E000);
  // The ring's travel divides by 8 without remainder, so the quotient is exact.
  EXPECT_EQ(GlacialRingSeconds.Raw, 0x1DD9F3C00);
  // Eight times 0x1DD9F3C00 is 0xEECF9E000, which is 2 less than the ring's end at 0x10ECF9E000.
  // Equality in fixed point holds only because the division left no remainder.
  EXPECT_EQ(GlacialRingSeconds * GlacialRingSpeed, GlacialRingTo - GlacialRingFrom);
}

TEST(TuningBossStaging, StoredValuesKeepTheirRelations) {
  // The rounded 2/3 and the truncated 1/3 sum to exactly one.
  EXPECT_EQ(PhaseLine2 + PhaseLine3, SimScalar::One);
  // The arena radius drives this line and the next two: twice the radius for the pulse, the radius
  // itself for the ring, and the radius less the Warden's body for the shards. Changing it means
  // all three must follow.
  EXPECT_EQ(ExhaustPulseReach, BossArenaRadius + BossArenaRadius);
  EXPECT_EQ(GlacialRingTo, BossArenaRadius);
  EXPECT_EQ(ShardRange, BossArenaRadius - WardenBodyRadius);
  EXPECT_EQ(UltimateTickSeconds, AreaTickInterval);
}

TEST(TuningBossStaging, MeetingTablesGiveIntensityAndUltimateByPhase) {
  // Rows are meetings and columns are phases, the same table BossLadder::Intensity is checked
  // against: meeting 2 in its last phase gives 3. The outer extra braces are for the array inside
  // std::array.
  const std::array<std::array<int, 3>, 4> intensity{{{1, 1, 2}, {1, 2, 3}, {2, 3, 3}, {3, 3, 3}}};
  EXPECT_EQ(PhaseIntensityByMeeting, intensity);
  // In every meeting only the middle phase has its ultimate flag set.
  for (const auto& row : UltimateByMeeting) {
    EXPECT_FALSE(row[0]);
    EXPECT_TRUE(row[1]);
    EXPECT_FALSE(row[2]);
  }
}

TEST(TuningBossStaging, IntegerConstantsAndTables) {
  // The parentheses around the expected array are needed, since the preprocessor would otherwise
  // split the macro's arguments at the commas inside the braces.
  EXPECT_EQ(WardenAttacksPerElementTier, (std::array<int, 3>{3, 3, 3}));
  EXPECT_EQ(EmberRainCountTier, (std::array<int, 3>{4, 4, 4}));
  EXPECT_EQ(ShardCountTier, (std::array<int, 3>{7, 7, 7}));
  EXPECT_EQ(GlacialRingCountTier, (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(ThunderCallBoltsTier, (std::array<int, 3>{4, 4, 4}));
  EXPECT_EQ(ArcLineCountTier, (std::array<int, 3>{10, 10, 10}));
  EXPECT_EQ(ForgeAttacksPerVentTier, (std::array<int, 3>{3, 3, 3}));
  EXPECT_EQ(SlagPourCountTier, (std::array<int, 3>{4, 4, 4}));
  EXPECT_EQ(AnvilCountTier, (std::array<int, 3>{3, 3, 3}));
  EXPECT_EQ(UltimateTicks, 6);
  EXPECT_EQ(GreatForgingTrunks, 10);
  EXPECT_EQ(GreatForgingSegmentCap, 240);
  EXPECT_EQ(GreatForgingForkLevels, 2);
}

TEST(TuningBossStaging, ListingCountsEveryMemberOnceByKind) {
  // The listing starts empty, so the totals below come from ListBossStaging alone.
  Listing listing;
  ListBossStaging(listing);
  // The four integers are the single ones checked in the test above; integer tables count as
  // tables instead.
  EXPECT_EQ(listing.IntegerCount(), 4);
  EXPECT_EQ(listing.ScalarCount(), 136);
  // Twelve scalar tables and the fork fractions make 13. The other 11 match the nine integer tier
  // tables and the two tables by meeting, which add no scalars to the total below.
  EXPECT_EQ(listing.TableCount(), 24);
  // 136 scalars, 12 scalar tables of three entries and the two fork fractions.
  EXPECT_EQ(listing.Scalars().size(), 136u + 12u * 3u + 2u);
  // insert reports false for a name already in the set, so two entries under one name fail here
  // even when the totals are right. Lookup by name depends on this.
  std::set<std::string> names;
  for (const ListedScalar& scalar : listing.Scalars())
    EXPECT_TRUE(names.insert(scalar.Name).second) << scalar.Name;
}

}  // namespace
}  // namespace sim::Tuning
