/*
 * Turns the distance covered, the clock and the fight stage into bone transforms for the hound,
 * and later plays its collapse. FindBones caches the bones and their rest transforms, and the
 * fight pose is rebuilt from those rests on each call, so offsets do not build up. Pose asks
 * HoundPoseMotion for a pose, lays the gait over it, sets the spine first and then bends the legs
 * from the moved hips towards foot targets. PoseDeath starts from a snapshot that BeginDeath takes
 * once, blends through kneeling to lying, and shares PlantFoot with the living gait. Floor
 * correction comes after the limbs in both paths, because it measures the finished pose.
 */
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
#include "presentation/bosses/hound/HoundDeathShatter.h"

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

// Lines placed on the body lend the electricity their material.
void ConfigureLines(Transform& at, HoundBodyElectricity& electricity) {
  // The line serves as a source for the material and is then switched off, so it does not draw
  // beside the electricity.
  if (auto* line = at.GameObject().GetComponent<platform::LineRenderer>()) {
    electricity.Configure(line->SharedMaterial());
    line->SetEnabled(false);
  }
  for (int i = 0; i < at.ChildCount(); ++i) ConfigureLines(at.Child(i), electricity);
}

}  // namespace

// Caches bones and rest transforms, and must first succeed while the rig still stands in its rest
// pose, since whatever it reads then becomes the base of later poses. Until a Spine exists it
// returns false without setting _searched, so the next call tries again. Other bones may be
// missing; their pointers stay null and the users check for that.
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
  // Paw rest rotations and foot positions are kept relative to the rig, so they stay valid
  // wherever the hound later stands or faces.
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
      _pawLocal[i] = leg.Paw->LocalRotation();
      // Two rest rotations are kept for a paw: the local one is the base for the death pose, while
      // this one, in rig space, lets PlantFoot level the paw however the leg above it is bent.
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
  auto* electricity = GameObject().GetComponent<HoundBodyElectricity>();
  if (electricity == nullptr) electricity = &GameObject().AddComponent<HoundBodyElectricity>();
  _electricity = *electricity;
  ConfigureLines(*_spine, *electricity);
  return true;
}

// Returns null for an index out of range, for a bone that was not found, and before FindBones has
// succeeded.
platform::Transform* HoundRig::PawBone(int leg) const noexcept {
  return leg >= 0 && leg < LegCount ? _legs[leg].Paw : nullptr;
}

platform::Transform* HoundRig::LegBone(int leg) const noexcept {
  return leg >= 0 && leg < LegCount ? _legs[leg].Thigh : nullptr;
}

Vector3 HoundRig::Mouth() const {
  const platform::Transform& rig = Transform();
  // Before the bones are cached the head is looked up by path, so the mouth can be asked for ahead
  // of the first pose. With no head at all, a point 2 in front of the rig and 1.6 up stands in.
  const platform::Transform* head = _head != nullptr ? _head : rig.Find("Spine/Head");
  if (head != nullptr) return head->TransformPoint({0.0f, -0.18f, 1.5f});
  return rig.Position() + 2.0f * rig.Forward() + Vector3{0.0f, 1.6f, 0.0f};
}

// The first 60% of the cycle is the stance, where the foot slides back at a steady rate from reach
// to -reach; the rest swings it forward on a sine arc. Stance travel has to match the ground
// covered or the planted foot skates: a 1.35 m trot cycle covers 0.81 m in 60%, which is twice the
// trot reach of 0.405, and a 2.4 m stride covers 1.44 m, twice 0.72.
Vector3 HoundRig::FootStroke(float phase, float reach, float lift) noexcept {
  const float u = Fraction(phase / TwoPi);
  if (u < 0.6f) return {0.0f, 0.0f, reach - 2.0f * reach * u / 0.6f};
  const float a = (u - 0.6f) / 0.4f;
  return {0.0f, lift * std::sin(Pi * a), -reach + 2.0f * reach * Ease(a)};
}

