#pragma once
// Shop and relic rules, revives, the practice arena, effigies, cinder orbits
// and the slingshot, the Bolt, cards and drafting, and the facet tier tables
// (entries for facet tiers 1 to 3). Every value is defined by its raw bits.
#include <array>

#include "sim/core/SimScalar.h"

namespace sim::Tuning {

// Shop and relic rules
inline constexpr int ItemPrice = 400;
inline constexpr std::array<int, 2> ItemUpgradePrices{800, 1600};  // by item tier 1 and 2
inline constexpr int RerollPrice = 100;
inline constexpr SimScalar SellBackFraction =
    SimScalar::Decimal("0.5");  // share of the invested gold returned on sale
inline constexpr int ItemOffers = 3;
inline constexpr SimScalar EchoStoneDelay =
    SimScalar::FromRaw(0x199999A0);  // 0.1: delay of the echoed basic cast
inline constexpr SimScalar FrostTalismanCooldown = 1;
inline constexpr SimScalar PhantomRefundCooldown = 3;
inline constexpr SimScalar PracticeWardRefill = 5;
inline constexpr SimScalar LevelHealth = 5;  // maximum health added per level above the first
inline constexpr SimScalar LensNear =
    8;  // the Near Lens applies up to here, the Far Lens counts from here
inline constexpr SimScalar LensFar = 16;  // the Far Lens reaches its full bonus here
inline constexpr SimScalar MarkSeconds = 3;
inline constexpr SimScalar WardStunRadius = 5;
inline constexpr SimScalar WardStunSeconds = 2;
inline constexpr SimScalar RallyRadius = 6;
inline constexpr SimScalar RallySeconds = 3;
inline constexpr SimScalar CritMultiplier = 2;

// Revives and revive rules
inline constexpr SimScalar RevivePickupRadius = 2;
inline constexpr SimScalar QuickeningShare =
    SimScalar::Decimal("0.5");  // share of each slot's cooldown removed
inline constexpr SimScalar UnyieldingReviveMore =
    SimScalar::FromRaw(0xB3333333);  // 0.7: revive time factor
inline constexpr SimScalar UnyieldingInvulnerableSeconds = 4;
inline constexpr SimScalar CloseCallShare =
    SimScalar::Decimal("0.5");  // share of the dash recharge refunded
inline constexpr SimScalar ReviveHealth = 1;
inline constexpr SimScalar ReviveRiseSeconds = 1;
inline constexpr SimScalar ReviveShellSeconds = 1;
inline constexpr SimScalar ReviveImmuneSeconds = 2;

// Practice arena
inline constexpr int PracticeRoomSeed = 1041;
inline constexpr int PracticeRoomTries = 256;
inline constexpr int PracticeTheme = 1;  // RoomTheme::Library
inline constexpr int PracticePoints = 1;
inline constexpr int PracticeDummies = 3;
inline constexpr SimScalar PracticeDummySpacing = 4;
inline constexpr SimScalar PracticePedestalSpacing = SimScalar::FromRaw(0x499999800);  // 4.6
inline constexpr SimScalar PracticeRowInset = 2;
inline constexpr SimScalar PracticePedestalRowGap = 6;
inline constexpr SimScalar PracticeRingToProps = 4;
inline constexpr SimScalar PracticeSpawnAhead = SimScalar::Decimal("3.5");
inline constexpr SimScalar PracticeDummyInset = 2;
inline constexpr SimScalar PracticeRoomMinDepth = 30;
inline constexpr SimScalar PracticeRoomMaxDepth = 30;
inline constexpr SimScalar PracticeRoomMaxWidth = 36;
inline constexpr int PracticePortalDoor = 0;  // door index
inline constexpr int PracticeMaxFloor = 30;
inline constexpr SimScalar DummyRefillSeconds = 3;
inline constexpr SimScalar DummyMeterSeconds = 3;
inline constexpr SimScalar DummyMeterMinSeconds = 1;
inline constexpr int DummyMeterBucketTicks = 3;
inline constexpr int DummyMeterBuckets = 30;
inline constexpr SimScalar PracticeRingStep = 3;
inline constexpr SimScalar PracticeRingMax = 15;

// Effigies, cinder orbits and slingshot
inline constexpr SimScalar EffigyRadius = SimScalar::Decimal("0.5");
inline constexpr SimScalar EffigyTauntRadius = 4;
inline constexpr int LifelineRange = 10;  // metres, kept as an integer
inline constexpr SimScalar EffigySummonDamage = 20;
inline constexpr SimScalar EffigyHealthFraction =
    SimScalar(2) / SimScalar(5);  // 2 / 5 truncated: raw 0x66666666
inline constexpr SimScalar SentinelDamage = 20;
inline constexpr SimScalar ShatteringEffigyDamage = 150;  // shown in skill text
inline constexpr SimScalar FrozenIdolHealthFraction =
    SimScalar::Decimal("0.5");                     // shown in skill text
inline constexpr SimScalar FrozenIdolSeconds = 6;  // shown in skill text
inline constexpr SimScalar FrozenIdolPulseDamage = 10;
inline constexpr SimScalar FrozenIdolPulseSeconds = 1;
inline constexpr SimScalar AftershockDelay = 1;
inline constexpr SimScalar EchoingNovaDelay = 1;
inline constexpr SimScalar DistantThunderRadius = 4;
inline constexpr SimScalar CinderOrbitRadius = 3;
inline constexpr SimScalar CinderRevolutionSeconds = 1;
inline constexpr SimScalar CinderOrbHitRadius = 1;  // also the CinderOrbit ability's Radius
inline constexpr SimScalar FireDanceStartRadius = SimScalar::One / 2;
inline constexpr int CinderOrbs = 3;
inline constexpr SimScalar SlingshotSeconds = SimScalar::Decimal("0.5");
inline constexpr SimScalar SlingshotReach = 8;
inline constexpr SimScalar SlingshotRadius = 3;
inline constexpr SimScalar SlingshotOrbRadius = 1;
inline constexpr SimScalar SlingshotSpeed = SlingshotReach / SlingshotSeconds;
inline constexpr SimScalar SearingBrandSeconds = 3;
inline constexpr SimScalar FrostRayStep =
    SimScalar::Decimal("0.25");  // step of the permafrost ray walk

// Bolt, cards and drafting
inline constexpr SimScalar BoltDamage = 20;
inline constexpr SimScalar BoltCooldown =
    SimScalar::FromRaw(0xCCCCCCCD);  // 0.8, not the 0xCCCCCD00 of AfterfallDelay
inline constexpr int CardWeightNewAbility = 4;
inline constexpr int CardWeightNewFacet = 3;
inline constexpr int CardWeightTierUp = 2;
inline constexpr SimScalar CardHealFraction =
    SimScalar::FromRaw(0x4CCCCCCD);  // 0.3: share of maximum health healed
inline constexpr SimScalar MightPerStack =
    SimScalar::FromRaw(0x7AE147B);  // 0.03: damage increase per Might stack
inline constexpr int FacetTiers = 3;
inline constexpr int FacetsPerAbility = 2;
inline constexpr int DraftedActives = 3;
inline constexpr SimScalar BoltForkSpreadDegrees = 30;
inline constexpr SimScalar BoltForkFraction =
    SimScalar::FromRaw(0x9999999A);  // 0.6: damage share of each forked bolt
inline constexpr SimScalar BoltPierceFade =
    SimScalar::FromRaw(0xCCCCCCCD);  // 0.8: damage factor kept after each pierce
inline constexpr SimScalar BoltExplosiveFraction =
    SimScalar::Decimal("0.5");  // share of the hit dealt by the explosive burst
inline constexpr SimScalar HeavyMovementFactor =
    SimScalar::Decimal("0.5");  // knockback factor of heavy enemies (others take 1)

// Facet tier tables
inline constexpr std::array<int, 3> ForkChildrenByTier{2, 3, 4};
inline constexpr std::array<int, 3> PierceEnemiesByTier{2, 3, 4};
inline constexpr std::array<SimScalar, 3> ExplosiveRadiusByTier{
    // 1.2, 1.8, 2.4
    SimScalar::FromRaw(0x133333333), SimScalar::FromRaw(0x1CCCCCCCD),
    SimScalar::FromRaw(0x266666666)};
inline constexpr std::array<SimScalar, 3> BoltKnockbackMetersByTier{SimScalar::Decimal("1.5"),
                                                                    SimScalar::Decimal("2.25"), 3};
inline constexpr std::array<SimScalar, 3> BackdraftDamageByTier{60, 90, 120};
inline constexpr std::array<SimScalar, 3> FiresweepMetersByTier{6, 9, 12};
inline constexpr std::array<SimScalar, 3> EscalatingBurnRateByTier{4, 6, 8};
inline constexpr std::array<SimScalar, 3> FiringLineFractionByTier{
    // 0.2, 0.3, 0.4
    SimScalar::FromRaw(0x33333333), SimScalar::FromRaw(0x4CCCCCCD), SimScalar::FromRaw(0x66666666)};
inline constexpr std::array<int, 3> AfterfallFragmentsByTier{2, 3, 4};
inline constexpr std::array<SimScalar, 3> ImpactCraterDpsByTier{10, 15, 20};
inline constexpr std::array<SimScalar, 3> ConcussionSecondsByTier{1, SimScalar::Decimal("1.5"), 2};
inline constexpr std::array<SimScalar, 3> RollingBoulderMetersByTier{4, 6, 8};
inline constexpr std::array<int, 3> CoronaOrbsByTier{1, 2, 3};
inline constexpr std::array<SimScalar, 3> SlingshotDamageByTier{30, 45, 60};
inline constexpr std::array<SimScalar, 3> HeatShoveMetersByTier{1, SimScalar::Decimal("1.5"), 2};
inline constexpr std::array<SimScalar, 3> SearingBrandFractionByTier{
    // 0.1, 0.15, 0.2
    SimScalar::FromRaw(0x1999999A), SimScalar::FromRaw(0x26666666), SimScalar::FromRaw(0x33333333)};
inline constexpr std::array<SimScalar, 3> EchoingNovaDamageByTier{60, 90, 120};
inline constexpr std::array<SimScalar, 3> DeepFreezeSecondsByTier{1, SimScalar::Decimal("1.5"), 2};
inline constexpr std::array<SimScalar, 3> LingeringFrostDpsByTier{10, 15, 20};
inline constexpr SimScalar LingeringFrostSeconds = 4;
inline constexpr std::array<SimScalar, 3> FrostStepMetersByTier{4, 6, 8};
inline constexpr std::array<SimScalar, 3> DeepeningColdRateByTier{2, 3, 4};
inline constexpr std::array<SimScalar, 3> GlacialBastionFractionByTier{
    // 0.2, 0.3, 0.4
    SimScalar::FromRaw(0x33333333), SimScalar::FromRaw(0x4CCCCCCD), SimScalar::FromRaw(0x66666666)};
inline constexpr std::array<SimScalar, 3> FrostwindRecoveryFractionByTier{
    // 0.2, 0.3, 0.4
    SimScalar::FromRaw(0x33333333), SimScalar::FromRaw(0x4CCCCCCD), SimScalar::FromRaw(0x66666666)};
inline constexpr std::array<SimScalar, 3> FlashFreezeSecondsByTier{1, SimScalar::Decimal("1.5"), 2};
inline constexpr std::array<SimScalar, 3> ShatteringEffigyDamageByTier{80, 120, 160};
inline constexpr std::array<SimScalar, 3> FrozenIdolHealthFractionByTier{
    // 0.6, 0.7, 0.8
    SimScalar::FromRaw(0x9999999A), SimScalar::FromRaw(0xB3333333), SimScalar::FromRaw(0xCCCCCCCD)};
inline constexpr std::array<SimScalar, 3> FrozenIdolSecondsByTier{6, 7, 8};
inline constexpr std::array<SimScalar, 3> SentinelIntervalSecondsByTier{
    // 1, 0.8, 0.6
    SimScalar::One, SimScalar::FromRaw(0xCCCCCCCD), SimScalar::FromRaw(0x9999999A)};
inline constexpr std::array<SimScalar, 3> EntombSecondsByTier{1, SimScalar::Decimal("1.5"), 2};
inline constexpr std::array<SimScalar, 3> ThunderlanceDamageByTier{80, 120, 160};
inline constexpr std::array<SimScalar, 3> RunningCurrentSpeedFractionByTier{
    // 0.4, 0.6, 0.8
    SimScalar::FromRaw(0x66666666), SimScalar::FromRaw(0x9999999A), SimScalar::FromRaw(0xCCCCCCCD)};
inline constexpr std::array<SimScalar, 3> SurgeRateByTier{12, 18, 24};
inline constexpr std::array<SimScalar, 3> ParalysisSecondsByTier{
    // 0.4, 0.6, 0.8
    SimScalar::FromRaw(0x66666666), SimScalar::FromRaw(0x9999999A), SimScalar::FromRaw(0xCCCCCCCD)};
inline constexpr std::array<SimScalar, 3> MagneticRadiusByTier{2, 3, 4};
inline constexpr std::array<SimScalar, 3> MagneticPullSpeedByTier{2, 3, 4};
inline constexpr std::array<SimScalar, 3> DetonationDamageByTier{80, 120, 160};
inline constexpr std::array<SimScalar, 3> DischargeDamageByTier{30, 45, 60};
inline constexpr std::array<SimScalar, 3> ChargedTrailDpsByTier{10, 15, 20};
inline constexpr SimScalar DetonationRadius = 4;
inline constexpr SimScalar DischargeRadius = 3;
inline constexpr SimScalar DischargeInterval = 1;
inline constexpr SimScalar ChargedTrailSeconds = 4;
// A new trail point is laid when the heading's cosine to the last segment falls below this.
inline constexpr SimScalar ChargedTrailBendCosine = SimScalar::FromRaw(0xFD70A3D7);  // 0.99
inline constexpr std::array<SimScalar, 3> AftershockDamageByTier{40, 60, 80};
inline constexpr std::array<SimScalar, 3> ThunderstruckSecondsByTier{1, SimScalar::Decimal("1.5"),
                                                                     2};
inline constexpr std::array<SimScalar, 3> StaticGroundDpsByTier{10, 15, 20};
inline constexpr std::array<SimScalar, 3> FeedbackSecondsByTier{
    // 0.2, 0.3, 0.4
    SimScalar::FromRaw(0x33333333), SimScalar::FromRaw(0x4CCCCCCD), SimScalar::FromRaw(0x66666666)};
inline constexpr SimScalar StaticGroundSeconds = 4;

}  // namespace sim::Tuning
