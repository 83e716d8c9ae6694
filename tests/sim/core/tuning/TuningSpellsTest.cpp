/*
 * Pins spell, boss arena, room layout and modifier values, then checks the relations between them.
 * The first tests compare single raws, integers and whole tables; the later ones check that
 * modifier tables reach the top tier, that stamp weights add up and that kill thresholds lead to
 * the right momentum tier. Scalars are looked up by name through the full listing, integers are
 * read directly. A changed value may therefore need an update both in its own row and in a
 * relation further down.
 */
#include "sim/core/tuning/TuningSpells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "sim/core/tuning/TuningFunctions.h"
#include "tests/sim/core/tuning/TuningRawLookup.h"

namespace sim::Tuning {
namespace {

using testing::ExpectedRaw;
using testing::ListedRaw;

TEST(TuningSpells, ListsEveryValueWithItsRaw) {
  // Trailing zero bits belong to the value and must not be tidied: LavaWarning[2] is 0x266666800,
  // 410 raw above the 0x266666666 that a closer 2.4 would have. Equal neighbours are meant as they
  // stand, too: BroodSplitChance has the same entry for tiers 2 and 3 and again for tiers 4 and 5.
  const ExpectedRaw cases[] = {
      {"ThunderlanceCharge", 0xCCCCCD00},
      {"ThunderlanceRadius", 0x100000000},
      {"OrbSpeed", 0x300000000},
      {"PyroblastArea", 0x200000000},
      {"FiresweepSeconds", 0x300000000},
      {"FiresweepPushSlack", 0xCCCCCD0},
      {"BackdraftRadius", 0x100000000},
      {"AfterfallDelay", 0xCCCCCD00},
      {"RollingBoulderRadius", 0x300000000},
      {"AfterfallRadius", 0x200000000},
      {"ImpactCraterSeconds", 0x400000000},
      {"DeepeningColdPerSecond", 0x55555580},
      {"DeepeningColdCap", 0x2AAAAAC00},
      {"VolatileStoreFraction", 0x80000000},
      {"BlindVisionFloor", 0x300000000},
      {"BrittleEffect", 0x199999A0},
      {"BlindMissChance", 0x40000000},
      {"VolatileCullFraction", 0x26666680},
      {"FreezeDuration", 0x300000000},
      {"OrbChance", 0x7AE1478},
      {"EliteOrbChance", 0x33333340},
      {"OrbHealFraction", 0x199999A0},
      {"OrbLifetime", 0xA00000000},
      {"RestHealFraction", 0x100000000},
      {"BossArenaRadius", 0x10ECF9E000},
      {"WardenLandingMinStep", 0x600000000},
      {"WardenReach", 0x18ECF9E000},
      {"BossArenaSpawnInset", 0x499999800},
      {"DoorZoneFront", 0x100000000},
      {"DoorRecessDepth", 0x1C0000000},
      {"DoorBrazierSize", 0x133333400},
      {"SpawnInset", 0x300000000},
      {"StallWidth", 0x599999800},
      {"StallDepth", 0x200000000},
      {"CampfireDepth", 0x1B3333400},
      {"PedestalStandoff", 0x1B3333400},
      {"ServicePointGap", 0xCCCCCD00},
      {"VolatileDeadRadiusRunner", 0x180000000},
      {"VolatileDeadFuse[0]", 0x100000000},
      {"VolatileDeadFuse[1]", 0xE6666600},
      {"VolatileDeadFuse[2]", 0xCCCCCD00},
      {"VolatileDeadFuse[3]", 0xB3333300},
      {"VolatileDeadFuse[4]", 0x99999A00},
      {"BroodSplitChance[0]", 0x33333340},
      {"BroodSplitChance[1]", 0x4CCCCD00},
      {"BroodSplitChance[2]", 0x4CCCCD00},
      {"BroodSplitChance[3]", 0x66666680},
      {"BroodSplitChance[4]", 0x66666680},
      {"ShroudShare[0]", 0x33333340},
      {"ShroudShare[1]", 0x4CCCCD00},
      {"ShroudShare[2]", 0x66666680},
      {"ShroudShare[3]", 0x80000000},
      {"ShroudShare[4]", 0x99999A00},
      {"SwiftSpeed[0]", 0x199999A0},
      {"SwiftSpeed[1]", 0x33333340},
      {"SwiftSpeed[2]", 0x4CCCCD00},
      {"SwiftSpeed[3]", 0x66666680},
      {"SwiftSpeed[4]", 0x80000000},
      {"EnrageMinWindUp", 0x33333340},
      {"GrateHalf", 0x1A51EB800},
      {"GrateBevel", 0xA51EB800},
      {"LavaWarning[0]", 0x300000000},
      {"LavaWarning[1]", 0x2B3333400},
      {"LavaWarning[2]", 0x266666800},
      {"LavaWarning[3]", 0x219999800},
      {"LavaWarning[4]", 0x1CCCCCC00},
      {"LavaBaseDps", 0xC00000000},
      {"StormInterval[0]", 0x800000000},
      {"StormInterval[1]", 0x700000000},
      {"StormInterval[2]", 0x700000000},
      {"StormInterval[3]", 0x600000000},
      {"StormInterval[4]", 0x600000000},
      {"StormPatchSeconds", 0x600000000},
      {"StrikeSecondMin", 0x400000000},
      {"FrostCorner", 0x99999A00},
      {"TempestInterval", 0x55555580},
      {"TempestRange", 0xA00000000},
      {"WildfireSplashRadius", 0x200000000},
      {"ChainReactionStoreShare", 0x80000000},
  };
  for (const ExpectedRaw& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto raw = ListedRaw(c.Name);
    // Needed before the dereference below; an unlisted name ends the test here, with SCOPED_TRACE
    // naming the row.
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, c.Raw);
  }
}

TEST(TuningSpells, ComputedValuesHaveTheirExactRaw) {
  // The two ranges have to stay equal, both at 4, so changing ArcChainRange alone fails here or on
  // the next line.
  EXPECT_EQ(WideArcRange, ArcChainRange);
  EXPECT_EQ(WideArcRange.Raw, 0x400000000);
  EXPECT_EQ(VelmoraShare, SimScalar::One);
  EXPECT_EQ(WardenReach.Raw, 0x18ECF9E000);
  // The reach is the arena radius plus the landing radius: 0x18ECF9E000 - 0x10ECF9E000 leaves
  // 0x800000000, so the landing radius is 8. Adding raws is exact, which is why this can ask for
  // equality. A new arena radius moves the reach as well, and with it the literals in this test
  // and in the table above.
  EXPECT_EQ(WardenReach.Raw, BossArenaRadius.Raw + WardenLandingRadius.Raw);
  // Compares the optional itself with a number. An empty optional is unequal to any value, so a
  // missing name fails here without a separate check.
  EXPECT_EQ(ListedRaw("WardenReach"), 0x18ECF9E000);
}

TEST(TuningSpells, IntegerConstantsHoldTheirValues) {
  struct Case {
    const char* Name;
    int Actual;
    int Expected;
  };
  // LargeLongWeight is pinned at 0, so it adds nothing to the sum in
  // StampWeightsSumToTheirThemeTotals. ModifierMaxTier is the length that
  // EveryModifierTableCoversEachTier demands of the modifier tables.
  const Case cases[] = {
      {"ArcChainCount", ArcChainCount, 2},
      {"PyroblastEvery", PyroblastEvery, 4},
      {"RoomsPerFloor", RoomsPerFloor, 6},
      {"UltimateChargePerPrice", UltimateChargePerPrice, 5},
      {"LevelXpBase", LevelXpBase, 100},
      {"GoldMin", GoldMin, 1},
      {"EliteGold", EliteGold, 15},
      {"PayGoldPerRoom", PayGoldPerRoom, 100},
      {"RoomAreaTargetCells", RoomAreaTargetCells, 225},
      {"RoomAreaMinCells", RoomAreaMinCells, 221},
      {"RoomAreaLargeMinCells", RoomAreaLargeMinCells, 221},
      {"LongHallWeight", LongHallWeight, 2},
      {"CrossWeight", CrossWeight, 2},
      {"DoorSlotCells", DoorSlotCells, 3},
      {"RoomGenEnemySpawns", RoomGenEnemySpawns, 8},
      {"CrossArmMin", CrossArmMin, 7},
      {"CrossArmWidest", CrossArmWidest, 10},
      {"StampZoneCells", StampZoneCells, 4},
      {"StampWallClearCells", StampWallClearCells, 1},
      {"StampLineLane", StampLineLane, 2},
      {"StampMax", StampMax, 12},
      {"StampStoneFloor", StampStoneFloor, 1},
      {"StampCoverPercent", StampCoverPercent, 10},
      {"PillarWeight", PillarWeight, 48},
      {"LowWallWeight", LowWallWeight, 14},
      {"DaisWeight", DaisWeight, 6},
      {"PropLineWeight", PropLineWeight, 7},
      {"LargeLongWeight", LargeLongWeight, 0},
      {"StampPillarClearCells", StampPillarClearCells, 2},
      {"PropSpacingCells", PropSpacingCells, 3},
      {"PropBalanceFrom", PropBalanceFrom, 3},
      {"ServiceCellsDeep", ServiceCellsDeep, 1},
      {"ModifierKinds", ModifierKinds, 12},
      {"ModifierMaxTier", ModifierMaxTier, 5},
      {"GrateMin", GrateMin, 2},
      {"GrateBiasCap", GrateBiasCap, 16},
      {"FrostStretchMax", FrostStretchMax, 220},
      {"FrostWobble", FrostWobble, 150},
      {"AbsoluteZeroStacks", AbsoluteZeroStacks, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Actual, c.Expected);
  }
}

TEST(TuningSpells, IntegerTablesHoldTheirEntries) {
  struct Case {
    const char* Name;
    // The span lets tables of different lengths share one struct. It does not own its entries, so
    // the array behind it has to outlive the case.
    std::span<const int> Actual;
    std::vector<int> Expected;
  };
  // Two ways of indexing meet here. The momentum percent tables have six entries and start at tier
  // 0, whose bonus is 0; the five-entry modifier tables start at tier 1 and are read through Tier.
  const Case cases[] = {
      {"MomentumTierAt", MomentumTierAt, {5, 10, 20, 40, 80}},
      {"MomentumSpeedPercent", MomentumSpeedPercent, {0, 2, 5, 9, 14, 20}},
      {"MomentumRecoveryPercent", MomentumRecoveryPercent, {0, 2, 5, 9, 14, 20}},
      {"BroodChildren", BroodChildren, {2, 2, 3, 3, 4}},
      {"EnrageCutPercent", EnrageCutPercent, {10, 20, 30, 40, 50}},
      {"GrateSharePercent", GrateSharePercent, {10, 15, 20, 25, 30}},
      {"StormStrikes", StormStrikes, {1, 1, 2, 2, 3}},
      {"PermafrostSharePercent", PermafrostSharePercent, {10, 15, 20, 25, 30}},
      {"HordeCountPercent", HordeCountPercent, {10, 20, 30, 40, 50}},
      {"EscortCountPercent", EscortCountPercent, {5, 10, 15, 20, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // std::span has no equality operator, so the entries are copied into a vector. Comparing
    // vectors checks the length as well as each entry.
    EXPECT_EQ(std::vector<int>(c.Actual.begin(), c.Actual.end()), c.Expected);
  }
}

// Tier throws for a tier past the end of a table, so a table shorter than ModifierMaxTier would
// fail in play at the highest tier. Raising the maximum from 5 to 6 therefore means adding a sixth
// entry to each table named here, and a new modifier table has to be added to these lists by hand.
TEST(TuningSpells, EveryModifierTableCoversEachTier) {
  const std::size_t scalarTables[] = {VolatileDeadFuse.size(), BroodSplitChance.size(),
                                      ShroudShare.size(),      SwiftSpeed.size(),
                                      LavaWarning.size(),      StormInterval.size()};
  const std::size_t intTables[] = {BroodChildren.size(),          EnrageCutPercent.size(),
                                   GrateSharePercent.size(),      StormStrikes.size(),
                                   PermafrostSharePercent.size(), HordeCountPercent.size(),
                                   EscortCountPercent.size()};
  for (std::size_t size : scalarTables) EXPECT_EQ(size, static_cast<std::size_t>(ModifierMaxTier));
  for (std::size_t size : intTables) EXPECT_EQ(size, static_cast<std::size_t>(ModifierMaxTier));
  // Reads the last entry, index 4, to show that the highest tier is within reach of the lookup.
  EXPECT_EQ(Tier(StormStrikes, ModifierMaxTier), 3);
}

// Large and WallShelf count only in Sanctum rooms.
TEST(TuningSpells, StampWeightsSumToTheirThemeTotals) {
  // The weights pinned above give 48 + 14 + 6 + 7 + 0 = 75, which leaves 22 for the pillar pair,
  // rubble and prop weights together.
  const int common = PillarWeight + PillarPairWeight + LowWallWeight + RubbleWeight + DaisWeight +
                     PropWeight + PropLineWeight + LargeLongWeight;
  EXPECT_EQ(common, 97);
  // The two Sanctum weights add 6. A weight counts relative to its total, so the same PillarWeight
  // of 48 is about 49 percent of 97 but about 47 percent of 103; changing one weight shifts the
  // share of the others.
  EXPECT_EQ(common + LargeWeight + WallShelfWeight, 103);
}

// The momentum tier is the number of thresholds not above the kill count.
TEST(TuningSpells, MomentumThresholdsGiveTheTiers) {
  struct Case {
    int Kills;
    int Tier;
  };
  // Cases sit on both sides of a threshold: 4 kills give tier 0 and 5 give tier 1, 79 give tier 4
  // and 80 give tier 5. Past the last threshold the tier stays at 5.
  const Case cases[] = {{0, 0},  {4, 0},  {5, 1},  {9, 1},   {10, 2},
                        {39, 3}, {79, 4}, {80, 5}, {1000, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kills);
    // With 39 kills, the thresholds 5, 10 and 20 are reached and 40 is not, so the count is 3. The
    // comparison must include equality, or a kill count exactly on a threshold would come out one
    // tier too low.
    const auto tier = std::count_if(MomentumTierAt.begin(), MomentumTierAt.end(),
                                    [&](int at) { return at <= c.Kills; });
    EXPECT_EQ(tier, c.Tier);
  }
  // Indexed by the momentum tier itself, because entry 0 belongs to tier 0.
  // Tier(MomentumSpeedPercent, 5) would read index 4 and give 14.
  EXPECT_EQ(MomentumSpeedPercent[5], 20);
}

}  // namespace
}  // namespace sim::Tuning
