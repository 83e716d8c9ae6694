/*
 * Holds compile-time constants and no functions. Values given with FromRaw are fixed-point numbers
 * with 32 fraction bits: 0xCCCCCD00 / 2^32 is about 0.8, and the comment beside each shows the
 * rounded decimal. A few constants are computed from others and follow them, while many related
 * ones are separate literals that have to be changed together. Tables differ in their first index:
 * the momentum percentages start at tier 0, the modifier tables at tier 1.
 */
#pragma once
// Spells and their rules, reactions, the run's economy and momentum, room
// generation, room modifiers and their hazards, Tempest and the status rules.
#include <array>

#include "sim/core/SimScalar.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim::Tuning {

// Spells and their rules
inline constexpr int ArcChainCount = 2;
inline constexpr SimScalar ArcChainRange = 4;
inline constexpr SimScalar ArcChainFraction = SimScalar::Decimal("0.5");
// The same bits as AfterfallDelay, but 51 raw units above the 0xCCCCCCCD of BoltCooldown. Copying
// a 0.8 from one place to another can therefore change exact results.
inline constexpr SimScalar ThunderlanceCharge = SimScalar::FromRaw(0xCCCCCD00);  // 0.8
inline constexpr SimScalar ThunderlanceDamage = 180;  // shown in skill text
inline constexpr SimScalar ThunderlanceLength = 12;
inline constexpr SimScalar ThunderlanceRadius = 1;  // half width of the strip
// At 30 ticks a second this is 3 degrees per tick.
inline constexpr SimScalar BeamTurnRate = 90;       // deg/s
inline constexpr SimScalar OrbCollisionRadius = 1;
inline constexpr SimScalar OrbSpeed = 3;
inline constexpr int ScatterCount = 3;
inline constexpr SimScalar ScatterSpreadDegrees = 30;
inline constexpr int PyroblastEvery = 4;  // every this-many casts
inline constexpr SimScalar PyroblastMore = 2;
inline constexpr SimScalar PyroblastArea = 2;
inline constexpr int WideArcChains = 3;
// Follows ArcChainRange, now 4, so changing the base range changes this one too. WideArcChains is
// its own literal and does not follow ArcChainCount.
inline constexpr SimScalar WideArcRange = ArcChainRange;
inline constexpr SimScalar FiresweepDistance = 12;
// A distance of 12 in 3 seconds implies a speed of 4; changing only one of the two changes that
// speed.
inline constexpr SimScalar FiresweepSeconds = 3;
// Seven hex digits, not eight: one more trailing 0 would multiply the value by 16 and make it 0.8.
inline constexpr SimScalar FiresweepPushSlack = SimScalar::FromRaw(0xCCCCCD0);  // 0.05
inline constexpr SimScalar BackdraftDamage = 100;  // shown in skill text
inline constexpr SimScalar BackdraftRadius = 1;
inline constexpr SimScalar AfterfallDamage = 60;
inline constexpr SimScalar AfterfallDelay = SimScalar::FromRaw(0xCCCCCD00);  // 0.8
inline constexpr SimScalar RollingBoulderRadius = 3;
inline constexpr SimScalar RollingBoulderDamage = 80;
inline constexpr SimScalar RollingBoulderSpeed = 6;
inline constexpr SimScalar AfterfallRadius = 2;
inline constexpr SimScalar ImpactCraterDps = 15;  // shown in skill text
inline constexpr SimScalar ImpactCraterRadius = 4;
inline constexpr SimScalar ImpactCraterSeconds = 4;
inline constexpr SimScalar WideNovaRadius = 6;
inline constexpr SimScalar DeepeningColdPerSecond = SimScalar::FromRaw(0x55555580);  // 0.333333
// Exactly eight times the raw value of DeepeningColdPerSecond, so a steady build-up at that rate
// meets the cap after 8 seconds. Changing the rate alone shifts that time.
inline constexpr SimScalar DeepeningColdCap =
    SimScalar::FromRaw(0x2AAAAAC00);  // 2.66667, of the zone's damage

