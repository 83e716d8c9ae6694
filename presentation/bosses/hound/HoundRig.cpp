#include "presentation/bosses/hound/HoundRig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace presentation {

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;
// One trot cycle every 1.35 m, one running stride every 2.4 m, one gallop
// bound every 4.8 m.
constexpr float TrotRadiansPerMetre = 4.6542115f;
constexpr float RunRadiansPerMetre = 2.6179938f;
constexpr float BoundMetres = 4.8f;
// The spine turns about a point this far above its origin.
constexpr float SpinePivot = 1.9f;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
float Ease(float x) noexcept { return HoundPoseMotion::Ease(x); }
float Fraction(float x) noexcept { return x - std::floor(x); }

void CollectMeshes(const Transform& at, std::vector<const platform::MeshRenderer*>& out) {
  if (const auto* renderer = at.GameObject().GetComponent<platform::MeshRenderer>())
    out.push_back(renderer);
  for (int i = 0; i < at.ChildCount(); ++i) CollectMeshes(at.Child(i), out);
}

}  // namespace

bool HoundRig::FindBones() {
  if (_searched) return _spine != nullptr;
  platform::Transform& rig = Transform();
  _spine = rig.Find("Spine");
  if (_spine == nullptr) return false;
  _searched = true;
  _spineScale = _spine->LocalScale();
  _spinePosition = _spine->LocalPosition();
  _spineRotation = _spine->LocalRotation();
  _head = _spine->Find("Head");
  if (_head != nullptr) {
    _headRotation = _head->LocalRotation();
    _jaw = _head->Find("Jaw");
    if (_jaw != nullptr) _jawRotation = _jaw->LocalRotation();
  }
  _tail = _spine->Find("Tail");
  if (_tail != nullptr) {
    _tailRotation = _tail->LocalRotation();
    _tailMid = _tail->Find("Mid");
    if (_tailMid != nullptr) {
      _tailMidRotation = _tailMid->LocalRotation();
      _tailTip = _tailMid->Find("Tip");
      if (_tailTip != nullptr) _tailTipRotation = _tailTip->LocalRotation();
    }
  }
  _core = _spine->Find("Core");
  if (_core != nullptr) _coreScale = _core->LocalScale();
  const Quaternion rigInverse = glm::inverse(rig.Rotation());
  for (int i = 0; i < LegCount; ++i) {
    Leg& leg = _legs[i];
    leg.Thigh = _spine->Find("Leg" + std::to_string(i));
    if (leg.Thigh == nullptr) continue;
    leg.Shin = leg.Thigh->Find("Shin");
    leg.Paw = leg.Shin != nullptr ? leg.Shin->Find("Paw") : nullptr;
    _rests[i] = leg.Thigh->LocalPosition();
    _legRot[i] = leg.Thigh->LocalRotation();
    if (leg.Shin != nullptr) _shinRot[i] = leg.Shin->LocalRotation();
    if (leg.Paw != nullptr) {
      _pawRot[i] = rigInverse * leg.Paw->Rotation();
      _footRest[i] = rig.InverseTransformPoint(leg.Paw->Position());
    }
  }
  for (int j = 0; j < ManeCount; ++j) {
    _mane[j] = _spine->Find("Mane" + std::to_string(j));
    if (_mane[j] == nullptr) continue;
    _maneRest[j] = _mane[j]->LocalPosition();
    _maneRot[j] = _mane[j]->LocalRotation();
  }
  _bodyParts.clear();
  CollectMeshes(*_spine, _bodyParts);
  return true;
}

platform::Transform* HoundRig::PawBone(int leg) const noexcept {
  return leg >= 0 && leg < LegCount ? _legs[leg].Paw : nullptr;
}

platform::Transform* HoundRig::LegBone(int leg) const noexcept {
  return leg >= 0 && leg < LegCount ? _legs[leg].Thigh : nullptr;
}

Vector3 HoundRig::Mouth() const {
  const platform::Transform& rig = Transform();
  const platform::Transform* head = _head != nullptr ? _head : rig.Find("Spine/Head");
  if (head != nullptr) return head->TransformPoint({0.0f, -0.18f, 1.5f});
  return rig.Position() + 2.0f * rig.Forward() + Vector3{0.0f, 1.6f, 0.0f};
}

