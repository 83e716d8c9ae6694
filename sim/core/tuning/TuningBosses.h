/*
 * Gives the boss fights compile-time numbers for movement, attack shapes, timing and damage, plus
 * the limits for the bots' callouts. Nothing here runs or holds state: the constants are inline
 * constexpr, so including source files share one definition. Scalars are fixed point with 32
 * fraction bits, so raw 0x100000000 is 1. Whole numbers convert directly, Decimal writes fractions
 * that binary holds exactly, and FromRaw pins the rounding of the rest. ListBosses names the same
 * constants in the same order, so one added here needs an entry there.
 */
#pragma once
// The Catacomb Lich, the Warden's hold and domes, the Library Hound and its
// tomes, boss movement in the arena, and the bots' callout orders. Tables
// ending in Tier hold boss tiers 1 to 3. Every value is defined by its raw bits.
#include <array>

#include "sim/core/SimScalar.h"

namespace sim::Tuning {

// Catacomb Lich
inline constexpr SimScalar LichBodyRadius = SimScalar::FromRaw(0x133333400);  // 1.2
// A bare whole number relies on SimScalar's implicit constexpr conversion from int. It is exact,
// so it needs no raw form to pin its bits.
inline constexpr SimScalar LichGlideSpeed = 5;
inline constexpr SimScalar LichTurnDegrees = 120;
// Three entries sit at indexes 0 to 2, so a tier number cannot be used as the index unchanged: 3
// would read past the end. The tiers are equal here, but each has its own slot.
inline constexpr std::array<int, 3> IceSpearCountTier{5, 5, 5};
// With five spears and the outer two on the edges of the fan, the four gaps are 10 degrees each.
inline constexpr SimScalar IceSpearFanDegrees = 40;
inline constexpr SimScalar IceSpearSpeed = 20;
inline constexpr SimScalar IceSpearTrackDegreesPerSecond = 45;
inline constexpr SimScalar IceSpearRadius = SimScalar::Decimal("0.5");
inline constexpr SimScalar IceSpearDamage = 18;
// Growing from 1.5 to 4 in LichCreepGrowSeconds adds 2.5 in 3 seconds, about 0.83 a second.
inline constexpr SimScalar LichCreepFrom = SimScalar::Decimal("1.5");
inline constexpr SimScalar LichCreepTo = 4;
inline constexpr SimScalar LichCreepGrowSeconds = 3;
inline constexpr SimScalar ShatterDamage = 30;  // also dealt to a shattered effigy
inline constexpr SimScalar GraveWailRadius = 2;
inline constexpr SimScalar WinterShadowWidth = 2;
inline constexpr SimScalar WinterShadowLength = 6;
// This raw is 0.4 rounded to 24 significant bits, which is 26 raw steps above the nearest value,
// 0x66666666. Writing it as a plain decimal could change the bits.
inline constexpr SimScalar WinterOutSeconds = SimScalar::FromRaw(0x66666680);  // 0.4
inline constexpr SimScalar WinterInSeconds = SimScalar::FromRaw(0x66666680);   // 0.4
inline constexpr SimScalar LichRecoverySeconds = 1;
inline constexpr SimScalar LichGlideStop = 6;
inline constexpr SimScalar LichGlideTrailWidth = 2;
inline constexpr std::array<int, 3> LichAttacksPerShatterTier{3, 3, 3};
inline constexpr SimScalar LichShatterReach = SimScalar::Decimal("1.25");
inline constexpr int LichFrostCap = 1024;  // most frost cells
inline constexpr SimScalar LichFrostBendDegrees = 10;
inline constexpr SimScalar LichFrostSegmentMax = 4;
inline constexpr SimScalar LichVolleyTrailWidth = 1;
inline constexpr SimScalar LichSpiralSeconds = 2;
inline constexpr std::array<SimScalar, 3> LichSpiralSweepTier{720, 720, 720};
// A sweep of 720 degrees holds exactly 45 steps of 16. Over LichSpiralSeconds that is 45 steps in
// 60 ticks, so steps and ticks do not pair one to one.
inline constexpr SimScalar LichSpiralStepDegrees = 16;
inline constexpr SimScalar LichSpiralSpeed = 20;
inline constexpr SimScalar LichSpiralWidth = 1;
inline constexpr SimScalar LichSpiralDamage = 18;
inline constexpr SimScalar LichTornadoSeconds = 5;
inline constexpr SimScalar LichTornadoSpeed = 4;
inline constexpr std::array<SimScalar, 3> LichTornadoPullSpeedTier{4, 4, 4};
inline constexpr std::array<SimScalar, 3> LichTornadoPullRangeTier{5, 5, 5};
inline constexpr SimScalar LichTornadoWidth = 4;
inline constexpr SimScalar LichTornadoTrailWidth = 1;
// At 36 damage a second, one hit each third of a second comes to 12 a hit. Changing the interval
// alone changes the size of a hit, not the rate.
inline constexpr SimScalar LichTornadoHitSeconds = SimScalar::FromRaw(0x55555580);  // 0.333333
inline constexpr SimScalar LichTornadoDps = 36;
inline constexpr SimScalar LichTraceSeconds = 2;
// Three ticks times 20 samples is 60 ticks, which at 30 ticks a second fills the 2 seconds of
// LichTraceSeconds. Change one of the three and the others must follow.
inline constexpr int LichTraceSampleTicks = 3;
inline constexpr int LichTraceSamples = 20;
inline constexpr SimScalar LichTraceSpeed = 24;
inline constexpr SimScalar LichTraceWidth = 1;
inline constexpr SimScalar LichTraceDamage = 30;
// At LichTraceSpeed a leg of this length takes 40 / 24, about 1.67 seconds.
inline constexpr SimScalar LichTraceLegMax = 40;
inline constexpr SimScalar LichWebWidth = 2;
inline constexpr std::array<int, 3> LichWebLinesTier{10, 10, 10};
inline constexpr SimScalar LichWebDamage = 25;
inline constexpr int LichWebRetries = 8;
inline constexpr SimScalar LichWallLength = 4;
inline constexpr SimScalar LichWallThickness = 1;
inline constexpr SimScalar LichWallAngle = 120;
inline constexpr SimScalar LichWallAhead = 2;
inline constexpr SimScalar LichWallWindUp = SimScalar::Decimal("0.5");
inline constexpr SimScalar LichWallFuse = 2;
inline constexpr SimScalar LichWallBlastHalf = 2;
inline constexpr SimScalar LichWallDamage = 30;
inline constexpr SimScalar LichStandSeconds = 6;
inline constexpr SimScalar LichStandDomeRadius = 6;
// Unlike the 0.4 of WinterOutSeconds, this is 0.03 rounded to the nearest of the 32 fraction bits.
// Both kinds of rounding occur in these tables, so copy the raw value and not the decimal beside
// it.
inline constexpr SimScalar LichStandStaggerThreshold = SimScalar::FromRaw(0x7AE147B);  // 0.03

// Warden hold and domes, Hound tomes and collapses
inline constexpr SimScalar WardenHoldSeconds = 6;
inline constexpr SimScalar WardenHoldStaggerThreshold = SimScalar::FromRaw(0x7AE147B);  // 0.03
inline constexpr SimScalar WardenDomeRadius = 3;
inline constexpr SimScalar WardenDomeDistance = 10;
inline constexpr SimScalar HoundTomeRadius = 1;
inline constexpr SimScalar HoundZoneSeconds = 6;
// A boss with 5000 health gives a tome about 50.
inline constexpr SimScalar HoundTomeShare =
    SimScalar::FromRaw(0x28F5C29);  // 0.01: health share of a tome
inline constexpr SimScalar HoundSquallTell = 1;
inline constexpr SimScalar HoundSquallRadius = 3;
// Circles of radius 3 whose centres are 4 apart overlap, since they would need 6 to stay clear of
// each other. A spacing above twice HoundSquallRadius would open gaps.
inline constexpr SimScalar HoundSquallSpacing = 4;
inline constexpr SimScalar HoundTomeZapGap =
    SimScalar::FromRaw(0x4CCCCCCD);  // 0.3, not the usual 0x4CCCCD00
inline constexpr int HoundSquallStrikes = 10;
inline constexpr SimScalar WardenCollapseTell = 1;
inline constexpr SimScalar WardenCollapseDamage = 15;
inline constexpr SimScalar LichStandTell = 1;

// Lich chain and seat
inline constexpr SimScalar LichChainSpeed = 8;
inline constexpr SimScalar LichChainSettleSpeed = 16;
inline constexpr SimScalar LichChainDamage = 30;
inline constexpr SimScalar LichChainJumpRange = 8;
inline constexpr SimScalar LichChainPauseSeconds = SimScalar::Decimal("0.5");
// It prints as 0.4 like WinterOutSeconds but is 26 raw steps smaller, so the two are not equal
// when compared.
inline constexpr SimScalar LichChainRadius = SimScalar::FromRaw(0x66666666);  // 0.4
inline constexpr SimScalar LichWinterSeatRadius = SimScalar::Decimal("8.5");

// Library Hound
inline constexpr SimScalar HoundBodyRadius = SimScalar::FromRaw(0x166666600);  // 1.4
inline constexpr SimScalar HoundLopeSpeed = 8;
// Gather, travel and reform add up to 0.6 seconds. At HoundZapSpeed the 0.2 seconds of travel
// allow 7, a little more than the 6.5 of HoundZapReach, so there is time to cover the full reach.
inline constexpr SimScalar HoundZapGather = SimScalar::FromRaw(0x33333340);  // 0.2
inline constexpr SimScalar HoundZapTravel = SimScalar::FromRaw(0x33333340);  // 0.2
inline constexpr SimScalar HoundZapReform = SimScalar::FromRaw(0x33333340);  // 0.2
inline constexpr SimScalar HoundZapCooldown = SimScalar::Decimal("0.5");
inline constexpr SimScalar HoundZapSpeed = 35;
inline constexpr SimScalar HoundZapReach = SimScalar::Decimal("6.5");
inline constexpr SimScalar HoundZapThreshold =
    SimScalar::Decimal("4.5");  // farther than this the Hound zaps instead of loping
inline constexpr SimScalar HoundBiteDamage = 25;
inline constexpr SimScalar HoundSwipeDamage = 25;
inline constexpr SimScalar HoundRushDamage = 30;
inline constexpr SimScalar HoundCutoffDamage = 30;
inline constexpr SimScalar HoundLashDamage = 30;
inline constexpr SimScalar HoundBoltDamage = 25;
inline constexpr SimScalar HoundDoubleBackDamage = 25;
inline constexpr SimScalar HoundChargeTrailDamage = 10;
inline constexpr SimScalar HoundOrbDamage = 18;
inline constexpr SimScalar HoundBookDamage = 22;
inline constexpr SimScalar HoundSquallDamage = 22;
inline constexpr SimScalar HoundFrenzyDamage = 25;
inline constexpr SimScalar HoundBiteReach = SimScalar::FromRaw(0x266666800);  // 2.4
inline constexpr SimScalar HoundSwipeReach = 3;
inline constexpr SimScalar HoundBiteTell = SimScalar::FromRaw(0x99999A00);   // 0.6
inline constexpr SimScalar HoundSwipeTell = SimScalar::FromRaw(0xCCCCCD00);  // 0.8
inline constexpr SimScalar HoundRushTell = 1;
inline constexpr SimScalar HoundRushSpeed = 24;
// At HoundRushSpeed this distance takes half a second.
inline constexpr SimScalar HoundRushReach = 12;
inline constexpr SimScalar HoundRecovery = 1;
inline constexpr SimScalar HoundTurnDegrees = 240;
inline constexpr SimScalar HoundLoopRadius = 10;
inline constexpr SimScalar HoundLoopLeadDegrees = 25;

// Boss movement, stacks and pillars
inline constexpr SimScalar BossBlockedSeconds = SimScalar::FromRaw(0xCCCCCD00);  // 0.8
inline constexpr SimScalar BossSidestepSeconds = 1;
inline constexpr SimScalar BossStuckSeconds = SimScalar::Decimal("1.5");
inline constexpr SimScalar BossStuckProgress =
    SimScalar::FromRaw(0x199999A0);  // 0.1: least progress that does not count as stuck
inline constexpr SimScalar BossWallMargin = SimScalar::Decimal("0.5");
inline constexpr SimScalar BossHealDelaySeconds = SimScalar::FromRaw(0x466666800);  // 4.4
inline constexpr SimScalar HoundStackRadius = SimScalar::FromRaw(0xD9999A00);       // 0.85
inline constexpr SimScalar HoundStackRing = SimScalar::Decimal("8.5");
inline constexpr SimScalar HoundStackDownSeconds = 20;
inline constexpr SimScalar GravePillarRing = 9;
inline constexpr int GravePillarCells = 3;  // room grid cells
// A half of 0.75 makes a pillar 1.5 across, which is the width of three cells when a cell is 0.5.
inline constexpr SimScalar GravePillarHalf = SimScalar::Decimal("0.75");

// Bot callouts
inline constexpr int CalloutOrderTicks = 120;
inline constexpr SimScalar CalloutOrderRadius = 5;
// The gap up to the leave limit stops bots from flickering between moods. Health falling to 40
// changes nothing, 34 turns a bot careful, 45 keeps it careful and 51 releases it. Keep this limit
// below the other one.
inline constexpr int CalloutCautionEnterPercent =
    35;  // bots turn careful below this health percent
inline constexpr int CalloutCautionLeavePercent = 50;  // and stop being careful only above this one

}  // namespace sim::Tuning
