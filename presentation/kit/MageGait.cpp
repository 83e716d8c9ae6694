#include "presentation/kit/MageGait.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/NameHash.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "presentation/kit/MageLook.h"

namespace presentation {

namespace {

const std::int32_t kSpeed = platform::StringToHash("Speed");
const std::int32_t kLocomotion = platform::StringToHash("Locomotion");
const std::int32_t kDash = platform::StringToHash("Dash");

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Degrees by which a walk (first) and a run (second) swing and bend.
constexpr float kThighWalk = 26.0f;
constexpr float kThighRun = 48.0f;
constexpr float kThighRunForward = 8.0f;
constexpr float kKneeWalk = 30.0f;
constexpr float kKneeRun = 100.0f;
constexpr float kKneeStance = 0.1f;
constexpr float kArmWalk = 14.0f;
constexpr float kArmRun = 35.0f;
constexpr float kLeanWalk = 4.0f;
constexpr float kLeanRun = 14.0f;
constexpr float kBobWalk = 0.02f;
constexpr float kBobRun = 0.05f;
// The dash: the right leg thrown forward, the left trailing, the free arm
// swept back and the body lowered into the lunge.
constexpr float kDashFrontThigh = 38.0f;
constexpr float kDashFrontKnee = 25.0f;
constexpr float kDashBackThigh = -32.0f;
constexpr float kDashBackKnee = 55.0f;
constexpr float kDashArm = -30.0f;
constexpr float kDashDrop = 0.08f;

}  // namespace

void MageGait::SetAuthoring(Setup setup) {
  _s = std::move(setup);
  _ready = false;
}

void MageGait::OnAfterFrame() { Step(platform::Time::DeltaTime()); }

bool MageGait::TestReady() {
  if (_ready) return true;
  if (_s.Animator.Get() == nullptr) return false;
  for (const auto& bone : _s.Bones)
    if (bone.Get() == nullptr) return false;
  for (int b = 0; b < BoneCount; ++b) {
    const platform::Transform& bone = *_s.Bones[static_cast<std::size_t>(b)];
    _rest[static_cast<std::size_t>(b)] = {bone.LocalPosition(), bone.LocalRotation()};
  }
  _ready = true;
  return true;
}

void MageGait::Shares() {
  const platform::Animator& animator = *_s.Animator;
  const platform::AnimatorStateInfo current = animator.GetCurrentStateInfo(0);
  const platform::AnimatorStateInfo next = animator.GetNextStateInfo(0);
  const float p = animator.IsInTransition(0) ? Clamp01(animator.TransitionProgress(0)) : 0.0f;
  const auto share = [&](std::int32_t state) {
    return (current.IsName(state) ? 1.0f - p : 0.0f) + (next.IsName(state) ? p : 0.0f);
  };
  _locomotion = Clamp01(share(kLocomotion));
  _dash = Clamp01(share(kDash));
}

MageGait::Leg MageGait::Cycle(float phase) const {
  const float angle = 2.0f * std::numbers::pi_v<float> * phase;
  const float reach = std::sin(angle);
  // The knee folds while the leg swings forward and stays a little bent
  // under the weight.
  const float swing = std::max(0.0f, std::cos(angle));
  Leg leg;
  leg.Thigh = _walk * (Mix(kThighWalk, kThighRun, _run) * reach + kThighRunForward * _run);
  leg.Knee = _walk * Mix(kKneeWalk, kKneeRun, _run) * (swing + kKneeStance);
  return leg;
}

void MageGait::Turn(Bone bone, float degrees) {
  platform::Transform& t = *_s.Bones[static_cast<std::size_t>(bone)];
  t.SetLocalRotation(platform::AngleAxis(degrees, platform::Axes::Right) *
                     _rest[static_cast<std::size_t>(bone)].Rotation);
}

// About the body's right axis a positive turn tips a hanging bone back, so
// a thigh reaching forward turns negative and a bending knee positive; the
// foot keeps the sole near level.
void MageGait::PoseLeg(Bone upper, Bone lower, Bone foot, Leg leg) {
  Turn(upper, -leg.Thigh);
  Turn(lower, leg.Knee);
  Turn(foot, leg.Thigh - leg.Knee + leg.Foot);
}

void MageGait::Step(float deltaTime) {
  if (!TestReady()) return;
  Shares();
  const float speed = std::max(0.0f, _s.Animator->GetFloat(kSpeed));
  _walk = Clamp01(speed / MageLook::WalkSpeed);
  _run = Clamp01((speed - MageLook::WalkSpeed) / (MageLook::RunSpeed - MageLook::WalkSpeed));
  if (speed >= StandSpeed && deltaTime > 0.0f) {
    const float cycle = Mix(WalkCycleMetres, RunCycleMetres, _run);
    _phase += speed * deltaTime / cycle;
    _phase -= std::floor(_phase);
  }

  const float l = _locomotion;
  const float d = _dash;
  const Leg right = Cycle(_phase);
  const Leg left = Cycle(_phase + 0.5f);
  const auto blend = [&](Leg cycle, float thigh, float knee) {
    return Leg{cycle.Thigh * l + thigh * d, cycle.Knee * l + knee * d, 0.0f};
  };
  const Leg r = blend(right, kDashFrontThigh, kDashFrontKnee);
  PoseLeg(UpperLegRight, LowerLegRight, FootRight, r);
  PoseLeg(UpperLegLeft, LowerLegLeft, FootLeft, blend(left, kDashBackThigh, kDashBackKnee));
  _rightThigh = r.Thigh;

  // The free arm swings against the left leg.
  const float angle = 2.0f * std::numbers::pi_v<float> * _phase;
  const float arm = _walk * Mix(kArmWalk, kArmRun, _run) * std::sin(angle);
  Turn(ShoulderLeft, -(arm * l + kDashArm * d));

  // Highest as the legs pass, lowest as they reach; lowered into a dash.
  const float bob = _walk * Mix(kBobWalk, kBobRun, _run) * std::cos(2.0f * angle);
  platform::Transform& hips = *_s.Bones[Hips];
  hips.SetLocalPosition(_rest[Hips].Position +
                        platform::Vector3(0.0f, bob * l - kDashDrop * d, 0.0f));

  // The lean goes over the spine the locomotion clip has just posed; the
  // clip poses it every frame it has a share, so the lean never piles up.
  if (l > 0.0f) {
    platform::Transform& spine = *_s.Bones[Spine];
    const float lean = _walk * Mix(kLeanWalk, kLeanRun, _run) * l;
    spine.SetLocalRotation(platform::AngleAxis(lean, platform::Axes::Right) *
                           spine.LocalRotation());
  }
}

void MageGait::EachReference(platform::ReferenceWalk& walk) {
  walk(_s.Animator);
  walk(_s.Bones);
}

}  // namespace presentation
