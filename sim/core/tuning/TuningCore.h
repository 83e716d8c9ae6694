/*
 * Gives the simulation its shared compile-time numbers: the tick length, player and enemy
 * measures, crowd steering, wave budgets and status strengths. The constants hold no state and run
 * no code; ListCore names them in the same order for the listing. Time appears both as scalar
 * seconds and as int ticks, and TicksPerSecond links the two. Ratios and limits are held as
 * scalars where they scale a value, and as whole percents in the wave rules. Some constants are
 * derived from others by hand, so the compiler does not keep them in step.
 */
#pragma once
// Seats, hub zones, ticks, players, enemy attack shapes, crowding, waves and
// statuses. Every value is its stored raw: replays compare bits, not decimals.
#include "sim/core/SimScalar.h"

namespace sim::Tuning {

// Seats, hub and practice zones
inline constexpr int MaxPlayers = 4;
inline constexpr SimScalar InteractRange = SimScalar::Decimal("1.5");
inline constexpr SimScalar VoteCountdownSeconds = 3;
inline constexpr SimScalar PortalZoneHalfWidth = SimScalar::Decimal("1.75");
// Together with PortalZoneFar this bounds a strip from 0.2 to 2.85, so it is 2.65 deep; the half
// width of 1.75 makes it 3.5 wide.
inline constexpr SimScalar PortalZoneNear = SimScalar::FromRaw(0x33333340);  // 0.2
inline constexpr SimScalar PortalZoneFar = SimScalar::FromRaw(0x2D9999800);  // 2.85
inline constexpr SimScalar PracticeZoneDeeper = SimScalar::Decimal("0.75");
inline constexpr SimScalar PracticeHubHalfWidth = SimScalar::FromRaw(0xD999999A);  // 0.85
inline constexpr SimScalar PracticeHubHalfDepth = SimScalar::FromRaw(0xE6666666);  // 0.9

// Ticks
inline constexpr int TicksPerSecond = 30;
// Must stay one over TicksPerSecond, but is written out by hand. The raw value is rounded up
// slightly: thirty of them make 0x1000000E0, which is 224 raw steps over one second, so a timer
// summing ticks reaches a whole second on tick 30 and not on 31.
inline constexpr SimScalar TickSeconds = SimScalar::FromRaw(0x8888890);        // 0.0333333
// Ten ticks sum to 0x555555A0, 32 raw steps past this interval, so a summed timer reaches it on
// the tenth tick. A slightly larger raw value would push that to the eleventh.
inline constexpr SimScalar AreaTickInterval = SimScalar::FromRaw(0x55555580);  // 0.333333

// Players, dashes and casting
inline constexpr SimScalar PlayerRadius = SimScalar::Decimal("0.5");
inline constexpr SimScalar PlayerSpeed = 7;
inline constexpr SimScalar PlayerHealth = 100;
inline constexpr SimScalar DashDuration = SimScalar::FromRaw(0x33333340);      // 0.2
// Equal to DashDuration bit for bit, so the protection lasts as long as the dash. At DashSpeed
// that covers 18 * 0.2 = 3.6.
inline constexpr SimScalar DashInvulnerable = SimScalar::FromRaw(0x33333340);  // 0.2
// The largest 32-bit int, so adding even one tick to it overflows. Compare against it, but do not
// count on from it. At 30 ticks a second a real count would need more than two years to get here.
inline constexpr int PermanentInvulnerableTick =
    2147483647;  // stands for "for ever", never a real tick
inline constexpr int DashCharges = 2;
inline constexpr SimScalar DashRecharge = 5;
inline constexpr SimScalar DashSpeed = 18;
inline constexpr SimScalar CastRange = 16;
inline constexpr SimScalar BasicReach = 24;
inline constexpr SimScalar PlayerShoveStandingShare = SimScalar::FromRaw(0x33333340);  // 0.2
inline constexpr SimScalar PlayerSpawnSpacing = SimScalar::FromRaw(0x333333400);       // 3.2
inline constexpr SimScalar UltimateChargeNeeded = 300;
// A push that starts at 5 m/s is spent after half a second and has moved its target about 1.25 m.
inline constexpr SimScalar KnockbackDecay = 10;  // m/s lost per second

// Enemy sight, wards and attack shapes
inline constexpr SimScalar EnemyVisionRange = 40;
inline constexpr SimScalar WardFraction = SimScalar::FromRaw(0x4CCCCD00);  // 0.3, of maximum health
inline constexpr SimScalar LungeLength = SimScalar::Decimal("2.5");
inline constexpr SimScalar LungeWidth = SimScalar::FromRaw(0xE6666600);    // 0.9
// Length, time and speed of a lunge belong together: 25 * 0.1 = 2.5, the value of LungeLength.
inline constexpr SimScalar LungeSeconds = SimScalar::FromRaw(0x199999A0);  // 0.1
inline constexpr SimScalar LungeSpeed = 25;
inline constexpr SimScalar SlamRadius = 3;
inline constexpr SimScalar SwingReach = 2;  // beyond the attacker's radius
// Cosine and sine of the same 60 degrees, so the full swing spans 120. Their squares must add up
// to 1, so never change one alone.
inline constexpr SimScalar SwingHalfArcCos = SimScalar::Decimal("0.5");
inline constexpr SimScalar SwingHalfArcSin = SimScalar::FromRaw(0xDDB3D700);  // 0.866025
inline constexpr SimScalar ShotRadius = SimScalar::Decimal("0.25");
inline constexpr SimScalar ShotRange = 16;
inline constexpr SimScalar ShotSpeed = 14;
// Even the far limit of 12 lies inside ShotRange, 16, so a shot from there has 4 to spare.
inline constexpr SimScalar SpitterFarRange = 12;
inline constexpr SimScalar SpitterNearRange = 8;
inline constexpr SimScalar LeaperNearRange = 3;
inline constexpr SimScalar LeaperFarRange = 9;
inline constexpr SimScalar LeapRadius = 2;
inline constexpr SimScalar LeapFlight = SimScalar::Decimal("0.5");
inline constexpr SimScalar LeapRecovery = SimScalar::Decimal("0.5");
inline constexpr SimScalar ChargerNearRange = 4;
inline constexpr SimScalar ChargerFarRange = 12;
// Goes 2 beyond ChargerFarRange and takes one second at ChargeSpeed.
inline constexpr SimScalar ChargeLength = 14;
inline constexpr SimScalar ChargeSpeed = 14;
inline constexpr SimScalar ChargeAimTurnRate = 90;                           // deg/s
inline constexpr SimScalar ChargeLockTime = SimScalar::FromRaw(0x4CCCCD00);  // 0.3
inline constexpr SimScalar ChargeShove = SimScalar::Decimal("2.5");
inline constexpr SimScalar ChargeStun = 2;
inline constexpr SimScalar BroodChildOffset = SimScalar::FromRaw(0x99999A00);  // 0.6
inline constexpr SimScalar SplitDelay = 1;
inline constexpr SimScalar ShieldTurnRate = 90;                                    // deg/s
inline constexpr SimScalar ShieldHalfArc = 60;                                     // deg
inline constexpr SimScalar ShieldSurfaceRadius = SimScalar::FromRaw(0x160A3D800);  // 1.3775

// Crowding and the flow field
inline constexpr SimScalar EnemySpaceGap = SimScalar::Decimal("0.5");
inline constexpr SimScalar EnemySpaceHeavyWeight = 3;
inline constexpr SimScalar EnemySpaceWeight = 1;
inline constexpr SimScalar EnemySpaceStandFraction = SimScalar::FromRaw(0x59999980);  // 0.35
inline constexpr SimScalar EnemyBlockLookAhead = 2;
inline constexpr SimScalar EnemyBlockTurnDegrees = 60;
inline constexpr SimScalar EnemyBlockFade = SimScalar::Decimal("0.5");
inline constexpr SimScalar EnemyBlockStandFade = SimScalar::Decimal("0.5");
inline constexpr SimScalar EnemyCrowdHeadway = SimScalar::Decimal("0.5");
inline constexpr SimScalar EnemyBendMaxDegrees = 60;
inline constexpr SimScalar FlowCellSize = SimScalar::Decimal("0.5");
inline constexpr SimScalar FlowWallClearance = SimScalar::FromRaw(0x4CCCCD00);  // 0.3
// A refresh each 5 ticks is 6 a second, so a field can be up to about 0.17 seconds old.
inline constexpr int FlowRefreshTicks = 5;

// Waves, budgets and elites
inline constexpr int RoomBudgetBase = 8;
inline constexpr int WaveCountBaseBudget = 12;
inline constexpr int RoomBudgetPerRoom = 4;
inline constexpr int RoomBudgetPerFloor = 24;
// Adding 25 for each floor after the first gives 150 on floor 5 and meets the maximum of 250 on
// floor 9.
inline constexpr int EliteWeightPercentFloor1 = 50;
inline constexpr int EliteWeightPercentPerFloor = 25;
inline constexpr int EliteWeightPercentMax = 250;
inline constexpr int ElementalElitePercentPerFloor = 5;
inline constexpr int ElementalElitePercentMax = 50;
inline constexpr int OrbitalDropBaseDamage = 20;
// With a base of 20, each step of 20 percent is worth 4 damage.
inline constexpr int OrbitalDropPercentPerTier = 20;
inline constexpr SimScalar SpawnWarningSeconds = 1;
inline constexpr SimScalar RoomSpawnDelaySeconds = SimScalar::Decimal("0.5");
// Spreads a large wave over ticks: ten spawns take three ticks, as 4, 4 and 2.
inline constexpr int MaxSpawnsPerTick = 4;
// For a wave with a budget of 12 the limit is 3.
inline constexpr SimScalar NextWaveFraction =
    SimScalar::Decimal("0.25");  // of the wave's budget still alive
inline constexpr SimScalar WaveTimeout = 20;
inline constexpr SimScalar SpawnMinPlayerDistance = 6;

// Statuses
inline constexpr SimScalar StatusDuration = 3;
// Over StatusDuration a hit of 40 burns for 4 a second, 12 in all.
inline constexpr SimScalar BurnPerSecond =
    SimScalar::FromRaw(0x1999999A);  // 0.1, of the applying hit
// Nine of these intervals come to 384 raw steps more than StatusDuration, so an exact comparison
// puts the ninth just past the end.
inline constexpr SimScalar BurnTickInterval = SimScalar::FromRaw(0x55555580);  // 0.333333
// The nearest raw value for 0.2, 13 steps below the 0x33333340 used for DashDuration.
inline constexpr SimScalar ChillSlow = SimScalar::FromRaw(0x33333333);         // 0.2
inline constexpr SimScalar ShockFraction = SimScalar::FromRaw(0x1999999A);     // 0.1
inline constexpr SimScalar ShockRange = 4;
inline constexpr SimScalar OverloadShockRange = 5;
inline constexpr int ShockTargets = 3;
inline constexpr int ConductionShockTargets = 5;
inline constexpr SimScalar HitValueSeconds = 1;  // seconds of an area's dps that count as one hit

}  // namespace sim::Tuning
