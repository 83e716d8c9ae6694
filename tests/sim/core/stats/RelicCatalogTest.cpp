/*
 * Pins the relic catalogue to hand-written tables, so that a changed name, slot, rule, number or
 * modifier fails a test. The kRelics table holds the expected rule and raw numbers for the tiers,
 * and ExpectModifiers checks a tier's modifier list, which that table leaves out. The lookup tests
 * then require found relics to be the catalogue's own objects, compared by address, and unknown
 * ids or tiers to fail in a fixed way. Fixed-point numbers are compared through their raw 64-bit
 * values, so no rounding tolerance applies.
 */
#include "sim/core/stats/RelicCatalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "sim/core/EnumFlags.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

// The signed 32-bit type lets the tests below cast plain numbers such as -1 and 29 to RelicId, and
// 4 to EquipSlot, with the value unchanged.
static_assert(std::is_same_v<std::underlying_type_t<RelicId>, std::int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<EquipSlot>, std::int32_t>);
// The tables hold three tiers per relic and the loops run from 1 to 3, so a different tier count
// has to stop the build until both are extended.
static_assert(RelicDef::TierCount == 3);

using R = RuleId;
using Id = RelicId;

// Gives the raw form of a whole number with 32 fraction bits: W(3) is 3 * 2^32 = 0x300000000. The
// value is widened before the shift because shifting a 32-bit int by 32 places is undefined.
constexpr std::int64_t W(int whole) { return std::int64_t{whole} << 32; }

// Expected rule of one tier with its three raw numbers. Numbers a rule does not use are zero, but
// zeros alone do not mean that there is no rule: SwiftWraps has one at tier 3 with all three at
// zero.
struct TierRow {
  R Rule;
  std::int64_t A, B, C;
};

// Expected catalogue entry. Name is the display text and can differ from the enum name:
// Id::FrostShell is shown as "Frost Talisman". Tiers is zero-based, so tier 1 is at index 0.
struct RelicRow {
  Id Relic;
  std::string Name;
  EquipSlot Slot;
  TierRow Tiers[3];
};

// These are single-precision values scaled by 2^32, which is why their low digits look rounded.
// The float nearest 0.2 gives 0x33333340, while scaling the exact fraction would give 0x33333333.
// Writing the neater number here would break the exact comparisons.
constexpr std::int64_t k02 = 0x33333340, k03 = 0x4CCCCD00, k06 = 0x99999A00, k01 = 0x199999A0;
constexpr std::int64_t k11 = 0x119999A00, k12 = 0x133333400;

