#pragma once
// The keyboard: one button control per key.
#include <vector>

#include "platform/input/Device.h"
#include "platform/input/Key.h"

namespace platform {

class Keyboard final : public Device {
 public:
  Keyboard();

  // Throws ArgumentError for None or an unnamed value.
  const Control& KeyControl(Key key) const;
  bool IsPressed(Key key) const { return KeyControl(key).IsPressed(); }
  bool WasPressedThisFrame(Key key) const { return KeyControl(key).WasPressedThisFrame(); }
  bool WasReleasedThisFrame(Key key) const { return KeyControl(key).WasReleasedThisFrame(); }
  std::vector<Key> PressedKeys() const;

  static Keyboard& Current();

  // For the input system.
  void SetKey(Key key, bool down, std::uint64_t update);
};

}  // namespace platform
