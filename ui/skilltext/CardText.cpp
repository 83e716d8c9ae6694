/*
 * Builds the strings for one level-up card by switching on its kind. Ability and facet cards take
 * names and bodies from BuildText and SkillText, while gold, heal and might cards make their
 * sentence here from the card's tier or a tuning constant. IsFacet decides which cards get an
 * overline and a place preview. The member may be null, and no function changes the card or the
 * member.
 */
#include "ui/skilltext/CardText.h"

#include <cmath>

#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/tuning/Tuning.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/SkillText.h"

namespace ui::CardText {

using sim::CardKind;

std::string Tag(const sim::Card& card) {
  switch (card.Kind) {
    case CardKind::NewAbility:
      return "New ability";
    case CardKind::NewFacet:
      return "New facet";
    case CardKind::TierUp:
      return "Facet upgrade";
    default:
      return "Boon";
  }
}

std::string Name(const sim::Card& card) {
  switch (card.Kind) {
    case CardKind::NewAbility:
      return BuildText::AbilityName(card.Ability);
    case CardKind::NewFacet:
    case CardKind::TierUp:
      return FacetName(card.Facet);
    case CardKind::Gold:
      return "Gold";
    case CardKind::Heal:
      return "Mend";
    case CardKind::Might:
      return "Might";
    default:
      return {};
  }
}

std::string Overline(const sim::Card& card) {
  return IsFacet(card) ? BuildText::AbilityName(card.Ability) : std::string();
}

bool IsFacet(const sim::Card& card) {
  return card.Kind == CardKind::NewFacet || card.Kind == CardKind::TierUp;
}

// The slot goes on as -1, since the text belongs to a card and not to a slot. For a gold card the
// tier field is the amount, so a tier of 30 reads "Gain 30 gold."
std::string Description(const sim::RunPlayer* member, const sim::Card& card) {
  const sim::StatSheet* sheet = member != nullptr ? member->Sheet.get() : nullptr;
  switch (card.Kind) {
    case CardKind::NewAbility:
      return SkillText::Ability(card.Ability, sheet, -1, sim::Element::None).Text;
    case CardKind::NewFacet:
    case CardKind::TierUp:
      return SkillText::Facet(card.Facet, card.Tier, sheet, -1, ClassElement(member)).Text;
    case CardKind::Gold:
      return "Gain " + std::to_string(card.Tier) + " gold.";
    case CardKind::Heal:
      return "Restore " + Percent(sim::ToSingle(sim::Tuning::CardHealFraction)) +
             " of your max health.";
    case CardKind::Might:
      return "+" + Percent(sim::ToSingle(sim::Tuning::MightPerStack)) +
             " damage for the rest of the run.";
    default:
      return {};
  }
}

std::vector<FacetSlot> Slots(const sim::RunPlayer* member, const sim::Card& card) {
  std::vector<FacetSlot> slots;
  if (!IsFacet(card)) return slots;
  const int position = member != nullptr ? sim::KitsQueries::Position(*member, card.Ability) : -1;
  bool placed = false;
  for (int i = 0; i < 2; ++i) {
    // Each kit position owns two neighbouring places, so position 1 covers indexes 2 and 3. At
    // position -1 this cast wraps to a huge number, which is why the position is tested before the
    // index is used.
    const std::size_t index = static_cast<std::size_t>(position * 2 + i);
    const bool inKit = position >= 0 && index < member->Facets.size();
    const sim::FacetId held = inKit ? member->Facets[index] : sim::FacetId::None;
    // An upgrade marks the place that already holds its facet; a new facet takes the first empty
    // one. The placed flag keeps the card from being shown twice.
    if (card.Kind == CardKind::TierUp && !placed && card.Facet == held) {
      slots.emplace_back(FacetName(card.Facet) + " " +
                             std::string(BuildText::TierName(card.Tier - 1)) + " \u2192 " +
                             std::string(BuildText::TierName(card.Tier)),
                         SlotState::Gaining);
      placed = true;
    } else if (held != sim::FacetId::None) {
      slots.emplace_back(
          FacetName(held) + " " + std::string(BuildText::TierName(member->FacetTiers[index])),
          SlotState::Held);
    } else if (card.Kind == CardKind::NewFacet && !placed) {
      slots.emplace_back(FacetName(card.Facet) + " " + std::string(BuildText::TierName(card.Tier)),
                         SlotState::Gaining);
      placed = true;
    } else {
      slots.emplace_back("Empty", SlotState::Empty);
    }
  }
  return slots;
}

std::string FacetName(sim::FacetId facet) {
  // Splitting at capitals would give "Eye Of The Storm", so this name is written out. FlashFreeze
  // needs no such case and becomes "Flash Freeze".
  if (facet == sim::FacetId::EyeOfTheStorm) return "Eye of the Storm";
  const std::string name = sim::ToString(facet);
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += ' ';
    out += name[i];
  }
  return out;
}

sim::Element ClassElement(const sim::RunPlayer* member) {
  if (member == nullptr) return sim::Element::None;
  for (const sim::ClassDef& c : sim::ClassCatalog::All())
    if (c.Id == member->Class) return c.Element;
  return sim::Element::None;
}

std::string Percent(float fraction) {
  const float scaled = fraction * 100.0f;
  // nearbyint follows the current rounding mode, by default ties to even: 0.125 gives 12.5 and
  // then "12%", 0.375 gives "38%".
  return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(scaled)))) + "%";
}

}  // namespace ui::CardText
