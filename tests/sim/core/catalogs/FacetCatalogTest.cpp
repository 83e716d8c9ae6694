/*
 * Checks the fifty facets against a table of expected rules, theme weights and tier values, then
 * the views built over them: lookup by id, the pool of each ability, and the draftable abilities.
 * Facet ids start at 1 and follow catalog order, which ties the entry table, the name table and
 * the lookups to one numbering. Lookups by facet id throw on unknown keys, whereas queries by
 * ability answer with an empty pool or zero weights. The last test reads the catalog from two
 * threads and expects both to see the same objects.
 */
#include "sim/core/catalogs/FacetCatalog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "sim/core/EnumFlags.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using A = AbilityId;
using F = FacetId;
using R = RuleId;
using Raws = std::array<std::int64_t, 3>;

// Raw form of a whole number, so N(3) is 0x300000000. Widening comes before the shift because
// shifting a 32-bit int by 32 is undefined.
constexpr std::int64_t N(int whole) { return std::int64_t{whole} << 32; }
// Raw 0.5, the top bit of the 32 fraction bits. Held in 64 bits it stays positive, so N(1) + Half
// is 1.5 and Half / 2 is 0.25.
constexpr std::int64_t Half = 0x80000000;

// One expected facet. The types are spelled out instead of using the aliases above, because the
// members named A and B would clash with a use of the alias A inside the struct.
struct Entry {
  FacetId Id;
  AbilityId Ability;
  RuleId Rule;
  // Weights stand in the order single target, area clear, crowd control, support, so {1, 3, 0, 0}
  // leans towards area clear.
  ThemeWeights Themes;
  // Index 0 holds tier 1, index 1 tier 2 and index 2 tier 3, for A and B alike.
  Raws A;
  Raws B;
};

// Expected B of a facet without a second figure. Only Firesweep, FrozenIdol and Magnetic use
// something else.
constexpr Raws Zeros{0, 0, 0};
constexpr Raws Whole(int a, int b, int c) { return {N(a), N(b), N(c)}; }
constexpr Raws Halves(int a) { return {N(a), N(a) + Half, N(a + 1)}; }  // a, a + 0.5, a + 1
// 0.2, 0.3 and 0.4 rounded to the nearest raw value. 0.3 rounds up, hence the final D, while the
// other two round down.
constexpr Raws Point2To4{0x33333333, 0x4CCCCCCD, 0x66666666};
// 0.4, 0.6 and 0.8 rounded the same way, at full 32-bit fraction precision.
constexpr Raws Point4To8{0x66666666, 0x9999999A, 0xCCCCCCCD};
// The same 0.4, 0.6 and 0.8, but passed through a single-precision float first. A float keeps 24
// significant bits, so the low bits differ: 0.4 becomes 0x66666680 instead of 0x66666666. The two
// sets are not interchangeable, because the comparison is exact.
constexpr Raws Single4To8{0x66666680, 0x99999A00, 0xCCCCCD00};