// Reactions and statuses
inline constexpr SimScalar ReactionShare = 1;
inline constexpr SimScalar VelmoraShare = SimScalar::One;
inline constexpr SimScalar VolatileStoreFraction = SimScalar::Decimal("0.5");
inline constexpr SimScalar VolatileExplosionRadius = SimScalar::Decimal("2.5");
inline constexpr SimScalar BlindVisionRange = 8;
inline constexpr SimScalar BlindVisionFloor = 3;
inline constexpr SimScalar WanderInterval = 1;
inline constexpr SimScalar BrittleEffect =
    SimScalar::FromRaw(0x199999A0);  // 0.1 extra damage taken
inline constexpr SimScalar BlindMissChance = SimScalar::Decimal("0.25");
inline constexpr SimScalar BrittleWeakenFactor = SimScalar::Decimal("0.75");
// For a maximum health of 200 this is about 30.
inline constexpr SimScalar VolatileCullFraction =
    SimScalar::FromRaw(0x26666680);  // 0.15 of maximum health
inline constexpr SimScalar FreezeDuration = 3;

// Run economy and momentum
inline constexpr int RoomsPerFloor = 6;
// Exactly 9/8, so the constant itself has no rounding error; applied twice it gives 1.265625.
inline constexpr SimScalar FloorScale = SimScalar::Decimal("1.125");
// Enemies stop growing stronger past this floor: deeper, the floor's
// multiplier times the game's larger amounts would leave the number range.
inline constexpr int DeepestScaledFloor = 125;
inline constexpr int StartingPoints = 0;
inline constexpr int UltimateChargePerPrice = 5;
inline constexpr int SmallRunnerCharge = 2;  // for kinds priced below 1
inline constexpr SimScalar MomentumWindowSeconds = 3;
// Entry i holds the kills for tier i + 1, and the entries have to stay ascending for the tiers to
// follow each other: 4 kills is still tier 0, 5 is tier 1, 20 is tier 3 and 80 is tier 5.
inline constexpr std::array<int, 5> MomentumTierAt{5, 10, 20, 40,
                                                   80};  // kills at which tiers 1 to 5 begin
// Six entries for five thresholds, because tier 0 has its own 0 and the tier is the index: 20
// kills is tier 3, which gives 9 percent. Tier() subtracts 1 from the tier, so for tier 3 it would
// return 5 instead.
inline constexpr std::array<int, 6> MomentumSpeedPercent{0, 2, 5, 9, 14, 20};     // by tier 0 to 5
// Equal to MomentumSpeedPercent entry by entry but a separate table, so editing one leaves the
// other unchanged.
inline constexpr std::array<int, 6> MomentumRecoveryPercent{0, 2, 5, 9, 14, 20};  // by tier 0 to 5
inline constexpr int LevelXpBase = 100;
inline constexpr int LevelXpSquareDivisor = 32;
inline constexpr int GoldMin = 1;
inline constexpr int GoldMax = 3;
inline constexpr int EliteGold = 15;
// Three raw units below the 0x7AE147B of MightPerStack, although both read as 0.03.
inline constexpr SimScalar OrbChance = SimScalar::FromRaw(0x7AE1478);         // 0.03
inline constexpr SimScalar EliteOrbChance = SimScalar::FromRaw(0x33333340);   // 0.2
inline constexpr SimScalar OrbHealFraction = SimScalar::FromRaw(0x199999A0);  // 0.1
inline constexpr SimScalar OrbLifetime = 10;
inline constexpr SimScalar OrbPickupRadius = 1;
inline constexpr SimScalar HeartHealth = 10;
inline constexpr SimScalar RestHealFraction = 1;
inline constexpr int PayXpPerRoom = 100;
inline constexpr int PayGoldPerRoom = 100;

