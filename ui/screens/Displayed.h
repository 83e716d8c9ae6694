#pragma once
// Shown or not, and out of the layout while not: the run screens' display
// switch (visibility alone would keep the element's room).
#include "platform/ui/Element.h"

namespace ui {

inline void Display(platform::ui::Element& element, bool on) {
  element.SetVisible(on);
  element.SetStyle("display", on ? "flex" : "none");
}

}  // namespace ui