const Entry kEntries[] = {
    {F::Fork, A::Bolt, R::Fork, {1, 3, 0, 0}, Whole(2, 3, 4), Zeros},
    {F::Pierce, A::Bolt, R::Pierce, {3, 1, 0, 0}, Whole(2, 3, 4), Zeros},
    {F::Explosive,
     A::Bolt,
     R::Explosive,
     {1, 3, 0, 0},
     {0x133333333, 0x1CCCCCCCD, 0x266666666},
     Zeros},
    {F::Knockback,
     A::Bolt,
     R::Knockback,
     {1, 0, 2, 1},
     {N(1) + Half, N(2) + Half / 2, N(3)},
     Zeros},
    {F::Backdraft, A::FlameWall, R::Backdraft, {1, 3, 0, 0}, Whole(60, 90, 120), Zeros},
    {F::Firesweep, A::FlameWall, R::Firesweep, {0, 2, 2, 1}, Whole(6, 9, 12), Whole(2, 3, 4)},
    {F::EscalatingBurn, A::FlameWall, R::EscalatingBurn, {2, 2, 0, 0}, Whole(4, 6, 8), Zeros},
    {F::FiringLine, A::FlameWall, R::FiringLine, {2, 1, 0, 3}, Point2To4, Zeros},
    {F::Afterfall, A::Meteor, R::Afterfall, {1, 3, 0, 0}, Whole(2, 3, 4), Zeros},
    {F::ImpactCrater, A::Meteor, R::ImpactCrater, {1, 3, 0, 0}, Whole(10, 15, 20), Zeros},
    {F::Concussion, A::Meteor, R::Concussion, {1, 0, 3, 1}, Halves(1), Zeros},
    {F::RollingBoulder, A::Meteor, R::RollingBoulder, {1, 2, 1, 0}, Whole(4, 6, 8), Zeros},
    {F::Corona, A::CinderOrbit, R::Corona, {1, 2, 0, 1}, Whole(1, 2, 3), Zeros},
    {F::Slingshot, A::CinderOrbit, R::Slingshot, {2, 2, 0, 0}, Whole(30, 45, 60), Zeros},
    {F::HeatShove, A::CinderOrbit, R::HeatShove, {0, 0, 2, 2}, Halves(1), Zeros},
    {F::SearingBrand,
     A::CinderOrbit,
     R::SearingBrand,
     {3, 0, 0, 2},
     {0x1999999A, 0x26666666, 0x33333333},
     Zeros},
    {F::EchoingNova, A::FrostNova, R::Shatter, {1, 3, 0, 0}, Whole(60, 90, 120), Zeros},
    {F::DeepFreeze, A::FrostNova, R::DeepFreeze, {1, 0, 3, 1}, Halves(1), Zeros},
    {F::LingeringFrost, A::FrostNova, R::LingeringFrost, {0, 0, 2, 2}, Whole(10, 15, 20), Zeros},
    {F::FrostStep, A::FrostNova, R::FrostStep, {2, 1, 1, 0}, Whole(4, 6, 8), Zeros},
    {F::DeepeningCold, A::GlacialField, R::DeepeningCold, {2, 2, 0, 0}, Whole(2, 3, 4), Zeros},
    {F::GlacialBastion, A::GlacialField, R::GlacialBastion, {0, 0, 0, 3}, Point2To4, Zeros},
    {F::Frostwind, A::GlacialField, R::Frostwind, {0, 0, 0, 3}, Point2To4, Zeros},
    {F::FlashFreeze, A::GlacialField, R::FlashFreeze, {0, 1, 3, 1}, Halves(1), Zeros},
    {F::ShatteringEffigy,
     A::IceEffigy,
     R::ShatteringEffigy,
     {1, 3, 0, 0},
     Whole(80, 120, 160),
     Zeros},
    {F::FrozenIdol,
     A::IceEffigy,
     R::FrozenIdol,
     {0, 0, 1, 3},
     {0x9999999A, 0xB3333333, 0xCCCCCCCD},
     Whole(6, 7, 8)},
    {F::Sentinel, A::IceEffigy, R::Sentinel, {3, 0, 0, 1}, {N(1), 0xCCCCCCCD, 0x9999999A}, Zeros},
    {F::Entomb, A::IceEffigy, R::Entomb, {0, 1, 3, 1}, Halves(1), Zeros},
    {F::Thunderlance, A::ArcBeam, R::Thunderlance, {3, 1, 0, 0}, Whole(80, 120, 160), Zeros},
    {F::RunningCurrent, A::ArcBeam, R::RunningCurrent, {2, 1, 0, 1}, Point4To8, Zeros},
    {F::Surge, A::ArcBeam, R::Surge, {3, 0, 0, 0}, Whole(12, 18, 24), Zeros},
    {F::Paralysis, A::ArcBeam, R::Paralysis, {1, 0, 3, 0}, Point4To8, Zeros},
    {F::Magnetic, A::LightningOrb, R::Magnetic, {0, 2, 3, 1}, Whole(2, 3, 4), Whole(2, 3, 4)},
    {F::Detonation, A::LightningOrb, R::Detonation, {1, 3, 0, 0}, Whole(80, 120, 160), Zeros},
    {F::Discharge, A::LightningOrb, R::Discharge, {2, 2, 0, 0}, Whole(30, 45, 60), Zeros},
    {F::ChargedTrail, A::LightningOrb, R::ChargedTrail, {0, 3, 0, 1}, Whole(10, 15, 20), Zeros},
    {F::Aftershock, A::Thunderclap, R::Aftershock, {1, 3, 0, 0}, Whole(40, 60, 80), Zeros},
    {F::Thunderstruck, A::Thunderclap, R::DistantThunder, {0, 1, 3, 0}, Halves(1), Zeros},
    {F::StaticGround, A::Thunderclap, R::StaticGround, {0, 3, 0, 1}, Whole(10, 15, 20), Zeros},
    {F::Feedback, A::Thunderclap, R::Feedback, {1, 2, 1, 0}, Point2To4, Zeros},
    {F::Homing, A::Bolt, R::Homing, {3, 1, 0, 0}, Whole(30, 45, 60), Zeros},
    {F::UndyingFlame, A::FlameWall, R::UndyingFlame, {0, 3, 0, 0}, Single4To8, Zeros},
    {F::Polarity, A::Meteor, R::Polarity, {1, 2, 3, 1}, {N(3), N(4) + Half, N(6)}, Zeros},
    {F::FireDance, A::CinderOrbit, R::FireDance, {1, 3, 0, 0}, Whole(30, 45, 60), Zeros},
    {F::SharpEdge,
     A::FrostNova,
     R::SharpEdge,
     {2, 2, 0, 0},
     {0x4CCCCD00, 0x73333300, 0x99999A00},
     Zeros},
    {F::ImbueFrost, A::GlacialField, R::ImbueFrost, {0, 0, 2, 3}, Single4To8, Zeros},
    {F::Lifeline, A::IceEffigy, R::Lifeline, {0, 0, 0, 3}, Single4To8, Zeros},
    {F::ScatteringBeam, A::ArcBeam, R::ScatteringBeam, {0, 3, 1, 0}, Whole(30, 45, 60), Zeros},
    {F::Seeking, A::LightningOrb, R::Seeking, {1, 3, 0, 0}, Whole(30, 45, 60), Zeros},
    {F::EyeOfTheStorm, A::Thunderclap, R::EyeOfTheStorm, {3, 1, 0, 0}, Single4To8, Zeros},
};

