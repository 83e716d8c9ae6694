/*
 * Turns the Warden's fight state into one pose a frame and writes it onto the body. Show picks the
 * pose in order of priority: the intro, an active wind-up or thunder call, then the recovery that
 * follows one, with the turning lean added last. Apply then lays that pose over whatever the
 * animation left on the bones, scales the model and holds the crouch. The pose shown last is kept,
 * so ChainFromShown can make the next wind-up start from it. TurnSide and FistReach answer
 * separate questions from their own cached state.
 */
#include "presentation/bosses/warden/WardenPosture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

using Pose = WardenStance::Pose;
using platform::Quaternion;
using platform::Vector3;

constexpr float kRadToDeg = 57.2957795f;

// Clamped at the target, so a long frame cannot overshoot: from 0.9 toward 1 at rate 2.5 with a dt
// of 0.1, the step of 0.25 still lands on 1.
float Toward(float value, float target, float rate, float dt) noexcept {
  const float step = rate * dt;
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

// Absolute values are summed so that opposite angles cannot cancel out and make a bent pose look
// like rest. Degrees and fractions are mixed, which is enough for the threshold test in Apply.
float Magnitude(const Pose& p) noexcept {
  const auto arm = [](const WardenStance::Arm& a) {
    return std::fabs(a.Pitch) + std::fabs(a.Yaw) + std::fabs(a.Roll);
  };
  return std::fabs(p.TorsoPitch) + std::fabs(p.TorsoYaw) + std::fabs(p.AbdomenPitch) +
         std::fabs(p.AbdomenYaw) + std::fabs(p.NeckPitch) + arm(p.Left) + arm(p.Right) +
         std::fabs(p.Swell) + std::fabs(p.Crouch) + std::fabs(p.Shudder);
}

platform::Transform* Named(platform::Transform& root, std::string_view name) {
  if (root.GameObject().Name() == name) return &root;
  for (int i = 0; i < root.ChildCount(); ++i)
    if (platform::Transform* found = Named(root.Child(i), name)) return found;
  return nullptr;
}

// Matches by prefix and keeps descending below a match, so nested fists are collected too.
void Fists(platform::Transform& t, std::vector<platform::Ref<platform::Transform>>& into) {
  if (t.GameObject().Name().starts_with("Fist")) into.emplace_back(&t);
  for (int i = 0; i < t.ChildCount(); ++i) Fists(t.Child(i), into);
}

// Heading in the ground plane, in degrees: 0 along +z, 90 along +x.
float YawOf(Quaternion q) noexcept {
  const Vector3 f = q * platform::Axes::Forward;
  return std::atan2(f.x, f.z) * kRadToDeg;
}

}  // namespace

WardenPosture::BoneRef WardenPosture::FindBone(platform::Transform& root, std::string_view name) {
  BoneRef bone;
  bone.T = Named(root, name);
  return bone;
}

// Exact on purpose: Offset compares against a value it read back itself, so any difference means
// something else has turned the bone.
bool WardenPosture::Same(Quaternion a, Quaternion b) noexcept {
  return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}

void WardenPosture::Offset(const platform::Transform& view, BoneRef& bone, float pitch, float yaw,
                           float roll) {
  platform::Transform* t = bone.T.Get();
  if (t == nullptr) return;
  // While the bone still holds what was written last, the old Base stays. Taking the current
  // rotation then would stack each frame's offset on the one before.
  if (!bone.Seeded || !Same(t->LocalRotation(), bone.Applied)) {
    bone.Base = t->LocalRotation();
    bone.Seeded = true;
  }
  const platform::Transform* parent = t->Parent();
  const Quaternion above = parent != nullptr ? parent->Rotation() : platform::IdentityRotation;
  const Quaternion y = platform::AngleAxis(yaw, view.Up());
  const Quaternion p = platform::AngleAxis(pitch, view.Right());
  const Quaternion r = platform::AngleAxis(roll, view.Forward());
  // The rightmost pair, above * Base, is the bone's unposed world rotation; the turns go on its
  // left so they act about the view's axes, not the bone's. The parent is read as it stands now,
  // so a bone posed after its parent is carried along by the parent's turn.
  t->SetRotation(y * p * r * above * bone.Base);
  // Read back after the conversion from world to local, since that rounded value is what Same will
  // see next frame.
  bone.Applied = t->LocalRotation();
}

