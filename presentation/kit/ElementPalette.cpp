/*
 * Maps elements and reactions to tones of the UI palette and picks the glow, ink or text colour
 * out of them. Both ToneOf overloads are the only places where a value is matched to a tone, so
 * the other colour lookups follow any change made there. Values without a case get the neutral
 * tone.
 */
#include "presentation/kit/ElementPalette.h"

namespace presentation::ElementPalette {

using sim::Element;
using sim::ReactedState;

Tone ToneOf(Element element) noexcept {
  switch (element) {
    case Element::Fire:
      return UiPalette::Fire;
    case Element::Frost:
      return UiPalette::Frost;
    case Element::Storm:
      return UiPalette::Storm;
    default:
      return UiPalette::Neutral;
  }
}

Tone ToneOf(ReactedState reaction) noexcept {
  switch (reaction) {
    case ReactedState::Plasma:
      return UiPalette::Plasma;
    case ReactedState::Steam:
      return UiPalette::Steam;
    case ReactedState::Blizzard:
      return UiPalette::Blizzard;
    case ReactedState::Velmora:
      return UiPalette::Velmora;
    default:
      return UiPalette::Neutral;
  }
}

Colour For(Element element) noexcept { return ToneOf(element).Glow; }
Colour For(ReactedState reaction) noexcept { return ToneOf(reaction).Glow; }
Colour For(Element element, ReactedState reaction) noexcept {
  // None is tested here because looking it up would give the neutral glow and hide the element's
  // own colour.
  return reaction != ReactedState::None ? For(reaction) : For(element);
}

void Braid(Element first, Element second, Colour& firstOut, Colour& secondOut) noexcept {
  firstOut = For(first);
  secondOut = For(second);
}

// Squaring darkens the middle of the range and leaves the ends: 0.5 becomes 0.25, while 0 and 1
// stay put. Weak channels fall faster than strong ones, so the hue also looks more saturated.
Colour Deepened(Colour c) noexcept { return {c.r * c.r, c.g * c.g, c.b * c.b, c.a}; }
Colour Ink(Element element) noexcept { return ToneOf(element).Ink; }
Colour Ink(ReactedState reaction) noexcept { return ToneOf(reaction).Ink; }
Colour TextTone(Element element, ReactedState reaction) noexcept {
  return reaction != ReactedState::None ? ToneOf(reaction).Text : ToneOf(element).Text;
}

std::string_view Name(ReactedState reaction) noexcept {
  switch (reaction) {
    case ReactedState::Plasma:
      return "PLASMA";
    case ReactedState::Steam:
      return "STEAM";
    case ReactedState::Blizzard:
      return "BLIZZARD";
    case ReactedState::Velmora:
      return "VELMORA";
    default:
      return "";
  }
}

}  // namespace presentation::ElementPalette
