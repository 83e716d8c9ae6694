/*
 * Switches the rig's camera off for a hidden stretch and puts its remembered state back at the
 * end.
 */
#include "presentation/world/RecoveryCamera.h"

#include "platform/render/Camera.h"
#include "presentation/kit/CameraRig.h"

namespace presentation {

void RecoveryCamera::Hide(const CameraRig* rig) {
  if (_hidden) return;
  if (rig != nullptr) {
    _camera = rig->GetComponent<platform::Camera>();
    if (_camera != nullptr) {
      // Read before switching off; the guard above keeps a second Hide from remembering false.
      _wasEnabled = _camera->Enabled();
      _camera->SetEnabled(false);
    }
  }
  _hidden = true;
}

bool RecoveryCamera::Resume() {
  if (!_hidden) return false;
  _hidden = false;
  Restore();
  _camera = nullptr;
  return true;
}

void RecoveryCamera::Restore() const {
  if (_camera != nullptr) _camera->SetEnabled(_wasEnabled);
}

}  // namespace presentation