// Every relic in catalog order with the rule and numbers of each tier.
const RelicRow kRelics[] = {
    {Id::EmberTreads,
     "Ember Treads",
     EquipSlot::Boots,
     {{R::EmberTreads, W(3), 0, 0},
      {R::EmberTreads, W(3), W(1), 0},
      {R::EmberTreads, W(3), W(1), W(1)}}},
    {Id::FrostShell,
     "Frost Talisman",
     EquipSlot::Amulet,
     {{R::FrostShell, W(1), W(3), 0},
      {R::FrostShell, W(2), W(3), 0},
      {R::FrostShell, W(2), W(5), 0}}},
    {Id::StormTreads,
     "Storm Treads",
     EquipSlot::Boots,
     {{R::StormTreads, W(3), 0, 0},
      {R::StormTreads, W(3), W(1), 0},
      {R::StormTreads, W(3), W(1), W(1)}}},
    {Id::BloodVial,
     "Blood Locket",
     EquipSlot::Amulet,
     {{R::BloodVial, k02, W(8), 0},
      {R::BloodVial, k03, W(8), 0},
      {R::BloodVial, 0x80000000, W(4), 0}}},
    {Id::SigilOfRecovery,
     "Quickening Wand",
     EquipSlot::Focus,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::WandReset, k02, 0, 0}}},
    {Id::PlasmaPrism,
     "Plasma Prism",
     EquipSlot::Charm,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::None, 0, 0, 0}}},
    {Id::LastBreath,
     "Last Breath Locket",
     EquipSlot::Amulet,
     {{R::LastBreath, W(1), 0, 0}, {R::LastBreath, W(1), W(1), 0}, {R::LastBreath, W(2), W(1), 0}}},
    {Id::EchoStone,
     "Echo Orb",
     EquipSlot::Focus,
     {{R::EchoStone, W(5), W(1), 0}, {R::EchoStone, W(3), W(1), 0}, {R::EchoStone, W(3), W(2), 0}}},
    {Id::FarLens,
     "Far Lens",
     EquipSlot::Focus,
     {{R::FarLens, k03, 0, 0}, {R::FarLens, k06, 0, 0}, {R::FarLens, W(1), 0, 0}}},
    {Id::OverchargeRod,
     "Overcharge Rod",
     EquipSlot::Focus,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::OverchargeCrit, k03, 0, 0}}},
    {Id::NearLens,
     "Near Lens",
     EquipSlot::Focus,
     {{R::NearLens, k03, 0, 0}, {R::NearLens, k06, 0, 0}, {R::NearLens, W(1), 0, 0}}},
    {Id::ConductorsBaton,
     "Conductor's Baton",
     EquipSlot::Focus,
     {{R::ConductorsBaton, 0xF5C28F0, 0, 0},
      {R::ConductorsBaton, 0x1EB851E0, 0, 0},
      {R::ConductorsBaton, 0x3D70A3C0, 0, 0}}},
    {Id::EmberHeart,
     "Ember Heart",
     EquipSlot::Charm,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::None, 0, 0, 0}}},
    {Id::RimeHeart,
     "Rime Heart",
     EquipSlot::Charm,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::None, 0, 0, 0}}},
    {Id::StormHeart,
     "Storm Heart",
     EquipSlot::Charm,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::None, 0, 0, 0}}},
    {Id::SteamPrism,
     "Steam Prism",
     EquipSlot::Charm,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::None, 0, 0, 0}}},
    {Id::BlizzardPrism,
     "Blizzard Prism",
     EquipSlot::Charm,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::None, 0, 0, 0}}},
    {Id::FrostTreads,
     "Frost Treads",
     EquipSlot::Boots,
     {{R::FrostTreads, W(3), 0, 0},
      {R::FrostTreads, W(3), W(1), 0},
      {R::FrostTreads, W(3), W(1), W(1)}}},
    {Id::SwiftWraps,
     "Swift Wraps",
     EquipSlot::Boots,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::SwiftWraps, 0, 0, 0}}},
    {Id::SprintersLaces,
     "Sprinter's Laces",
     EquipSlot::Boots,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::None, 0, 0, 0}}},
    {Id::RallyBoots,
     "Rally Boots",
     EquipSlot::Boots,
     {{R::RallyBoots, k11, W(1), 0}, {R::RallyBoots, k12, W(1), 0}, {R::RallyBoots, k12, k11, 0}}},
    {Id::IronCharm,
     "Iron Pendant",
     EquipSlot::Amulet,
     {{R::None, 0, 0, 0}, {R::None, 0, 0, 0}, {R::IronPendantLow, 0x80000000, k03, 0}}},
    {Id::WardStone,
     "Ward Gem",
     EquipSlot::Amulet,
     {{R::WardGem, k01, 0, 0}, {R::WardGem, k02, 0, 0}, {R::WardGem, k02, W(1), 0}}},
    {Id::PhantomVeil,
     "Phantom Talisman",
     EquipSlot::Amulet,
     {{R::PhantomVeil, k01, 0, 0}, {R::PhantomVeil, k02, 0, 0}, {R::PhantomVeil, k03, W(1), 0}}},
};

