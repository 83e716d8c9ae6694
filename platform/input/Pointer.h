#pragma once
// What mice and touchscreens share: a position in screen pixels (origin at
// the bottom left, y up), the motion of this frame, and a press.
#include "platform/input/Device.h"

namespace platform {

class Pointer : public Device {
 public:
  const Control& Position() const noexcept { return *_position; }
  const Control& Delta() const noexcept { return *_delta; }
  const Control& Press() const noexcept { return *_press; }
  // False until the device has reported a position: a mouse that never
  // moved over the window points nowhere.
  bool HasPosition() const noexcept { return _hasPosition; }

  // The pointer that was used last (the mouse until another one is).
  static Pointer& Current();

 protected:
  Pointer(DeviceKind kind, std::string layout) : Device(kind, std::move(layout)) {}
  // Called by the device once its own controls that come first are added.
  void AddPointerControls();

  Control* _position = nullptr;
  Control* _delta = nullptr;
  Control* _press = nullptr;
  bool _hasPosition = false;
};

}  // namespace platform