Vector3 HoundRig::FootStroke(float phase, float reach, float lift) noexcept {
  const float u = Fraction(phase / TwoPi);
  if (u < 0.6f) return {0.0f, 0.0f, reach - 2.0f * reach * u / 0.6f};
  const float a = (u - 0.6f) / 0.4f;
  return {0.0f, lift * std::sin(Pi * a), -reach + 2.0f * reach * Ease(a)};
}

Vector3 HoundRig::BoundStroke(bool fore, float phase) noexcept {
  if (fore) {
    if (phase < 0.38f) return {0.0f, 0.0f, 0.95f - 1.75f * phase / 0.38f};
    const float a = (phase - 0.38f) / 0.62f;
    return {0.0f, 0.52f * std::sin(Pi * a), 1.75f * Ease(a) - 0.8f};
  }
  if (phase >= 0.34f && phase < 0.68f) return {0.0f, 0.0f, 0.75f - 1.7f * (phase - 0.34f) / 0.34f};
  const float a = ((phase < 0.34f ? phase + 1.0f : phase) - 0.68f) / 0.66f;
  return {0.0f, 0.46f * std::sin(Pi * a), 1.7f * Ease(a) - 0.95f};
}

HoundRig::ChaseBound HoundRig::ResolveChaseBound(float distance, float time, bool chase,
                                                 float bound, float phase) {
  ChaseBound result{bound, phase};
  if (_chaseSampled && chase) {
    if (time == _chaseClock && distance == _chaseDistance && bound == _chaseRequest)
      return {_chaseBound, _chasePhase};
    const float gap = time - _chaseClock;
    if (gap > 0.0f && gap <= 0.25f && bound < _chaseBound) {
      if (!_releasingBound) {
        _releasingBound = true;
        _releaseAt = _chaseClock;
        _releaseFrom = _chaseBound;
        _releasePhase = _chasePhase;
      }
      const float a = Clamp01((time - _releaseAt) / 0.12f);
      result.Bound = _releaseFrom + (bound - _releaseFrom) * Ease(a);
      if (a < 1.0f)
        result.Phase = _releasePhase;
      else
        _releasingBound = false;
    } else {
      _releasingBound = false;
    }
  } else {
    _releasingBound = false;
  }
  _chaseClock = time;
  _chaseSampled = chase;
  _chaseDistance = distance;
  _chaseRequest = bound;
  _chaseBound = result.Bound;
  _chasePhase = result.Phase;
  return result;
}

