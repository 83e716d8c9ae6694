// The Forge view's hammer each frame: the grip and swing it is set to, the
// off hand finding its haft and the embers trailing its head.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/forge/ForgeViewShared.h"

namespace presentation {

using platform::Quaternion;
using platform::Vector3;
using namespace ForgeViewShared;

namespace {

// A trail's rate is carried as emitted particles with the fraction owed to
// the next frame: setting a system's rate revalidates its emission, which
// allocates every frame the glow moves.
void EmitAt(platform::ParticleSystem* system, float rate, float dt, float& debt) {
  if (system == nullptr) return;
  // The system's own emission is held off, so it does not emit on top of the particles counted
  // here.
  if (system->Emission().Enabled) system->SetEmissionEnabled(false);
  debt += std::max(0.0f, rate) * dt;
  // At 70 a second and 1/60 s, 1.17 are owed: one is emitted and 0.17 waits, which makes 7 over
  // six frames.
  const int count = static_cast<int>(debt);
  debt -= static_cast<float>(count);
  if (count > 0) system->Emit(count);
}

}  // namespace

// Puts the hammer in the right hand. Grip and direction are read in the boss's heading only, the
// rig reaches for them, and the hammer goes where Reach says the hand is.
void ForgeView::PlaceHammer(float sink) {
  platform::Transform* hammer = _parts.Hammer.Get();
  if (hammer == nullptr) return;
  const bool shown = sink <= 0.97f;
  if (hammer->GameObject().ActiveSelf() != shown) hammer->GameObject().SetActive(shown);
  if (!shown) return;
  platform::Transform& self = Transform();
  const Quaternion yaw = platform::AngleAxis(YawOf(self.Rotation()), platform::Axes::Up);
  // The hammer's scale is divided by this further down to cancel the view's own; the lower bound
  // prevents a division by zero.
  const float scale = std::max(self.LocalScale().x, 0.01f);
  const Vector3 base = self.Position();
  const Vector3 target = base + yaw * _pose.Grip;
  const Vector3 dir = Normalised(yaw * _pose.Dir);
  Vector3 at = target;
  if (_rig != nullptr && _rig->Alive()) {
    at = _rig->Reach(true, target, yaw * Vector3{1.0f, -0.5f, -0.6f}, dir);
    Grip(at, dir, yaw);
  }
  // The face should look down, but must stand at right angles to the haft, so the part along the
  // haft is removed.
  Vector3 face{0.0f, -1.0f, 0.0f};
  if (glm::dot(dir, dir) >= std::numeric_limits<float>::epsilon())
    face -= dir * glm::dot(face, dir);
  // With the haft upright nothing of the downward face remains, so the boss's forward is used.
  if (glm::dot(face, face) < 0.001f) face = yaw * platform::Axes::Forward;
  if (_pose.Across > 0.001f) {
    Vector3 side = yaw * platform::Axes::Right;
    side -= dir * glm::dot(side, dir);
    if (glm::dot(side, side) > 0.0001f) {
      side = Normalised(side);
      face = Normalised(face);
      // Of the two sideways directions the nearer one is taken, so Across never turns the face
      // more than a quarter turn.
      if (glm::dot(side, face) < 0.0f) side = -side;
      face = Slerp(face, side, Clamp01(_pose.Across));
    }
  }
  hammer->SetRotation(ColossusRig::Frame(dir, face));
  hammer->SetPosition(at);
  hammer->SetLocalScale(Vector3(1.0f / scale));
  Light(_parts.HammerHead, _pose.Glow);
  Trail(_pose.Glow);
}

// Brings the left hand to the haft or lets it hang. It uses _rig without a check, so the caller
// must have found it alive, as PlaceHammer does.
void ForgeView::Grip(Vector3 pommel, Vector3 direction, Quaternion yaw) {
  const float reach = _rig->ArmReach();
  const Vector3 shoulder = _rig->Shoulder(false);
  float along = -1.0f;
  for (const float a : LeftGrips)
    if (glm::length(pommel + direction * a - shoulder) <= 0.97f * reach) {
      along = a;
      break;
    }
  const float want = along >= 0.0f ? 1.0f : 0.0f;
  // The first frame takes its state at once instead of sliding the hand into place.
  if (!_gripSettled) {
    _leftHold = want;
    _gripSettled = true;
  }
  // The hold moves by at most 4 a second, so taking or leaving the haft lasts a quarter of a
  // second.
  const float most = 4.0f * platform::Time::DeltaTime();
  _leftHold += std::clamp(want - _leftHold, -most, most);
  // The last good grip is kept when none is in reach, so the hand lets go from where it held.
  if (along >= 0.0f) _leftAlong = along;
  // The hanging hand swings with the gait: at full walk its forward offset runs from -0.05 to
  // 0.95.
  const Vector3 rest =
      shoulder +
      yaw * Vector3{-0.35f, -2.75f, 0.45f - 0.5f * _gait.Walk * std::sin(2.0f * Pi * _gait.Phase)};
  const float m = Smoothstep(Clamp01(_leftHold));
  Vector3 handDir = Slerp(yaw * Vector3{0.0f, -1.0f, 0.0f}, direction, m);
  Vector3 target = rest + (pommel + direction * _leftAlong - rest) * m;
  // LeftOn draws the hand off the haft or its rest toward the pose's own Left point, fully at 1.
  if (_pose.LeftOn > 0.001f) {
    const float on = std::min(_pose.LeftOn, 1.0f);
    target += (Transform().Position() + yaw * _pose.Left - target) * on;
    handDir = Slerp(handDir, yaw * platform::Axes::Up, on);
  }
  _rig->Reach(false, target, yaw * Vector3{-1.0f, -0.5f, -0.6f}, handDir);
}

void ForgeView::Trail(float glow) {
  // No embers up to a glow of 0.6, all of them from 1.5; at 1.05 the head emits 35 a second.
  const float a = Clamp01((glow - 0.6f) / 0.9f);
  const float dt = platform::Time::DeltaTime();
  EmitAt(_parts.HeadEmbers.Get(), 70.0f * a, dt, _headDebt);
  EmitAt(_parts.Shimmer.Get(), 18.0f * a, dt, _shimmerDebt);
}

}  // namespace presentation
