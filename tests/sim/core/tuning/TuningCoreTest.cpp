/*
 * Pins core tuning constants to exact values: scalars by the raw integer behind each SimScalar,
 * integers by plain value. Raws are Q31.32, so one is 0x100000000 and PlayerSpeed's 0x700000000 is
 * 7. The scalar table goes by name through ListedRaw, which searches the listing that ListAll
 * builds, so a row fails if the value changes or if the name drops out of the listing. The other
 * tests read the constants directly.
 */
#include "sim/core/tuning/TuningCore.h"

#include <gtest/gtest.h>

#include "tests/sim/core/tuning/TuningRawLookup.h"

namespace sim::Tuning {
namespace {

using testing::ExpectedRaw;
using testing::ListedRaw;

TEST(TuningCore, ListsEveryValueWithItsRaw) {
  const ExpectedRaw cases[] = {
      {"PortalZoneHalfWidth", 0x1C0000000},
      {"PortalZoneNear", 0x33333340},
      {"PortalZoneFar", 0x2D9999800},
      {"PracticeZoneDeeper", 0xC0000000},
      {"PracticeHubHalfWidth", 0xD999999A},
      {"PracticeHubHalfDepth", 0xE6666666},
      {"TickSeconds", 0x8888890},
      {"AreaTickInterval", 0x55555580},
      {"PlayerSpeed", 0x700000000},
      {"DashDuration", 0x33333340},
      {"DashInvulnerable", 0x33333340},
      {"CastRange", 0x1000000000},
      {"PlayerShoveStandingShare", 0x33333340},
      {"PlayerSpawnSpacing", 0x333333400},
      {"EnemyVisionRange", 0x2800000000},
      {"WardFraction", 0x4CCCCD00},
      {"LungeWidth", 0xE6666600},
      {"LungeSeconds", 0x199999A0},
      {"SlamRadius", 0x300000000},
      {"SwingHalfArcSin", 0xDDB3D700},
      {"ShotSpeed", 0xE00000000},
      {"LeaperNearRange", 0x300000000},
      {"LeapFlight", 0x80000000},
      {"ChargerFarRange", 0xC00000000},
      {"ChargeAimTurnRate", 0x5A00000000},
      {"ChargeLockTime", 0x4CCCCD00},
      {"ChargeStun", 0x200000000},
      {"BroodChildOffset", 0x99999A00},
      {"ShieldTurnRate", 0x5A00000000},
      {"ShieldSurfaceRadius", 0x160A3D800},
      {"EnemySpaceGap", 0x80000000},
      {"EnemySpaceStandFraction", 0x59999980},
      {"EnemyBlockFade", 0x80000000},
      {"EnemyBendMaxDegrees", 0x3C00000000},
      {"FlowWallClearance", 0x4CCCCD00},
      {"SpawnWarningSeconds", 0x100000000},
      {"WaveTimeout", 0x1400000000},
      {"BurnPerSecond", 0x1999999A},
      {"BurnTickInterval", 0x55555580},
      {"ChillSlow", 0x33333333},
      {"ShockFraction", 0x1999999A},
      {"HitValueSeconds", 0x100000000},
  };
  for (const ExpectedRaw& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto raw = ListedRaw(c.Name);
    // ASSERT leaves the test at the first unlisted name, because the next line would otherwise
    // dereference an empty optional. Rows after that one go unchecked until the name is found,
    // while a wrong raw is reported and the loop carries on.
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, c.Raw);
  }
}

// Values that read alike in decimal keep their own raw bits.
TEST(TuningCore, AlikeDecimalsKeepTheirOwnRaw) {
  // Both read as 0.2, but 0x33333340 is 13 raw above 0x33333333. A shared constant for the two
  // would shift one of them.
  EXPECT_EQ(DashDuration.Raw, 0x33333340);
  EXPECT_EQ(ChillSlow.Raw, 0x33333333);
  // Both read as 0.1. 0x1999999A is the nearest raw to 0.1, and 0x199999A0 lies 6 raw above it.
  EXPECT_EQ(BurnPerSecond.Raw, 0x1999999A);
  EXPECT_EQ(LungeSeconds.Raw, 0x199999A0);
  // Both read as 0.9, yet the first is 0x66, or 102 raw, larger.
  EXPECT_EQ(PracticeHubHalfDepth.Raw, 0xE6666666);
  EXPECT_EQ(LungeWidth.Raw, 0xE6666600);
  EXPECT_NE(DashDuration, ChillSlow);
  EXPECT_NE(PracticeHubHalfDepth, LungeWidth);
}

TEST(TuningCore, IntegerConstantsHoldTheirValues) {
  struct Case {
    const char* Name;
    int Actual;
    int Expected;
  };
  // PermanentInvulnerableTick is the largest 32-bit int, so adding any positive number of ticks to
  // it in int arithmetic overflows.
  const Case cases[] = {
      {"MaxPlayers", MaxPlayers, 4},
      {"TicksPerSecond", TicksPerSecond, 30},
      {"PermanentInvulnerableTick", PermanentInvulnerableTick, 2147483647},
      {"DashCharges", DashCharges, 2},
      {"FlowRefreshTicks", FlowRefreshTicks, 5},
      {"RoomBudgetBase", RoomBudgetBase, 8},
      {"WaveCountBaseBudget", WaveCountBaseBudget, 12},
      {"RoomBudgetPerRoom", RoomBudgetPerRoom, 4},
      {"RoomBudgetPerFloor", RoomBudgetPerFloor, 24},
      {"EliteWeightPercentFloor1", EliteWeightPercentFloor1, 50},
      {"EliteWeightPercentPerFloor", EliteWeightPercentPerFloor, 25},
      {"EliteWeightPercentMax", EliteWeightPercentMax, 250},
      {"ElementalElitePercentPerFloor", ElementalElitePercentPerFloor, 5},
      {"ElementalElitePercentMax", ElementalElitePercentMax, 50},
      {"OrbitalDropBaseDamage", OrbitalDropBaseDamage, 20},
      {"OrbitalDropPercentPerTier", OrbitalDropPercentPerTier, 20},
      {"MaxSpawnsPerTick", MaxSpawnsPerTick, 4},
      {"ShockTargets", ShockTargets, 3},
      {"ConductionShockTargets", ConductionShockTargets, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Actual, c.Expected);
  }
}

}  // namespace
}  // namespace sim::Tuning
