// Lists the Lich, Hound, boss movement and callout values by name, in declaration order.
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningListing.h"

namespace sim::Tuning {

// Hands each constant of the boss header to the caller's listing, one macro line per name, and
// returns nothing. There are no branches, so each call makes the same entries in the same order.
// The order follows the header, group by group, which lets the two be checked side by side.
// Nothing in this function notices a constant that was added to the header but not here, so add
// the line by hand at the matching place. A constant that is renamed or removed has to change here
// too.
void ListBosses(Listing& listing) {
  // Catacomb Lich
  VELMORA_LIST_TUNING(listing, LichBodyRadius);
  VELMORA_LIST_TUNING(listing, LichGlideSpeed);
  VELMORA_LIST_TUNING(listing, LichTurnDegrees);
  // The first table in the list: the macro is given the whole std::array under one name, not one
  // line per tier, so it has to cope with arrays as well as single values.
  VELMORA_LIST_TUNING(listing, IceSpearCountTier);
  VELMORA_LIST_TUNING(listing, IceSpearFanDegrees);
  VELMORA_LIST_TUNING(listing, IceSpearSpeed);
  VELMORA_LIST_TUNING(listing, IceSpearTrackDegreesPerSecond);
  VELMORA_LIST_TUNING(listing, IceSpearRadius);
  VELMORA_LIST_TUNING(listing, IceSpearDamage);
  VELMORA_LIST_TUNING(listing, LichCreepFrom);
  VELMORA_LIST_TUNING(listing, LichCreepTo);
  VELMORA_LIST_TUNING(listing, LichCreepGrowSeconds);
  VELMORA_LIST_TUNING(listing, ShatterDamage);
  VELMORA_LIST_TUNING(listing, GraveWailRadius);
  VELMORA_LIST_TUNING(listing, WinterShadowWidth);
  VELMORA_LIST_TUNING(listing, WinterShadowLength);
  VELMORA_LIST_TUNING(listing, WinterOutSeconds);
  VELMORA_LIST_TUNING(listing, WinterInSeconds);
  VELMORA_LIST_TUNING(listing, LichRecoverySeconds);
  VELMORA_LIST_TUNING(listing, LichGlideStop);
  VELMORA_LIST_TUNING(listing, LichGlideTrailWidth);
  VELMORA_LIST_TUNING(listing, LichAttacksPerShatterTier);
  VELMORA_LIST_TUNING(listing, LichShatterReach);
  // A plain int among scalars. The macro line looks the same for both, so the type of an entry can
  // only be seen in the header.
  VELMORA_LIST_TUNING(listing, LichFrostCap);
  VELMORA_LIST_TUNING(listing, LichFrostBendDegrees);
  VELMORA_LIST_TUNING(listing, LichFrostSegmentMax);
  VELMORA_LIST_TUNING(listing, LichVolleyTrailWidth);
  VELMORA_LIST_TUNING(listing, LichSpiralSeconds);
  // This table holds scalars where IceSpearCountTier holds ints, so both element types pass
  // through the macro.
  VELMORA_LIST_TUNING(listing, LichSpiralSweepTier);
  VELMORA_LIST_TUNING(listing, LichSpiralStepDegrees);
  VELMORA_LIST_TUNING(listing, LichSpiralSpeed);
  VELMORA_LIST_TUNING(listing, LichSpiralWidth);
  VELMORA_LIST_TUNING(listing, LichSpiralDamage);
  VELMORA_LIST_TUNING(listing, LichTornadoSeconds);
  VELMORA_LIST_TUNING(listing, LichTornadoSpeed);
  VELMORA_LIST_TUNING(listing, LichTornadoPullSpeedTier);
  VELMORA_LIST_TUNING(listing, LichTornadoPullRangeTier);
  VELMORA_LIST_TUNING(listing, LichTornadoWidth);
  VELMORA_LIST_TUNING(listing, LichTornadoTrailWidth);
  // Has the same raw bits as AreaTickInterval and BurnTickInterval in the core header, yet it is a
  // constant of its own: changing one of them leaves the others as they are.
  VELMORA_LIST_TUNING(listing, LichTornadoHitSeconds);
  VELMORA_LIST_TUNING(listing, LichTornadoDps);
  // This entry and the next two describe one span of time in seconds, ticks per sample and
  // samples, so a change to one should show up as a change in at least one of the others.
  VELMORA_LIST_TUNING(listing, LichTraceSeconds);
  VELMORA_LIST_TUNING(listing, LichTraceSampleTicks);
  VELMORA_LIST_TUNING(listing, LichTraceSamples);
  VELMORA_LIST_TUNING(listing, LichTraceSpeed);
  VELMORA_LIST_TUNING(listing, LichTraceWidth);
  VELMORA_LIST_TUNING(listing, LichTraceDamage);
  VELMORA_LIST_TUNING(listing, LichTraceLegMax);
  VELMORA_LIST_TUNING(listing, LichWebWidth);
  VELMORA_LIST_TUNING(listing, LichWebLinesTier);
  VELMORA_LIST_TUNING(listing, LichWebDamage);
  VELMORA_LIST_TUNING(listing, LichWebRetries);
  VELMORA_LIST_TUNING(listing, LichWallLength);
  VELMORA_LIST_TUNING(listing, LichWallThickness);
  VELMORA_LIST_TUNING(listing, LichWallAngle);
  VELMORA_LIST_TUNING(listing, LichWallAhead);
  VELMORA_LIST_TUNING(listing, LichWallWindUp);
  VELMORA_LIST_TUNING(listing, LichWallFuse);
  VELMORA_LIST_TUNING(listing, LichWallBlastHalf);
  VELMORA_LIST_TUNING(listing, LichWallDamage);
  VELMORA_LIST_TUNING(listing, LichStandSeconds);
  VELMORA_LIST_TUNING(listing, LichStandDomeRadius);
  // Equal to WardenHoldStaggerThreshold down to the bits, but listed on its own because the Lich
  // and the Warden can be tuned apart.
  VELMORA_LIST_TUNING(listing, LichStandStaggerThreshold);

  // Warden hold and domes, Hound tomes and collapses
  VELMORA_LIST_TUNING(listing, WardenHoldSeconds);
  VELMORA_LIST_TUNING(listing, WardenHoldStaggerThreshold);
  VELMORA_LIST_TUNING(listing, WardenDomeRadius);
  VELMORA_LIST_TUNING(listing, WardenDomeDistance);
  VELMORA_LIST_TUNING(listing, HoundTomeRadius);
  VELMORA_LIST_TUNING(listing, HoundZoneSeconds);
  VELMORA_LIST_TUNING(listing, HoundTomeShare);
  VELMORA_LIST_TUNING(listing, HoundSquallTell);
  VELMORA_LIST_TUNING(listing, HoundSquallRadius);
  VELMORA_LIST_TUNING(listing, HoundSquallSpacing);
  // Its raw value differs from the 0.3 of WardFraction by 51 steps, about 0.00000001. A listing
  // rounded to a few decimals would show the two as equal.
  VELMORA_LIST_TUNING(listing, HoundTomeZapGap);
  VELMORA_LIST_TUNING(listing, HoundSquallStrikes);
  VELMORA_LIST_TUNING(listing, WardenCollapseTell);
  VELMORA_LIST_TUNING(listing, WardenCollapseDamage);
  // Stands apart from the other LichStand entries because the header declares it at the end of
  // this group. Moving it up beside them would break the shared order.
  VELMORA_LIST_TUNING(listing, LichStandTell);

  // Lich chain and seat
  VELMORA_LIST_TUNING(listing, LichChainSpeed);
  VELMORA_LIST_TUNING(listing, LichChainSettleSpeed);
  VELMORA_LIST_TUNING(listing, LichChainDamage);
  VELMORA_LIST_TUNING(listing, LichChainJumpRange);
  VELMORA_LIST_TUNING(listing, LichChainPauseSeconds);
  // One of two different raw values for 0.4 in this list; WinterOutSeconds and WinterInSeconds
  // carry the other.
  VELMORA_LIST_TUNING(listing, LichChainRadius);
  VELMORA_LIST_TUNING(listing, LichWinterSeatRadius);

  // Library Hound
  VELMORA_LIST_TUNING(listing, HoundBodyRadius);
  VELMORA_LIST_TUNING(listing, HoundLopeSpeed);
  // The three phases of a zap have equal values but separate names, so each can be tuned without
  // stretching the other two.
  VELMORA_LIST_TUNING(listing, HoundZapGather);
  VELMORA_LIST_TUNING(listing, HoundZapTravel);
  VELMORA_LIST_TUNING(listing, HoundZapReform);
  VELMORA_LIST_TUNING(listing, HoundZapCooldown);
  VELMORA_LIST_TUNING(listing, HoundZapSpeed);
  VELMORA_LIST_TUNING(listing, HoundZapReach);
  // Smaller than HoundZapReach just above, 4.5 against 6.5, so a gap just over the threshold is
  // shorter than a full zap.
  VELMORA_LIST_TUNING(listing, HoundZapThreshold);
  VELMORA_LIST_TUNING(listing, HoundBiteDamage);
  VELMORA_LIST_TUNING(listing, HoundSwipeDamage);
  VELMORA_LIST_TUNING(listing, HoundRushDamage);
  VELMORA_LIST_TUNING(listing, HoundCutoffDamage);
  VELMORA_LIST_TUNING(listing, HoundLashDamage);
  VELMORA_LIST_TUNING(listing, HoundBoltDamage);
  VELMORA_LIST_TUNING(listing, HoundDoubleBackDamage);
  VELMORA_LIST_TUNING(listing, HoundChargeTrailDamage);
  VELMORA_LIST_TUNING(listing, HoundOrbDamage);
  VELMORA_LIST_TUNING(listing, HoundBookDamage);
  VELMORA_LIST_TUNING(listing, HoundSquallDamage);
  VELMORA_LIST_TUNING(listing, HoundFrenzyDamage);
  VELMORA_LIST_TUNING(listing, HoundBiteReach);
  VELMORA_LIST_TUNING(listing, HoundSwipeReach);
  // The tells rise from 0.6 for the bite through 0.8 for the swipe to 1 second for the rush, which
  // is 18, 24 and 30 ticks.
  VELMORA_LIST_TUNING(listing, HoundBiteTell);
  VELMORA_LIST_TUNING(listing, HoundSwipeTell);
  VELMORA_LIST_TUNING(listing, HoundRushTell);
  VELMORA_LIST_TUNING(listing, HoundRushSpeed);
  VELMORA_LIST_TUNING(listing, HoundRushReach);
  VELMORA_LIST_TUNING(listing, HoundRecovery);
  VELMORA_LIST_TUNING(listing, HoundTurnDegrees);
  VELMORA_LIST_TUNING(listing, HoundLoopRadius);
  VELMORA_LIST_TUNING(listing, HoundLoopLeadDegrees);

  // Boss movement, stacks and pillars
  VELMORA_LIST_TUNING(listing, BossBlockedSeconds);
  VELMORA_LIST_TUNING(listing, BossSidestepSeconds);
  VELMORA_LIST_TUNING(listing, BossStuckSeconds);
  VELMORA_LIST_TUNING(listing, BossStuckProgress);
  VELMORA_LIST_TUNING(listing, BossWallMargin);
  // 4.4 seconds is 132 ticks at 30 a second.
  VELMORA_LIST_TUNING(listing, BossHealDelaySeconds);
  VELMORA_LIST_TUNING(listing, HoundStackRadius);
  VELMORA_LIST_TUNING(listing, HoundStackRing);
  VELMORA_LIST_TUNING(listing, HoundStackDownSeconds);
  VELMORA_LIST_TUNING(listing, GravePillarRing);
  VELMORA_LIST_TUNING(listing, GravePillarCells);
  VELMORA_LIST_TUNING(listing, GravePillarHalf);

  // Bot callouts
  VELMORA_LIST_TUNING(listing, CalloutOrderTicks);
  VELMORA_LIST_TUNING(listing, CalloutOrderRadius);
  // The two caution limits are whole percents held as int, unlike shares such as HoundTomeShare,
  // where 0.01 stands for one percent.
  VELMORA_LIST_TUNING(listing, CalloutCautionEnterPercent);
  VELMORA_LIST_TUNING(listing, CalloutCautionLeavePercent);
}

}  // namespace sim::Tuning
