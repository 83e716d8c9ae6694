#pragma once
// The mouse: five buttons, a position, the motion of this frame and the
// wheel's scroll of this frame. Its press is the left button.
#include "platform/input/Key.h"
#include "platform/input/Pointer.h"

namespace platform {

class Mouse final : public Pointer {
 public:
  Mouse();

  const Control& Button(MouseButton button) const;
  const Control& Scroll() const noexcept { return *_scroll; }

  static Mouse& Current();

  // For the input system.
  void SetButton(MouseButton button, bool down, std::uint64_t update);
  void MoveTo(Vector2 position, std::uint64_t update);
  void AddScroll(Vector2 delta, std::uint64_t update);

 private:
  Control* _buttons[5] = {};
  Control* _scroll = nullptr;
};

}  // namespace platform