// Room generation, doors and service points
inline constexpr int RoomGenTries = 8;
inline constexpr int RoomAreaTargetCells = 225;
// The target of 225 plus or minus 4 gives the bounds 221 and 229 below. Those are literals, so a
// change to the target or the tolerance has to be repeated in them.
inline constexpr int RoomAreaToleranceCells = 4;
inline constexpr int RoomAreaMinCells = 221;
inline constexpr int RoomAreaMaxCells = 229;
inline constexpr int RoomAreaLargeMinCells = 221;
inline constexpr SimScalar BossArenaRadius = SimScalar::FromRaw(0x10ECF9E000);  // 16.9257
inline constexpr SimScalar WardenLandingRadius = 8;
inline constexpr SimScalar WardenLandingMinStep = 6;
inline constexpr SimScalar WardenLandingPlayerClearance = 5;
// Comes to about 24.9257, from 16.9257 + 8, and follows both the arena radius and the landing
// radius.
inline constexpr SimScalar WardenReach = BossArenaRadius + WardenLandingRadius;
inline constexpr SimScalar BossArenaSpawnInset = SimScalar::FromRaw(0x499999800);  // 4.6
inline constexpr SimScalar BossArenaDoorOffset = 8;
// The four shape weights add up to 9, so the arena holds 3 parts in 9 and each other shape 2.
// Raising one weight lowers the share of the other three.
inline constexpr int ArenaWeight = 3;
inline constexpr int LongHallWeight = 2;
inline constexpr int LShapeWeight = 2;
inline constexpr int CrossWeight = 2;
inline constexpr int MaxDoors = 3;
inline constexpr int DoorSlotCells = 3;
inline constexpr int DoorSpacingCells = 4;
// Half widths count to each side: the zone is 3 wide and the recess, at 1.75, is 3.5 wide,
// reaching 0.25 past the zone on both sides.
inline constexpr SimScalar DoorZoneHalfWidth = SimScalar::Decimal("1.5");
inline constexpr SimScalar DoorZoneFront = 1;
inline constexpr SimScalar DoorZoneBack = SimScalar::Decimal("1.5");
inline constexpr SimScalar DoorRecessHalfWidth = SimScalar::Decimal("1.75");
inline constexpr SimScalar DoorRecessDepth = SimScalar::Decimal("1.75");
inline constexpr SimScalar DoorBrazierSide = 2;
inline constexpr SimScalar DoorBrazierSize = SimScalar::FromRaw(0x133333400);  // 1.2
inline constexpr SimScalar SpawnInset = 3;
inline constexpr int RoomGenEnemySpawns = 8;
inline constexpr int RoomGenMinEnemySpawns = 4;
inline constexpr SimScalar EnemySpawnMinDistance = 8;
inline constexpr int CrossArmMin = 7;
inline constexpr int CrossArmMax = 9;
inline constexpr int CrossArmWidest = 10;
inline constexpr int CrossArmMinLength = 3;
inline constexpr int StampZoneCells = 4;
inline constexpr int StampClearCells = 2;
inline constexpr int StampWallClearCells = 1;
inline constexpr int StampStampClearCells = 1;
inline constexpr int StampLineLane = 2;
inline constexpr int StampMin = 6;
inline constexpr int StampMax = 12;
inline constexpr int StampRerollFloor = 3;
inline constexpr int StampStoneFloor = 1;
inline constexpr int StampZonePasses = 3;
inline constexpr int StampCoverPercent = 10;
inline constexpr int KitingRadiusCells = 4;
// The weights from here to WallShelfWeight add up to 103, or 97 without the two for Sanctum rooms
// only, so they are relative parts and not percentages. A weight of 0, as for PillarPairWeight,
// RubbleWeight and LargeLongWeight, adds nothing to the total.
inline constexpr int PillarWeight = 48;
inline constexpr int PillarPairWeight = 0;
inline constexpr int LowWallWeight = 14;
inline constexpr int RubbleWeight = 0;
inline constexpr int DaisWeight = 6;
inline constexpr int PropWeight = 22;
inline constexpr int PropLineWeight = 7;
inline constexpr int LargeWeight = 2;  // Sanctum rooms only
inline constexpr int LargeLongWeight = 0;
inline constexpr int WallShelfWeight = 4;  // Sanctum rooms only
inline constexpr int StampPillarClearCells = 2;
inline constexpr int PropWallClearCells = 0;
inline constexpr int PropSpacingCells = 3;
inline constexpr int PropLargeSpanCells = 5;
inline constexpr int PropBalanceFrom = 3;
inline constexpr int ServiceCellsWide = 3;
inline constexpr int ServiceCellsDeep = 1;
inline constexpr SimScalar StallWidth = SimScalar::FromRaw(0x599999800);  // 5.6
inline constexpr SimScalar StallDepth = 2;
inline constexpr SimScalar CampfireWidth = 4;
inline constexpr SimScalar CampfireDepth = SimScalar::FromRaw(0x1B3333400);     // 1.7
inline constexpr SimScalar PedestalStandoff = SimScalar::FromRaw(0x1B3333400);  // 1.7
inline constexpr SimScalar ServicePointGap = SimScalar::FromRaw(0xCCCCCD00);    // 0.8
inline constexpr int DoorRedraws = 4;
inline constexpr int ModifierKinds = 12;
inline constexpr int ModifierMaxCount = 5;
// Matches the length of the five-entry modifier tables. Raising it needs a sixth entry in each of
// them, since Tier() fails with the index error when the tier is past the table's end.
inline constexpr int ModifierMaxTier = 5;
inline constexpr int ModifierBudgetRoomsPerStep = 3;

