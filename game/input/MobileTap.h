#pragma once
// A tap on an interface element under touch controls: a press released on
// the same element. Header-only, so the input library needs no interface
// toolkit of its own.
#include <functional>
#include <utility>

#include "game/input/MobileInputMode.h"
#include "platform/ui/Element.h"
#include "platform/ui/Events.h"

namespace game::MobileTap {

// Calls `opened` on each tap of the element (a mouse click off touch
// controls is none); returns the handler's id.
inline int Attach(platform::ui::Element& element, std::function<void()> opened) {
  return element.On(platform::ui::EventType::Click,
                    [opened = std::move(opened)](platform::ui::Event&) {
                      if (MobileInputMode::Enabled()) opened();
                    });
}

}  // namespace game::MobileTap
