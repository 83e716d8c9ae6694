#pragma once
// The scene's camera over a stretch the runner keeps from presentation (a
// recovery catching up): off for the stretch, then back as it was before,
// so a camera the scene had switched off stays off.
namespace platform {
class Camera;
}  // namespace platform

namespace presentation {

class CameraRig;

class RecoveryCamera {
 public:
  // The rig's camera off, once a stretch; a later call keeps it hidden.
  void Hide(const CameraRig* rig);
  // True once, at the end of a stretch, with the camera back as it was.
  bool Resume();
  bool Hidden() const noexcept { return _hidden; }
  // The camera back as it was, for a view that goes within a stretch.
  void Restore() const;

 private:
  bool _hidden = false;
  platform::Camera* _camera = nullptr;
  bool _wasEnabled = false;
};

}  // namespace presentation
