#pragma once
// A tap on an interface element: a press released on the same element, by
// a finger or the mouse. Header-only, so the input library needs no
// interface toolkit of its own.
#include <functional>
#include <utility>

#include "platform/ui/Element.h"
#include "platform/ui/Events.h"

namespace game::MobileTap {

// Calls `opened` on each tap of the element; returns the handler's id.
inline int Attach(platform::ui::Element& element, std::function<void()> opened) {
  return element.On(platform::ui::EventType::Click,
                    [opened = std::move(opened)](platform::ui::Event&) { opened(); });
}

}  // namespace game::MobileTap
