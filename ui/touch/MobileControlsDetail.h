#pragma once
// What the touch controls' files share: placing and showing an element,
// whether it is displayed, and the stick's half size.
#include "platform/core/MathTypes.h"
#include "platform/ui/Element.h"

namespace ui::mobile_controls {

using platform::Vector2;
using platform::ui::Element;
using platform::ui::Length;

inline constexpr float StickHalf = 61.0f;

inline float SquaredDistance(Vector2 a, Vector2 b) noexcept {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

inline void Place(Element& e, Vector2 topLeft) {
  e.SetStyle("left", Length::Px(topLeft.x));
  e.SetStyle("top", Length::Px(topLeft.y));
  e.SetStyle("right", Length::Auto());
  e.SetStyle("bottom", Length::Auto());
}

inline void Show(Element& e, bool shown) {
  e.SetStyle("display", shown ? platform::ui::Display::Flex : platform::ui::Display::None);
}

inline bool Displayed(const Element& e) noexcept {
  for (const Element* at = &e; at != nullptr; at = at->Parent())
    if (at->Resolved().DisplayMode == platform::ui::Display::None) return false;
  return true;
}

}  // namespace ui::mobile_controls
