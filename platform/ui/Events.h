#pragma once
// Interface events. Pointer, wheel, key and text events go from the root
// down to the target's parent (trickle), reach the target, then climb back
// (bubble); enter, leave, capture lost, focus and detach reach the target
// only. A handler registered for the trickle hears the trickle and the
// target; one for the bubble hears the target and the bubble.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/input/Key.h"

namespace platform::ui {

class Element;

enum class EventType : std::uint8_t {
  PointerDown = 0,
  PointerMove = 1,
  PointerUp = 2,
  PointerCancel = 3,
  PointerEnter = 4,
  PointerLeave = 5,
  PointerCaptureLost = 6,
  Click = 7,
  Wheel = 8,
  KeyDown = 9,
  KeyUp = 10,
  TextInput = 11,
  FocusIn = 12,
  FocusOut = 13,
  DetachFromPanel = 14,
};

enum class EventPhase : std::uint8_t { None = 0, TrickleDown = 1, AtTarget = 2, BubbleUp = 3 };

// The mouse; fingers take the ids the platform gives them.
inline constexpr int MousePointerId = 0;

struct Event {
  EventType Type = EventType::PointerMove;
  EventPhase Phase = EventPhase::None;
  Element* Target = nullptr;
  Element* CurrentTarget = nullptr;
  int PointerId = MousePointerId;
  int Button = 0;
  Vector2 Position{0.0f};  // panel units, y down
  Vector2 Delta{0.0f};     // the wheel's
  platform::Key KeyCode = platform::Key::None;
  bool Shift = false;
  bool Control = false;
  std::string Text{};

  void StopPropagation() noexcept { Stopped = true; }
  // The element's later handlers are skipped too.
  void StopImmediatePropagation() noexcept { Stopped = Immediate = true; }
  bool Stopped = false;
  bool Immediate = false;
};

using EventHandler = std::function<void(Event&)>;

bool Bubbles(EventType type) noexcept;

}  // namespace platform::ui
