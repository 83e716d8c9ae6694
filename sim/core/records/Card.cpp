/*
 * Turns cards and their two enums into text. NameOf yields the bare name, the ToString overloads
 * pass the value to NameOrNumber, and Card::ToString joins those results into one log line.
 */
#include "sim/core/records/Card.h"

#include "sim/core/EnumFlags.h"

namespace sim {

std::string Card::ToString() const {
  // The sim:: prefix is required: inside Card the member ToString hides the free functions of that
  // name. A second-tier card starts with "TierUp" and ends with "2".
  return sim::ToString(Kind) + " " + sim::ToString(Ability) + " " + sim::ToString(Facet) + " " +
         std::to_string(Tier);
}

std::string_view NameOf(CardKind value) noexcept {
  switch (value) {
    case CardKind::None:
      return "None";
    case CardKind::NewAbility:
      return "NewAbility";
    case CardKind::NewFacet:
      return "NewFacet";
    case CardKind::TierUp:
      return "TierUp";
    case CardKind::Gold:
      return "Gold";
    case CardKind::Heal:
      return "Heal";
    case CardKind::Might:
      return "Might";
  }
  // Reached only by a number no enumerator has, such as 7 read from outside. With no default case,
  // a compiler can warn when a new kind lacks a name.
  return "";
}

std::string_view NameOf(PickKind value) noexcept {
  switch (value) {
    case PickKind::None:
      return "None";
    case PickKind::Card:
      return "Card";
    case PickKind::Point:
      return "Point";
    case PickKind::Ultimate:
      return "Ultimate";
    case PickKind::UltimateFacet:
      return "UltimateFacet";
  }
  return "";
}

std::string ToString(CardKind value) { return NameOrNumber(value); }

std::string ToString(PickKind value) { return NameOrNumber(value); }

}  // namespace sim