void HoundRig::Pose(float distance, float time, sim::AiStage stage, sim::BossAttack attack,
                    float progress, float speed, float strikeProgress, sim::BossAttack struck,
                    float stageDuration, float strikeSeconds, float burstPhase) {
  if (!FindBones()) return;
  float s = strikeSeconds;
  if (strikeSeconds < 0.0f && strikeProgress >= 0.0f) s = strikeProgress * 0.22f;
  const HoundPose pose =
      HoundPoseMotion::Evaluate(stage, attack, progress, stageDuration, s, struck, burstPhase);
  _pose = pose;

  const bool chase = stage == sim::AiStage::Idle || stage == sim::AiStage::Chase;
  const float walk = chase ? Clamp01(speed / 3.0f) : 0.0f;
  float bound = walk * Ease((speed - 2.5f) / 3.5f);
  float boundPhase = Fraction(distance / BoundMetres);
  const float trot = distance * TrotRadiansPerMetre;
  const float run = distance * RunRadiansPerMetre;
  const ChaseBound held = ResolveChaseBound(distance, time, chase, bound, boundPhase);
  bound = held.Bound;
  boundPhase = held.Phase;
  _walk = walk;
  _bound = bound;
  _boundPhase = boundPhase;

  const float push = std::sin(Pi * Clamp01((boundPhase - 0.68f) / 0.32f));
  const float bs = std::sin(boundPhase * TwoPi);
  const float bc = std::cos(boundPhase * TwoPi);
  const float t2 = std::sin(2.0f * trot);
  const float r2 = std::sin(2.0f * run);
  const float ts = std::sin(trot);

  // Spine.
  _spine->SetLocalScale(_spineScale);
  const Quaternion turn = platform::Euler(pose.Angles.x + 8.0f * bc * bound, pose.Angles.y,
                                          pose.Angles.z + 0.8f * ts * walk * (1.0f - bound));
  _spine->SetLocalRotation(_spineRotation * turn);
  const Vector3 pivot{0.0f, SpinePivot, 0.0f};
  Vector3 spineAt = _spinePosition + pose.Body + pivot - turn * pivot;
  spineAt.y += bound * (0.05f * bs - 0.22f + 0.36f * push) + 0.025f * t2 * walk * (1.0f - bound) +
               0.025f * r2 * pose.Drive;
  _spine->SetLocalPosition(spineAt);

  if (_head != nullptr)
    _head->SetLocalRotation(_headRotation * platform::Euler(pose.Head.x - 0.35f * 8.0f * bc * bound,
                                                            pose.Head.y, pose.Head.z));
  if (_jaw != nullptr) _jaw->SetLocalRotation(_jawRotation * platform::Euler(pose.Jaw, 0.0f, 0.0f));

  // Tail.
  const float hold = _releasingBound ? 1.0f : Clamp01(bound);
  const float swing = std::max(bound, walk);
  if (_tail != nullptr)
    _tail->SetLocalRotation(_tailRotation *
                            platform::Euler(pose.Tail.x,
                                            pose.Tail.y + swing * 3.0f * (ts + (bs - ts) * hold),
                                            pose.Tail.z));
  const float wag = 1.5f * pose.Energy + 5.0f * pose.Drive + 3.0f * swing;
  const auto wave = [&](float lag) {
    const float a = std::sin(trot - lag);
    return a + (std::sin(boundPhase * TwoPi - lag) - a) * hold;
  };
  if (_tailMid != nullptr)
    _tailMid->SetLocalRotation(
        _tailMidRotation *
        platform::Euler(-0.32f * pose.Tail.x, 0.55f * pose.Tail.y + wag * wave(0.7f), 0.0f));
  if (_tailTip != nullptr)
    _tailTip->SetLocalRotation(
        _tailTipRotation *
        platform::Euler(-0.2f * pose.Tail.x, 0.35f * pose.Tail.y + wag * wave(1.4f), 0.0f));

  // Core: it swells once as the boss recovers.
  if (_core != nullptr) {
    const float swell =
        stage == sim::AiStage::Recovery ? 0.06f * std::sin(Pi * Clamp01(progress)) : 0.0f;
    _core->SetLocalScale(_coreScale * (1.0f + 0.055f * pose.Energy + swell));
  }

  PoseLegs(pose, walk, bound, boundPhase, trot, run, chase);

  // Mane.
  for (int j = 0; j < ManeCount; ++j) {
    platform::Transform* bone = _mane[j];
    if (bone == nullptr) continue;
    const float flutter = 0.012f * std::sin(4.0f * time + static_cast<float>(j));
    const float out = 0.035f * pose.Tuck + 0.055f * pose.Energy + flutter;
    const Vector3 rest = _maneRest[j];
    Vector3 direction{rest.x, rest.y - 2.1f, -0.4f};
    const float length = glm::length(direction);
    direction = length > 1e-5f ? direction / length : Vector3{0.0f};
    bone->SetLocalPosition(rest + direction * out);
    bone->SetLocalRotation(_maneRot[j] * platform::Euler(-7.0f * pose.Tuck, 0.0f, 20.0f * flutter));
  }

  if (pose.Airborne > 0.001f || (pose.Tuck > 0.01f && pose.Drive < 0.01f)) ClearFloor();
}

void HoundRig::PoseLegs(const HoundPose& pose, float walk, float bound, float boundPhase,
                        float trot, float run, bool chase) {
  const float fold = pose.Tuck;
  const float air = Clamp01(pose.Airborne);
  const Quaternion footTurn = glm::slerp(platform::IdentityRotation,
                                         platform::Euler(0.0f, pose.Angles.y, 0.0f), pose.FootTurn);
  const bool standing = chase && walk == 0.0f && bound == 0.0f;
  const platform::Transform& rig = Transform();
  for (int i = 0; i < LegCount; ++i) {
    Leg& leg = _legs[i];
    if (leg.Thigh == nullptr || leg.Shin == nullptr || leg.Paw == nullptr) continue;
    const bool fore = i < 2;
    const float a0 = fore ? -38.0f : 30.0f;
    const float a1 = fore ? -45.0f : 45.0f;
    const float s1 = fore ? 165.0f : -135.0f;
    leg.Thigh->SetLocalPosition(_rests[i]);
    leg.Thigh->SetLocalRotation(_legRot[i] *
                                platform::Euler(fold * (a0 + (a1 - a0) * air), 0.0f,
                                                fold * (i == 0 || i == 2 ? -7.0f : 7.0f)));
    leg.Shin->SetLocalRotation(_shinRot[i] *
                               platform::Euler(fold * (72.0f + (s1 - 72.0f) * air), 0.0f, 0.0f));
    leg.Paw->SetLocalRotation(platform::Euler(fold * air * (fore ? -95.0f : 90.0f), 0.0f, 0.0f));
    if (standing) continue;
    Vector3 base = _footRest[i];
    if (i == 0) base += pose.LeftPaw;
    base = footTurn * base;
    // Legs 1 and 2 run half a cycle behind legs 0 and 3.
    const float offset = i == 1 || i == 2 ? Pi : 0.0f;
    const Vector3 walkStroke = FootStroke(trot + offset, 0.405f, 0.18f);
    const Vector3 runStroke = FootStroke(run + offset, 0.72f, 0.3f);
    const Vector3 boundStroke = BoundStroke(fore, boundPhase);
    const Vector3 local =
        base + walk * (1.0f - bound) * walkStroke + bound * boundStroke + pose.Drive * runStroke;
    PlantFoot(i, rig.TransformPoint(local), 1.0f - std::max(pose.Tuck, pose.Airborne), footTurn);
  }
}

