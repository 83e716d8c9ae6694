/*
 * Poses a skeleton by solving each arm and leg as two bones in the model's space, then writing
 * rotations back through the model's own. Pose comes first in a frame: it moves the hips and torso
 * that carry the shoulders, and Reach and Hang start from where the shoulders are then. Find
 * yields a rig only when each bone was located, and later lookups throw if one has been destroyed,
 * so Alive is the test to make before posing.
 */
#include "presentation/bosses/forge/ColossusRig.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"

namespace presentation {

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

// Each offset is relative to the parent bone and stands at the bone's index in Bones, so the two
// tables and ParentOf must keep one order.
constexpr std::array<Vector3, ColossusRig::BoneCount> RestOffsets{
    Vector3{0.0f, ColossusRig::HipHeight, 0.0f},
    Vector3{0.0f, ColossusRig::SpineUp, 0.0f},
    Vector3{0.0f, ColossusRig::ChestUp, 0.0f},
    ColossusRig::HeadAt,
    ColossusRig::ShoulderAt,
    Vector3{0.0f, -ColossusRig::UpperArm, 0.0f},
    Vector3{0.0f, -ColossusRig::Forearm, 0.0f},
    ColossusRig::Mirror(ColossusRig::ShoulderAt),
    Vector3{0.0f, -ColossusRig::UpperArm, 0.0f},
    Vector3{0.0f, -ColossusRig::Forearm, 0.0f},
    ColossusRig::HipAt,
    Vector3{0.0f, -ColossusRig::Thigh, 0.0f},
    Vector3{0.0f, -ColossusRig::Shin, 0.0f},
    ColossusRig::Mirror(ColossusRig::HipAt),
    Vector3{0.0f, -ColossusRig::Thigh, 0.0f},
    Vector3{0.0f, -ColossusRig::Shin, 0.0f}};

// A vector too short to have a direction becomes zero instead of dividing by almost nothing.
Vector3 Normalised(Vector3 v) noexcept {
  const float length = glm::length(v);
  return length <= 1e-5f ? Vector3(0.0f) : v / length;
}

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

float Frac(float v) noexcept { return v - std::floor(v); }

void Collect(Transform& at, std::array<Transform*, ColossusRig::BoneCount>& into) {
  const int index = ColossusRig::Index(at.GameObject().Name());
  if (index >= 0) into[static_cast<std::size_t>(index)] = &at;
  for (int i = 0; i < at.ChildCount(); ++i) Collect(at.Child(i), into);
}

}  // namespace

ColossusRig::ColossusRig(Transform& model, const std::array<Transform*, BoneCount>& bones)
    : _model(model) {
  for (int i = 0; i < BoneCount; ++i)
    _bones[static_cast<std::size_t>(i)] = bones[static_cast<std::size_t>(i)];
}

std::unique_ptr<ColossusRig> ColossusRig::Find(Transform& model) {
  std::array<Transform*, BoneCount> bones{};
  Collect(model, bones);
  for (Transform* bone : bones)
    if (bone == nullptr) return nullptr;
  return std::make_unique<ColossusRig>(model, bones);
}

