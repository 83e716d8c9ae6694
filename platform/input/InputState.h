#pragma once
// Internal to platform/input: the devices, the queue of raw events the
// backend has handed in since the last update, and the running rebinds.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/input/Touchscreen.h"

namespace platform {

class RebindOperation;

struct InputEvent {
  enum class Type : std::int32_t { Key = 0, MouseButton = 1, MouseMove = 2, Wheel = 3, Touch = 4 };
  Type Kind = Type::Key;
  platform::Key Key = platform::Key::None;
  platform::MouseButton Button = platform::MouseButton::Left;
  bool Down = false;
  Vector2 Position{0.0f, 0.0f};
  int TouchId = 0;
  TouchPhase Phase = TouchPhase::None;
  float Pressure = 1.0f;
};

struct InputState {
  Keyboard Keys;
  Mouse Mice;
  Touchscreen Touches;
  Device* All[3] = {&Keys, &Mice, &Touches};
  Pointer* LastPointer = nullptr;
  std::vector<InputEvent> Queue;
  std::vector<RebindOperation*> Rebinds;
  std::uint64_t Updates = 0;
  bool SimulateTouch = false;
  bool SimulatedTouchDown = false;
  // Buttons whose press the overlay's tap took, one bit each.
  std::uint32_t TappedButtons = 0;
  // Which came last of a touch beginning and a key or mouse button going down.
  bool TouchedLast = false;

  static InputState& Get();
  static void Reset();
  // Raised whenever the devices are made anew, so bindings resolve again.
  static std::uint64_t Revision() noexcept;
};

}  // namespace platform
