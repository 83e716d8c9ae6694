#pragma once
// Which reaction two elements make, and which element a pair reaction lacks
// for the triple reaction (Velmora, never made by a pair).
#include <optional>

#include "sim/core/SimEnums.h"

namespace sim::ReactionRules {

// Symmetric; None when the elements are equal. Element::None takes the same
// steps as the others, so it pairs like a non-fire element.
constexpr ReactedState For(Element a, Element b) noexcept {
  if (a == b) return ReactedState::None;
  if (a != Element::Fire && b != Element::Fire) return ReactedState::Blizzard;
  if (a == Element::Storm || b == Element::Storm) return ReactedState::Plasma;
  return ReactedState::Steam;
}

constexpr std::optional<Element> Missing(ReactedState pair) noexcept {
  switch (pair) {
    case ReactedState::Plasma:
      return Element::Frost;
    case ReactedState::Steam:
      return Element::Storm;
    case ReactedState::Blizzard:
      return Element::Fire;
    case ReactedState::None:
    case ReactedState::Velmora:
      break;
  }
  return std::nullopt;
}

}  // namespace sim::ReactionRules