TEST(FacetCatalog, EveryFacetHoldsItsRuleThemesAndTierValues) {
  const auto all = FacetCatalog::All();
  // Ends the test on a wrong size, since the loop indexes the expected rows by the catalog's size.
  ASSERT_EQ(all.size(), std::size(kEntries));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Entry& e = kEntries[i];
    SCOPED_TRACE(ToString(e.Id));
    const FacetDef& d = all[i];
    // Ids have no gaps: Fork is id 1 at index 0 and EyeOfTheStorm is id 50 at index 49. Id 0
    // belongs to None, which has no entry.
    EXPECT_EQ(static_cast<std::size_t>(ToUnderlying(d.Id)), i + 1);
    EXPECT_EQ(&FacetCatalog::Get(e.Id), &d);
    EXPECT_EQ(d.Id, e.Id);
    EXPECT_EQ(d.Ability, e.Ability);
    EXPECT_EQ(d.Rule, e.Rule);
    EXPECT_EQ(d.Themes, e.Themes);
    for (int tier = 1; tier <= 3; ++tier) {
      SCOPED_TRACE(tier);
      // Tiers count from 1 and the arrays from 0, so tier 3 reads index 2.
      EXPECT_EQ(d.A(tier).Raw, e.A[static_cast<std::size_t>(tier - 1)]);
      EXPECT_EQ(d.B(tier).Raw, e.B[static_cast<std::size_t>(tier - 1)]);
    }
  }
}

TEST(FacetCatalog, NamedEdgeFigures) {
  EXPECT_EQ(&FacetCatalog::Get(F::Fork), &FacetCatalog::All()[0]);
  // EchoingNova and Thunderstruck are the two facets whose rule has a different name from the
  // facet, so a rule cannot be derived from the facet's name.
  EXPECT_EQ(FacetCatalog::Get(F::EchoingNova).Rule, R::Shatter);
  EXPECT_EQ(FacetCatalog::Get(F::Thunderstruck).Rule, R::DistantThunder);
  EXPECT_EQ(FacetCatalog::Get(F::FrozenIdol).B(2).Raw, N(7));
  EXPECT_EQ(FacetCatalog::Get(F::Magnetic).B(3).Raw, N(4));
  // A facet without a second figure reads as zero for a valid tier and does not throw.
  EXPECT_EQ(FacetCatalog::Get(F::Fork).B(1).Raw, 0);
  // 0.45 from a single-precision float, not the 0x73333333 of 0.45 itself.
  EXPECT_EQ(FacetCatalog::Get(F::SharpEdge).A(2).Raw, 0x73333300);
}

TEST(FacetCatalog, GetOutsideTheCatalogNamesTheKey) {
  // None is a named value without an entry, so the message shows its name, while values without a
  // name appear as numbers. 51 is the first id past the catalog.
  const std::pair<FacetId, const char*> cases[] = {
      {F::None, "No facet 'None' in the catalog."},
      {FacetId{51}, "No facet '51' in the catalog."},
      {FacetId{-1}, "No facet '-1' in the catalog."},
      {FacetId{INT32_MIN}, "No facet '-2147483648' in the catalog."},
  };
  for (const auto& [id, message] : cases) {
    SCOPED_TRACE(message);
    // The init-capture copies the id because a structured binding could not be captured by name in
    // a lambda before C++20.
    EXPECT_THAT([id = id] { FacetCatalog::Get(id); }, ThrowsSim<ArgumentException>(message, "id"));
  }
}