// Forefeet are down for phase 0 to 0.38 and hind feet for 0.34 to 0.68, so from 0.68 to 1 no foot
// is on the ground. Phase must already lie in 0..1.
Vector3 HoundRig::BoundStroke(bool fore, float phase) noexcept {
  if (fore) {
    if (phase < 0.38f) return {0.0f, 0.0f, 0.95f - 1.75f * phase / 0.38f};
    const float a = (phase - 0.38f) / 0.62f;
    return {0.0f, 0.52f * std::sin(Pi * a), 1.75f * Ease(a) - 0.8f};
  }
  if (phase >= 0.34f && phase < 0.68f) return {0.0f, 0.0f, 0.75f - 1.7f * (phase - 0.34f) / 0.34f};
  // The hind swing runs across the end of the cycle, so phases below 0.34 are moved up by one.
  // Phase 0.1 becomes 1.1, and (1.1 - 0.68) / 0.66 puts the foot about 64% through its swing.
  const float a = ((phase < 0.34f ? phase + 1.0f : phase) - 0.68f) / 0.66f;
  return {0.0f, 0.46f * std::sin(Pi * a), 1.7f * Ease(a) - 0.95f};
}

// Smooths a drop in the gallop weight over 0.12 s, so that a sudden slowdown does not snap the
// legs out of a bound. Rises pass straight through. While the weight falls the phase is frozen
// where it was, which keeps the feet from running on through a stride that is fading out.
HoundRig::ChaseBound HoundRig::ResolveChaseBound(float distance, float time, bool chase,
                                                 float bound, float phase) {
  ChaseBound result{bound, phase};
  if (_chaseSampled && chase) {
    // A repeat call with the same time, distance and request returns the stored answer, so posing
    // twice in one frame does not disturb the release.
    if (time == _chaseClock && distance == _chaseDistance && bound == _chaseRequest)
      return {_chaseBound, _chasePhase};
    const float gap = time - _chaseClock;
    // A gap above 0.25 s, or a clock that stands still or runs backwards, is not treated as
    // continuous motion, and the new weight is taken at once.
    if (gap > 0.0f && gap <= 0.25f && bound < _chaseBound) {
      if (!_releasingBound) {
        _releasingBound = true;
        _releaseAt = _chaseClock;
        _releaseFrom = _chaseBound;
        _releasePhase = _chasePhase;
      }
      // Timed from the previous sample, so the first frame already moves. Falling from 1 to 0, the
      // weight is 0.5 after 0.06 s and reaches the request at 0.12 s, when the live phase takes
      // over again.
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
  // The smoothed result is stored beside the raw request: the next drop is judged against the
  // weight that was shown, and the repeat test against the one that was asked for.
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
  // Without a strike time, the strike's progress is turned into seconds on a 0.22 s scale; if both
  // are negative, s stays negative and means no strike.
  if (strikeSeconds < 0.0f && strikeProgress >= 0.0f) s = strikeProgress * 0.22f;
  const HoundPose pose =
      HoundPoseMotion::Evaluate(stage, attack, progress, stageDuration, s, struck, burstPhase);
  _pose = pose;

  const bool chase = stage == sim::AiStage::Idle || stage == sim::AiStage::Chase;
  const float walk = chase ? Clamp01(speed / 3.0f) : 0.0f;
  // The trot reaches full weight at speed 3 and the gallop takes over between 2.5 and 6. At 4.25
  // the step is halfway, so bound is 0.5 and the trot keeps the other half.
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

  // Half a sine over phase 0.68 to 1, the part of the bound with all feet off the ground, so the
  // body rises while it is in the air.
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
  // Adding the pivot and taking away the turned pivot shifts the spine's origin so that it swings
  // about the pivot instead of turning in place.
  Vector3 spineAt = _spinePosition + pose.Body + pivot - turn * pivot;
  // A full gallop carries the body 0.22 lower, and the push lifts it again: at phase 0.84 the sum
  // is about -0.04 - 0.22 + 0.36 = 0.10 above the pose. The trot and run terms use twice the
  // stride angle, giving one bob for each of the two steps in a cycle.
  spineAt.y += bound * (0.05f * bs - 0.22f + 0.36f * push) + 0.025f * t2 * walk * (1.0f - bound) +
               0.025f * r2 * pose.Drive;
  _spine->SetLocalPosition(spineAt);

  // The head takes back 35% of the spine's gallop pitch, so 8 degrees at the spine leaves -2.8
  // here and the gaze rocks less than the body.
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
  // Samples the same swing later by the given angle. The tip lags twice as far as the middle, so
  // the wave travels down the tail.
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

  // Must follow the spine's placement, because PlantFoot reads the hips' world positions and aims
  // the legs from there.
  PoseLegs(pose, walk, bound, boundPhase, trot, run, chase);

  // Mane.
  for (int j = 0; j < ManeCount; ++j) {
    platform::Transform* bone = _mane[j];
    if (bone == nullptr) continue;
    const float flutter = 0.012f * std::sin(4.0f * time + static_cast<float>(j));
    const float out = 0.035f * pose.Tuck + 0.055f * pose.Energy + flutter;
    const Vector3 rest = _maneRest[j];
    // Mane pieces move out from a line at height 2.1, tipped backwards, and the index added to the
    // time puts their flutter out of step.
    Vector3 direction{rest.x, rest.y - 2.1f, -0.4f};
    const float length = glm::length(direction);
    direction = length > 1e-5f ? direction / length : Vector3{0.0f};
    bone->SetLocalPosition(rest + direction * out);
    bone->SetLocalRotation(_maneRot[j] * platform::Euler(-7.0f * pose.Tuck, 0.0f, 20.0f * flutter));
  }

  // Planted feet need no lift. A leap or a tuck without a run loosens them, and then the body
  // could dip below the floor.
  if (pose.Airborne > 0.001f || (pose.Tuck > 0.01f && pose.Drive < 0.01f)) ClearFloor();
  if (HoundBodyElectricity* electricity = _electricity.Get())
    electricity->Tick(time, pose.Energy, 1.0f);
}

// First sets the joint angles from the tuck, then pulls the feet towards their targets by as much
// as they are neither tucked nor airborne. The angles come first because PlantFoot blends from
// them.
void HoundRig::PoseLegs(const HoundPose& pose, float walk, float bound, float boundPhase,
                        float trot, float run, bool chase) {
  const float fold = pose.Tuck;
  const float air = Clamp01(pose.Airborne);
  // FootTurn is the share of the body's yaw that the feet follow: at 0 they keep the rig's facing,
  // at 1 they turn with the body.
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
    // The tuck has a grounded and an airborne shape, mixed by air. With fold 1 and air 0.5 a
    // foreleg's shin bends 72 + 93 * 0.5 = 118.5 degrees, while a hind one goes to 72 - 207 * 0.5
    // = -31.5.
    leg.Shin->SetLocalRotation(_shinRot[i] *
                               platform::Euler(fold * (72.0f + (s1 - 72.0f) * air), 0.0f, 0.0f));
    leg.Paw->SetLocalRotation(platform::Euler(fold * air * (fore ? -95.0f : 90.0f), 0.0f, 0.0f));
    // A hound standing still in a chase stage keeps the joint angles just set, and its feet are
    // not planted.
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

// Solves the leg as a triangle of thigh, shin and hip-to-paw line, then blends from the current
// rotations by weight. The target is in world space. A weight of zero or less leaves the leg as it
// is.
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
  // Kept just inside the longest and shortest reach so the three sides always form a triangle. A
  // target too far away leaves the leg almost straight and pointing at it.
  const float l = std::clamp(std::sqrt(squared), std::abs(c - h) + 0.001f, c + h - 0.001f);
  // The paw goes to the nearest point the leg can reach.
  const Vector3 reached = hip + d * l;

  // The knee bends away from where the foot points.
  const Vector3 f = (rig.Rotation() * footTurn) * platform::Axes::Forward;
  // Takes out the part of the forward direction that lies along the leg, leaving a bend at right
  // angles to it. If the leg points straight along forward nothing is left, and the rig's right
  // side is used instead.
  Vector3 b = -(f - d * glm::dot(f, d));
  const float bLength = glm::length(b);
  b = bLength > 1e-5f ? b / bLength : rig.Right();
  // The law of cosines gives how far along the hip-to-paw line the knee lies. With both bones 1
  // long and l = 1.6, k is 0.8 and the knee stands out by sqrt(1 - 0.64) = 0.6.
  const float k = (c * c - h * h + l * l) / (2.0f * l);
  const Vector3 knee = hip + d * k + b * std::sqrt(std::max(0.0f, c * c - k * k));

  const Quaternion solvedLeg =
      platform::FromToRotation(leg.Shin->Position() - hip, knee - hip) * keptLeg;
  // The solved thigh is applied before the shin is worked out, since turning the thigh moves the
  // shin and paw that the next step measures.
  leg.Thigh->SetRotation(solvedLeg);
  const Vector3 shinAt = leg.Shin->Position();
  const Quaternion solvedShin =
      platform::FromToRotation(leg.Paw->Position() - shinAt, reached - shinAt) *
      leg.Shin->Rotation();
  const Quaternion keptPaw = leg.Paw->Rotation();
  // Written from hip to paw: turning a parent carries its children along, so a paw set first would
  // be turned again by the shin.
  leg.Thigh->SetRotation(glm::slerp(keptLeg, solvedLeg, weight));
  leg.Shin->SetRotation(glm::slerp(keptShin, solvedShin, weight));
  leg.Paw->SetRotation(glm::slerp(keptPaw, rig.Rotation() * footTurn * _pawRot[index], weight));
}

// Raises the spine until the lowest corner of the parts' bounding boxes is 0.06 above the rig's
// origin; it never lowers it. A lowest corner at -0.1 lifts the body by 0.16. Boxes are cheaper
// than vertices and can reach past the mesh, so the lift may be a little generous.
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
      // The three bits of corner choose the sign on each axis; corner 5, binary 101, is +x, -y,
      // +z.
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

namespace {

using platform::Euler;

void CollectParts(Transform& at, std::vector<platform::MeshRenderer*>& out) {
  if (auto* renderer = at.GameObject().GetComponent<platform::MeshRenderer>())
    out.push_back(renderer);
  for (int i = 0; i < at.ChildCount(); ++i) CollectParts(at.Child(i), out);
}

bool UsesBeam(const platform::MeshRenderer& r) {
  const platform::MaterialPtr m = r.SharedMaterial();
  return m != nullptr && m->Shader().Name() == HoundRig::BeamShader;
}

}  // namespace

// Starts slowly and speeds up like a falling weight: halfway through the time it has covered only
// 0.5^2.4, about 19%. The clamp also keeps a negative base out of pow. land must differ from from.
float HoundRig::Fall(float t, float from, float land) noexcept {
  return std::pow(Clamp01((t - from) / (land - from)), 2.4f);
}

// A swing that changes sign every 0.16 s and dies away quickly. At 0.08 s it is about 0.53 of
// scale, and at 0.24 s about -0.15.
float HoundRig::Bounce(float since, float scale) noexcept {
  if (since <= 0.0f) return 0.0f;
  return std::exp(-8.0f * since) * std::sin(Pi * since / 0.16f) * scale;
}

float HoundRig::Bump(float t, float at, float length) noexcept {
  const float u = (t - at) / length;
  return u > 0.0f && u < 1.0f ? std::sin(Pi * u) : 0.0f;
}

// A factor for the colour and intensity of the glowing parts; it reaches 0 at 0.98 s after
// DeathRecoil and the clamp holds it there.
float HoundRig::DeathLight(float t) noexcept {
  if (t < DeathRecoil) {
    const float r = Ease(t / DeathRecoil);
    return 1.0f + 0.6f * r * r;
  }
  return Clamp01(1.0f - (t - DeathRecoil) / 0.98f);
}

// Records the pose at the moment of death so that the collapse can start from any stage of the
// fight. The filled bone list marks it as done, so later calls change nothing.
void HoundRig::BeginDeath() {
  if (!_deathBones.empty() || !FindBones()) return;
  _chaseSampled = false;
  _releasingBound = false;
  // PoseDeath addresses bones by position in this list: 0 to 5 are these six, and leg i has its
  // thigh, shin and paw from 6 + 3 * i. Missing bones stay in as null to keep the numbers right.
  _deathBones = {_spine, _head, _jaw, _tail, _tailMid, _tailTip};
  for (const Leg& leg : _legs) {
    _deathBones.push_back(leg.Thigh);
    _deathBones.push_back(leg.Shin);
    _deathBones.push_back(leg.Paw);
  }
  _deathRotations.clear();
  _deathPositions.clear();
  for (platform::Transform* bone : _deathBones) {
    _deathRotations.push_back(bone != nullptr ? bone->LocalRotation() : platform::IdentityRotation);
    _deathPositions.push_back(bone != nullptr ? bone->LocalPosition() : Vector3{0.0f});
  }
  const platform::Transform& rig = Transform();
  for (int i = 0; i < LegCount; ++i) {
    if (_legs[i].Paw == nullptr) continue;
    Vector3 plant = rig.InverseTransformPoint(_legs[i].Paw->Position());
    // Keeps where the paw was along the ground but takes its height from the rest pose, so a hound
    // killed in mid-leap still plants its feet on the floor.
    plant.y = _footRest[i].y;
    _deathPlants[i] = plant;
  }
  _deathParts.clear();
  CollectParts(*_spine, _deathParts);
  _deathLights.clear();
  _deathColours.clear();
  _deathIntensities.clear();
  for (platform::MeshRenderer* part : _deathParts) {
    if (!UsesBeam(*part)) continue;
    const platform::MaterialPtr m = part->SharedMaterial();
    _deathLights.push_back(part);
    // The authored values are kept so each frame scales the original and not an already dimmed
    // one. A missing or differently typed colour counts as white, a missing intensity as 1.
    const auto colour = m->Get("_Color");
    _deathColours.push_back(colour && std::holds_alternative<platform::Vector4>(*colour)
                                ? std::get<platform::Vector4>(*colour)
                                : platform::Color{1.0f});
    _deathIntensities.push_back(m->HasProperty("_Intensity") ? m->GetFloat("_Intensity") : 1.0f);
  }
}

// Blends from the recorded rotation to kneeling, then from there to fallen, and adds extra on top
// for recoil and bounces. At fall 1 the recorded pose and the kneel no longer show, so deaths from
// different poses end alike.
void HoundRig::Bone(int index, Quaternion rest, float fall, float kneel, Vector3 knelt,
                    Vector3 fallen, Vector3 extra) {
  platform::Transform* bone = _deathBones[index];
  if (bone == nullptr) return;
  bone->SetLocalPosition(_deathPositions[index]);
  const Quaternion a = glm::slerp(_deathRotations[index], rest * Euler(knelt), kneel);
  const Quaternion b = glm::slerp(a, rest * Euler(fallen), fall);
  bone->SetLocalRotation(b * Euler(extra));
}

void HoundRig::PoseDeath(float t) {
  BeginDeath();
  if (_deathBones.empty()) return;
  float r = t < DeathRecoil ? Ease(t / DeathRecoil) : Clamp01(1.0f - (t - DeathRecoil) / 0.23f);
  const float r2 = r * r;
  // The forelegs fold from 0.14 s to 0.62 s and the hind legs from 0.4 s to 0.9 s, so the front
  // goes down first.
  const float k = Ease((t - 0.14f) / 0.48f);
  const float kh = Ease((t - 0.4f) * 2.0f);
  const float f0 = Fall(t, 0.54f, DeathLand);
  const float f1 = Fall(t, DeathKneel, 1.19f);
  const float f2 = Fall(t, 0.68f, 1.27f);
  const float b1 = Bounce(t - DeathLand, 1.0f);
  const float b2 = Bounce(t - 1.19f, 1.3f);
  const float b3 = Bounce(t - 1.27f, 1.6f);
  const float h = Bump(t, 1.75f, 0.7f);

  Bone(0, _spineRotation, f0, k, {17.0f, 0.0f, -7.0f}, {8.0f, -4.0f, 78.0f},
       {-9.0f * r2 - 1.5f * h, 0.0f, -4.5f * b1});
  Bone(1, _headRotation, f1, k, {28.0f, 0.0f, 0.0f}, {38.0f, -8.0f, -14.0f},
       {7.0f * b2 - 26.0f * r2, 0.0f, 0.0f});
  Bone(2, _jawRotation, f1, k, {10.0f, 0.0f, 0.0f}, {14.0f, 0.0f, 0.0f},
       {30.0f * r2 + 4.0f * b2, 0.0f, 0.0f});
  Bone(3, _tailRotation, f2, k, {6.0f, 0.0f, 4.0f}, {-10.0f, 0.0f, 20.0f},
       {-22.0f * r2 - 10.0f * b3, 0.0f, 0.0f});
  Bone(4, _tailMidRotation, f2, k, {8.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, -10.0f},
       {16.0f * b3 - 14.0f * r2, 0.0f, 0.0f});
  Bone(5, _tailTipRotation, f2, k, {10.0f, 0.0f, 0.0f}, {-16.0f, 0.0f, 8.0f},
       {22.0f * b3 - 10.0f * r2, 0.0f, 0.0f});
  for (int i = 0; i < LegCount; ++i) {
    const bool fore = i < 2;
    const float side = i == 0 || i == 2 ? 1.0f : -1.0f;
    const float kneel = fore ? k : kh;
    const int at = 6 + 3 * i;
    if (fore) {
      Bone(at, _legRot[i], f0, kneel, {-48.0f, 0.0f, -8.0f * side}, {-66.0f, 0.0f, 26.0f * side},
           {-6.0f * b1, 0.0f, 0.0f});
      Bone(at + 1, _shinRot[i], f0, kneel, {105.0f, 0.0f, 0.0f}, {118.0f, 0.0f, 0.0f},
           Vector3{0.0f});
      Bone(at + 2, _pawLocal[i], f0, kneel, {-25.0f, 0.0f, 0.0f}, {-58.0f, 0.0f, 0.0f},
           Vector3{0.0f});
    } else {
      Bone(at, _legRot[i], f0, kneel, {30.0f, 0.0f, -8.0f * side}, {46.0f, 0.0f, 26.0f * side},
           {10.0f * b1, 0.0f, 0.0f});
      Bone(at + 1, _shinRot[i], f0, kneel, {-75.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f},
           Vector3{0.0f});
      Bone(at + 2, _pawLocal[i], f0, kneel, {22.0f, 0.0f, 0.0f}, {44.0f, 0.0f, 0.0f},
           Vector3{0.0f});
    }
  }

  // The spine turns about its pivot and drops as it kneels and falls.
  const Quaternion turn = _spine->LocalRotation() * glm::inverse(_spineRotation);
  const float kc = Clamp01(k);
  const float fc = Clamp01(f0);
  float qy = -0.6f * kc;
  float qz = 0.12f * kc;
  // The fall takes over from whatever height the kneel has reached. Fully kneeling and half fallen
  // gives -0.6 - 0.42 * 0.5 = -0.81.
  qy += (-1.02f - qy) * fc;
  qz += (0.14f - qz) * fc;
  const Vector3 pivot{0.0f, SpinePivot, 0.0f};
  const Vector3 target = _spinePosition +
                         Vector3{0.1f * fc, qy + 0.05f * r2 + 0.16f * b1, qz - 0.12f * r2} + pivot -
                         turn * pivot;
  const Vector3 from = _deathPositions[0];
  // Eases away from the recorded position over the first 0.1 s, since the target is built from the
  // rest pose and would otherwise make the body jump.
  _spine->SetLocalPosition(from + (target - from) * Ease(t / 0.1f));

  const float w = Clamp01((t - 0.52f) / 0.48f);
  const platform::Transform& rig = Transform();
  for (int i = 0; i < LegCount; ++i) {
    // The feet let go between 0.52 s and 1 s, the hind pair starting a little later. Cubing d
    // keeps the grip long: halfway through, a forefoot still holds with weight 0.875.
    const float d = i < 2 ? w : Clamp01(1.15f * w - 0.15f);
    PlantFoot(i, rig.TransformPoint(_deathPlants[i]), 1.0f - d * d * d, platform::IdentityRotation);
  }

  // While falling, the body may sink below the floor level by an amount that shrinks to nothing as
  // f0 reaches 1; only then is a body left hanging pulled down to rest.
  FloorDeath(f0 >= 1.0f ? 1.0f : 0.0f, (1.0f - f0) * 0.35f * Clamp01((t - DeathKneel) / 0.15f));

  const float light = DeathLight(t);
  for (std::size_t i = 0; i < _deathLights.size(); ++i) {
    platform::MeshRenderer* part = _deathLights[i];
    const platform::MaterialPtr m = part->SharedMaterial();
    // The two swaps take the part's own property block out for editing and put it back, so other
    // values set on it, such as the cracks, are kept.
    part->SwapPropertyBlock(_deathBlock);
    if (m->HasProperty("_Color")) _deathBlock.SetColor("_Color", _deathColours[i] * light);
    if (m->HasProperty("_Intensity"))
      _deathBlock.SetFloat("_Intensity", _deathIntensities[i] * light);
    part->SwapPropertyBlock(_deathBlock);
  }
  if (HoundBodyElectricity* electricity = _electricity.Get()) {
    // The sparks stay at full strength until 0.5 s and fade to nothing at 1.05 s, being at half at
    // 0.775 s. After that they are stopped once.
    if (t < 1.05f)
      electricity->Tick(1.9f * t + 0.137f, 1.0f, Clamp01((1.05f - t) / 0.55f));
    else if (electricity->Enabled())
      electricity->Stop();
  }
}

// Moves the spine so that the lowest vertex sits at 0.02, giving way by sink and closing gaps
// underneath by settle. It works on real vertices because a body lying on its side would hover on
// its box corners.
void HoundRig::FloorDeath(float settle, float sink) {
  if (_spine == nullptr) return;
  if (!_deathVerticesRead) {
    _deathVerticesRead = true;
    if (_deathParts.empty()) CollectParts(*_spine, _deathParts);
    _deathVertices.clear();
    _deathVertexStart.clear();
    for (const platform::MeshRenderer* part : _deathParts) {
      // Part p owns the vertices from its start up to the next one, hence the extra entry after
      // the loop. A part without a mesh gets an empty range. The parts list must keep its order
      // once this is read.
      _deathVertexStart.push_back(_deathVertices.size());
      if (const platform::Mesh* mesh = part->SharedMesh().get())
        _deathVertices.insert(_deathVertices.end(), mesh->Positions().begin(),
                              mesh->Positions().end());
    }
    _deathVertexStart.push_back(_deathVertices.size());
  }
  // With no vertices lowest would stay at the largest float, and settling would throw the body far
  // below the floor.
  if (_deathVertices.empty()) return;
  const platform::Matrix4 toRig = Transform().WorldToLocal();
  float lowest = std::numeric_limits<float>::max();
  for (std::size_t p = 0; p < _deathParts.size(); ++p) {
    const platform::Matrix4 m = toRig * _deathParts[p]->Transform().LocalToWorld();
    for (std::size_t v = _deathVertexStart[p]; v < _deathVertexStart[p + 1]; ++v)
      lowest = std::min(lowest, (m * platform::Vector4(_deathVertices[v], 1.0f)).y);
  }
  const float gap = 0.02f - lowest;
  Vector3 at = _spine->LocalPosition();
  // With the lowest vertex at -0.2 and sink 0.175, gap is 0.22 and the spine rises by 0.045,
  // leaving that vertex at -0.155, exactly sink below the 0.02 level.
  if (sink < gap)
    at.y += gap - sink;
  else if (settle > 0.0f && gap < 0.0f)
    at.y -= -gap * settle;
  else
    return;
  _spine->SetLocalPosition(at);
}

// Can run before any death pose, so it finds the bones and collects the parts itself. Glowing
// parts are left out, and a property is written only where the material has it.
void HoundRig::DeathCracks(float amount) {
  if (!FindBones()) return;
  if (_deathParts.empty()) CollectParts(*_spine, _deathParts);
  const float a = Clamp01(amount);
  const float c = Ease(a);
  for (platform::MeshRenderer* part : _deathParts) {
    const platform::MaterialPtr m = part->SharedMaterial();
    if (m == nullptr || UsesBeam(*part)) continue;
    part->SwapPropertyBlock(_deathBlock);
    if (m->HasProperty("_CrackColor"))
      _deathBlock.SetColor("_CrackColor", HoundDeathShatter::CrackColour);
    if (m->HasProperty("_Crack")) _deathBlock.SetFloat("_Crack", c);
    if (m->HasProperty("_FlashColor"))
      _deathBlock.SetColor("_FlashColor", HoundDeathShatter::FlashColour);
    // The cube holds the flash back until the cracks are well open: at amount 0.5 the crack is 0.5
    // but the flash only 0.0375, rising to 0.3 at the end.
    if (m->HasProperty("_FlashAmount")) _deathBlock.SetFloat("_FlashAmount", 0.3f * a * a * a);
    part->SwapPropertyBlock(_deathBlock);
  }
}

}  // namespace presentation