// The hierarchy is searched on the first call only, even if it finds nothing; fists added later
// are not seen. Refs that have gone empty are skipped.
float WardenPosture::FistReach(platform::Transform& view) {
  if (!_fistsFound) {
    _fistsFound = true;
    Fists(view, _fists);
  }
  float best = -std::numeric_limits<float>::infinity();
  const Vector3 at = view.Position();
  const Vector3 forward = view.Forward();
  for (const auto& ref : _fists)
    if (const platform::Transform* fist = ref.Get())
      best = std::max(best, glm::dot(fist->Position() - at, forward));
  return best;
}

float WardenPosture::TurnSide(const sim::SimWorld& world, const sim::WardenState& state,
                              const sim::EnemyState& enemy) {
  // The start tick of the state identifies the turn, so the side is chosen once and does not flip
  // when the target crosses over mid-turn.
  if (state.Ai.StateStartTick == _turnStart) return _turnSide;
  _turnStart = state.Ai.StateStartTick;
  _turnSide = 1.0f;
  const sim::PlayerState* target = world.FindPlayer(state.TargetId);
  // Without a target, or with a facing too short to give a heading, the side stays 1 for the whole
  // turn.
  if (target == nullptr || sim::Vec2::Dot(state.Facing, state.Facing).Raw <= 4294) return _turnSide;
  const Quaternion facing = ViewMotion::Facing(state.Facing, platform::IdentityRotation);
  const Quaternion toward = ViewMotion::Facing(target->Position - enemy.Position, facing);
  _turnSide = WardenLook::WrappedDelta(YawOf(toward), YawOf(facing)) >= 0.0f ? 1.0f : -1.0f;
  return _turnSide;
}

// The carry flag stays false until Show has stored a pose, so the first wind-up does not blend
// from an empty one. Intro frames store none.
void WardenPosture::ChainFromShown() noexcept {
  _chainFrom = _shown;
  _chainCarry = _seeded;
}

// Before the bones are found the stored scale is only its default, so the model is left alone.
void WardenPosture::RestScale(platform::Transform* model) const {
  if (model != nullptr && _bonesFound) model->SetLocalScale(_modelScale0);
}

// Runs before the first Apply, so the scale is taken without any swell in it. Bones that are not
// found leave empty slots, which Offset skips.
void WardenPosture::FindBones(platform::Transform& model) {
  _bonesFound = true;
  _abdomen = FindBone(model, "Abdomen");
  _torso = FindBone(model, "Torso");
  _neck = FindBone(model, "Neck");
  _shoulderL = FindBone(model, "Shoulder.L");
  _shoulderR = FindBone(model, "Shoulder.R");
  _modelScale0 = model.LocalScale();
}

