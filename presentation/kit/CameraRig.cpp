/*
 * Places the camera once per frame from a target, a cue, an optional overview and shake. Step
 * builds a desired position from the target and cue, then either fits the overview, snaps, or
 * smooths toward it, and lays shake on top. Requests such as SnapToTarget and ShowOverview only
 * set state that the next Step uses up. Rendering switches are held for the whole program and
 * pushed to the rigs listed as enabled.
 */
#include "presentation/kit/CameraRig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Noise.h"
#include "platform/core/Smoothing.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace presentation {

using platform::Quaternion;
using platform::Vector3;

void CameraShake::Add(float amount) noexcept {
  // Trauma stays within 0 to 1, so stacked hits cannot push the shake past its maximum; zero and
  // negative amounts are ignored.
  if (amount > 0.0f) Trauma = std::min(1.0f, Trauma + amount);
}

void CameraShake::Step(float deltaTime) noexcept {
  Trauma = std::max(0.0f, Trauma - DecayPerSecond * deltaTime);
}

float CameraShake::Noise(float time, int channel) noexcept {
  // Each channel reads its own row of the noise, 31.7 apart, so x, y and roll do not move in step.
  const float n =
      platform::Noise::Perlin(static_cast<float>(channel) * 31.7f + 0.5f, time * Frequency);
  return std::clamp(2.0f * n - 1.0f, -1.0f, 1.0f);
}

platform::Vector2 CameraShake::Offset(float time) const noexcept {
  // Trauma 0.5 gives intensity 0.25, so at most 0.1 of offset on each axis.
  const float s = Intensity() * MaxOffset;
  if (s <= 0.0f) return {0.0f, 0.0f};
  return {s * Noise(time, 0), s * Noise(time, 1)};
}

float CameraShake::Roll(float time) const noexcept {
  const float s = Intensity() * MaxRollDegrees;
  if (s <= 0.0f) return 0.0f;
  return s * Noise(time, 2);
}

namespace {
std::vector<CameraRig*>& Active() {
  static std::vector<CameraRig*> rigs;
  return rigs;
}
bool g_shadows = true;
bool g_mobileSmaa = true;
// The desktop build: SMAA is always on.
constexpr bool kMobile = false;
}  // namespace

void CameraRig::SetTarget(platform::Transform* target) { _target = target; }

void CameraRig::SnapToTarget() {
  _snapNext = true;
  _velocity = Vector3{0.0f};
  Cue.Clear();
  // One second of decay takes off 1.6, more than the cap of 1 in Add, so no added shake survives
  // the snap.
  Shake.Step(1.0f);
}

void CameraRig::ShowOverview(Bounds bounds, float blend) {
  _overviewBounds = bounds;
  _overviewBlend = std::clamp(blend, 0.0f, 1.0f);
  _overviewDriven = true;
}

void CameraRig::SetFraming(float pitchDegrees, float distance, float smoothTime) {
  _pitchDegrees = pitchDegrees;
  _distance = distance;
  _smoothTime = smoothTime;
  // The angle changes at once, while the position moves to the new distance through the smoothing
  // in Step.
  Transform().SetRotation(DesiredRotation(_pitchDegrees));
}

Quaternion CameraRig::DesiredRotation(float pitchDegrees) {
  return platform::AngleAxis(pitchDegrees, platform::Axes::Right);
}

Vector3 CameraRig::DesiredPosition(Vector3 target, float pitchDegrees, float distance) {
  // With pitch 55 and distance 25 the camera sits about 20.5 above the target and 14.3 behind it.
  return target - (DesiredRotation(pitchDegrees) * platform::Axes::Forward) * distance;
}

float CameraRig::FitDistance(Bounds bounds, Vector3 focus, float pitchDegrees, float fieldOfView,
                             float aspect) {
  const Quaternion inverse = glm::inverse(DesiredRotation(pitchDegrees));
  const float h = std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
  // The floor on the aspect keeps the division by this width finite for a zero-width view.
  const float wide = std::max(aspect, 0.1f) * h;
  float best = 0.0f;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 sign{(corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                       (corner & 4) ? 1.0f : -1.0f};
    const Vector3 v = inverse * (bounds.Center + bounds.Extents * sign - focus);
    // In camera axes a corner lies v.z beyond the focus, so it is in view when the distance plus
    // v.z reaches its sideways offset over the half-angle tangent. With v.y 5, h 0.5 and v.z 2
    // that needs 10 - 2 = 8. The largest need over the corners wins.
    best = std::max(best, std::max(std::abs(v.x) / wide, std::abs(v.y) / h) - v.z);
  }
  return std::max(best, 0.0f);
}

