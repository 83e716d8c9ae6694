/*
 * Describes a kit as ability entries, each with parallel lists of facets and tiers, plus an
 * ultimate. Of reads one from a member, With applies a card to a copy, Actions turns it into
 * player actions, and LevelFor gives the level it needs. Bolt is treated as always owned: it costs
 * no card and gets an entry only to carry facets.
 */
#include "sim/runs/progression/KitSpec.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "sim/core/RunState.h"
#include "sim/runs/progression/Kits.h"

namespace sim {

void KitSpec::Add(Entry entry) { Entries.push_back(std::move(entry)); }

void KitSpec::AddFirst(Entry entry) { Entries.insert(Entries.begin(), std::move(entry)); }

// Cards and tree points are earned side by side, so the larger need decides. Bolt with a tier 2
// facet and another ability with a tier 1 facet need 2 + 1 + 1 = 4 cards; with 3 tree nodes that
// gives level 9.
std::int32_t KitSpec::LevelFor(std::int32_t treeNodes) const noexcept {
  // One card every second level and a point in between: level 2n + 1 has
  // granted n cards and n points.
  std::int32_t n = 0;
  for (const Entry& entry : Entries) {
    if (entry.Ability != AbilityId::Bolt) ++n;
    for (const std::int32_t tier : entry.Tiers) n += tier;
  }
  return 2 * std::max(n, treeNodes) + 1;
}

// The order matters: an ability comes before its facets, because SetKit refuses a facet whose
// ability isn't in the kit.
std::vector<PlayerAction> KitSpec::Actions() const {
  std::vector<PlayerAction> actions;
  for (const Entry& entry : Entries) {
    if (entry.Ability != AbilityId::Bolt)
      actions.push_back(PlayerAction::SetKit(entry.Ability, FacetId::None, 1));
    for (std::size_t i = 0; i < entry.Facets.size(); ++i) {
      // A tier the entry lacks packs like any out-of-range tier.
      const std::int32_t tier = i < entry.Tiers.size() ? entry.Tiers[i] : -1;
      actions.push_back(PlayerAction::SetKit(entry.Ability, entry.Facets[i], tier));
    }
  }
  if (Ultimate != AbilityId::None) {
    actions.push_back(PlayerAction::ChooseUltimate(Ultimate));
    if (UltimateFacet != 0) actions.push_back(PlayerAction::ChooseUltimateFacet(UltimateFacet));
  }
  return actions;
}

// A card that doesn't fit, such as a fourth ability besides Bolt or a third facet, leaves the
// returned copy unchanged.
KitSpec KitSpec::With(const Card& card) const {
  KitSpec kit = *this;
  // The last entry of the card's ability, by index: AddFirst moves the entries.
  std::ptrdiff_t entry = -1;
  int others = 0;
  for (std::size_t i = 0; i < kit.Entries.size(); ++i) {
    if (kit.Entries[i].Ability == card.Ability) entry = static_cast<std::ptrdiff_t>(i);
    if (kit.Entries[i].Ability != AbilityId::Bolt) ++others;
  }
  switch (card.Kind) {
    case CardKind::NewAbility:
      if (entry < 0 && card.Ability != AbilityId::Bolt && others < 3) kit.Add(Entry(card.Ability));
      break;
    case CardKind::NewFacet:
    case CardKind::TierUp: {
      if (entry < 0) {
        if (card.Ability != AbilityId::Bolt) break;
        // Of leaves out a Bolt without facets, so its first facet card has to create the entry.
        kit.AddFirst(Entry(AbilityId::Bolt));
        entry = 0;
      }
      Entry& target = kit.Entries[static_cast<std::size_t>(entry)];
      const auto held = std::find(target.Facets.begin(), target.Facets.end(), card.Facet);
      if (held != target.Facets.end()) {
        const std::size_t i = static_cast<std::size_t>(held - target.Facets.begin());
        // The card holds the resulting tier, so it replaces the old one and isn't added to it.
        if (i < target.Tiers.size()) target.Tiers[i] = card.Tier;
      } else if (target.Facets.size() <= 1) {
        target.Facets.push_back(card.Facet);
        target.Tiers.push_back(card.Tier);
      }
      break;
    }
    default:
      break;
  }
  return kit;
}

KitSpec KitSpec::Of(const RunPlayer& member) {
  KitSpec kit;
  kit.Ultimate = member.Ultimate;
  kit.UltimateFacet = member.UltimateFacet;
  for (int p = 0; p < RunPlayer::KitPositions; ++p) {
    const AbilityId ability = KitsQueries::AbilityAt(member, p);
    if (ability == AbilityId::None) continue;
    Entry entry(ability);
    for (int j = 0; j < 2; ++j) {
      // Position p owns slots 2p and 2p + 1, so position 1 reads slots 2 and 3.
      const std::size_t slot = static_cast<std::size_t>(2 * p + j);
      if (member.Facets[slot] == FacetId::None) continue;
      entry.Facets.push_back(member.Facets[slot]);
      entry.Tiers.push_back(member.FacetTiers[slot]);
    }
    if (ability == AbilityId::Bolt && entry.Facets.empty()) continue;
    kit.Add(std::move(entry));
  }
  return kit;
}

}  // namespace sim
