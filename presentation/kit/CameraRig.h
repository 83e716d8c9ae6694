#pragma once
// The game camera: follows its target from behind and above at a fixed pitch
// and distance, lets a cue pull the framing toward a point, blends to an
// overview that fits a box, and adds trauma-based shake. It reads nothing of
// the simulation; the world view drives it.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTypes.h"
#include "presentation/kit/CameraCue.h"

namespace platform {
class Camera;
class Transform;
}  // namespace platform

namespace presentation {

// Shake that grows with the square of trauma and decays linearly in it.
class CameraShake {
 public:
  static constexpr float DecayPerSecond = 1.6f;
  static constexpr float MaxOffset = 0.4f;
  static constexpr float MaxRollDegrees = 1.2f;
  static constexpr float Frequency = 18.0f;

  float Trauma = 0.0f;

  void Add(float amount) noexcept;
  void Step(float deltaTime) noexcept;
  float Intensity() const noexcept { return Trauma * Trauma; }
  // Metres in the camera's own x and y.
  platform::Vector2 Offset(float time) const noexcept;
  float Roll(float time) const noexcept;
  static float Noise(float time, int channel) noexcept;
};

using platform::Bounds;

class CameraRig final : public platform::Component {
 public:
  // After the views' after-frame steps have added this frame's trauma.
  static constexpr int ExecutionOrder = 2000;

  CameraShake Shake;
  CameraCue Cue;
  std::optional<float> FollowDistanceOverride;

  void SetTarget(platform::Transform* target);
  platform::Transform* Target() const noexcept { return _target.Get(); }
  // Jumps next frame; drops the cue and one second of shake.
  void SnapToTarget();
  // This frame only; blend 0 is the whole overview, 1 the normal follow.
  void ShowOverview(Bounds bounds, float blend);

  float PitchDegrees() const noexcept { return _pitchDegrees; }
  float Distance() const noexcept { return _distance; }
  void SetFraming(float pitchDegrees, float distance, float smoothTime);

  static platform::Quaternion DesiredRotation(float pitchDegrees);
  static platform::Vector3 DesiredPosition(platform::Vector3 target, float pitchDegrees,
                                           float distance);
  static float FitDistance(Bounds bounds, platform::Vector3 focus, float pitchDegrees,
                           float fieldOfView, float aspect);

  // Rendering switches shared by every enabled rig.
  static void ConfigureRendering(platform::Camera& camera);
  static void ConfigureRendering(platform::Camera& camera, bool smaa);
  static void SetShadowsEnabled(bool enabled);
  static void SetMobileSmaa(bool enabled);
  static void ResetRendering();
  static bool ShadowsEnabled() noexcept;

  // The rig frame; the after-frame hook runs it with the frame's times.
  void Step(float deltaTime, float scaledTime, float unscaledTime);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;

 private:
  platform::Camera* _camera = nullptr;
  platform::Ref<platform::Transform> _target;
  float _pitchDegrees = 55.0f;
  float _distance = 25.0f;
  float _smoothTime = 0.18f;
  platform::Vector3 _velocity{0.0f};
  platform::Vector3 _follow{0.0f};
  bool _following = false;
  bool _snapNext = false;
  bool _overviewDriven = false;
  Bounds _overviewBounds{};
  float _overviewBlend = 1.0f;
};

}  // namespace presentation