TEST(RelicCatalog, AllHoldsEveryRelicsNameSlotRulesAndNumbersInOrder) {
  const auto all = RelicCatalog::All();
  // Both sequences are walked with one index, so the sizes must match first; a failure here ends
  // the test before kRelics could be read past its end.
  ASSERT_EQ(all.size(), std::size(kRelics));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const RelicRow& row = kRelics[i];
    const RelicDef& def = all[i];
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(def.Id, row.Relic);
    EXPECT_EQ(def.Name, row.Name);
    EXPECT_EQ(def.Slot, row.Slot);
    for (int tier = 1; tier <= 3; ++tier) {
      SCOPED_TRACE(tier);
      const TierDef& t = def.Tier(tier);
      // Comparing addresses shows that Tier hands out the stored element and not a copy, and that
      // it counts from one: Tier(3) has to be Tiers[2].
      EXPECT_EQ(&t, &def.Tiers[static_cast<std::size_t>(tier - 1)]);
      const TierRow& expected = row.Tiers[tier - 1];
      EXPECT_EQ(t.Rule, expected.Rule);
      EXPECT_EQ(t.A.Raw, expected.A);
      EXPECT_EQ(t.B.Raw, expected.B);
      EXPECT_EQ(t.C.Raw, expected.C);
    }
  }
}

// The parts of a modifier that vary between relics. Status is StatusKind::None except in the charm
// rows, and the remaining keys are checked against None inside ExpectModifiers.
struct ModRow {
  StatId Stat;
  ModKind Kind;
  std::int64_t Value;
  ScopeKind Scope;
  StatusKind Status;
};

// Compares one tier's modifiers with the expected list position by position, so the same modifiers
// in another order fail. An empty list requires that the tier has no modifiers.
void ExpectModifiers(Id relic, int tier, const std::vector<ModRow>& expected) {
  SCOPED_TRACE(ToString(relic) + " tier " + std::to_string(tier));
  const auto& mods = RelicCatalog::Get(relic).Tier(tier).Modifiers;
  // A size mismatch returns from this helper alone, so the indexing below stays in range and the
  // calling test still goes on to its next relic or tier.
  ASSERT_EQ(mods.size(), expected.size());
  for (std::size_t i = 0; i < mods.size(); ++i) {
    SCOPED_TRACE(i);
    const Modifier& m = mods[i];
    EXPECT_EQ(m.Stat, expected[i].Stat);
    EXPECT_EQ(m.Kind, expected[i].Kind);
    EXPECT_EQ(m.Value.Raw, expected[i].Value);
    EXPECT_EQ(m.Scope, expected[i].Scope);
    EXPECT_EQ(m.Status, expected[i].Status);
    // Relic modifiers never key on an element, ability, reaction or form.
    EXPECT_EQ(m.Element, Element::None);
    EXPECT_EQ(m.OtherElement, Element::None);
    EXPECT_EQ(m.Ability, AbilityId::None);
    EXPECT_EQ(m.Reaction, ReactedState::None);
    EXPECT_EQ(m.Form, AbilityForm::None);
  }
}