void WardenPosture::Show(const Seen& seen, const sim::WardenState& state, int tick, float alpha,
                         bool winding, float suppress, float turn) {
  platform::Transform* model = seen.Model;
  if (model == nullptr) return;
  if (!_bonesFound) FindBones(*model);
  const float renderTick = static_cast<float>(tick) + alpha;
  const float dt = platform::Time::DeltaTime();
  const float keep = 1.0f - suppress;
  float introSince = 0.0f;
  if (WardenLook::InIntro(&state, renderTick, introSince)) {
    // Forgetting the attack here keeps a recovery from playing once the intro ends.
    _kind = WardenStance::Kind::None;
    const bool roaring = introSince > 0.0f && introSince < 1.1f;
    _glow = keep * Toward(_glow, roaring ? 1.0f : 0.0f, roaring ? 2.5f : 1.6f, dt);
    Apply(seen, WardenLook::IntroPose(introSince), std::clamp(introSince / 0.75f, 0.0f, 1.0f),
          keep);
    return;
  }
  const sim::AiState& ai = state.Ai;
  const WardenStance::Kind kind = WardenStance::Of(ai.State, state.Attack());
  const bool thunder = WardenLook::Running(ai, sim::WardenAttack::ThunderCall, tick);
  // A running thunder call keeps the pose active even after its wind-up is over.
  const bool active = kind != WardenStance::Kind::None && (winding || thunder);
  Pose pose = Pose::Rest;
  float close = 0.0f;
  if (active) {
    const float windSeconds = std::max(
        static_cast<float>(seen.WindTicks) * sim::ToSingle(sim::Tuning::TickSeconds), 0.1f);
    _kind = kind;
    // NaN means no recovery has begun; the first inactive frame replaces it with the current time.
    _endAt = std::numeric_limits<float>::quiet_NaN();
    _struck = false;
    _chainHeld = thunder;
    const float since = StateClock::Since(ai, renderTick);
    if (state.Attack() == sim::WardenAttack::ThunderCall) {
      pose = WardenLook::ThunderPose(winding, since, windSeconds);
      close = 0.5f;
    } else {
      close = std::max(
          WardenLook::ClipTime(WardenLook::Clip(ai.State), StateClock::Phase(ai, renderTick)),
          0.0f);
      pose = WardenLook::WindPose(kind, close, windSeconds);
    }
    // Stored before the chain blend and the lean, so a release starts from the attack's own pose.
    _last = pose;
    if (WardenLook::ChainEases(winding, _chainCarry, since, WardenLook::ChainBlendSeconds))
      pose =
          Pose::Lerp(_chainFrom, pose, WardenStance::Ease(since / WardenLook::ChainBlendSeconds));
  } else if (_kind != WardenStance::Kind::None) {
    const float now = platform::Time::ScaledTime();
    if (std::isnan(_endAt)) {
      _endAt = now;
      // Decided once, on the first inactive frame, because the state may move on during the
      // recovery. A cancel, or a last active frame within a thunder call, eases out through
      // Release instead of playing the strike's follow-through.
      _struck = WardenLook::Struck(ai.State, seen.WindAttack) && !seen.CancelSeen && !_chainHeld;
    }
    const float since = now - _endAt;
    // Time after the strike is passed as a negative time to it: 0.2 seconds later is -0.2.
    pose = _struck ? WardenStance::At(_kind, -since, 1.0f) : WardenStance::Release(_last, since);
    const float recovery =
        _struck ? WardenStance::RecoveryDuration(_kind) : WardenStance::RecoverSeconds;
    if (since >= recovery) {
      _kind = WardenStance::Kind::None;
      pose = Pose::Rest;
    }
  }
  if (turn != 0.0f) pose = WardenLook::AddTurn(pose, turn);
  _shown = pose;
  _seeded = true;
  // The glow takes 0.4 seconds to fill at 2.5 a second and 0.625 to drain at 1.6.
  _glow = keep * Toward(_glow, active ? 1.0f : 0.0f, active ? 2.5f : 1.6f, dt);
  Apply(seen, pose, close, keep);
}

void WardenPosture::Apply(const Seen& seen, const Pose& p, float close, float fade) {
  const bool counts = fade > 0.001f && Magnitude(p) > 0.01f;
  // A resting pose is written once, to put the bones back, then left alone.
  if (!counts && !_applied) return;
  _applied = counts;
  // Two samples 0.37 apart on the clock, shared out with different weights, keep the body parts
  // from shaking in step.
  const float t1 = WardenStance::Tremor(p.Shudder, close, seen.Clock) * fade;
  const float t2 = WardenStance::Tremor(p.Shudder, close, seen.Clock + 0.37f) * fade;
  const platform::Transform& view = seen.View;
  Offset(view, _abdomen, t1 + p.AbdomenPitch * fade, p.AbdomenYaw * fade, 0.0f);
  Offset(view, _torso, 0.6f * t2 + p.TorsoPitch * fade, 0.5f * t1 + p.TorsoYaw * fade, 0.0f);
  Offset(view, _neck, p.NeckPitch * fade, 0.0f, 0.0f);
  // The left roll is subtracted and the right one added, so equal values mirror the arms: a Roll
  // of 10 turns the left by -10 and the right by +10.
  Offset(view, _shoulderL, 0.8f * t2 + p.Left.Pitch * fade, p.Left.Yaw * fade,
         t1 - p.Left.Roll * fade);
  Offset(view, _shoulderR, 0.8f * t1 + p.Right.Pitch * fade, p.Right.Yaw * fade,
         t2 + p.Right.Roll * fade);
  if (platform::Transform* model = seen.Model)
    model->SetLocalScale(_modelScale0 * (1.0f + p.Swell * fade));
  EnemyView* enemy = seen.Body;
  if (seen.Slump > 0.01f || enemy == nullptr) return;
  const float c = p.Crouch * fade;
  if (c > 0.01f) {
    // A full crouch holds the pose at half weight.
    enemy->HoldPose(CharacterAnimator::PoseDuck, std::clamp(c, 0.0f, 1.0f) * 0.5f);
    _crouchPosed = true;
  } else if (_crouchPosed) {
    // The flag limits this to the frame the crouch ends, so poses held by others are not released
    // each frame.
    enemy->ReleasePose(0.25f);
    _crouchPosed = false;
  }
}

}  // namespace presentation
