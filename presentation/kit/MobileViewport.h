#pragma once
// On the camera's object: while touch controls are in use the camera takes
// the whole screen and follows from a fixed 25 m; otherwise it is as it
// was made. The safe area is the interface's business, not the picture's.
#include "platform/core/Component.h"
#include "platform/core/Rect.h"

namespace platform {
class Camera;
}

namespace presentation {

class CameraRig;

class MobileViewport final : public platform::Component {
 public:
  static constexpr float FollowDistance = 25.0f;

  // The viewport for a safe area on a screen: always the whole screen.
  static platform::Rect Fit(platform::Rect safePixels, platform::Rect screenPixels);
  void Restore();
  bool Applied() const noexcept { return _applied; }

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;
  void OnDisable() override { Restore(); }

 private:
  platform::Camera* _camera = nullptr;
  CameraRig* _rig = nullptr;
  platform::Rect _original{0.0f, 0.0f, 1.0f, 1.0f};
  bool _applied = false;
};

}  // namespace presentation