TEST(RelicCatalog, StatRelicTiersCarryTheirModifiersInOrder) {
  constexpr auto More = ModKind::More;
  constexpr auto None = StatusKind::None;
  // Raw factors for 1.15, 1.3 and 1.4. A More modifier stores the whole multiplier, so 15% more is
  // 1.15 and not 0.15.
  const std::int64_t x115 = 0x126666600, x13 = 0x14CCCCC00, x14 = 0x166666600;
  ExpectModifiers(Id::SigilOfRecovery, 1,
                  {{StatId::CooldownRecovery, More, x115, ScopeKind::Abilities, None}});
  ExpectModifiers(Id::SigilOfRecovery, 3,
                  {{StatId::CooldownRecovery, More, x13, ScopeKind::Abilities, None}});
  // Tier 2 already has the final multiplier. What tier 3 adds is the WandReset rule, which is
  // checked through kRelics.
  ExpectModifiers(Id::SigilOfRecovery, 2,
                  {{StatId::CooldownRecovery, More, x13, ScopeKind::Abilities, None}});
  ExpectModifiers(Id::OverchargeRod, 1, {{StatId::Damage, More, x115, ScopeKind::Abilities, None}});
  ExpectModifiers(Id::OverchargeRod, 2, {{StatId::Damage, More, x13, ScopeKind::Abilities, None}});
  ExpectModifiers(Id::OverchargeRod, 3, {{StatId::Damage, More, x13, ScopeKind::Abilities, None}});
  ExpectModifiers(Id::SwiftWraps, 1, {{StatId::MoveSpeed, More, k11, ScopeKind::All, None}});
  ExpectModifiers(Id::SwiftWraps, 2, {{StatId::MoveSpeed, More, k12, ScopeKind::All, None}});
  ExpectModifiers(Id::SwiftWraps, 3, {{StatId::MoveSpeed, More, k12, ScopeKind::All, None}});
  ExpectModifiers(Id::SprintersLaces, 1, {{StatId::DashRecharge, More, k12, ScopeKind::All, None}});
  ExpectModifiers(Id::SprintersLaces, 2, {{StatId::DashRecharge, More, x14, ScopeKind::All, None}});
  // Tier 3 is the one case in this test with two modifiers: the 1.4 multiplier comes first, then a
  // flat 1, which is written W(1) because it is an amount and not a factor.
  ExpectModifiers(Id::SprintersLaces, 3,
                  {{StatId::DashRecharge, More, x14, ScopeKind::All, None},
                   {StatId::DashCharges, ModKind::Flat, W(1), ScopeKind::All, None}});
  // A factor below one lowers the damage taken: 0xE6666600 is about 0.9, or 10% less, and
  // 0xCCCCCD00 in the next tiers is about 0.8.
  ExpectModifiers(Id::IronCharm, 1,
                  {{StatId::DamageTaken, More, 0xE6666600, ScopeKind::All, None}});
  ExpectModifiers(Id::IronCharm, 2,
                  {{StatId::DamageTaken, More, 0xCCCCCD00, ScopeKind::All, None}});
  ExpectModifiers(Id::IronCharm, 3,
                  {{StatId::DamageTaken, More, 0xCCCCCD00, ScopeKind::All, None}});
}

TEST(RelicCatalog, CharmsStrikeHarderAtTheirStatusAndStrengthenItAtTierThree) {
  const struct {
    Id Relic;
    StatusKind Status;
    // Raw multipliers for the hit bonus at tiers 1 to 3 and for the status effect at tier 3. The
    // three hearts go 1.1, 1.2, 1.3 with an effect of 1.2; the three prisms go 1.15, 1.3, 1.45
    // with an effect of 1.3.
    std::int64_t Hit1, Hit2, Hit3, Effect3;
  } charms[] = {
      {Id::PlasmaPrism, StatusKind::Volatile, 0x126666600, 0x14CCCCC00, 0x173333400, 0x14CCCCC00},
      {Id::EmberHeart, StatusKind::Burn, k11, k12, 0x14CCCCC00, k12},
      {Id::RimeHeart, StatusKind::Chill, k11, k12, 0x14CCCCC00, k12},
      {Id::StormHeart, StatusKind::Shocked, k11, k12, 0x14CCCCC00, k12},
      {Id::SteamPrism, StatusKind::Blind, 0x126666600, 0x14CCCCC00, 0x173333400, 0x14CCCCC00},
      {Id::BlizzardPrism, StatusKind::Brittle, 0x126666600, 0x14CCCCC00, 0x173333400, 0x14CCCCC00},
  };
  constexpr auto More = ModKind::More;
  constexpr auto Scope = ScopeKind::Status;
  for (const auto& c : charms) {
    ExpectModifiers(c.Relic, 1, {{StatId::HitDamageVsStatus, More, c.Hit1, Scope, c.Status}});
    ExpectModifiers(c.Relic, 2, {{StatId::HitDamageVsStatus, More, c.Hit2, Scope, c.Status}});
    ExpectModifiers(c.Relic, 3,
                    {{StatId::HitDamageVsStatus, More, c.Hit3, Scope, c.Status},
                     {StatId::StatusEffect, More, c.Effect3, Scope, c.Status}});
  }
}

