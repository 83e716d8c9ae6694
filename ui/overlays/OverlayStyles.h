#pragma once
// The world overlays' style sheet, "styles/Overlays".
namespace platform::ui {
class Element;
}

namespace ui::OverlayStyles {

// Adds the sheet to the element's panel once.
void Use(platform::ui::Element& root);

}  // namespace ui::OverlayStyles
