#include "platform/input/InputSystem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "platform/input/InputState.h"
#include "platform/input/RebindOperation.h"
#include "platform/input/TouchSimulation.h"

namespace platform {

namespace {

std::unique_ptr<InputState>& Held() {
  static std::unique_ptr<InputState> state = std::make_unique<InputState>();
  return state;
}

std::uint64_t revision = 1;

InputSystem::MouseTap& Tap() {
  static InputSystem::MouseTap tap;
  return tap;
}

// Whether the tap heard this button event and keeps it from the devices.
bool Tapped(InputState& s, const InputEvent& event) {
  if (event.Kind != InputEvent::Type::MouseButton || !Tap()) return false;
  const auto bit = 1u << static_cast<unsigned>(event.Button);
  const bool taken = Tap()(event.Button, event.Down, s.Mice.Position().Vector());
  if (event.Down) {
    if (taken) s.TappedButtons |= bit;
    return taken;
  }
  const bool held = (s.TappedButtons & bit) != 0;
  s.TappedButtons &= ~bit;
  return held;
}

void Apply(InputState& s, const InputEvent& event) {
  const std::uint64_t update = s.Updates;
  switch (event.Kind) {
    case InputEvent::Type::Key:
      s.Keys.SetKey(event.Key, event.Down, update);
      if (event.Down) s.TouchedLast = false;
      break;
    case InputEvent::Type::MouseButton:
      s.Mice.SetButton(event.Button, event.Down, update);
      s.LastPointer = &s.Mice;
      if (event.Down) s.TouchedLast = false;
      if (s.SimulateTouch && event.Button == MouseButton::Left &&
          event.Down != s.SimulatedTouchDown) {
        s.SimulatedTouchDown = event.Down;
        s.Touches.Apply(TouchSimulation::TouchId,
                        event.Down ? TouchPhase::Began : TouchPhase::Ended,
                        s.Mice.Position().Vector(), Time::RealTime(), update);
        s.LastPointer = &s.Touches;
      }
      break;
    case InputEvent::Type::MouseMove:
      s.Mice.MoveTo(event.Position, update);
      s.LastPointer = &s.Mice;
      if (s.SimulatedTouchDown) {
        s.Touches.Apply(TouchSimulation::TouchId, TouchPhase::Moved, event.Position,
                        Time::RealTime(), update);
        s.LastPointer = &s.Touches;
      }
      break;
    case InputEvent::Type::Wheel:
      s.Mice.AddScroll(event.Position, update);
      break;
    case InputEvent::Type::Touch:
      s.Touches.Apply(event.TouchId, event.Phase, event.Position, Time::RealTime(), update,
                      event.Pressure);
      s.LastPointer = &s.Touches;
      if (event.Phase == TouchPhase::Began) s.TouchedLast = true;
      break;
  }
}

InputEvent Event(InputEvent::Type kind) {
  InputEvent event;
  event.Kind = kind;
  return event;
}

}  // namespace

InputState& InputState::Get() { return *Held(); }

void InputState::Reset() {
  Held() = std::make_unique<InputState>();
  ++revision;
}

std::uint64_t InputState::Revision() noexcept { return revision; }

namespace InputSystem {

void QueueKey(Key key, bool down) {
  Keyboard::Current().KeyControl(key);  // refuses None and unnamed keys
  InputEvent event = Event(InputEvent::Type::Key);
  event.Key = key;
  event.Down = down;
  InputState::Get().Queue.push_back(event);
}

void QueueMouseButton(MouseButton button, bool down) {
  Mouse::Current().Button(button);  // refuses unnamed buttons
  InputEvent event = Event(InputEvent::Type::MouseButton);
  event.Button = button;
  event.Down = down;
  InputState::Get().Queue.push_back(event);
}

void QueueMouseMove(Vector2 position) {
  InputEvent event = Event(InputEvent::Type::MouseMove);
  event.Position = position;
  InputState::Get().Queue.push_back(event);
}

void QueueWheel(Vector2 delta) {
  InputEvent event = Event(InputEvent::Type::Wheel);
  event.Position = delta;
  InputState::Get().Queue.push_back(event);
}

void QueueTouch(int touchId, TouchPhase phase, Vector2 position, float pressure) {
  if (phase == TouchPhase::None) throw ArgumentError("A touch event needs a phase.");
  InputEvent event = Event(InputEvent::Type::Touch);
  event.Position = position;
  event.TouchId = touchId;
  event.Phase = phase;
  event.Pressure = std::clamp(pressure, 0.0f, 1.0f);
  InputState::Get().Queue.push_back(event);
}

void Update() {
  InputState& s = InputState::Get();
  ++s.Updates;
  for (Device* device : s.All) device->BeginUpdate();
  std::vector<InputEvent> events;
  events.swap(s.Queue);
  for (const InputEvent& event : events)
    if (!Tapped(s, event)) Apply(s, event);
  // A rebind's callbacks may end other rebinds, or its own.
  const std::vector<RebindOperation*> running = s.Rebinds;
  for (RebindOperation* operation : running)
    if (std::find(s.Rebinds.begin(), s.Rebinds.end(), operation) != s.Rebinds.end())
      operation->Poll();
}

std::uint64_t UpdateCount() noexcept { return InputState::Get().Updates; }

bool TouchedLast() noexcept { return InputState::Get().TouchedLast; }

std::span<Device* const> Devices() noexcept { return InputState::Get().All; }

void SetMouseTap(MouseTap tap) { Tap() = std::move(tap); }

void Reset() { InputState::Reset(); }

}  // namespace InputSystem

namespace TouchSimulation {

void Enable() { InputState::Get().SimulateTouch = true; }

void Disable() {
  InputState& s = InputState::Get();
  s.SimulateTouch = false;
  if (!s.SimulatedTouchDown) return;
  s.SimulatedTouchDown = false;
  InputEvent event = Event(InputEvent::Type::Touch);
  event.Position = s.Mice.Position().Vector();
  event.TouchId = TouchId;
  event.Phase = TouchPhase::Canceled;
  s.Queue.push_back(event);
}

bool Enabled() noexcept { return InputState::Get().SimulateTouch; }

}  // namespace TouchSimulation

}  // namespace platform
