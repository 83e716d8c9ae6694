/*
 * Defines fifty facets, each linking an ability to a rule with up to two values per tier and a set
 * of bot theme weights. The first catalog call builds one set of tables: the facet list in id
 * order, a pool of pointers per ability, the draft order and the weights of the draftable
 * abilities. Lookups then read those tables without changing them, so their spans and references
 * stay valid for the life of the process. Get finds a facet by its position in the list, which
 * makes the order of the rows part of the contract.
 */
#include "sim/core/catalogs/FacetCatalog.h"

#include <utility>
#include <vector>

#include "sim/core/EnumFlags.h"
#include "sim/core/Errors.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

std::string_view NameOf(FacetId value) noexcept {
  switch (value) {
    case FacetId::None:
      return "None";
    case FacetId::Fork:
      return "Fork";
    case FacetId::Pierce:
      return "Pierce";
    case FacetId::Explosive:
      return "Explosive";
    case FacetId::Knockback:
      return "Knockback";
    case FacetId::Backdraft:
      return "Backdraft";
    case FacetId::Firesweep:
      return "Firesweep";
    case FacetId::EscalatingBurn:
      return "EscalatingBurn";
    case FacetId::FiringLine:
      return "FiringLine";
    case FacetId::Afterfall:
      return "Afterfall";
    case FacetId::ImpactCrater:
      return "ImpactCrater";
    case FacetId::Concussion:
      return "Concussion";
    case FacetId::RollingBoulder:
      return "RollingBoulder";
    case FacetId::Corona:
      return "Corona";
    case FacetId::Slingshot:
      return "Slingshot";
    case FacetId::HeatShove:
      return "HeatShove";
    case FacetId::SearingBrand:
      return "SearingBrand";
    case FacetId::EchoingNova:
      return "EchoingNova";
    case FacetId::DeepFreeze:
      return "DeepFreeze";
    case FacetId::LingeringFrost:
      return "LingeringFrost";
    case FacetId::FrostStep:
      return "FrostStep";
    case FacetId::DeepeningCold:
      return "DeepeningCold";
    case FacetId::GlacialBastion:
      return "GlacialBastion";
    case FacetId::Frostwind:
      return "Frostwind";
    case FacetId::FlashFreeze:
      return "FlashFreeze";
    case FacetId::ShatteringEffigy:
      return "ShatteringEffigy";
    case FacetId::FrozenIdol:
      return "FrozenIdol";
    case FacetId::Sentinel:
      return "Sentinel";
    case FacetId::Entomb:
      return "Entomb";
    case FacetId::Thunderlance:
      return "Thunderlance";
    case FacetId::RunningCurrent:
      return "RunningCurrent";
    case FacetId::Surge:
      return "Surge";
    case FacetId::Paralysis:
      return "Paralysis";
    case FacetId::Magnetic:
      return "Magnetic";
    case FacetId::Detonation:
      return "Detonation";
    case FacetId::Discharge:
      return "Discharge";
    case FacetId::ChargedTrail:
      return "ChargedTrail";
    case FacetId::Aftershock:
      return "Aftershock";
    case FacetId::Thunderstruck:
      return "Thunderstruck";
    case FacetId::StaticGround:
      return "StaticGround";
    case FacetId::Feedback:
      return "Feedback";
    case FacetId::Homing:
      return "Homing";
    case FacetId::UndyingFlame:
      return "UndyingFlame";
    case FacetId::Polarity:
      return "Polarity";
    case FacetId::FireDance:
      return "FireDance";
    case FacetId::SharpEdge:
      return "SharpEdge";
    case FacetId::ImbueFrost:
      return "ImbueFrost";
    case FacetId::Lifeline:
      return "Lifeline";
    case FacetId::ScatteringBeam:
      return "ScatteringBeam";
    case FacetId::Seeking:
      return "Seeking";
    case FacetId::EyeOfTheStorm:
      return "EyeOfTheStorm";
  }
  // Only values without an enumerator get here. The switch has no default, so a compiler that
  // warns about unhandled enumerators can point out a facet added without a name.
  return {};
}

