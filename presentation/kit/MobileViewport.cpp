/*
 * Overrides the camera's viewport and the rig's follow distance every frame while touch input is
 * enabled, and puts both back once when it no longer is or the component is disabled.
 */
#include "presentation/kit/MobileViewport.h"

#include "game/input/MobileInputMode.h"
#include "platform/render/Camera.h"
#include "presentation/kit/CameraRig.h"

namespace presentation {

platform::Rect MobileViewport::Fit(platform::Rect, platform::Rect) {
  return {0.0f, 0.0f, 1.0f, 1.0f};
}

void MobileViewport::OnCreate() {
  _camera = GetComponent<platform::Camera>();
  _rig = GetComponent<CameraRig>();
  // Taken once at creation, so this is the viewport Restore returns to.
  if (_camera != nullptr) _original = _camera->Viewport();
}

void MobileViewport::OnAfterFrame() {
  if (!game::MobileInputMode::Enabled()) {
    Restore();
    return;
  }
  if (_camera != nullptr) _camera->SetViewport({0.0f, 0.0f, 1.0f, 1.0f});
  if (_rig != nullptr) _rig->FollowDistanceOverride = FollowDistance;
  _applied = true;
}

void MobileViewport::Restore() {
  // Without an override in force, values set elsewhere are left alone.
  if (!_applied) return;
  // The camera and rig sit on this object, so they live as long as it does.
  if (_camera != nullptr) _camera->SetViewport(_original);
  if (_rig != nullptr) _rig->FollowDistanceOverride.reset();
  _applied = false;
}

}  // namespace presentation
