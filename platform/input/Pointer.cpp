#include "platform/input/Pointer.h"

#include "platform/input/InputState.h"

namespace platform {

void Pointer::AddPointerControls() {
  _position = &AddControl("position", "Position", ControlKind::Vector);
  _delta = &AddControl("delta", "Delta", ControlKind::Vector);
  _delta->SetResetsEachUpdate(true);
  _press = &AddControl("press", "Press", ControlKind::Button);
}

Pointer& Pointer::Current() {
  InputState& state = InputState::Get();
  return state.LastPointer != nullptr ? *state.LastPointer : static_cast<Pointer&>(state.Mice);
}

}  // namespace platform