TEST(FacetDef, TierOutsideOneToThreeIsOutOfRange) {
  const FacetDef& d = FacetCatalog::Get(F::Magnetic);
  // 0 and 4 sit just outside the range. INT32_MIN is included because turning it into an index by
  // subtracting 1 would overflow.
  for (int tier : {0, 4, -1, INT32_MIN}) {
    SCOPED_TRACE(tier);
    EXPECT_THAT([&] { d.A(tier); },
                ThrowsSim<ArgumentOutOfRangeException>("A facet tier is 1-3.", "tier"));
    EXPECT_THAT([&] { d.B(tier); },
                ThrowsSim<ArgumentOutOfRangeException>("A facet tier is 1-3.", "tier"));
  }
  // The matcher above is given only the message and the parameter name, so the exception is caught
  // by hand here to read the rejected value, which it carries as text.
  try {
    d.A(4);
    // Leaves the test with a failure if the call returns, so a missing throw cannot pass
    // unnoticed.
    FAIL() << "no throw";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_TRUE(e.HasActualValue());
    EXPECT_EQ(e.ActualValue(), "4");
  }
}

TEST(FacetCatalog, PoolsHoldEachAbilitysFacetsInIdOrder) {
  // Because each fifth facet comes from the last ten ids, id order puts it at the end of its pool:
  // Bolt has ids 1 to 4 and then Homing, 41.
  const std::pair<AbilityId, std::vector<FacetId>> pools[] = {
      {A::Bolt, {F::Fork, F::Pierce, F::Explosive, F::Knockback, F::Homing}},
      {A::FlameWall,
       {F::Backdraft, F::Firesweep, F::EscalatingBurn, F::FiringLine, F::UndyingFlame}},
      {A::Meteor, {F::Afterfall, F::ImpactCrater, F::Concussion, F::RollingBoulder, F::Polarity}},
      {A::CinderOrbit, {F::Corona, F::Slingshot, F::HeatShove, F::SearingBrand, F::FireDance}},
      {A::FrostNova,
       {F::EchoingNova, F::DeepFreeze, F::LingeringFrost, F::FrostStep, F::SharpEdge}},
      {A::GlacialField,
       {F::DeepeningCold, F::GlacialBastion, F::Frostwind, F::FlashFreeze, F::ImbueFrost}},
      {A::IceEffigy, {F::ShatteringEffigy, F::FrozenIdol, F::Sentinel, F::Entomb, F::Lifeline}},
      {A::ArcBeam, {F::Thunderlance, F::RunningCurrent, F::Surge, F::Paralysis, F::ScatteringBeam}},
      {A::LightningOrb, {F::Magnetic, F::Detonation, F::Discharge, F::ChargedTrail, F::Seeking}},
      {A::Thunderclap,
       {F::Aftershock, F::Thunderstruck, F::StaticGround, F::Feedback, F::EyeOfTheStorm}},
  };
  for (const auto& [ability, facets] : pools) {
    SCOPED_TRACE(ToString(ability));
    std::vector<FacetId> got;
    for (const FacetDef* facet : FacetCatalog::For(ability)) {
      // The pool must point at the catalog's own entries. Other code can then compare facets by
      // address, whichever way they were found.
      EXPECT_EQ(facet, &FacetCatalog::Get(facet->Id));
      got.push_back(facet->Id);
    }
    // Comparing whole vectors checks membership, order and count at once.
    EXPECT_EQ(got, facets);
  }
  // Abilities without facets, and numbers that name no facet owner, give an empty pool. This
  // differs from Get, which throws for an unknown facet id.
  for (AbilityId none :
       {A::Inferno, A::Fireball, A::None, A::FrostShell, AbilityId{28}, AbilityId{-1}}) {
    SCOPED_TRACE(ToString(none));
    EXPECT_TRUE(FacetCatalog::For(none).empty());
  }
}

