/*
 * Builds the table of relics in code and answers lookups by id from it. Small helpers assemble
 * each entry from three tiers, where a tier carries stat modifiers, a rule with up to three
 * numbers, or both. The table is built on the first lookup and does not change afterwards, so the
 * references, pointers and spans handed out all point into the same storage. Lookups scan the
 * table in order.
 */
#include "sim/core/stats/RelicCatalog.h"

#include <string>
#include <utility>

#include "sim/core/Errors.h"

namespace sim {

namespace {

using R = RuleId;
using S = SimScalar;

// Numbers left out stay 0: tier 1 of Ember Treads passes only 3, so A is 3 while B and C are 0.
TierDef T(std::vector<Modifier> modifiers, RuleId rule, S a = 0, S b = 0, S c = 0) {
  TierDef tier;
  tier.Modifiers = std::move(modifiers);
  tier.Rule = rule;
  tier.A = a;
  tier.B = b;
  tier.C = c;
  return tier;
}

// A tier that only grants a rule.
TierDef T(RuleId rule, S a = 0, S b = 0, S c = 0) { return T({}, rule, a, b, c); }

// The tiers go in as indices 0 to 2, which RelicDef::Tier reads back as 1 to 3. The name is kept
// as a view, so it must point to text that outlives the catalog, as the string literals in Build
// do.
RelicDef Def(RelicId id, std::string_view name, EquipSlot slot, TierDef i, TierDef ii,
             TierDef iii) {
  RelicDef def;
  def.Id = id;
  def.Name = name;
  def.Slot = slot;
  def.Tiers = {std::move(i), std::move(ii), std::move(iii)};
  return def;
}

// The value is a multiplier, so 1.15 means 15 percent more. The status scope limits it to uses
// whose context carries that same status.
Modifier HitVs(StatusKind status, S hit) {
  return Modifier::More(StatId::HitDamageVsStatus, hit).ForStatus(status);
}

// Harder hits on enemies carrying the status; the last tier also strengthens
// the status itself.
RelicDef Charm(RelicId id, std::string_view name, StatusKind status, S hit1, S hit2, S hit3,
               S effect3) {
  // For Plasma Prism the hit multipliers are 1.15, 1.3 and 1.45 against Volatile, and tier 3 adds
  // a multiplier of 1.3 on the effect of Volatile itself.
  return Def(
      id, name, EquipSlot::Charm, T({HitVs(status, hit1)}, R::None),
      T({HitVs(status, hit2)}, R::None),
      T({HitVs(status, hit3), Modifier::More(StatId::StatusEffect, effect3).ForStatus(status)},
        R::None));
}

// The scope covers slots 1 to 3 and ultimates from whatever slot, so an ordinary basic attack in
// slot 0 gains nothing.
Modifier MoreAbilities(StatId stat, S value) { return Modifier::More(stat, value).ForAbilities(); }

std::vector<RelicDef> Build() {
  // Raw values count in units of 2^-32, so 0x100000000 would be 1. They are near the decimals
  // beside them but not the closest fit: 0x33333340 is about 13 units above 0.2, and 0x14CCCCC00
  // is about 205 units below 1.3. Recomputing one from its decimal would change the bits and so
  // the results built on it.
  const S p06 = S::FromRaw(0xF5C28F0);   // 0.06
  const S p1 = S::FromRaw(0x199999A0);   // 0.1
  const S p2 = S::FromRaw(0x33333340);   // 0.2
  const S p24 = S::FromRaw(0x3D70A3C0);  // 0.24
  const S p3 = S::FromRaw(0x4CCCCD00);   // 0.3
  const S p6 = S::FromRaw(0x99999A00);   // 0.6
  const S p8 = S::FromRaw(0xCCCCCD00);   // 0.8
  const S p9 = S::FromRaw(0xE6666600);   // 0.9
  const S p12 = S::FromRaw(0x1EB851E0);  // 0.12
  const S half = S::Decimal("0.5");
  const S x11 = S::FromRaw(0x119999A00);   // 1.1
  const S x115 = S::FromRaw(0x126666600);  // 1.15
  const S x12 = S::FromRaw(0x133333400);   // 1.2
  const S x13 = S::FromRaw(0x14CCCCC00);   // 1.3
  const S x14 = S::FromRaw(0x166666600);   // 1.4
  const S x145 = S::FromRaw(0x173333400);  // 1.45
  const auto all = [](StatId stat, S value) { return Modifier::More(stat, value); };

  std::vector<RelicDef> defs;
  defs.reserve(24);
  // Each tier spells out its full set of numbers, repeating those it shares with the tier before:
  // A stays 3 throughout, B becomes 1 at tier 2 and C at tier 3.
  defs.push_back(Def(RelicId::EmberTreads, "Ember Treads", EquipSlot::Boots, T(R::EmberTreads, 3),
                     T(R::EmberTreads, 3, 1), T(R::EmberTreads, 3, 1, 1)));
  // The id and the display name need not agree, here or in later entries, so look relics up by id
  // and not by the shown text.
  defs.push_back(Def(RelicId::FrostShell, "Frost Talisman", EquipSlot::Amulet,
                     T(R::FrostShell, 1, 3), T(R::FrostShell, 2, 3), T(R::FrostShell, 2, 5)));
  defs.push_back(Def(RelicId::StormTreads, "Storm Treads", EquipSlot::Boots, T(R::StormTreads, 3),
                     T(R::StormTreads, 3, 1), T(R::StormTreads, 3, 1, 1)));
  defs.push_back(Def(RelicId::BloodVial, "Blood Locket", EquipSlot::Amulet, T(R::BloodVial, p2, 8),
                     T(R::BloodVial, p3, 8), T(R::BloodVial, half, 4)));
  defs.push_back(Def(RelicId::SigilOfRecovery, "Quickening Wand", EquipSlot::Focus,
                     T({MoreAbilities(StatId::CooldownRecovery, x115)}, R::None),
                     T({MoreAbilities(StatId::CooldownRecovery, x13)}, R::None),
                     T({MoreAbilities(StatId::CooldownRecovery, x13)}, R::WandReset, p2)));
  defs.push_back(
      Charm(RelicId::PlasmaPrism, "Plasma Prism", StatusKind::Volatile, x115, x13, x145, x13));
  defs.push_back(Def(RelicId::LastBreath, "Last Breath Locket", EquipSlot::Amulet,
                     T(R::LastBreath, 1), T(R::LastBreath, 1, 1), T(R::LastBreath, 2, 1)));
  // Numbers do not always grow with the tier: A drops from 5 to 3 at tier 2, and B rises from 1 to
  // 2 at tier 3.
  defs.push_back(Def(RelicId::EchoStone, "Echo Orb", EquipSlot::Focus, T(R::EchoStone, 5, 1),
                     T(R::EchoStone, 3, 1), T(R::EchoStone, 3, 2)));
  defs.push_back(Def(RelicId::FarLens, "Far Lens", EquipSlot::Focus, T(R::FarLens, p3),
                     T(R::FarLens, p6), T(R::FarLens, 1)));
  // Tier 3 keeps the 1.3 multiplier of tier 2 and gains a rule, so a tier can carry modifiers and
  // a rule together.
  defs.push_back(Def(RelicId::OverchargeRod, "Overcharge Rod", EquipSlot::Focus,
                     T({MoreAbilities(StatId::Damage, x115)}, R::None),
                     T({MoreAbilities(StatId::Damage, x13)}, R::None),
                     T({MoreAbilities(StatId::Damage, x13)}, R::OverchargeCrit, p3)));
  defs.push_back(Def(RelicId::NearLens, "Near Lens", EquipSlot::Focus, T(R::NearLens, p3),
                     T(R::NearLens, p6), T(R::NearLens, 1)));
  defs.push_back(Def(RelicId::ConductorsBaton, "Conductor's Baton", EquipSlot::Focus,
                     T(R::ConductorsBaton, p06), T(R::ConductorsBaton, p12),
                     T(R::ConductorsBaton, p24)));
  defs.push_back(Charm(RelicId::EmberHeart, "Ember Heart", StatusKind::Burn, x11, x12, x13, x12));
  defs.push_back(Charm(RelicId::RimeHeart, "Rime Heart", StatusKind::Chill, x11, x12, x13, x12));
  defs.push_back(
      Charm(RelicId::StormHeart, "Storm Heart", StatusKind::Shocked, x11, x12, x13, x12));
  defs.push_back(
      Charm(RelicId::SteamPrism, "Steam Prism", StatusKind::Blind, x115, x13, x145, x13));
  defs.push_back(
      Charm(RelicId::BlizzardPrism, "Blizzard Prism", StatusKind::Brittle, x115, x13, x145, x13));
  defs.push_back(Def(RelicId::FrostTreads, "Frost Treads", EquipSlot::Boots, T(R::FrostTreads, 3),
                     T(R::FrostTreads, 3, 1), T(R::FrostTreads, 3, 1, 1)));
  defs.push_back(Def(RelicId::SwiftWraps, "Swift Wraps", EquipSlot::Boots,
                     T({all(StatId::MoveSpeed, x11)}, R::None),
                     T({all(StatId::MoveSpeed, x12)}, R::None),
                     T({all(StatId::MoveSpeed, x12)}, R::SwiftWraps)));
  // The recharge values are multipliers, while the dash charge is a flat amount of 1 added at tier
  // 3.
  defs.push_back(Def(
      RelicId::SprintersLaces, "Sprinter's Laces", EquipSlot::Boots,
      T({all(StatId::DashRecharge, x12)}, R::None), T({all(StatId::DashRecharge, x14)}, R::None),
      T({all(StatId::DashRecharge, x14), Modifier::Flat(StatId::DashCharges, 1)}, R::None)));
  defs.push_back(Def(RelicId::RallyBoots, "Rally Boots", EquipSlot::Boots, T(R::RallyBoots, x11, 1),
                     T(R::RallyBoots, x12, 1), T(R::RallyBoots, x12, x11)));
  // A multiplier below 1 is the benefit here: 0.9 means 10 percent less damage taken, and 0.8
  // means 20 percent less.
  defs.push_back(Def(RelicId::IronCharm, "Iron Pendant", EquipSlot::Amulet,
                     T({all(StatId::DamageTaken, p9)}, R::None),
                     T({all(StatId::DamageTaken, p8)}, R::None),
                     T({all(StatId::DamageTaken, p8)}, R::IronPendantLow, half, p3)));
  defs.push_back(Def(RelicId::WardStone, "Ward Gem", EquipSlot::Amulet, T(R::WardGem, p1),
                     T(R::WardGem, p2), T(R::WardGem, p2, 1)));
  defs.push_back(Def(RelicId::PhantomVeil, "Phantom Talisman", EquipSlot::Amulet,
                     T(R::PhantomVeil, p1), T(R::PhantomVeil, p2), T(R::PhantomVeil, p3, 1)));
  return defs;
}

// The local static is initialized once, on the first call, even when several threads arrive
// together. Callers keep pointers into this vector, so it must stay const.
const std::vector<RelicDef>& Defs() {
  static const std::vector<RelicDef> defs = Build();
  return defs;
}

}  // namespace

const TierDef& RelicDef::Tier(int tier) const {
  // The check comes before the subtraction and the cast, since tier 0 would otherwise become a
  // huge index.
  if (tier < 1 || tier > TierCount) throw IndexOutOfRangeException();
  return Tiers[static_cast<std::size_t>(tier - 1)];
}

std::span<const RelicDef> RelicCatalog::All() { return Defs(); }

// The out pointer is written on both paths, so a caller never keeps a stale one after a miss.
bool RelicCatalog::TryGet(RelicId id, const RelicDef*& def) {
  for (const RelicDef& entry : Defs()) {
    if (entry.Id == id) {
      def = &entry;
      return true;
    }
  }
  def = nullptr;
  return false;
}

const RelicDef& RelicCatalog::Get(RelicId id) {
  const RelicDef* def = nullptr;
  if (!TryGet(id, def)) throw ArgumentException("No relic '" + ToString(id) + "'.", "id");
  return *def;
}

}  // namespace sim
