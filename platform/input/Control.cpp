/*
 * Holds the state of one control across input updates: BeginUpdate opens an update by saving the
 * old value and clearing the edges, then the setters take in the events.
 */
#include "platform/input/Control.h"

#include <utility>

#include "platform/input/Device.h"

namespace platform {

// _path reads the member _name because the parameter has been moved from by then, so _name must
// stay declared before _path.
Control::Control(platform::Device& device, std::string name, std::string displayName,
                 ControlKind kind)
    : _device(&device),
      _name(std::move(name)),
      _displayName(std::move(displayName)),
      _path("<" + device.Layout() + ">/" + _name),
      _kind(kind) {}

void Control::BeginUpdate() noexcept {
  // Saved before the reset below, so PreviousValue still gives the last update's amount for a
  // per-frame control.
  _previous = _value;
  _pressEdge = false;
  _releaseEdge = false;
  if (_resetsEachUpdate) {
    _vector = Vector2(0.0f);
    _value = 0.0f;
  }
}

void Control::SetButton(bool down, std::uint64_t update) noexcept {
  // A repeated state sets no edge. A press and a release in one update leave both edges set.
  if (down == IsPressed()) return;
  _value = down ? 1.0f : 0.0f;
  (down ? _pressEdge : _releaseEdge) = true;
  _changedAt = update;
}

void Control::SetVector(Vector2 value, std::uint64_t update) noexcept {
  if (value == _vector) return;
  _vector = value;
  _value = glm::length(value);
  _changedAt = update;
}

void Control::AddVector(Vector2 delta, std::uint64_t update) noexcept {
  if (delta == Vector2(0.0f)) return;
  SetVector(_vector + delta, update);
}

}  // namespace platform
