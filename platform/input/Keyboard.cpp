#include "platform/input/Keyboard.h"

#include <string>

#include "platform/core/Errors.h"
#include "platform/input/InputState.h"

namespace platform {

Keyboard::Keyboard() : Device(DeviceKind::Keyboard, "Keyboard") {
  for (int i = 1; i <= KeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    AddControl(std::string(ControlNameOf(key)), std::string(DisplayNameOf(key)),
               ControlKind::Button);
  }
}

const Control& Keyboard::KeyControl(Key key) const {
  const auto index = static_cast<int>(key);
  if (index < 1 || index > KeyCount)
    throw ArgumentError("There is no key " + std::to_string(index) + ".");
  return Controls()[static_cast<std::size_t>(index - 1)];
}

std::vector<Key> Keyboard::PressedKeys() const {
  std::vector<Key> pressed;
  for (int i = 1; i <= KeyCount; ++i)
    if (Controls()[static_cast<std::size_t>(i - 1)].IsPressed())
      pressed.push_back(static_cast<Key>(i));
  return pressed;
}

Keyboard& Keyboard::Current() { return InputState::Get().Keys; }

void Keyboard::SetKey(Key key, bool down, std::uint64_t update) {
  KeyControl(key);  // checks the key
  ControlAt(static_cast<std::size_t>(static_cast<int>(key) - 1)).SetButton(down, update);
}

}  // namespace platform
