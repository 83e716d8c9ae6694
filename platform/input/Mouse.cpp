#include "platform/input/Mouse.h"

#include <string>

#include "platform/core/Errors.h"
#include "platform/input/InputState.h"

namespace platform {

Mouse::Mouse() : Pointer(DeviceKind::Mouse, "Mouse") {
  _buttons[0] = &AddControl("leftButton", "Left Button", ControlKind::Button);
  _buttons[1] = &AddControl("rightButton", "Right Button", ControlKind::Button);
  _buttons[2] = &AddControl("middleButton", "Middle Button", ControlKind::Button);
  _buttons[3] = &AddControl("forwardButton", "Forward", ControlKind::Button);
  _buttons[4] = &AddControl("backButton", "Back", ControlKind::Button);
  AddPointerControls();
  _scroll = &AddControl("scroll", "Scroll", ControlKind::Vector);
  _scroll->SetResetsEachUpdate(true);
}

const Control& Mouse::Button(MouseButton button) const {
  const auto index = static_cast<int>(button);
  if (index < 0 || index > 4)
    throw ArgumentError("There is no mouse button " + std::to_string(index) + ".");
  return *_buttons[index];
}

Mouse& Mouse::Current() { return InputState::Get().Mice; }

void Mouse::SetButton(MouseButton button, bool down, std::uint64_t update) {
  Button(button);  // checks the button
  _buttons[static_cast<int>(button)]->SetButton(down, update);
  if (button == MouseButton::Left) _press->SetButton(down, update);
}

void Mouse::MoveTo(Vector2 position, std::uint64_t update) {
  _delta->AddVector(position - _position->Vector(), update);
  _position->SetVector(position, update);
  _hasPosition = true;
}

void Mouse::AddScroll(Vector2 delta, std::uint64_t update) { _scroll->AddVector(delta, update); }

}  // namespace platform