// Room modifiers and their hazards; the five-entry tables are by modifier tier 1 to 5
inline constexpr SimScalar VolatileDeadBaseDamage = 12;
inline constexpr SimScalar VolatileDeadRadiusRunner = SimScalar::Decimal("1.5");
inline constexpr SimScalar VolatileDeadRadiusNormal = 2;
inline constexpr SimScalar VolatileDeadRadiusElite = SimScalar::Decimal("2.5");
// The fuse loses 0.1 s per tier: 30, 27, 24, 21 and 18 ticks.
inline constexpr std::array<SimScalar, 5> VolatileDeadFuse{
    SimScalar(1),
    SimScalar::FromRaw(0xE6666600),  // 0.9
    SimScalar::FromRaw(0xCCCCCD00),  // 0.8
    SimScalar::FromRaw(0xB3333300),  // 0.7
    SimScalar::FromRaw(0x99999A00),  // 0.6
};
// Read together with BroodChildren: each tier raises either the chance or the number of children,
// not both. Chance x children grows as 0.4, 0.6, 0.9, 1.2 and 1.6, so a change to one table should
// be checked against the other.
inline constexpr std::array<SimScalar, 5> BroodSplitChance{
    SimScalar::FromRaw(0x33333340),  // 0.2
    SimScalar::FromRaw(0x4CCCCD00),  // 0.3
    SimScalar::FromRaw(0x4CCCCD00),  // 0.3
    SimScalar::FromRaw(0x66666680),  // 0.4
    SimScalar::FromRaw(0x66666680),  // 0.4
};
inline constexpr std::array<int, 5> BroodChildren{2, 2, 3, 3, 4};
inline constexpr std::array<SimScalar, 5> ShroudShare{
    SimScalar::FromRaw(0x33333340),  // 0.2
    SimScalar::FromRaw(0x4CCCCD00),  // 0.3
    SimScalar::FromRaw(0x66666680),  // 0.4
    SimScalar::Decimal("0.5"),
    SimScalar::FromRaw(0x99999A00),  // 0.6
};
inline constexpr std::array<SimScalar, 5> SwiftSpeed{
    SimScalar::FromRaw(0x199999A0),  // 0.1
    SimScalar::FromRaw(0x33333340),  // 0.2
    SimScalar::FromRaw(0x4CCCCD00),  // 0.3
    SimScalar::FromRaw(0x66666680),  // 0.4
    SimScalar::Decimal("0.5"),
};
inline constexpr SimScalar EnrageThreshold = SimScalar::Decimal("0.5");
// Whole percentages, the form Percent() takes, and not fractions as in ShroudShare: Percent(36,
// 50) is (1800 + 50) / 100 = 18.
inline constexpr std::array<int, 5> EnrageCutPercent{10, 20, 30, 40, 50};
// This is 6 ticks; a cut of 50 percent takes a wind-up shorter than 0.4 s below it.
inline constexpr SimScalar EnrageMinWindUp = SimScalar::FromRaw(0x33333340);  // 0.2
inline constexpr std::array<int, 5> GrateSharePercent{10, 15, 20, 25, 30};
inline constexpr int GrateMin = 2;
inline constexpr int GrateCells = 2;
inline constexpr int GrateBiasCap = 16;
inline constexpr SimScalar GrateHalf = SimScalar::FromRaw(0x1A51EB800);  // 1.645
// Exactly 1 less than GrateHalf in raw bits too, so the two should move together to keep that
// difference.
inline constexpr SimScalar GrateBevel = SimScalar::FromRaw(0xA51EB800);  // 0.645
// Drops by 0.3 s per tier, which makes 90, 81, 72, 63 and 54 ticks.
inline constexpr std::array<SimScalar, 5> LavaWarning{
    SimScalar(3),
    SimScalar::FromRaw(0x2B3333400),  // 2.7
    SimScalar::FromRaw(0x266666800),  // 2.4
    SimScalar::FromRaw(0x219999800),  // 2.1
    SimScalar::FromRaw(0x1CCCCCC00),  // 1.8
};
// The longest warning of 3 s and the 4 live seconds add up to 7, which fits in this cycle with 1 s
// left; at tier 5 the sum is 5.8. A longer warning or live time has to keep within 8.
inline constexpr SimScalar LavaCycle = 8;
inline constexpr SimScalar LavaBaseDps = 12;
inline constexpr SimScalar LavaLiveSeconds = 4;
// Works in step with StormInterval: tiers 3 and 5 add a strike, tiers 2 and 4 shorten the interval
// by a second. The pairs are 1 per 8 s, 1 per 7, 2 per 7, 2 per 6 and 3 per 6.
inline constexpr std::array<int, 5> StormStrikes{1, 1, 2, 2, 3};
inline constexpr std::array<SimScalar, 5> StormInterval{SimScalar(8), SimScalar(7), SimScalar(7),
                                                        SimScalar(6), SimScalar(6)};