int ColossusRig::Index(std::string_view name) noexcept {
  for (int i = 0; i < BoneCount; ++i)
    if (Bones[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

int ColossusRig::Parent(std::string_view bone) noexcept {
  const int index = Index(bone);
  return index < 0 ? -1 : ParentOf[static_cast<std::size_t>(index)];
}

// An unknown name gives a shin's length straight down, not an error.
Vector3 ColossusRig::RestOffset(std::string_view bone) noexcept {
  const int index = Index(bone);
  return index < 0 ? Vector3{0.0f, -Shin, 0.0f} : RestOffsets[static_cast<std::size_t>(index)];
}

Vector3 ColossusRig::RestPosition(std::string_view bone) noexcept {
  int index = Index(bone);
  if (index < 0) return RestOffset(bone);
  Vector3 sum(0.0f);
  // Walks up to the root adding unrotated offsets. For "Foot.R" the height is -0.95 - 1.0 - 0.15 +
  // 2.35 = 0.25, the same as AnkleHeight.
  for (; index >= 0; index = ParentOf[static_cast<std::size_t>(index)])
    sum += RestOffsets[static_cast<std::size_t>(index)];
  return sum;
}

// Two cross products make the axes square to each other, with y kept exactly and z only as a
// guide.
Quaternion ColossusRig::Frame(Vector3 y, Vector3 z) noexcept {
  y = glm::dot(y, y) > 1e-8f ? Normalised(y) : platform::Axes::Up;
  Vector3 x = glm::cross(y, z);
  if (glm::dot(x, x) < 1e-6f) {
    const Vector3 r = std::abs(y.z) < 0.9f ? platform::Axes::Forward : platform::Axes::Right;
    x = glm::cross(y, r);
  }
  x = Normalised(x);
  const Vector3 forward = glm::cross(x, y);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, forward)));
}

Transform& ColossusRig::B(std::string_view name) const {
  const int index = Index(name);
  if (index < 0)
    throw platform::ArgumentOutOfRangeError("name", std::string(name), "one of the sixteen bones");
  Transform* bone = _bones[static_cast<std::size_t>(index)].Get();
  if (bone == nullptr) throw platform::DestroyedObjectError("the bone is gone");
  return *bone;
}

Transform& ColossusRig::Model() const {
  Transform* model = _model.Get();
  if (model == nullptr) throw platform::DestroyedObjectError("the model is gone");
  return *model;
}

bool ColossusRig::Alive() const noexcept {
  if (_model.Get() == nullptr) return false;
  return std::all_of(_bones.begin(), _bones.end(),
                     [](const platform::Ref<Transform>& b) { return b.Get() != nullptr; });
}

Vector3 ColossusRig::Shoulder(bool right) const {
  return B(right ? "UpperArm.R" : "UpperArm.L").Position();
}

Vector3 ColossusRig::Hand(bool right) const { return B(right ? "Hand.R" : "Hand.L").Position(); }

// World length of a straight arm, taking the model's x scale for the whole: 1.45 + 1.55 = 3 units,
// so 6 at scale 2.
float ColossusRig::ArmReach() const { return Model().LossyScale().x * (UpperArm + Forearm); }

Vector3 ColossusRig::ToModel(Vector3 world) const { return Model().InverseTransformPoint(world); }

// Undoes the rotation only, so scale stays in the length; ToModel is the one for points.
Vector3 ColossusRig::DirToModel(Vector3 world) const {
  return glm::inverse(Model().Rotation()) * world;
}

// Law of cosines on the triangle of root, elbow and target, with a and b the bone lengths. The
// elbow lies `along` down the line to the target and `h` off it towards the hint. For a = 1, b =
// 0.95 and reach 1.5, along = (1 - 0.9025 + 2.25) / 3 = 0.78 and h = 0.62.
void ColossusRig::Solve(Transform& upper, Transform& lower, Vector3 root, Vector3 target, float a,
                        float b, Vector3 hint) const {
  const Vector3 d = target - root;
  const float dist = glm::length(d);
  // Keeps the triangle solvable and the divisor above zero. A leg's reach stays between 0.1 and
  // about 1.948; a target beyond that is approached along its line but not touched.
  const float reach = std::max(std::min(dist, (a + b) * 0.999f), std::abs(a - b) + 0.05f);
  Vector3 direction(0.0f);
  if (glm::dot(d, d) <= 1e-6f)
    direction = Vector3{0.0f, -1.0f, 0.0f};
  else if (dist > 1e-5f)
    direction = d / dist;
  const float along = (a * a - b * b + reach * reach) / (2.0f * reach);
  const float h = std::sqrt(std::max(a * a - along * along, 0.0f));
  const auto across = [&](Vector3 v) {
    return glm::dot(direction, direction) > 0.0f ? v - direction * glm::dot(v, direction) : v;
  };
  // Only the part of the hint square to the line is kept, or the elbow would lie at the wrong
  // distance from both ends.
  hint = across(hint);
  if (glm::dot(hint, hint) < 1e-4f) hint = across(platform::Axes::Forward);
  hint = Normalised(hint);
  const Vector3 elbow = root + direction * along + hint * h;
  const Quaternion model = Model().Rotation();
  // Child joints sit down a bone's -y, so y is aimed from the far joint back to the near one. The
  // upper bone is turned first, because turning it later would swing its child, the lower, out of
  // place.
  upper.SetRotation(model * Frame(root - elbow, hint));
  lower.SetRotation(model * Frame(elbow - (root + direction * reach), hint));
}

