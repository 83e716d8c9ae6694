/*
 * Forwards name and transform to the owning object, and passes real changes of the enabled flag to
 * Lifecycle.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"

namespace platform {

const std::string& Component::Name() const { return _owner->Name(); }

platform::Transform& Component::Transform() const noexcept { return _owner->Transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == _enabled) return;
  Lifecycle::Scope scope;
  // Set before Refresh, which is handed only the component.
  _enabled = enabled;
  Lifecycle::Refresh(*this);
}

}  // namespace platform
