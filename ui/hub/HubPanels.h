#pragma once
// The focus rule every hub panel keeps: a panel that hides takes the
// keyboard from whatever inside it holds it, so a hidden field never keeps
// the keyboard (on touch, the on-screen one).
namespace platform::ui {
class Element;
}

namespace ui::HubPanels {

// Nothing for none, a detached element or a panel without a focused
// element; otherwise the focus goes when it is on the element or inside it.
void BlurWithin(platform::ui::Element* element);

}  // namespace ui::HubPanels
