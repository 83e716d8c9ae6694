/*
 * Holds compile-time numbers for boss fights: opening times, phase tables, attack sizes, damage
 * and recovery. A few values are computed from others, but most related ones are stored
 * separately, so changing one does not move its partners. Entries in the Tier tables are indexed
 * from 0, so tier 1 is the first entry. Raw values are 32.32 fixed point, where 0x100000000 is 1.
 */
#pragma once
// Boss staging (intro, rift, phases, meetings, boss ultimates, staggers), the
// Rift Warden and the Forge Colossus. Tables ending in Tier hold boss tiers 1
// to 3. Every value is defined by its raw bits.
#include <array>

#include "sim/core/SimScalar.h"
#include "sim/core/tuning/TuningSpells.h"

namespace sim::Tuning {

// Boss staging and the Warden
inline constexpr SimScalar WardenHealth = 5000;  // also every boss body's health
inline constexpr SimScalar WardenIntroSeconds = 2;
// With BossRiftOpenSeconds this makes 0.5 + 1 = 1.5, the value also stored as
// BossRiftOpeningSeconds. BossSequence adds the two parts itself, so all three need to change
// together.
inline constexpr SimScalar BossGateSeconds = SimScalar::Decimal("0.5");
inline constexpr SimScalar BossRiftOpenSeconds = 1;
inline constexpr SimScalar BossRiftCloseSeconds = 1;
// These raw bits are slightly above 0.6, whose nearest value would be 0x9999999A. Rewriting such a
// constant from its decimal comment can change the bits and with them the simulation's results.
inline constexpr SimScalar BossSinkSeconds = SimScalar::FromRaw(0x99999A00);       // 0.6
inline constexpr SimScalar BossEmergeSeconds = SimScalar::FromRaw(0x133333400);    // 1.2
// Exactly BossSinkSeconds plus BossEmergeSeconds, 0.6 + 1.2, down to the raw bits, but stored and
// not derived.
inline constexpr SimScalar BossRiftStepSeconds = SimScalar::FromRaw(0x1CCCCCE00);  // 1.8
inline constexpr SimScalar BossZoomInSeconds = SimScalar::Decimal("0.5");
inline constexpr SimScalar BossIntroPoseSeconds = SimScalar::Decimal("1.5");
inline constexpr SimScalar BossZoomOutSeconds = SimScalar::Decimal("0.5");
inline constexpr SimScalar BossRiftOpeningSeconds = SimScalar::Decimal("1.5");
// Equal to zoom in, pose and zoom out together: 0.5 + 1.5 + 0.5 = 2.5. A change to one of those
// three does not reach this total.
inline constexpr SimScalar BossIntroSeconds = SimScalar::Decimal("2.5");
// The four opening stages add up to the same time: 1.5 + 1.2 + 1 + 2.5 = 6.2. It is a constant of
// its own, so a longer stage needs a new value here as well.
inline constexpr SimScalar BossFightStartSeconds =
    SimScalar::FromRaw(0x633333000);  // 6.2: from the boss room's start to the fight
// All three entries are equal, so the tier makes no difference until they are set apart; many Tier
// tables below are filled the same way.
inline constexpr std::array<int, 3> WardenAttacksPerElementTier{3, 3, 3};
inline constexpr SimScalar WardenChangeSeconds = SimScalar::Decimal("0.5");
inline constexpr SimScalar WardenPulseRadius = 5;
inline constexpr SimScalar WardenPulsePush = 3;
// Health shares at which phases 2 and 3 begin: the rounded 2/3 and the truncated
// 1/3 (together exactly one).
inline constexpr SimScalar PhaseLine2 = SimScalar::FromRaw(0xAAAAAAAB);  // 0.666667
inline constexpr SimScalar PhaseLine3 = SimScalar::FromRaw(0x55555555);  // 0.333333
// Outer index: the meeting with the boss (1st to 4th, later meetings read the
// last row); inner index: phases 1 to 3.
inline constexpr std::array<std::array<int, 3>, 4> PhaseIntensityByMeeting{{
    {1, 1, 2},
    {1, 2, 3},
    {2, 3, 3},
    {3, 3, 3},
}};
// Whether a phase uses the boss ultimate; indexed like PhaseIntensityByMeeting.
inline constexpr std::array<std::array<bool, 3>, 4> UltimateByMeeting{{
    {false, true, false},
    {false, true, false},
    {false, true, false},
    {false, true, false},
}};
inline constexpr SimScalar BossAttackGap = 3;
inline constexpr SimScalar BossWindUp = 1;
inline constexpr SimScalar ArenaInnerRadius = 8;
inline constexpr std::array<int, 3> EmberRainCountTier{4, 4, 4};
inline constexpr SimScalar EmberRainRadius = 2;
// Keep this at or below EmberRainSpreadMax. Moving either bound shifts the marks of two attacks,
// not one.
inline constexpr SimScalar EmberRainSpreadMin = 3;  // also bounds the slag pour marks
inline constexpr SimScalar EmberRainSpreadMax = 6;
inline constexpr SimScalar EmberRainDamage = 18;
inline constexpr SimScalar FlameSweepDegrees = 120;
inline constexpr SimScalar FlameSweepReach = WardenReach;
inline constexpr SimScalar FlameSweepBandStart = 0;
inline constexpr SimScalar FlameSweepBandThickness = SimScalar::Decimal("2.5");
inline constexpr std::array<SimScalar, 3> FlameSweepGapThicknessTier{2, 2, 2};
inline constexpr SimScalar FlameSweepDamage = 30;
inline constexpr std::array<int, 3> ShardCountTier{7, 7, 7};
inline constexpr SimScalar ShardFanDegrees = 60;
inline constexpr SimScalar WardenBodyRadius = 2;
// In raw bits this is GlacialRingTo less WardenBodyRadius, 16.9257 - 2, but stored, so it does not
// follow either of them.
inline constexpr SimScalar ShardRange = SimScalar::FromRaw(0xEECF9E000);  // 14.9257
// Derived, unlike ShardRange: it follows WardenReach, which comes in through the includes, and
// WardenBodyRadius.
inline constexpr SimScalar WardenShardRange = WardenReach - WardenBodyRadius;
inline constexpr SimScalar ShardDamage = 12;
inline constexpr SimScalar RimeRadius = SimScalar::FromRaw(0x133333400);  // 1.2
inline constexpr SimScalar GlacialRingFrom = 2;
// Half of ExhaustPulseReach bit for bit, so it equals the BossArenaRadius named there. A change of
// arena size has to be carried over to this value by hand.
inline constexpr SimScalar GlacialRingTo = SimScalar::FromRaw(0x10ECF9E000);  // 16.9257
inline constexpr SimScalar GlacialRingSpeed = 8;  // only used to derive GlacialRingSeconds
// (16.9257 - 2) / 8 is about 1.87 seconds. Changing the start, end or speed of the ring changes
// this time with it.
inline constexpr SimScalar GlacialRingSeconds =
    (GlacialRingTo - GlacialRingFrom) / GlacialRingSpeed;
inline constexpr std::array<int, 3> GlacialRingCountTier{1, 1, 1};
inline constexpr SimScalar GlacialRingGapSeconds = SimScalar::FromRaw(0x99999A00);  // 0.6
inline constexpr std::array<SimScalar, 3> GlacialRingThicknessTier{
    SimScalar::Decimal("2.5"), SimScalar::Decimal("2.5"), SimScalar::Decimal("2.5")};
inline constexpr SimScalar GlacialRingDamage = 25;
inline constexpr SimScalar GlacialRingWindUp = 1;
inline constexpr SimScalar ThunderCallRadius = 2;
inline constexpr SimScalar ThunderCallDamage = 18;
inline constexpr std::array<int, 3> ThunderCallBoltsTier{4, 4, 4};
inline constexpr SimScalar ThunderCallBoltGap = SimScalar::Decimal("0.5");
inline constexpr std::array<int, 3> ArcLineCountTier{10, 10, 10};
// GlacialRingTo plus 8, in the same raw bits as RiftSlamReach below; neither is tied to the other
// in code.
inline constexpr SimScalar ArcLineLength = SimScalar::FromRaw(0x18ECF9E000);  // 24.9257
inline constexpr SimScalar ArcLineWidth = 2;
inline constexpr SimScalar ArcLineTrackDegreesPerSecond = 45;
inline constexpr SimScalar ArcLineDamage = 18;
inline constexpr SimScalar ArcLineWindUp = 2;
inline constexpr SimScalar RiftSlamReach = SimScalar::FromRaw(0x18ECF9E000);  // 24.9257
inline constexpr SimScalar RiftSlamDegrees = 45;  // RiftSlamDegreesTier is the one read
inline constexpr std::array<SimScalar, 3> RiftSlamDegreesTier{45, 45, 45};
inline constexpr SimScalar WardenTurnRate = 45;
inline constexpr SimScalar BossTurnDegreesPerSecond = 360;
inline constexpr SimScalar RiftSlamDamage = 25;
inline constexpr SimScalar RiftSlamPush = 4;
inline constexpr SimScalar RimLashPush = 4;
inline constexpr SimScalar WardenRecoverySeconds = 1;
inline constexpr SimScalar RimLashWindUp = 2;
inline constexpr SimScalar RimLashInner = 10;
inline constexpr SimScalar RimLashDamage = 30;
inline constexpr SimScalar UltimateWindowSeconds = 2;
inline constexpr int UltimateTicks = 6;
// Six of these fill UltimateWindowSeconds: 6 x 0.333333 is 2, with a tiny excess in the raw bits.
// PhaseLine3 shows the same decimal but has different bits, so the two are not interchangeable.
inline constexpr SimScalar UltimateTickSeconds = SimScalar::FromRaw(0x55555580);  // 0.333333
inline constexpr SimScalar UltimateDamagePerSecond = 60;
// Agrees with 60 per second over the 2 second window, which is 20 for each of the 6 ticks. Rate,
// window and total are separate constants and have to be kept in step.
inline constexpr SimScalar UltimateTotalDamage = 120;
// Six ticks of 25 make the 150 stored as the total below.
inline constexpr SimScalar ForgeNovaUltimateTickDamage = 25;
// Outside the safe zone; shared by the Warden's nova, the Great Forging and the
// Absolute Winter.
inline constexpr SimScalar ForgeNovaUltimateTotalDamage = 150;
inline constexpr SimScalar NovaSafeRadius = 4;
inline constexpr SimScalar NovaDomeBossClearance = 6;
inline constexpr SimScalar NovaWindSpeed = 2;
inline constexpr SimScalar WardenPatchSeconds = 6;
inline constexpr SimScalar WardenPatchDps = 24;
inline constexpr SimScalar IceTrailWidth = SimScalar::Decimal("0.5");
inline constexpr SimScalar IceTrailStepMetres = SimScalar::Decimal("0.75");
inline constexpr SimScalar IceTrailSeconds = 6;
inline constexpr SimScalar WardenRiseBeatSeconds = 1;
inline constexpr SimScalar WardenHealDelaySeconds =
    SimScalar::FromRaw(0x466666800);  // 4.4: from clearing a boss room to its heal
inline constexpr SimScalar StaggerSeconds = 3;
// A fraction on top of the normal damage, not a factor: 100 damage becomes 125.
inline constexpr SimScalar StaggerDamageBonus =
    SimScalar::Decimal("0.25");  // extra damage a staggered boss takes
// A share of the slow, not of the speed: a slow of 0.3 weighs about 0.1 on a boss.
inline constexpr SimScalar BossChillShare =
    SimScalar::FromRaw(0x55555580);  // 0.333333: share of the chill slow that bosses take
inline constexpr SimScalar BossBrittleShare =
    SimScalar::Decimal("0.5");  // share of Brittle that bosses take

// Forge Colossus
inline constexpr SimScalar ForgeBodyRadius = SimScalar::FromRaw(0x233333400);  // 2.2
inline constexpr SimScalar ForgeWalkSpeed = 3;
inline constexpr SimScalar ForgeTurnDegrees = 45;
inline constexpr SimScalar ForgeWalkConeDegrees = 45;
inline constexpr SimScalar ForgeWalkTurnDegrees = 90;
inline constexpr SimScalar ForgeStopRange = SimScalar::Decimal("2.5");
// These two tables hold one entry per circle, not per tier, and belong together by index. Radius
// and distance give spans of 0 to 8, 4 to 14 and 8 to 20 ahead, so neighbouring circles overlap;
// changing one table alone can open a gap.
inline constexpr std::array<SimScalar, 3> HammerCircleRadii{4, 5, 6};
inline constexpr std::array<SimScalar, 3> HammerCircleAhead{4, 9, 14};
inline constexpr SimScalar HammerCircleStepSeconds = SimScalar::FromRaw(0x4CCCCD00);  // 0.3
// Twice HammerCircleStepSeconds exactly, the two steps between three circles. Adding a circle or
// changing the step calls for a new value here.
inline constexpr SimScalar HammerCascadeSeconds = SimScalar::FromRaw(0x99999A00);     // 0.6
inline constexpr SimScalar HammerCircleDamage = 20;
inline constexpr SimScalar HammerSlamAhead = 4;
inline constexpr SimScalar ForgeCrackSpineWander = SimScalar::FromRaw(0x5999999A);  // 0.35
inline constexpr SimScalar ForgeCrackJagMin = 15;
inline constexpr SimScalar ForgeCrackJagMax = 35;
inline constexpr SimScalar ForgeSlamRecoverySeconds = 1;
inline constexpr SimScalar ForgeStompRecoverySeconds = 1;
inline constexpr SimScalar ForgeSweepRecoverySeconds = 1;
inline constexpr SimScalar SlagPourRecoverySeconds = 1;
inline constexpr SimScalar AnvilRecoverySeconds = 1;
inline constexpr SimScalar VentRecoverySeconds = 1;
// A fraction, so 0.03 means 3 percent, unlike AnvilHealthPercent, which is written in whole
// percent.
inline constexpr SimScalar ForgeStaggerThreshold =
    SimScalar::FromRaw(0x7AE147B);  // 0.03: damage share within the window that staggers
inline constexpr SimScalar ForgeStaggerRegenSeconds = 1;
inline constexpr SimScalar ForgeStaggerArcDegrees =
    120;  // back arc in which hits count toward the stagger
inline constexpr std::array<int, 3> ForgeAttacksPerVentTier{3, 3, 3};
inline constexpr SimScalar ForgeVentSeconds = 6;
inline constexpr SimScalar ExhaustPulseBand = SimScalar::Decimal("1.5");
inline constexpr SimScalar ExhaustPulseDamage = 30;
inline constexpr SimScalar ExhaustPulseReach =
    SimScalar::FromRaw(0x21D9F3C000);  // 33.8514: twice BossArenaRadius, stored
inline constexpr SimScalar ExhaustPulseSeconds = 2;
inline constexpr SimScalar StompSeconds = 3;
inline constexpr std::array<SimScalar, 3> StompRadiusTier{6, 6, 6};
inline constexpr SimScalar ForgeStompSpeedScale = SimScalar::Decimal("1.25");
// StompSeconds holds six of these intervals: 3 / 0.5.
inline constexpr SimScalar StompInterval = SimScalar::Decimal("0.5");
inline constexpr SimScalar StompDamage = 25;
inline constexpr SimScalar StompPush = 3;
inline constexpr SimScalar ForgeSweepPush = 4;
inline constexpr std::array<SimScalar, 3> ForgeSweepReachTier{10, 10, 10};
inline constexpr std::array<SimScalar, 3> ForgeSweepDegreesTier{180, 180, 180};
inline constexpr SimScalar ForgeSweepDamage = 30;
inline constexpr std::array<int, 3> SlagPourCountTier{4, 4, 4};
inline constexpr SimScalar SlagPourRadius = 2;
inline constexpr std::array<SimScalar, 3> SlagPourSecondsTier{8, 8, 8};
inline constexpr std::array<int, 3> AnvilCountTier{3, 3, 3};
inline constexpr SimScalar AnvilFlightSeconds = 1;
inline constexpr SimScalar AnvilLeadFactor = 1;  // target lead of a throw
inline constexpr SimScalar AnvilRadius = SimScalar::Decimal("3.5");
inline constexpr SimScalar AnvilDamage = 25;
inline constexpr SimScalar AnvilPush = 4;
// Has to be divided by 100 before use as a share: 2 percent of 5000 health is 100.
inline constexpr SimScalar AnvilHealthPercent = 2;  // percent of the boss's maximum health
inline constexpr SimScalar AnvilBodyRadius = SimScalar::Decimal("1.5");
inline constexpr SimScalar VentWindUp = 2;
inline constexpr std::array<SimScalar, 3> VentPullRangeTier{16, 16, 16};
inline constexpr std::array<SimScalar, 3> VentPullSpeedTier{5, 5, 5};
inline constexpr std::array<SimScalar, 3> VentRadiusTier{8, 8, 8};
inline constexpr SimScalar ForgeVentStandRecoverySeconds = 1;
inline constexpr SimScalar VentDamage = 30;
inline constexpr SimScalar VentPush = 5;
inline constexpr SimScalar GreatForgingWidth = SimScalar::Decimal("2.5");
inline constexpr SimScalar GreatForgingRecoverSeconds = 1;
inline constexpr int GreatForgingTrunks = 10;
inline constexpr SimScalar GreatForgingGrowSpeed = 9;
inline constexpr SimScalar GreatForgingFuseSeconds = SimScalar::Decimal("0.5");
// At 3.5 per segment, 240 segments reach a combined length of at most 840; spread evenly over 10
// trunks that is 24 each, forks included.
inline constexpr int GreatForgingSegmentCap = 240;
inline constexpr SimScalar GreatForgingSegmentLength = SimScalar::Decimal("3.5");
inline constexpr int GreatForgingForkLevels = 2;
inline constexpr std::array<SimScalar, 2> GreatForgingForkFractions{
    // 0.4, 0.7: positions along a trunk at which it forks
    SimScalar::FromRaw(0x66666666), SimScalar::FromRaw(0xB3333333)};
inline constexpr SimScalar GreatForgingForkJitter = SimScalar::FromRaw(0xA3D70A4);  // 0.04
inline constexpr SimScalar GreatForgingBurnWidth = 1;  // presentation only

}  // namespace sim::Tuning
