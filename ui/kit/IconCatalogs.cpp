/*
 * Looks up icon names by game identifier in tables handed over through Configure. Most look-ups
 * scan a table from the front by one key field and return a reference to the stored name, or to a
 * shared empty one when nothing matches; class icons are indexed by number instead. References
 * point into the tables, so they must not be kept across a Configure call.
 */
#include "ui/kit/IconCatalogs.h"

#include <algorithm>

#include "sim/core/stats/SkillTree.h"

namespace ui {

namespace {

// A static object, so that a miss can also return a reference that outlives the call.
const IconImage& NoImage() {
  static const IconImage none;
  return none;
}

// The first record whose key matches, else null.
template <class Table, class Key>
auto First(const Table& table, Key Table::value_type::*key, const Key& value) -> const
    typename Table::value_type* {
  const auto it = std::ranges::find_if(table, [&](const auto& r) { return r.*key == value; });
  return it == table.end() ? nullptr : &*it;
}

// A matching record ends the search even if its icon is empty; later records with the same key are
// not tried.
template <class Table, class Key>
const IconImage& IconOf(const Table& table, Key Table::value_type::*key, const Key& value) {
  const auto* record = First(table, key, value);
  return record != nullptr ? record->Icon : NoImage();
}

template <class Table, class Key>
const IconImage& LargeOf(const Table& table, Key Table::value_type::*key, const Key& value) {
  const auto* record = First(table, key, value);
  return record != nullptr ? record->Large : NoImage();
}

}  // namespace

// Any facet other than 1 or 2 selects the base table.
const std::vector<AbilityIcons::Entry>& AbilityIcons::Facets(int facet) const {
  return facet == 1 ? _facetOne : facet == 2 ? _facetTwo : _entries;
}

const AbilityIcons::Entry& AbilityIcons::Find(const std::vector<Entry>& entries,
                                              sim::AbilityId ability) {
  static const Entry empty{};
  const Entry* record = First(entries, &Entry::Ability, ability);
  return record != nullptr ? *record : empty;
}

// Falls back to the base table when the facet has no record or its record has an empty icon.
const IconImage& AbilityIcons::For(sim::AbilityId ability, int facet) const {
  const Entry* record = First(Facets(facet), &Entry::Ability, ability);
  if (record != nullptr && !record->Icon.empty()) return record->Icon;
  return IconOf(_entries, &Entry::Ability, ability);
}

// Falls back separately from For: a facet record with a small icon but no large one gives the
// facet's small icon and the base table's large one.
const IconImage& AbilityIcons::Large(sim::AbilityId ability, int facet) const {
  const Entry* record = First(Facets(facet), &Entry::Ability, ability);
  if (record != nullptr && !record->Large.empty()) return record->Large;
  return LargeOf(_entries, &Entry::Ability, ability);
}

const IconImage& AbilityIcons::ForFacet(sim::FacetId facet) const {
  return IconOf(_draftFacets, &DraftFacetEntry::Facet, facet);
}

// Only Bolt is redirected, and an element without a case here leaves it as Bolt.
sim::AbilityId AbilityIcons::Art(sim::AbilityId ability, sim::Element element) noexcept {
  if (ability != sim::AbilityId::Bolt) return ability;
  switch (element) {
    case sim::Element::Fire:
      return sim::AbilityId::Fireball;
    case sim::Element::Frost:
      return sim::AbilityId::IceLance;
    case sim::Element::Storm:
      return sim::AbilityId::ArcLightning;
    default:
      return ability;
  }
}

// Replaces all four tables together; an empty argument clears its table instead of keeping the old
// records.
void AbilityIcons::Configure(std::vector<Entry> entries, std::vector<Entry> facetOne,
                             std::vector<Entry> facetTwo,
                             std::vector<DraftFacetEntry> draftFacets) {
  _entries = std::move(entries);
  _facetOne = std::move(facetOne);
  _facetTwo = std::move(facetTwo);
  _draftFacets = std::move(draftFacets);
}

// The argument's type picks the table in these overloads. The large versions do not fall back to
// the small icon.
const IconImage& RunIcons::For(sim::RelicId relic) const {
  return IconOf(_t.Relics, &RelicEntry::Relic, relic);
}
const IconImage& RunIcons::Large(sim::RelicId relic) const {
  return LargeOf(_t.Relics, &RelicEntry::Relic, relic);
}
const IconImage& RunIcons::For(sim::EquipSlot slot) const {
  return IconOf(_t.Slots, &SlotEntry::Slot, slot);
}
const IconImage& RunIcons::For(sim::RuleId rule) const {
  return IconOf(_t.Keystones, &KeystoneEntry::Rule, rule);
}
const IconImage& RunIcons::Large(sim::RuleId rule) const {
  return LargeOf(_t.Keystones, &KeystoneEntry::Rule, rule);
}
const IconImage& RunIcons::For(sim::RoomType room) const {
  return IconOf(_t.Rooms, &RoomEntry::Room, room);
}
const IconImage& RunIcons::For(sim::RoomReward reward) const {
  return IconOf(_t.Rewards, &RewardEntry::Reward, reward);
}

const IconImage& RunIcons::For(sim::RoomModifier modifier) const {
  // The modifier is swapped before the search, so a record stored under Demolition or OrbitalDrop
  // is never reached.
  if (modifier == sim::RoomModifier::Demolition) modifier = sim::RoomModifier::VolatileDead;
  if (modifier == sim::RoomModifier::OrbitalDrop) modifier = sim::RoomModifier::Stormfront;
  return IconOf(_t.Modifiers, &ModifierEntry::Modifier, modifier);
}

const IconImage& RunIcons::Large(const sim::SkillNode& node) const {
  // A node with a rule is looked up by that rule alone; if it has no record, the name is not
  // tried.
  if (node.Rule != sim::RuleId::None) return Large(node.Rule);
  return LargeOf(_t.Nodes, &NodeEntry::Node, node.Name);
}

const IconImage& RunIcons::ForClass(sim::ClassId classId) const {
  const auto value = static_cast<std::int32_t>(classId);
  // The class number is the index itself, so the table's order must match the numbering. With
  // three icons, 0 to 2 are found, while -1 and 3 give no image.
  if (value < 0 || static_cast<std::size_t>(value) >= _t.ClassIcons.size()) return NoImage();
  return _t.ClassIcons[static_cast<std::size_t>(value)];
}

const IconImage& StatusIcons::For(presentation::StatusVisual status) const {
  return IconOf(_entries, &Entry::Status, status);
}

void StatusIcons::Configure(std::vector<Entry> entries, IconImage revive) {
  _entries = std::move(entries);
  _revive = std::move(revive);
}

}  // namespace ui