std::string ToString(FacetId value) { return NameOrNumber(value); }

// Copies both tier arrays, so the temporaries that Ints and Values return may be passed in
// directly.
FacetDef::FacetDef(FacetId id, AbilityId ability, RuleId rule, ThemeWeights themes, const Tiers& a,
                   const Tiers& b)
    : Id(id), Ability(ability), Rule(rule), Themes(themes), _a(a), _b(b) {}

namespace {

SimScalar TierValue(const FacetDef::Tiers& values, int tier) {
  // Tiers count from 1 and the array from 0, so tier 2 reads values[1]. Tier 0 has to be turned
  // away here, since tier - 1 would wrap to a huge index in the cast.
  if (tier < 1 || tier > static_cast<int>(values.size()))
    throw ArgumentOutOfRangeException("tier", std::to_string(tier), "A facet tier is 1-3.");
  return values[static_cast<std::size_t>(tier - 1)];
}

}  // namespace

SimScalar FacetDef::A(int tier) const { return TierValue(_a, tier); }
// Most facets have no second value and were given None3; for them this returns a default SimScalar
// rather than throwing, so a caller can't tell from the result that the value is unused.
SimScalar FacetDef::B(int tier) const { return TierValue(_b, tier); }

namespace FacetCatalog {

namespace {

using Tiers = FacetDef::Tiers;
using A = AbilityId;
using R = RuleId;
using T = ThemeWeights;

// One pool slot per ability id; Bolt is the largest.
constexpr std::size_t kAbilitySlots = static_cast<std::size_t>(ToUnderlying(AbilityId::Bolt)) + 1;

// Fills the second value of facets that have just one.
const Tiers None3{};

// Element 0 belongs to tier 1. Used for tier values that are whole numbers, such as counts.
Tiers Ints(const std::array<int, 3>& values) { return {values[0], values[1], values[2]}; }

// Single-precision tier values, given as the raw their exact float value
// truncates to: 0.4f is 0x66666680, not the 0x66666666 of 0.4.
Tiers Values(std::int64_t first, std::int64_t second, std::int64_t third) {
  // With 32 fraction bits, 0.6 in single precision gives 0x99999A00, while cutting the decimal 0.6
  // would give 0x99999999. Writing the raw number keeps the exact bits without any floating-point
  // step at run time.
  return {SimScalar::FromRaw(first), SimScalar::FromRaw(second), SimScalar::FromRaw(third)};
}

std::vector<FacetDef> BuildDefs() {
  std::vector<FacetDef> defs;
  // Room for all the rows below, five for each of ten abilities. It only saves regrowth: no
  // pointer into the list is taken until it is complete.
  defs.reserve(50);
  // Captures the list by reference, so each call below appends one row in the order written.
  auto def = [&defs](FacetId id, AbilityId ability, RuleId rule, ThemeWeights themes,
                     const Tiers& a,
                     const Tiers& b) { defs.emplace_back(id, ability, rule, themes, a, b); };
  using F = FacetId;
  namespace Tu = Tuning;

  // Rows must follow the FacetId values without gaps, because Get turns an id into a position.
  // Weights read single target, area clear, crowd control, support, so T(1, 3, 0, 0) makes
  // Themes.For(BotTheme::AreaClear) return 3.
  def(F::Fork, A::Bolt, R::Fork, T(1, 3, 0, 0), Ints(Tu::ForkChildrenByTier), None3);
  def(F::Pierce, A::Bolt, R::Pierce, T(3, 1, 0, 0), Ints(Tu::PierceEnemiesByTier), None3);
  def(F::Explosive, A::Bolt, R::Explosive, T(1, 3, 0, 0), Tu::ExplosiveRadiusByTier, None3);
  def(F::Knockback, A::Bolt, R::Knockback, T(1, 0, 2, 1), Tu::BoltKnockbackMetersByTier, None3);
  def(F::Backdraft, A::FlameWall, R::Backdraft, T(1, 3, 0, 0), Tu::BackdraftDamageByTier, None3);
  // One of three facets with a second value: A(2) reads the metres for tier 2 from the tuning
  // table, while B(2) gives 3.
  def(F::Firesweep, A::FlameWall, R::Firesweep, T(0, 2, 2, 1), Tu::FiresweepMetersByTier,
      Ints({2, 3, 4}));
  def(F::EscalatingBurn, A::FlameWall, R::EscalatingBurn, T(2, 2, 0, 0),
      Tu::EscalatingBurnRateByTier, None3);
  def(F::FiringLine, A::FlameWall, R::FiringLine, T(2, 1, 0, 3), Tu::FiringLineFractionByTier,
      None3);
  def(F::Afterfall, A::Meteor, R::Afterfall, T(1, 3, 0, 0), Ints(Tu::AfterfallFragmentsByTier),
      None3);
  def(F::ImpactCrater, A::Meteor, R::ImpactCrater, T(1, 3, 0, 0), Tu::ImpactCraterDpsByTier, None3);
  def(F::Concussion, A::Meteor, R::Concussion, T(1, 0, 3, 1), Tu::ConcussionSecondsByTier, None3);
  def(F::RollingBoulder, A::Meteor, R::RollingBoulder, T(1, 2, 1, 0),
      Tu::RollingBoulderMetersByTier, None3);
  def(F::Corona, A::CinderOrbit, R::Corona, T(1, 2, 0, 1), Ints(Tu::CoronaOrbsByTier), None3);
  def(F::Slingshot, A::CinderOrbit, R::Slingshot, T(2, 2, 0, 0), Tu::SlingshotDamageByTier, None3);
  def(F::HeatShove, A::CinderOrbit, R::HeatShove, T(0, 0, 2, 2), Tu::HeatShoveMetersByTier, None3);
  def(F::SearingBrand, A::CinderOrbit, R::SearingBrand, T(3, 0, 0, 2),
      Tu::SearingBrandFractionByTier, None3);
  // The rule's name differs from the facet's here: code that looks for this facet's effect by rule
  // has to use Shatter, as there is no EchoingNova rule in this row to match.
  def(F::EchoingNova, A::FrostNova, R::Shatter, T(1, 3, 0, 0), Tu::EchoingNovaDamageByTier, None3);
  def(F::DeepFreeze, A::FrostNova, R::DeepFreeze, T(1, 0, 3, 1), Tu::DeepFreezeSecondsByTier,
      None3);
  def(F::LingeringFrost, A::FrostNova, R::LingeringFrost, T(0, 0, 2, 2),
      Tu::LingeringFrostDpsByTier, None3);
  def(F::FrostStep, A::FrostNova, R::FrostStep, T(2, 1, 1, 0), Tu::FrostStepMetersByTier, None3);
  def(F::DeepeningCold, A::GlacialField, R::DeepeningCold, T(2, 2, 0, 0),
      Tu::DeepeningColdRateByTier, None3);
  def(F::GlacialBastion, A::GlacialField, R::GlacialBastion, T(0, 0, 0, 3),
      Tu::GlacialBastionFractionByTier, None3);
  def(F::Frostwind, A::GlacialField, R::Frostwind, T(0, 0, 0, 3),
      Tu::FrostwindRecoveryFractionByTier, None3);
  def(F::FlashFreeze, A::GlacialField, R::FlashFreeze, T(0, 1, 3, 1), Tu::FlashFreezeSecondsByTier,
      None3);
  def(F::ShatteringEffigy, A::IceEffigy, R::ShatteringEffigy, T(1, 3, 0, 0),
      Tu::ShatteringEffigyDamageByTier, None3);
  // Both values are in use: A gives the health fraction and B the seconds for the same tier.
  def(F::FrozenIdol, A::IceEffigy, R::FrozenIdol, T(0, 0, 1, 3), Tu::FrozenIdolHealthFractionByTier,
      Tu::FrozenIdolSecondsByTier);
  def(F::Sentinel, A::IceEffigy, R::Sentinel, T(3, 0, 0, 1), Tu::SentinelIntervalSecondsByTier,
      None3);
  def(F::Entomb, A::IceEffigy, R::Entomb, T(0, 1, 3, 1), Tu::EntombSecondsByTier, None3);
  def(F::Thunderlance, A::ArcBeam, R::Thunderlance, T(3, 1, 0, 0), Tu::ThunderlanceDamageByTier,
      None3);
  def(F::RunningCurrent, A::ArcBeam, R::RunningCurrent, T(2, 1, 0, 1),
      Tu::RunningCurrentSpeedFractionByTier, None3);
  def(F::Surge, A::ArcBeam, R::Surge, T(3, 0, 0, 0), Tu::SurgeRateByTier, None3);
  def(F::Paralysis, A::ArcBeam, R::Paralysis, T(1, 0, 3, 0), Tu::ParalysisSecondsByTier, None3);
  // A is the radius and B the pull speed; swapping the two arguments would still compile, as both
  // have the same type.
  def(F::Magnetic, A::LightningOrb, R::Magnetic, T(0, 2, 3, 1), Tu::MagneticRadiusByTier,
      Tu::MagneticPullSpeedByTier);
  def(F::Detonation, A::LightningOrb, R::Detonation, T(1, 3, 0, 0), Tu::DetonationDamageByTier,
      None3);
  def(F::Discharge, A::LightningOrb, R::Discharge, T(2, 2, 0, 0), Tu::DischargeDamageByTier, None3);
  def(F::ChargedTrail, A::LightningOrb, R::ChargedTrail, T(0, 3, 0, 1), Tu::ChargedTrailDpsByTier,
      None3);
  def(F::Aftershock, A::Thunderclap, R::Aftershock, T(1, 3, 0, 0), Tu::AftershockDamageByTier,
      None3);
  // Another facet whose rule has a different name, DistantThunder.
  def(F::Thunderstruck, A::Thunderclap, R::DistantThunder, T(0, 1, 3, 0),
      Tu::ThunderstruckSecondsByTier, None3);
  def(F::StaticGround, A::Thunderclap, R::StaticGround, T(0, 3, 0, 1), Tu::StaticGroundDpsByTier,
      None3);
  def(F::Feedback, A::Thunderclap, R::Feedback, T(1, 2, 1, 0), Tu::FeedbackSecondsByTier, None3);
  // The ten rows from here on add a fifth facet to each ability. They stand at the end rather than
  // beside their ability because position has to match id; the pools bring each ability's five
  // together again.
  def(F::Homing, A::Bolt, R::Homing, T(3, 1, 0, 0), Ints({30, 45, 60}), None3);
  def(F::UndyingFlame, A::FlameWall, R::UndyingFlame, T(0, 3, 0, 0),
      Values(0x66666680, 0x99999A00, 0xCCCCCD00),
      None3);  // 0.4, 0.6, 0.8
  // This row can mix plain integers with Decimal, since 3, 4.5 and 6 are all exact in binary and
  // need no raw form.
  def(F::Polarity, A::Meteor, R::Polarity, T(1, 2, 3, 1), {3, SimScalar::Decimal("4.5"), 6}, None3);
  def(F::FireDance, A::CinderOrbit, R::FireDance, T(1, 3, 0, 0), Ints({30, 45, 60}), None3);
  def(F::SharpEdge, A::FrostNova, R::SharpEdge, T(2, 2, 0, 0),
      Values(0x4CCCCD00, 0x73333300, 0x99999A00),
      None3);  // 0.3, 0.45, 0.6
  def(F::ImbueFrost, A::GlacialField, R::ImbueFrost, T(0, 0, 2, 3),
      Values(0x66666680, 0x99999A00, 0xCCCCCD00),
      None3);  // 0.4, 0.6, 0.8
  def(F::Lifeline, A::IceEffigy, R::Lifeline, T(0, 0, 0, 3),
      Values(0x66666680, 0x99999A00, 0xCCCCCD00),
      None3);  // 0.4, 0.6, 0.8
  def(F::ScatteringBeam, A::ArcBeam, R::ScatteringBeam, T(0, 3, 1, 0), Ints({30, 45, 60}), None3);
  def(F::Seeking, A::LightningOrb, R::Seeking, T(1, 3, 0, 0), Ints({30, 45, 60}), None3);
  def(F::EyeOfTheStorm, A::Thunderclap, R::EyeOfTheStorm, T(3, 1, 0, 0),
      Values(0x66666680, 0x99999A00, 0xCCCCCD00),
      None3);  // 0.4, 0.6, 0.8
  return defs;
}

// Members are initialized in the order they are declared, so Defs is complete before the
// constructor body takes addresses from it.
struct Tables {
  std::vector<FacetDef> Defs = BuildDefs();
  // Draftable returns exactly this order, so moving an entry changes the offer order. Bolt is left
  // out although it has facets of its own.
  std::array<AbilityId, 9> DraftableAbilities{A::FlameWall, A::Meteor,       A::CinderOrbit,
                                              A::FrostNova, A::GlacialField, A::IceEffigy,
                                              A::ArcBeam,   A::LightningOrb, A::Thunderclap};
  // Searched by id, so the order of these rows carries no meaning. An ability added to the draft
  // list also needs a row here, or AbilityThemes reports zeros for it.
  std::array<std::pair<AbilityId, ThemeWeights>, 9> Abilities{{
      {A::FlameWall, T(1, 3, 1, 0)},
      {A::Meteor, T(2, 3, 0, 0)},
      {A::CinderOrbit, T(1, 2, 1, 1)},
      {A::FrostNova, T(1, 2, 3, 0)},
      {A::GlacialField, T(0, 2, 2, 3)},
      {A::IceEffigy, T(0, 1, 2, 3)},
      {A::ArcBeam, T(3, 1, 0, 0)},
      {A::LightningOrb, T(1, 3, 1, 0)},
      {A::Thunderclap, T(1, 2, 3, 0)},
  }};
  // Pointers into Defs, which never changes once built.
  std::array<std::vector<const FacetDef*>, kAbilitySlots> Pools;