inline constexpr SimScalar StormBaseDamage = 16;
inline constexpr SimScalar StrikeRadius = 2;
inline constexpr SimScalar StormPatchSeconds = 6;
inline constexpr SimScalar StormPatchBaseDps = 6;
inline constexpr SimScalar StrikeMarkSeconds = 1;
// Twice StrikeRadius, so two strike circles at this distance touch without overlapping; a larger
// radius would make them overlap.
inline constexpr SimScalar StrikeSecondMin = 4;  // placement distance of a volley's further strikes
inline constexpr SimScalar StrikeSecondMax = 6;
inline constexpr SimScalar StrikeSecondGap = 4;
// The same steps as GrateSharePercent, kept as a table of its own.
inline constexpr std::array<int, 5> PermafrostSharePercent{10, 15, 20, 25, 30};
inline constexpr int FrostClusterCells = 32;
inline constexpr int FrostStretchMax = 220;
inline constexpr int FrostLobesMax = 1;
inline constexpr int FrostWobble = 150;
inline constexpr int FrostNoise = 50;
inline constexpr SimScalar FrostCorner = SimScalar::FromRaw(0x99999A00);  // 0.6
inline constexpr std::array<int, 5> HordeCountPercent{10, 20, 30, 40, 50};
// Half of HordeCountPercent at each tier, but written out, so it does not follow a change there.
inline constexpr std::array<int, 5> EscortCountPercent{5, 10, 15, 20, 25};

// Tempest and status rules
inline constexpr SimScalar TempestDuration = 6;
// Rounds to 10 ticks, so the 6 seconds of TempestDuration span 18 intervals.
inline constexpr SimScalar TempestInterval = SimScalar::FromRaw(0x55555580);  // 0.333333
inline constexpr SimScalar TempestRange = 10;
inline constexpr SimScalar TempestSplashRadius = 2;
// A slow of 0.75 leaves a quarter of the speed.
inline constexpr SimScalar MaxChillSlow = SimScalar::Decimal("0.75");
inline constexpr int AbsoluteZeroStacks = 3;
inline constexpr SimScalar WildfireSplashRadius = 2;
inline constexpr SimScalar WildfireShare = SimScalar::Decimal("0.5");
inline constexpr SimScalar LingeringFlamesRange = SimScalar::Decimal("2.5");
// Independent of VolatileStoreFraction, which is also 0.5.
inline constexpr SimScalar ChainReactionStoreShare = SimScalar::Decimal("0.5");

}  // namespace sim::Tuning