void ColossusRig::Pose(const Body& body) {
  const float w = Clamp01(body.Walk);
  const float turn = 2.0f * std::numbers::pi_v<float> * body.Phase;
  const float c = std::cos(turn);
  const float s = std::sin(turn);
  Transform& hips = B("Hips");
  // The dip comes twice a cycle, deepest at phases 0.25 and 0.75, while the sideways sway comes
  // once.
  hips.SetLocalPosition(
      {c * w * 0.12f, HipHeight - body.Crouch - 0.14f * w * (1.0f - std::abs(c)), 0.0f});
  hips.SetLocalRotation(
      platform::Euler(body.Lean * 0.25f, body.Twist * 0.25f - 5.0f * w * s, 3.5f * w * c));
  // Lean is shared a quarter to the hips and the rest to the spine, and the head takes some back:
  // 20 degrees give 5, 15 and -12. The walking yaw is countered the same way, -5 at the hips
  // against +7 here.
  B("Spine").SetLocalRotation(
      platform::Euler(body.Lean * 0.75f, body.Twist * 0.75f + 7.0f * w * s, -2.5f * w * c));
  B("Chest").SetLocalRotation(platform::IdentityRotation);
  B("Head").SetLocalRotation(platform::Euler(body.Lean * -0.6f, body.Twist * -0.5f, 0.0f));
  // A long stride puts the feet past the legs' reach at its ends: the hips
  // come down until both feet touch their targets instead of dangling short.
  const float drop = std::max(ReachDrop(true, body, w), ReachDrop(false, body, w));
  // Runs after the hips and before the legs: the drop is measured from the thighs as just posed,
  // and Leg solves from the lowered ones.
  if (drop > 0.0f) hips.SetLocalPosition(hips.LocalPosition() - Vector3{0.0f, drop, 0.0f});
  Leg(true, body, w);
  Leg(false, body, w);
}

// The feet run half a cycle apart. In the first half a foot slides back from +half to -half, and
// in the second it swings forward with an eased arc. With stride 2, full walk and no hold, z
// before the final 0.1 is 1, 0, -1, 0 at p = 0, 0.25, 0.5, 0.75, and the lift peaks at 0.5 at the
// last.
Vector3 ColossusRig::FootTarget(bool right, const Body& body, float w) {
  const float p = Clamp01(Frac(body.Phase + (right ? 0.0f : 0.5f)));
  const float hold = std::clamp(right ? body.HoldRight : body.HoldLeft, 0.0f, 0.5f);
  const float half = body.Stride * 0.5f * w;
  float z = 0.0f;
  float lift = 0.0f;
  if (p < 0.5f) {
    const float t = Clamp01(std::max(p - hold, 0.0f) * 2.0f);
    z = half + (-half - half) * t;
  } else {
    // Where the slide really ended, since a hold delays it. With half = 1 and a hold of 0.1 that
    // is 1 - 2 * 0.8 = -0.6, and starting the swing at -1 would make the foot jump.
    const float start = half + (-half - half) * Clamp01((0.5f - hold) * 2.0f);
    const float g = (p - 0.5f) * 2.0f;
    const float e = Clamp01(g * g * (3.0f - 2.0f * g));
    z = start + (half - start) * e;
    lift = std::sin(g * std::numbers::pi_v<float>) * 0.5f * w;
  }
  const float sign = right ? 1.0f : -1.0f;
  if (right) lift += body.LiftRight;
  return {sign * (HipAt.x + 0.08f + body.Spread), lift + AnkleHeight, z + 0.1f};
}

