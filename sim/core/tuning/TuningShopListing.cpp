// Lists the shop, relic, revive, practice, summon and facet values by name, in declaration order.
#include "sim/core/tuning/TuningListing.h"
#include "sim/core/tuning/TuningShop.h"

namespace sim::Tuning {

// The macro passes each constant's own spelling and value to Listing::Add, and the constant's type
// picks the overload. A new constant in TuningShop.h reaches the listing only when a line is added
// here. Moving a line changes the order of Scalars() but not that of SortedScalars().
void ListShop(Listing& listing) {
  // Shop and relic rules
  VELMORA_LIST_TUNING(listing, ItemPrice);
  // A std::array converts to a span, so this adds 1 to the table count; being integers, 800 and
  // 1600 get no rows.
  VELMORA_LIST_TUNING(listing, ItemUpgradePrices);
  VELMORA_LIST_TUNING(listing, RerollPrice);
  // Stored as raw 2147483648: a raw value has 32 fraction bits, and 0.5 is half of 2^32.
  VELMORA_LIST_TUNING(listing, SellBackFraction);
  VELMORA_LIST_TUNING(listing, ItemOffers);
  // The raw 0x199999A0 is 6 above the 0x1999999A that SearingBrandFractionByTier holds for 0.1, so
  // the listing keeps apart two values that read the same as decimals.
  VELMORA_LIST_TUNING(listing, EchoStoneDelay);
  VELMORA_LIST_TUNING(listing, FrostTalismanCooldown);
  VELMORA_LIST_TUNING(listing, PhantomRefundCooldown);
  VELMORA_LIST_TUNING(listing, PracticeWardRefill);
  VELMORA_LIST_TUNING(listing, LevelHealth);
  VELMORA_LIST_TUNING(listing, LensNear);
  // Sorted output puts LensFar before LensNear, because plain names compare as text.
  VELMORA_LIST_TUNING(listing, LensFar);
  VELMORA_LIST_TUNING(listing, MarkSeconds);
  VELMORA_LIST_TUNING(listing, WardStunRadius);
  VELMORA_LIST_TUNING(listing, WardStunSeconds);
  VELMORA_LIST_TUNING(listing, RallyRadius);
  VELMORA_LIST_TUNING(listing, RallySeconds);
  VELMORA_LIST_TUNING(listing, CritMultiplier);

  // Revives and revive rules
  VELMORA_LIST_TUNING(listing, RevivePickupRadius);
  VELMORA_LIST_TUNING(listing, QuickeningShare);
  VELMORA_LIST_TUNING(listing, UnyieldingReviveMore);
  VELMORA_LIST_TUNING(listing, UnyieldingInvulnerableSeconds);
  VELMORA_LIST_TUNING(listing, CloseCallShare);
  VELMORA_LIST_TUNING(listing, ReviveHealth);
  VELMORA_LIST_TUNING(listing, ReviveRiseSeconds);
  VELMORA_LIST_TUNING(listing, ReviveShellSeconds);
  VELMORA_LIST_TUNING(listing, ReviveImmuneSeconds);

  // Practice arena
  VELMORA_LIST_TUNING(listing, PracticeRoomSeed);
  VELMORA_LIST_TUNING(listing, PracticeRoomTries);
  // Held as an int, which is what lets it match the integer overload; a scoped enum would not
  // convert to int.
  VELMORA_LIST_TUNING(listing, PracticeTheme);
  VELMORA_LIST_TUNING(listing, PracticePoints);
  VELMORA_LIST_TUNING(listing, PracticeDummies);
  VELMORA_LIST_TUNING(listing, PracticeDummySpacing);
  VELMORA_LIST_TUNING(listing, PracticePedestalSpacing);
  VELMORA_LIST_TUNING(listing, PracticeRowInset);
  VELMORA_LIST_TUNING(listing, PracticePedestalRowGap);
  VELMORA_LIST_TUNING(listing, PracticeRingToProps);
  VELMORA_LIST_TUNING(listing, PracticeSpawnAhead);
  VELMORA_LIST_TUNING(listing, PracticeDummyInset);
  // The minimum and maximum depth are both 30, yet each gets its own row because rows go by name.
  VELMORA_LIST_TUNING(listing, PracticeRoomMinDepth);
  VELMORA_LIST_TUNING(listing, PracticeRoomMaxDepth);
  VELMORA_LIST_TUNING(listing, PracticeRoomMaxWidth);
  VELMORA_LIST_TUNING(listing, PracticePortalDoor);
  VELMORA_LIST_TUNING(listing, PracticeMaxFloor);
  VELMORA_LIST_TUNING(listing, DummyRefillSeconds);
  VELMORA_LIST_TUNING(listing, DummyMeterSeconds);
  VELMORA_LIST_TUNING(listing, DummyMeterMinSeconds);
  // 3 ticks x 30 buckets is 90 ticks, which at 30 ticks a second equals the 3 seconds of
  // DummyMeterSeconds. The three are separate literals, so a change to one has to be matched in
  // the others.
  VELMORA_LIST_TUNING(listing, DummyMeterBucketTicks);
  VELMORA_LIST_TUNING(listing, DummyMeterBuckets);
  VELMORA_LIST_TUNING(listing, PracticeRingStep);
  VELMORA_LIST_TUNING(listing, PracticeRingMax);

  // Effigies, cinder orbits and slingshot
  VELMORA_LIST_TUNING(listing, EffigyRadius);
  VELMORA_LIST_TUNING(listing, EffigyTauntRadius);
  // An int among scalar distances: it raises the integer count and gets no row, while
  // EffigyTauntRadius above does.
  VELMORA_LIST_TUNING(listing, LifelineRange);
  VELMORA_LIST_TUNING(listing, EffigySummonDamage);
  // Truncation leaves raw 0x66666666, the same bits as the 0.4 entry of FiringLineFractionByTier.
  VELMORA_LIST_TUNING(listing, EffigyHealthFraction);
  VELMORA_LIST_TUNING(listing, SentinelDamage);
  // This 150 is independent of the 80, 120 and 160 in ShatteringEffigyDamageByTier, which is
  // listed further down under its own name.
  VELMORA_LIST_TUNING(listing, ShatteringEffigyDamage);
  VELMORA_LIST_TUNING(listing, FrozenIdolHealthFraction);
  VELMORA_LIST_TUNING(listing, FrozenIdolSeconds);
  VELMORA_LIST_TUNING(listing, FrozenIdolPulseDamage);
  VELMORA_LIST_TUNING(listing, FrozenIdolPulseSeconds);
  VELMORA_LIST_TUNING(listing, AftershockDelay);
  VELMORA_LIST_TUNING(listing, EchoingNovaDelay);
  VELMORA_LIST_TUNING(listing, DistantThunderRadius);
  VELMORA_LIST_TUNING(listing, CinderOrbitRadius);
  VELMORA_LIST_TUNING(listing, CinderRevolutionSeconds);
  VELMORA_LIST_TUNING(listing, CinderOrbHitRadius);
  VELMORA_LIST_TUNING(listing, FireDanceStartRadius);
  VELMORA_LIST_TUNING(listing, CinderOrbs);
  VELMORA_LIST_TUNING(listing, SlingshotSeconds);
  VELMORA_LIST_TUNING(listing, SlingshotReach);
  VELMORA_LIST_TUNING(listing, SlingshotRadius);
  VELMORA_LIST_TUNING(listing, SlingshotOrbRadius);
  // Computed, not a literal: 8 / 0.5 = 16, so a change to SlingshotReach or SlingshotSeconds moves
  // this row too.
  VELMORA_LIST_TUNING(listing, SlingshotSpeed);
  VELMORA_LIST_TUNING(listing, SearingBrandSeconds);
  VELMORA_LIST_TUNING(listing, FrostRayStep);

  // Bolt, cards and drafting
  VELMORA_LIST_TUNING(listing, BoltDamage);
  VELMORA_LIST_TUNING(listing, BoltCooldown);
  VELMORA_LIST_TUNING(listing, CardWeightNewAbility);
  VELMORA_LIST_TUNING(listing, CardWeightNewFacet);
  VELMORA_LIST_TUNING(listing, CardWeightTierUp);
  VELMORA_LIST_TUNING(listing, CardHealFraction);
  VELMORA_LIST_TUNING(listing, MightPerStack);
  // The tier tables below spell out their size of 3, so raising FacetTiers alone would not
  // lengthen them.
  VELMORA_LIST_TUNING(listing, FacetTiers);
  VELMORA_LIST_TUNING(listing, FacetsPerAbility);
  VELMORA_LIST_TUNING(listing, DraftedActives);
  VELMORA_LIST_TUNING(listing, BoltForkSpreadDegrees);
  VELMORA_LIST_TUNING(listing, BoltForkFraction);
  VELMORA_LIST_TUNING(listing, BoltPierceFade);
  VELMORA_LIST_TUNING(listing, BoltExplosiveFraction);
  VELMORA_LIST_TUNING(listing, HeavyMovementFactor);

  // Facet tier tables
  VELMORA_LIST_TUNING(listing, ForkChildrenByTier);
  VELMORA_LIST_TUNING(listing, PierceEnemiesByTier);
  // Adds the rows ExplosiveRadiusByTier[0] to [2]. The row index is one less than the tier: Tier()
  // reads entry 0 for tier 1.
  VELMORA_LIST_TUNING(listing, ExplosiveRadiusByTier);
  VELMORA_LIST_TUNING(listing, BoltKnockbackMetersByTier);
  VELMORA_LIST_TUNING(listing, BackdraftDamageByTier);
  VELMORA_LIST_TUNING(listing, FiresweepMetersByTier);
  VELMORA_LIST_TUNING(listing, EscalatingBurnRateByTier);
  VELMORA_LIST_TUNING(listing, FiringLineFractionByTier);
  VELMORA_LIST_TUNING(listing, AfterfallFragmentsByTier);
  VELMORA_LIST_TUNING(listing, ImpactCraterDpsByTier);
  VELMORA_LIST_TUNING(listing, ConcussionSecondsByTier);
  VELMORA_LIST_TUNING(listing, RollingBoulderMetersByTier);
  VELMORA_LIST_TUNING(listing, CoronaOrbsByTier);
  VELMORA_LIST_TUNING(listing, SlingshotDamageByTier);
  VELMORA_LIST_TUNING(listing, HeatShoveMetersByTier);
  VELMORA_LIST_TUNING(listing, SearingBrandFractionByTier);
  VELMORA_LIST_TUNING(listing, EchoingNovaDamageByTier);
  VELMORA_LIST_TUNING(listing, DeepFreezeSecondsByTier);
  VELMORA_LIST_TUNING(listing, LingeringFrostDpsByTier);
  // A single scalar between tables, so its row has no index and it counts as a scalar.
  VELMORA_LIST_TUNING(listing, LingeringFrostSeconds);
  VELMORA_LIST_TUNING(listing, FrostStepMetersByTier);
  VELMORA_LIST_TUNING(listing, DeepeningColdRateByTier);
  VELMORA_LIST_TUNING(listing, GlacialBastionFractionByTier);
  VELMORA_LIST_TUNING(listing, FrostwindRecoveryFractionByTier);
  VELMORA_LIST_TUNING(listing, FlashFreezeSecondsByTier);
  VELMORA_LIST_TUNING(listing, ShatteringEffigyDamageByTier);
  VELMORA_LIST_TUNING(listing, FrozenIdolHealthFractionByTier);
  VELMORA_LIST_TUNING(listing, FrozenIdolSecondsByTier);
  // Falls with the tier, unlike the rising tables around it: 1, 0.8 and 0.6 s are 30, 24 and 18
  // ticks.
  VELMORA_LIST_TUNING(listing, SentinelIntervalSecondsByTier);
  VELMORA_LIST_TUNING(listing, EntombSecondsByTier);
  VELMORA_LIST_TUNING(listing, ThunderlanceDamageByTier);
  VELMORA_LIST_TUNING(listing, RunningCurrentSpeedFractionByTier);
  VELMORA_LIST_TUNING(listing, SurgeRateByTier);
  VELMORA_LIST_TUNING(listing, ParalysisSecondsByTier);
  VELMORA_LIST_TUNING(listing, MagneticRadiusByTier);
  VELMORA_LIST_TUNING(listing, MagneticPullSpeedByTier);
  VELMORA_LIST_TUNING(listing, DetonationDamageByTier);
  VELMORA_LIST_TUNING(listing, DischargeDamageByTier);
  VELMORA_LIST_TUNING(listing, ChargedTrailDpsByTier);
  VELMORA_LIST_TUNING(listing, DetonationRadius);
  VELMORA_LIST_TUNING(listing, DischargeRadius);
  VELMORA_LIST_TUNING(listing, DischargeInterval);
  VELMORA_LIST_TUNING(listing, ChargedTrailSeconds);
  // A cosine of 0.99 is an angle of about 8.1 degrees, so a smaller bend stays above the limit.
  VELMORA_LIST_TUNING(listing, ChargedTrailBendCosine);
  VELMORA_LIST_TUNING(listing, AftershockDamageByTier);
  VELMORA_LIST_TUNING(listing, ThunderstruckSecondsByTier);
  VELMORA_LIST_TUNING(listing, StaticGroundDpsByTier);
  // As ticks these entries are 6, 9 and 12.
  VELMORA_LIST_TUNING(listing, FeedbackSecondsByTier);
  VELMORA_LIST_TUNING(listing, StaticGroundSeconds);
}

}  // namespace sim::Tuning