  Tables() {
    // Walking the list in id order leaves each pool in id order too: Bolt's becomes Fork, Pierce,
    // Explosive, Knockback, Homing. The index is not checked, so a facet for an ability with an id
    // above Bolt needs a larger kAbilitySlots first.
    for (const FacetDef& facet : Defs)
      Pools[static_cast<std::size_t>(ToUnderlying(facet.Ability))].push_back(&facet);
  }
};

const Tables& Catalog() {
  // Built in place by the first caller; the language makes other threads wait until it is
  // finished. Use it by reference only: the pools of a copied Tables would still point into the
  // original's Defs.
  static const Tables tables;
  return tables;
}

}  // namespace

std::span<const AbilityId> Draftable() { return Catalog().DraftableAbilities; }

std::span<const FacetDef> All() { return Catalog().Defs; }

std::span<const FacetDef* const> For(AbilityId ability) {
  const int index = ToUnderlying(ability);
  // The sign is tested before the cast to an unsigned type. An id inside the range but without
  // facets passes this test and yields its empty pool, so callers see an empty span in both cases.
  if (index < 0 || static_cast<std::size_t>(index) >= kAbilitySlots) return {};
  return Catalog().Pools[static_cast<std::size_t>(index)];
}

const FacetDef& Get(FacetId id) {
  const std::vector<FacetDef>& defs = Catalog().Defs;
  // Fork has id 1 and sits at position 0. None therefore becomes -1 and is refused below, and
  // EyeOfTheStorm, the fiftieth row, lands on 49.
  const int index = ToUnderlying(id) - 1;
  if (index < 0 || static_cast<std::size_t>(index) >= defs.size())
    throw ArgumentException("No facet '" + ToString(id) + "' in the catalog.", "id");
  // Correct only while each row stands at its id minus one; a row out of place would return the
  // wrong facet without any error.
  return defs[static_cast<std::size_t>(index)];
}

ThemeWeights AbilityThemes(AbilityId ability) {
  // A linear scan over nine pairs. The weights are returned by value, and Bolt, which has no pair,
  // ends in the all-zero result.
  for (const auto& [id, themes] : Catalog().Abilities)
    if (id == ability) return themes;
  return {};
}

}  // namespace FacetCatalog

}  // namespace sim