void HoundRig::PlantFoot(int index, Vector3 target, float weight, Quaternion footTurn) {
  if (weight <= 0.0f || index < 0 || index >= LegCount) return;
  Leg& leg = _legs[index];
  if (leg.Thigh == nullptr || leg.Shin == nullptr || leg.Paw == nullptr) return;
  const platform::Transform& rig = Transform();
  const Quaternion keptLeg = leg.Thigh->Rotation();
  const Quaternion keptShin = leg.Shin->Rotation();
  const Vector3 hip = leg.Thigh->Position();
  const float c = glm::length(hip - leg.Shin->Position());
  const float h = glm::length(leg.Shin->Position() - leg.Paw->Position());
  const Vector3 toTarget = target - hip;
  const float squared = glm::dot(toTarget, toTarget);
  const Vector3 d = squared <= 1e-6f ? -rig.Up() : toTarget / std::sqrt(squared);
  const float l = std::clamp(std::sqrt(squared), std::abs(c - h) + 0.001f, c + h - 0.001f);
  // The paw goes to the nearest point the leg can reach.
  const Vector3 reached = hip + d * l;

  // The knee bends away from where the foot points.
  const Vector3 f = (rig.Rotation() * footTurn) * platform::Axes::Forward;
  Vector3 b = -(f - d * glm::dot(f, d));
  const float bLength = glm::length(b);
  b = bLength > 1e-5f ? b / bLength : rig.Right();
  const float k = (c * c - h * h + l * l) / (2.0f * l);
  const Vector3 knee = hip + d * k + b * std::sqrt(std::max(0.0f, c * c - k * k));

  const Quaternion solvedLeg =
      platform::FromToRotation(leg.Shin->Position() - hip, knee - hip) * keptLeg;
  leg.Thigh->SetRotation(solvedLeg);
  const Vector3 shinAt = leg.Shin->Position();
  const Quaternion solvedShin =
      platform::FromToRotation(leg.Paw->Position() - shinAt, reached - shinAt) *
      leg.Shin->Rotation();
  const Quaternion keptPaw = leg.Paw->Rotation();
  leg.Thigh->SetRotation(glm::slerp(keptLeg, solvedLeg, weight));
  leg.Shin->SetRotation(glm::slerp(keptShin, solvedShin, weight));
  leg.Paw->SetRotation(glm::slerp(keptPaw, rig.Rotation() * footTurn * _pawRot[index], weight));
}

void HoundRig::ClearFloor() {
  if (_spine == nullptr) return;
  const platform::Transform& rig = Transform();
  const platform::Matrix4 toRig = rig.WorldToLocal();
  bool any = false;
  float lowest = 0.0f;
  for (const platform::MeshRenderer* part : _bodyParts) {
    const platform::Mesh* mesh = part->SharedMesh().get();
    if (mesh == nullptr) continue;
    const platform::Bounds& bounds = mesh->Bounds();
    const platform::Matrix4 matrix = toRig * part->Transform().LocalToWorld();
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 e = bounds.Extents;
      const Vector3 at = bounds.Center + Vector3{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                                 corner & 4 ? e.z : -e.z};
      const float y = (matrix * platform::Vector4(at, 1.0f)).y;
      if (!any || y < lowest) lowest = y;
      any = true;
    }
  }
  if (any && lowest < 0.06f) {
    Vector3 at = _spine->LocalPosition();
    at.y += 0.06f - lowest;
    _spine->SetLocalPosition(at);
  }
}

}  // namespace presentation
