#include "platform/input/Touchscreen.h"

#include <algorithm>

#include "platform/input/InputState.h"

namespace platform {

Touchscreen::Touchscreen() : Pointer(DeviceKind::Touchscreen, "Touchscreen") {
  AddPointerControls();
}

const Touch* Touchscreen::FindTouch(int id) const noexcept {
  for (const Touch& touch : _touches)
    if (touch.Id == id) return &touch;
  return nullptr;
}

Touchscreen& Touchscreen::Current() { return InputState::Get().Touches; }

void Touchscreen::BeginUpdate() noexcept {
  Pointer::BeginUpdate();
  std::erase_if(_touches, [](const Touch& touch) { return !touch.Down(); });
  for (Touch& touch : _touches) {
    touch.Phase = TouchPhase::Stationary;
    touch.Delta = Vector2(0.0f);
  }
}

void Touchscreen::Apply(int id, TouchPhase phase, Vector2 position, double now,
                        std::uint64_t update, float pressure) {
  const auto down = [](const Touch& t) { return t.Down(); };
  const auto before = std::find_if(_touches.begin(), _touches.end(), down);
  const bool wasPrimary = before != _touches.end() && before->Id == id;
  Vector2 moved(0.0f);
  if (phase == TouchPhase::Began) {
    std::erase_if(_touches, [&](const Touch& touch) { return touch.Id == id; });
    _touches.push_back(Touch{.Id = id,
                             .Phase = TouchPhase::Began,
                             .Position = position,
                             .StartPosition = position,
                             .Delta = Vector2(0.0f),
                             .Pressure = pressure,
                             .StartTime = now});
  } else {
    auto touch = std::find_if(_touches.begin(), _touches.end(),
                              [&](const Touch& t) { return t.Id == id && t.Down(); });
    if (touch == _touches.end() || phase == TouchPhase::None) return;
    moved = position - touch->Position;
    touch->Delta += moved;
    touch->Position = position;
    touch->Pressure = pressure;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
      touch->Phase = phase;
    else if (touch->Phase != TouchPhase::Began)
      touch->Phase = TouchPhase::Moved;
  }

  const auto primary = std::find_if(_touches.begin(), _touches.end(), down);
  _press->SetButton(primary != _touches.end(), update);
  if (primary != _touches.end()) {
    _position->SetVector(primary->Position, update);
    _hasPosition = true;
    if (primary->Id == id) _delta->AddVector(moved, update);
  } else if (wasPrimary) {
    _position->SetVector(position, update);
    _delta->AddVector(moved, update);
  }
}

}  // namespace platform