TEST(RelicCatalog, RuleOnlyRelicsAddNoModifiers) {
  // These eleven relics have their modifiers checked in the two tests above. A relic that gains
  // its first modifier must be added here and given rows there, otherwise the empty-list check
  // below fails for it.
  const Id withModifiers[] = {Id::SigilOfRecovery, Id::PlasmaPrism,   Id::OverchargeRod,
                              Id::EmberHeart,      Id::RimeHeart,     Id::StormHeart,
                              Id::SteamPrism,      Id::BlizzardPrism, Id::SwiftWraps,
                              Id::SprintersLaces,  Id::IronCharm};
  for (const RelicDef& def : RelicCatalog::All()) {
    if (std::find(std::begin(withModifiers), std::end(withModifiers), def.Id) !=
        std::end(withModifiers))
      continue;
    for (int tier = 1; tier <= 3; ++tier) ExpectModifiers(def.Id, tier, {});
  }
}

TEST(RelicCatalog, GetAndTryGetFindTheRelic) {
  for (const RelicDef& def : RelicCatalog::All()) {
    SCOPED_TRACE(ToString(def.Id));
    // Starts as null so that the address check can pass only if TryGet has written the pointer.
    const RelicDef* found = nullptr;
    EXPECT_TRUE(RelicCatalog::TryGet(def.Id, found));
    EXPECT_EQ(found, &def);
    EXPECT_EQ(&RelicCatalog::Get(def.Id), &def);
  }
}

TEST(RelicCatalog, IdsWithoutAnEntryAreMissing) {
  // Ids 4, 6, 7 and 12 have enum names but no catalogue entry, so the message shows the name. 29
  // and -1 have no name, so the message falls back to the number.
  const struct {
    int Value;
    std::string Message;
  } cases[] = {
      {0, "No relic 'None'."},      {4, "No relic 'FirstSpark'."}, {6, "No relic 'GoldTooth'."},
      {7, "No relic 'Hourglass'."}, {12, "No relic 'Prism'."},     {29, "No relic '29'."},
      {-1, "No relic '-1'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    const auto id = static_cast<RelicId>(c.Value);
    // Starts at a real entry, so the null check proves that a failed TryGet clears the caller's
    // pointer instead of leaving the old one in place.
    const RelicDef* def = &RelicCatalog::All()[0];
    EXPECT_FALSE(RelicCatalog::TryGet(id, def));
    EXPECT_EQ(def, nullptr);
    EXPECT_THAT([&] { RelicCatalog::Get(id); }, ThrowsSim<ArgumentException>(c.Message, "id"));
  }
}

TEST(RelicCatalog, TierOutsideOneToThreeFails) {
  const RelicDef& def = RelicCatalog::Get(Id::FarLens);
  // Tiers count from one, so 0 is as invalid as 4, although it would be a valid array index. All
  // three values must raise the same exception and text.
  for (const int tier : {0, 4, -1}) {
    SCOPED_TRACE(tier);
    EXPECT_THAT([&] { def.Tier(tier); },
                ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
  }
}

TEST(RelicId, NumbersAndNamesAreExact) {
  const struct {
    Id Relic;
    int Number;
    const char* Name;
  } rows[] = {
      {Id::None, 0, "None"},
      {Id::EmberTreads, 1, "EmberTreads"},
      {Id::FirstSpark, 4, "FirstSpark"},
      {Id::SigilOfRecovery, 8, "SigilOfRecovery"},
      {Id::ConductorsBaton, 16, "ConductorsBaton"},
      {Id::BlizzardPrism, 21, "BlizzardPrism"},
      {Id::SprintersLaces, 24, "SprintersLaces"},
      {Id::PhantomVeil, 28, "PhantomVeil"},
  };
  // Checks number and name together, because inserting an enumerator in the middle would shift the
  // later numbers while leaving the names intact.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(ToUnderlying(r.Relic), r.Number);
    EXPECT_EQ(ToString(r.Relic), r.Name);
  }
  EXPECT_EQ(ToUnderlying(EquipSlot::Amulet), 3);
  EXPECT_EQ(ToString(EquipSlot::Charm), "Charm");
  // A slot value without a name is printed as its number, as with relic ids.
  EXPECT_EQ(ToString(static_cast<EquipSlot>(4)), "4");
}

}  // namespace
}  // namespace sim
