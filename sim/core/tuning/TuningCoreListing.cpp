// Lists the seat, hub, tick, player, enemy shape, crowding, wave and status values by name, in
// declaration order.
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningListing.h"

namespace sim::Tuning {

// Hands each constant of the core header to the caller's listing, in header order, and returns
// nothing. It reads only compile-time values, so it needs no running game and repeated calls make
// the same entries. The groups match those of the header, which makes a missing name easy to spot
// by eye; the code itself does not check for one. When a constant is added, put its line where the
// header declares it and not at the end.
void ListCore(Listing& listing) {
  // Seats, hub and practice zones
  VELMORA_LIST_TUNING(listing, MaxPlayers);
  VELMORA_LIST_TUNING(listing, InteractRange);
  VELMORA_LIST_TUNING(listing, VoteCountdownSeconds);
  VELMORA_LIST_TUNING(listing, PortalZoneHalfWidth);
  VELMORA_LIST_TUNING(listing, PortalZoneNear);
  VELMORA_LIST_TUNING(listing, PortalZoneFar);
  VELMORA_LIST_TUNING(listing, PracticeZoneDeeper);
  VELMORA_LIST_TUNING(listing, PracticeHubHalfWidth);
  VELMORA_LIST_TUNING(listing, PracticeHubHalfDepth);
  // Ticks
  VELMORA_LIST_TUNING(listing, TicksPerSecond);
  VELMORA_LIST_TUNING(listing, TickSeconds);
  VELMORA_LIST_TUNING(listing, AreaTickInterval);
  // Players, dashes and casting
  VELMORA_LIST_TUNING(listing, PlayerRadius);
  VELMORA_LIST_TUNING(listing, PlayerSpeed);
  VELMORA_LIST_TUNING(listing, PlayerHealth);
  VELMORA_LIST_TUNING(listing, DashDuration);
  VELMORA_LIST_TUNING(listing, DashInvulnerable);
  // Already the largest 32-bit int, so whatever handles this entry must take it as it is, with no
  // arithmetic that could go beyond it.
  VELMORA_LIST_TUNING(listing, PermanentInvulnerableTick);
  VELMORA_LIST_TUNING(listing, DashCharges);
  VELMORA_LIST_TUNING(listing, DashRecharge);
  VELMORA_LIST_TUNING(listing, DashSpeed);
  VELMORA_LIST_TUNING(listing, CastRange);
  VELMORA_LIST_TUNING(listing, BasicReach);
  VELMORA_LIST_TUNING(listing, PlayerShoveStandingShare);
  VELMORA_LIST_TUNING(listing, PlayerSpawnSpacing);
  VELMORA_LIST_TUNING(listing, UltimateChargeNeeded);
  VELMORA_LIST_TUNING(listing, KnockbackDecay);
  // Enemy sight, wards and attack shapes
  VELMORA_LIST_TUNING(listing, EnemyVisionRange);
  VELMORA_LIST_TUNING(listing, WardFraction);
  VELMORA_LIST_TUNING(listing, LungeLength);
  // Prints as 0.9 like PracticeHubHalfDepth, but the raw values are 102 steps apart. Only the bits
  // tell such entries apart.
  VELMORA_LIST_TUNING(listing, LungeWidth);
  VELMORA_LIST_TUNING(listing, LungeSeconds);
  VELMORA_LIST_TUNING(listing, LungeSpeed);
  VELMORA_LIST_TUNING(listing, SlamRadius);
  VELMORA_LIST_TUNING(listing, SwingReach);
  // Listed as a cosine and a sine and not as an angle, while ShieldHalfArc further down gives the
  // same 60 as degrees.
  VELMORA_LIST_TUNING(listing, SwingHalfArcCos);
  VELMORA_LIST_TUNING(listing, SwingHalfArcSin);
  VELMORA_LIST_TUNING(listing, ShotRadius);
  VELMORA_LIST_TUNING(listing, ShotRange);
  VELMORA_LIST_TUNING(listing, ShotSpeed);
  VELMORA_LIST_TUNING(listing, SpitterFarRange);
  VELMORA_LIST_TUNING(listing, SpitterNearRange);
  VELMORA_LIST_TUNING(listing, LeaperNearRange);
  VELMORA_LIST_TUNING(listing, LeaperFarRange);
  VELMORA_LIST_TUNING(listing, LeapRadius);
  VELMORA_LIST_TUNING(listing, LeapFlight);
  VELMORA_LIST_TUNING(listing, LeapRecovery);
  VELMORA_LIST_TUNING(listing, ChargerNearRange);
  VELMORA_LIST_TUNING(listing, ChargerFarRange);
  VELMORA_LIST_TUNING(listing, ChargeLength);
  VELMORA_LIST_TUNING(listing, ChargeSpeed);
  VELMORA_LIST_TUNING(listing, ChargeAimTurnRate);
  // 0.3 seconds is 9 ticks. At ChargeAimTurnRate an attacker could turn 27 degrees in that time.
  VELMORA_LIST_TUNING(listing, ChargeLockTime);
  VELMORA_LIST_TUNING(listing, ChargeShove);
  VELMORA_LIST_TUNING(listing, ChargeStun);
  VELMORA_LIST_TUNING(listing, BroodChildOffset);
  VELMORA_LIST_TUNING(listing, SplitDelay);
  VELMORA_LIST_TUNING(listing, ShieldTurnRate);
  VELMORA_LIST_TUNING(listing, ShieldHalfArc);
  VELMORA_LIST_TUNING(listing, ShieldSurfaceRadius);
  // Crowding and the flow field
  VELMORA_LIST_TUNING(listing, EnemySpaceGap);
  // Three times the plain weight in the next entry. If the weights are used as shares, the ratio
  // of 3 to 1 matters and not their size.
  VELMORA_LIST_TUNING(listing, EnemySpaceHeavyWeight);
  VELMORA_LIST_TUNING(listing, EnemySpaceWeight);
  VELMORA_LIST_TUNING(listing, EnemySpaceStandFraction);
  VELMORA_LIST_TUNING(listing, EnemyBlockLookAhead);
  VELMORA_LIST_TUNING(listing, EnemyBlockTurnDegrees);
  VELMORA_LIST_TUNING(listing, EnemyBlockFade);
  VELMORA_LIST_TUNING(listing, EnemyBlockStandFade);
  VELMORA_LIST_TUNING(listing, EnemyCrowdHeadway);
  VELMORA_LIST_TUNING(listing, EnemyBendMaxDegrees);
  VELMORA_LIST_TUNING(listing, FlowCellSize);
  VELMORA_LIST_TUNING(listing, FlowWallClearance);
  VELMORA_LIST_TUNING(listing, FlowRefreshTicks);
  // Waves, budgets and elites
  VELMORA_LIST_TUNING(listing, RoomBudgetBase);
  VELMORA_LIST_TUNING(listing, WaveCountBaseBudget);
  VELMORA_LIST_TUNING(listing, RoomBudgetPerRoom);
  VELMORA_LIST_TUNING(listing, RoomBudgetPerFloor);
  VELMORA_LIST_TUNING(listing, EliteWeightPercentFloor1);
  VELMORA_LIST_TUNING(listing, EliteWeightPercentPerFloor);
  VELMORA_LIST_TUNING(listing, EliteWeightPercentMax);
  VELMORA_LIST_TUNING(listing, ElementalElitePercentPerFloor);
  VELMORA_LIST_TUNING(listing, ElementalElitePercentMax);
  VELMORA_LIST_TUNING(listing, OrbitalDropBaseDamage);
  VELMORA_LIST_TUNING(listing, OrbitalDropPercentPerTier);
  VELMORA_LIST_TUNING(listing, SpawnWarningSeconds);
  VELMORA_LIST_TUNING(listing, RoomSpawnDelaySeconds);
  // The only int among the spawn and wave timing entries around it. It counts spawns per tick, so
  // a change to the tick rate also changes how many can appear in a second: 120 at 30 ticks.
  VELMORA_LIST_TUNING(listing, MaxSpawnsPerTick);
  VELMORA_LIST_TUNING(listing, NextWaveFraction);
  VELMORA_LIST_TUNING(listing, WaveTimeout);
  VELMORA_LIST_TUNING(listing, SpawnMinPlayerDistance);
  // Statuses
  VELMORA_LIST_TUNING(listing, StatusDuration);
  VELMORA_LIST_TUNING(listing, BurnPerSecond);
  VELMORA_LIST_TUNING(listing, BurnTickInterval);
  // This and the burn and shock fractions use the nearest raw value, while BurnTickInterval
  // between them is rounded to 24 bits, so the two kinds stand side by side here.
  VELMORA_LIST_TUNING(listing, ChillSlow);
  VELMORA_LIST_TUNING(listing, ShockFraction);
  VELMORA_LIST_TUNING(listing, ShockRange);
  VELMORA_LIST_TUNING(listing, OverloadShockRange);
  // The plain and the conduction count are separate entries, 3 and 5, just as the plain and the
  // overload range are 4 and 5.
  VELMORA_LIST_TUNING(listing, ShockTargets);
  VELMORA_LIST_TUNING(listing, ConductionShockTargets);
  // With a value of 1 an area's damage per second equals its worth as a hit: 30 a second counts as
  // a hit of 30, and a burn from it would deal 3 a second.
  VELMORA_LIST_TUNING(listing, HitValueSeconds);
}

}  // namespace sim::Tuning