float ColossusRig::ReachDrop(bool right, const Body& body, float w) const {
  const Vector3 root = ToModel(B(right ? "Thigh.R" : "Thigh.L").Position());
  const Vector3 target = FootTarget(right, body, w);
  const float dx = target.x - root.x;
  const float dz = target.z - root.z;
  // Just inside the solve's own limit, so the foot lands on its target.
  const float reach = (Thigh + Shin) * PlantedReach;
  // Height a leg of 1.946 can span at this horizontal distance. At 1.0 away it spans 1.67, so a
  // thigh 1.95 above the ankle's target must come down 0.28.
  const float down = std::sqrt(std::max(reach * reach - dx * dx - dz * dz, 0.0f));
  return std::max(0.0f, root.y - target.y - down);
}

void ColossusRig::Leg(bool right, const Body& body, float w) {
  const Vector3 target = FootTarget(right, body, w);
  Transform& thigh = B(right ? "Thigh.R" : "Thigh.L");
  Transform& shin = B(right ? "Shin.R" : "Shin.L");
  const Vector3 hipsForward = DirToModel(B("Hips").Forward());
  // The hint bends the knee towards the hips' front.
  Solve(thigh, shin, ToModel(thigh.Position()), target, Thigh, Shin,
        hipsForward + Vector3{0.0f, 0.1f, 0.0f});
  Vector3 flat{hipsForward.x, 0.0f, hipsForward.z};
  if (glm::dot(flat, flat) <= 1e-4f) flat = platform::Axes::Forward;
  // Set after the solve and from the model's up, so the sole stays level whatever the shin's
  // angle.
  B(right ? "Foot.R" : "Foot.L").SetRotation(Model().Rotation() * Frame(platform::Axes::Up, flat));
}

// Takes the target, hint and `along` in world space and returns where the hand really ended up,
// which falls short of a target out of the arm's reach.
Vector3 ColossusRig::Reach(bool right, Vector3 target, Vector3 elbowHint, Vector3 along) {
  Transform& upper = B(right ? "UpperArm.R" : "UpperArm.L");
  Transform& fore = B(right ? "Forearm.R" : "Forearm.L");
  Transform& hand = B(right ? "Hand.R" : "Hand.L");
  Solve(upper, fore, ToModel(upper.Position()), ToModel(target), UpperArm, Forearm,
        DirToModel(elbowHint));
  const Vector3 n = Normalised(DirToModel(along));
  // The hand's y follows `along`, and its z is guided by the forearm's direction towards the hand.
  Vector3 z = -DirToModel(fore.Up());
  if (glm::dot(n, n) > 0.0f) z -= n * glm::dot(z, n);
  hand.SetRotation(Model().Rotation() * Frame(DirToModel(along), z));
  return hand.Position();
}

void ColossusRig::Hang(bool right, float swing, float lift) {
  Transform& upper = B(right ? "UpperArm.R" : "UpperArm.L");
  Transform& fore = B(right ? "Forearm.R" : "Forearm.L");
  const Vector3 root = ToModel(upper.Position());
  const Vector3 f = DirToModel(B("Hips").Forward());
  const Vector3 r = DirToModel(B("Hips").Right());
  // At no swing or lift the hand is about 2.81 from the shoulder, inside the arm's 3, so the elbow
  // keeps a slight bend; the hint sends it backwards.
  const Vector3 target = root + (right ? 0.35f : -0.35f) * r +
                         (2.75f - lift) * Vector3{0.0f, -1.0f, 0.0f} + (swing + 0.45f) * f;
  Solve(upper, fore, root, target, UpperArm, Forearm, Vector3{0.0f, -0.2f, 0.0f} - f);
  B(right ? "Hand.R" : "Hand.L").SetRotation(fore.Rotation());
}

}  // namespace presentation