TEST(FacetCatalog, DraftableAbilitiesAndTheirThemes) {
  // These are the abilities that own facet pools, in the same order, except Bolt. Bolt has five
  // facets but cannot be drafted.
  const std::pair<AbilityId, ThemeWeights> expected[] = {
      {A::FlameWall, {1, 3, 1, 0}}, {A::Meteor, {2, 3, 0, 0}},       {A::CinderOrbit, {1, 2, 1, 1}},
      {A::FrostNova, {1, 2, 3, 0}}, {A::GlacialField, {0, 2, 2, 3}}, {A::IceEffigy, {0, 1, 2, 3}},
      {A::ArcBeam, {3, 1, 0, 0}},   {A::LightningOrb, {1, 3, 1, 0}}, {A::Thunderclap, {1, 2, 3, 0}},
  };
  const auto draftable = FacetCatalog::Draftable();
  ASSERT_EQ(draftable.size(), std::size(expected));
  for (std::size_t i = 0; i < draftable.size(); ++i) {
    SCOPED_TRACE(ToString(expected[i].first));
    EXPECT_EQ(draftable[i], expected[i].first);
    EXPECT_EQ(FacetCatalog::AbilityThemes(expected[i].first), expected[i].second);
  }
  // An ability outside the draftable list has zero weights, including Bolt and the negative value,
  // and the query does not throw.
  for (AbilityId none : {A::Bolt, A::Fireball, A::Inferno, AbilityId{-5}}) {
    SCOPED_TRACE(ToString(none));
    EXPECT_EQ(FacetCatalog::AbilityThemes(none), ThemeWeights{});
  }
}

TEST(ThemeWeights, ForReadsTheThemesFieldAndZeroOtherwise) {
  // Four different weights, so a mix-up between any two fields would show.
  const ThemeWeights w(1, 2, 3, 4);
  EXPECT_EQ(w.For(BotTheme::SingleTarget), 1);
  EXPECT_EQ(w.For(BotTheme::AreaClear), 2);
  EXPECT_EQ(w.For(BotTheme::CrowdControl), 3);
  EXPECT_EQ(w.For(BotTheme::Support), 4);
  EXPECT_EQ(w.For(BotTheme::None), 0);
  // Theme numbers without a field, above or below the valid ones, read as zero just as None does.
  EXPECT_EQ(w.For(BotTheme{5}), 0);
  EXPECT_EQ(w.For(BotTheme{-1}), 0);
  EXPECT_EQ(ThemeWeights{}.For(BotTheme::Support), 0);
}

TEST(FacetId, NamesAreTheKitTextNames) {
  // The position in this list is the facet's number, so the names must follow id order with None
  // at 0. Inserting a name in the middle would shift all those after it.
  const char* const names[] = {
      "None",           "Fork",
      "Pierce",         "Explosive",
      "Knockback",      "Backdraft",
      "Firesweep",      "EscalatingBurn",
      "FiringLine",     "Afterfall",
      "ImpactCrater",   "Concussion",
      "RollingBoulder", "Corona",
      "Slingshot",      "HeatShove",
      "SearingBrand",   "EchoingNova",
      "DeepFreeze",     "LingeringFrost",
      "FrostStep",      "DeepeningCold",
      "GlacialBastion", "Frostwind",
      "FlashFreeze",    "ShatteringEffigy",
      "FrozenIdol",     "Sentinel",
      "Entomb",         "Thunderlance",
      "RunningCurrent", "Surge",
      "Paralysis",      "Magnetic",
      "Detonation",     "Discharge",
      "ChargedTrail",   "Aftershock",
      "Thunderstruck",  "StaticGround",
      "Feedback",       "Homing",
      "UndyingFlame",   "Polarity",
      "FireDance",      "SharpEdge",
      "ImbueFrost",     "Lifeline",
      "ScatteringBeam", "Seeking",
      "EyeOfTheStorm",
  };
  // 51 names cover ids 0 to 50: None plus the fifty facets.
  for (int i = 0; i < 51; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NameOf(FacetId{i}), names[i]);
  }
  EXPECT_EQ(NameOf(FacetId{51}), "");
  EXPECT_EQ(ToString(FacetId{51}), "51");
}

TEST(FacetCatalog, ThreadsReadingAtOnceShareOneCatalog) {
  // Each thread writes only its own slot in both arrays, so the writes need no lock.
  const FacetDef* const* pools[2] = {};
  const FacetDef* facets[2] = {};
  auto read = [&](int i) {
    // Keeps a pointer taken from the result after the call has ended, which relies on the pool's
    // storage belonging to the catalog and not to the returned object.
    pools[i] = FacetCatalog::For(A::IceEffigy).data();
    facets[i] = &FacetCatalog::Get(F::Sentinel);
  };
  std::thread first(read, 0);
  std::thread second(read, 1);
  // Both joins must come before the comparisons, since they make the threads' writes visible here.
  first.join();
  second.join();
  // Equal addresses show that neither thread received a pool or entry of its own.
  EXPECT_EQ(pools[0], pools[1]);
  EXPECT_EQ(facets[0], facets[1]);
  // Sentinel is the third facet in IceEffigy's pool, so index 2 must hold the very entry Get
  // returned.
  EXPECT_EQ(pools[0][2], facets[0]);
}

}  // namespace
}  // namespace sim