void CameraRig::ConfigureRendering(platform::Camera& camera) {
  ConfigureRendering(camera, !kMobile || g_mobileSmaa);
}

void CameraRig::ConfigureRendering(platform::Camera& camera, bool smaa) {
  camera.SetPostProcessing(true);
  camera.SetAntiAliasing(smaa);
}

void CameraRig::SetShadowsEnabled(bool enabled) {
  // Kept as well as applied, so a rig enabled later picks it up in OnEnable.
  g_shadows = enabled;
  for (CameraRig* rig : Active())
    if (rig->_camera != nullptr) rig->_camera->SetRenderShadows(enabled);
}

void CameraRig::SetMobileSmaa(bool enabled) {
  if (!kMobile) return;
  g_mobileSmaa = enabled;
  for (CameraRig* rig : Active())
    if (rig->_camera != nullptr) ConfigureRendering(*rig->_camera);
}

void CameraRig::ResetRendering() {
  Active().clear();
  g_shadows = true;
  g_mobileSmaa = true;
}

bool CameraRig::ShadowsEnabled() noexcept { return g_shadows; }

void CameraRig::OnCreate() {
  _camera = GetComponent<platform::Camera>();
  Transform().SetRotation(DesiredRotation(_pitchDegrees));
  if (_camera != nullptr) ConfigureRendering(*_camera);
}

void CameraRig::OnEnable() {
  Active().push_back(this);
  if (_camera != nullptr) {
    ConfigureRendering(*_camera);
    _camera->SetRenderShadows(g_shadows);
  }
}

void CameraRig::OnDisable() { std::erase(Active(), this); }

void CameraRig::OnAfterFrame() {
  Step(platform::Time::DeltaTime(), platform::Time::ScaledTime(), platform::Time::UnscaledTime());
}

void CameraRig::Step(float deltaTime, float scaledTime, float unscaledTime) {
  const bool overview = _overviewDriven;
  const Bounds bounds = _overviewBounds;
  const float blend = _overviewBlend;
  // Cleared before the target check, so a request lasts one frame even when there is nothing to
  // follow.
  _overviewDriven = false;
  platform::Transform* target = _target.Get();
  if (target == nullptr) return;
  if (!_following) {
    // The first step with a target starts smoothing from where the camera already stands, not from
    // the origin.
    _follow = Transform().Position();
    _following = true;
  }
  Vector3 focus = target->Position();
  // Framing works on the ground plane, so a target that jumps or falls does not lift the camera.
  focus.y = 0.0f;
  // Cues run on unscaled time, so slow motion does not stretch them; the shake noise below uses
  // scaled time.
  const CameraCue::Output cue = Cue.Step(unscaledTime);
  const float followDistance = FollowDistanceOverride.value_or(_distance);
  if (cue.Focus > 0.0f) {
    const float f = std::clamp(cue.Focus, 0.0f, 1.0f);
    const Vector3 point = Cue.Point();
    focus.x += (point.x - focus.x) * f;
    focus.z += (point.z - focus.z) * f;
  }
  const Vector3 desired = DesiredPosition(focus, _pitchDegrees, cue.Zoom * followDistance);
  if (overview && _camera != nullptr) {
    const Vector3 centre{bounds.Center.x, 0.0f, bounds.Center.z};
    // Leaves an 8 percent margin round the box and never comes closer than the normal follow
    // distance.
    const float fit = std::max(
        FitDistance(bounds, centre, _pitchDegrees, _camera->FieldOfView(), _camera->Aspect()) *
            1.08f,
        followDistance);
    const Vector3 between = centre + (focus - centre) * blend;
    // With fit 40, follow distance 25 and blend 0.5 the distance is 32.5.
    _follow = DesiredPosition(between, _pitchDegrees, fit + (followDistance - fit) * blend);
    // The overview sets the position directly, so smoothing must resume from rest once it ends.
    _velocity = Vector3{0.0f};
  } else if (_snapNext) {
    _follow = desired;
  } else {
    _follow = platform::SmoothDamp(_follow, desired, _velocity, _smoothTime, deltaTime);
  }
  _snapNext = false;
  Shake.Step(deltaTime);
  const Quaternion rotation = DesiredRotation(_pitchDegrees);
  const platform::Vector2 offset = Shake.Offset(scaledTime);
  // Shake goes to the transform only; stored in _follow it would feed into the next frame's
  // smoothing and make the camera drift.
  Transform().SetPosition(_follow + rotation * Vector3{offset.x, offset.y, 0.0f});
  Transform().SetRotation(rotation *
                          platform::AngleAxis(Shake.Roll(scaledTime), platform::Axes::Forward));
}

}  // namespace presentation
