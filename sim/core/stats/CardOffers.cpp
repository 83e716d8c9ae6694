/*
 * Deals hands of cards by listing what a member could take and drawing from that list by weight,
 * without putting cards back. The random stream is seeded from run, seat and card level, so the
 * same member state and numbers give the same hand. Roll leaves the member alone, while Reroll
 * prefers cards not on show and marks the reroll as spent. Reroll does not check whether it is
 * allowed, so callers ask CanReroll first. The order of Eligible's list and the one random number
 * per card shape the result: changing either changes the hands a seed gives.
 */
#include "sim/core/stats/CardOffers.h"

#include <algorithm>
#include <cstddef>

#include "sim/core/RunState.h"
#include "sim/core/SimRandom.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/stats/KitsQueries.h"

namespace sim::CardOffers {

namespace {

void ClearFrom(HandView hand, std::int32_t filled) {
  // A negative count is raised to zero first; cast as it stands, it would become a huge index and
  // nothing would be cleared.
  for (std::size_t i = static_cast<std::size_t>(std::max(filled, 0)); i < hand.size(); ++i)
    hand[i] = Card::None;
}

Element ClassElement(const RunPlayer& member) { return ClassCatalog::Get(member.Class).Element; }

bool SlotFree(const RunPlayer& member) noexcept { return member.Spellbook.size() < 3; }

}  // namespace

std::int32_t SubSeed(std::int32_t runSeed, std::int32_t seat, std::int32_t cardLevel) noexcept {
  return RunSeeds::Seed({RunSeeds::Word(Salt), runSeed, seat, cardLevel});
}

// Lists new abilities first, then for each kit position its tier-ups followed by its new facets.
// The caller passes slotFree, so this method does not look at the spellbook's size.
std::vector<Card> Eligible(const RunPlayer& member, bool slotFree) {
  std::vector<Card> cards;
  if (slotFree) {
    for (const AbilityId ability : FacetCatalog::Draftable()) {
      if (KitsQueries::Position(member, ability) < 0)
        cards.emplace_back(CardKind::NewAbility, ability, FacetId::None, 0);
    }
  }
  for (int p = 0; p < RunPlayer::KitPositions; ++p) {
    const AbilityId ability = KitsQueries::AbilityAt(member, p);
    if (ability == AbilityId::None) continue;
    int held = 0;
    for (int j = 0; j < 2; ++j) {
      // Each kit position owns two neighbouring facet slots: position 1 has slots 2 and 3.
      const std::size_t slot = static_cast<std::size_t>(2 * p + j);
      if (member.Facets[slot] == FacetId::None) continue;
      ++held;
      const std::int32_t tier = member.FacetTiers[slot];
      // Tier 2 still yields a card for tier 3. A facet at tier 3 yields none but keeps its slot,
      // so a position with two such facets offers nothing.
      if (tier <= 2) cards.emplace_back(CardKind::TierUp, ability, member.Facets[slot], tier + 1);
    }
    if (held >= 2) continue;
    for (const FacetDef* facet : FacetCatalog::For(ability)) {
      if (KitsQueries::Tier(member, ability, facet->Id) == 0)
        cards.emplace_back(CardKind::NewFacet, ability, facet->Id, 1);
    }
  }
  return cards;
}

// The weights must stay above zero, because Draw divides by their sum. The class element matters
// for new abilities alone.
std::int32_t Weight(const Card& card, Element classElement) {
  switch (card.Kind) {
    case CardKind::NewAbility:
      return AbilityCatalog::Get(card.Ability).Element == classElement ? 6 : 4;
    case CardKind::NewFacet:
      return 3;
    default:
      return 2;
  }
}

// Continues from filled and removes what it draws, so a second call can top up the same hand. It
// stops early when the list runs out, and the caller clears the rest.
void Draw(std::vector<Card>& eligible, Element classElement, SimRandom& rng, HandView into,
          std::int32_t& filled) {
  while (filled < HandSize && !eligible.empty()) {
    std::uint32_t sum = 0;
    for (const Card& card : eligible) sum += static_cast<std::uint32_t>(Weight(card, classElement));
    const std::uint32_t r = rng.NextUInt();
    // Walks down the weights until the remainder drops below zero, which is why it is signed. With
    // weights 6, 3 and 2 and a remainder of 7, it goes to 1 and then -2, so the second card is
    // picked. The remainder is below the sum, so the walk ends in a pick.
    std::int64_t d = r % sum;
    std::size_t pick = eligible.size() - 1;
    for (std::size_t i = 0; i < eligible.size(); ++i) {
      d -= Weight(eligible[i], classElement);
      if (d < 0) {
        pick = i;
        break;
      }
    }
    into[static_cast<std::size_t>(filled)] = eligible[pick];
    ++filled;
    // Erasing keeps the other cards in order, which the next pick depends on.
    eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

bool InHand(std::span<const Card> hand, const Card& card) noexcept {
  return std::find(hand.begin(), hand.end(), card) != hand.end();
}

void Roll(std::int32_t runSeed, std::int32_t seat, std::int32_t cardLevel, const RunPlayer& member,
          HandView into) {
  std::vector<Card> eligible = Eligible(member, SlotFree(member));
  SimRandom rng(SubSeed(runSeed, seat, cardLevel));
  std::int32_t filled = 0;
  Draw(eligible, ClassElement(member), rng, into, filled);
  ClearFrom(into, filled);
}

void Reroll(std::int32_t runSeed, RunPlayer& member, HandView hand) {
  std::vector<Card> eligible = Eligible(member, SlotFree(member));
  // The hand's still-eligible cards, in reverse eligible order; they come
  // back only when too few unseen cards are left.
  std::vector<Card> shown;
  // Running backwards keeps the indices still to come valid after an erase. The split must be
  // finished before the first Draw, which overwrites the hand it compares with.
  for (std::size_t i = eligible.size(); i-- > 0;) {
    if (!InHand(hand, eligible[i])) continue;
    shown.push_back(eligible[i]);
    eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // An odd level, which no first deal uses.
  SimRandom rng(SubSeed(runSeed, member.PlayerId, member.HandKey() | 1));
  const Element element = ClassElement(member);
  std::int32_t filled = 0;
  Draw(eligible, element, rng, hand, filled);
  // Draws nothing if unseen cards already filled the hand. Both calls share one random stream, so
  // their order matters.
  Draw(shown, element, rng, hand, filled);
  ClearFrom(hand, filled);
  member.HandRerolled = true;
}

bool CanReroll(const RunPlayer& member, ConstHandView hand) {
  if (member.HandLevel == 0 || member.HandRerolled) return false;
  // One unseen card is enough, so a reroll that is allowed may still bring back some of the cards
  // on show.
  for (const Card& card : Eligible(member, SlotFree(member)))
    if (!InHand(hand, card)) return true;
  return false;
}

// Passes the member's own hand as the target, so reading and writing share the same storage.
void Reroll(std::int32_t runSeed, RunPlayer& member) { Reroll(runSeed, member, member.Hand); }

bool CanReroll(const RunPlayer& member) { return CanReroll(member, member.Hand); }

}  // namespace sim::CardOffers
