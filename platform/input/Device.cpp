/*
 * Keeps the controls of one input device, each of which points back to it, and starts an update by
 * passing BeginUpdate on to all of them.
 */
#include "platform/input/Device.h"

#include "platform/input/ControlPath.h"

namespace platform {

// Ignores letter case and returns the first match, or nullptr when there is none.
const Control* Device::FindControl(std::string_view name) const noexcept {
  for (const Control& control : _controls)
    if (ControlPath::EqualsIgnoringCase(control.Name(), name)) return &control;
  return nullptr;
}

void Device::BeginUpdate() noexcept {
  for (Control& control : _controls) control.BeginUpdate();
}

Control& Device::AddControl(std::string name, std::string displayName, ControlKind kind) {
  return _controls.emplace_back(*this, std::move(name), std::move(displayName), kind);
}

}  // namespace platform
