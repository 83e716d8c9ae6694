#pragma once
// The Forge Colossus's procedural skeleton: sixteen named bones with no
// animation. Each frame the view fills a Body from the boss's pose and gait;
// Pose sets the torso and plants both legs, and Reach bends each arm so its
// hand takes its grip. Work is done in the model's own space and carried out
// through the model transform, so the rig follows its position, yaw and
// scale. Nothing is remembered between calls besides the bone handles.
#include <array>
#include <memory>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace presentation {

class ColossusRig {
 public:
  static constexpr int BoneCount = 16;
  static constexpr std::array<std::string_view, BoneCount> Bones{
      "Hips",      "Spine",  "Chest",   "Head",   "UpperArm.R", "Forearm.R", "Hand.R", "UpperArm.L",
      "Forearm.L", "Hand.L", "Thigh.R", "Shin.R", "Foot.R",     "Thigh.L",   "Shin.L", "Foot.L"};
  static constexpr std::array<int, BoneCount> ParentOf{-1, 0, 1, 2,  2,  4, 5,  2,
                                                       7,  8, 0, 10, 11, 0, 13, 14};

  static constexpr float UpperArm = 1.45f;
  static constexpr float Forearm = 1.55f;
  static constexpr float Thigh = 1.0f;
  static constexpr float Shin = 0.95f;
  static constexpr float HipHeight = 2.35f;
  static constexpr float SpineUp = 0.3f;
  static constexpr float ChestUp = 0.9f;
  static constexpr platform::Vector3 HeadAt{0.0f, 1.1f, 0.5f};
  static constexpr platform::Vector3 ShoulderAt{1.65f, 0.7f, 0.0f};
  static constexpr platform::Vector3 HipAt{0.9f, -0.15f, 0.0f};
  static constexpr float AnkleHeight = HipHeight + HipAt.y - Thigh - Shin;
  // Share of a straight leg that a planted foot may be asked to reach.
  static constexpr float PlantedReach = 0.998f;

  // What the view drives the skeleton with each frame (see the field notes
  // in the view: degrees, model units and shares of a stride cycle).
  struct Body {
    float Lean = 0.0f;
    float Twist = 0.0f;
    float Crouch = 0.0f;
    float Phase = 0.0f;
    float Walk = 0.0f;
    float Stride = 0.0f;
    float LiftRight = 0.0f;
    float Spread = 0.0f;
    float HoldRight = 0.0f;
    float HoldLeft = 0.0f;
  };

  // Null when any of the sixteen names is missing under the model; the last
  // of duplicated names wins.
  static std::unique_ptr<ColossusRig> Find(platform::Transform& model);
  static int Index(std::string_view name) noexcept;
  static int Parent(std::string_view bone) noexcept;
  static platform::Vector3 RestOffset(std::string_view bone) noexcept;
  static platform::Vector3 RestPosition(std::string_view bone) noexcept;
  static constexpr platform::Vector3 Mirror(platform::Vector3 v) noexcept {
    return {-v.x, v.y, v.z};
  }
  // Up along y, forward the part of z across it.
  static platform::Quaternion Frame(platform::Vector3 y, platform::Vector3 z) noexcept;

  platform::Transform& B(std::string_view name) const;
  platform::Transform& Bone(std::string_view name) const { return B(name); }
  platform::Transform& Model() const;
  // False once the model or a bone has been destroyed.
  bool Alive() const noexcept;
  platform::Vector3 Shoulder(bool right) const;
  platform::Vector3 Hand(bool right) const;
  float ArmReach() const;

  void Pose(const Body& body);
  platform::Vector3 Reach(bool right, platform::Vector3 target, platform::Vector3 elbowHint,
                          platform::Vector3 along);
  void Hang(bool right, float swing, float lift);

  explicit ColossusRig(platform::Transform& model,
                       const std::array<platform::Transform*, BoneCount>& bones);

 private:
  void Solve(platform::Transform& upper, platform::Transform& lower, platform::Vector3 root,
             platform::Vector3 target, float a, float b, platform::Vector3 hint) const;
  void Leg(bool right, const Body& body, float w);
  // Where a foot goes in model space, and how far the hips must come down
  // for the leg to reach it.
  static platform::Vector3 FootTarget(bool right, const Body& body, float w);
  float ReachDrop(bool right, const Body& body, float w) const;
  platform::Vector3 ToModel(platform::Vector3 world) const;
  platform::Vector3 DirToModel(platform::Vector3 world) const;

  platform::Ref<platform::Transform> _model;
  std::array<platform::Ref<platform::Transform>, BoneCount> _bones{};
};

}  // namespace presentation
