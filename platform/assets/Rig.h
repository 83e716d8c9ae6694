#pragma once
// A rig: named bones in parent-first order, each with its bind pose under
// its parent. Build makes the bones as a transform hierarchy (the animator
// and procedural code pose those transforms); ApplyBindPose puts a built
// hierarchy back.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {

class Transform;

struct RigBone {
  std::string Name;
  // An earlier bone, or -1 for the root (the first bone only).
  int Parent = -1;
  Vector3 Position{0.0f, 0.0f, 0.0f};
  Quaternion Rotation = IdentityRotation;
  Vector3 Scale{1.0f, 1.0f, 1.0f};
};

class Rig {
 public:
  // Throws ArgumentError without bones, for a bone whose parent is not an
  // earlier bone (or a second root), and for an empty or repeated name.
  Rig(std::string name, std::vector<RigBone> bones);

  const std::string& Name() const noexcept { return _name; }
  const std::vector<RigBone>& Bones() const noexcept { return _bones; }
  int BoneCount() const noexcept { return static_cast<int>(_bones.size()); }
  // -1 when the rig has no such bone.
  int IndexOf(std::string_view bone) const noexcept;

  // Bone to rig space in the bind pose (what a skinned mesh's bind poses
  // invert).
  Matrix4 BindToRig(int index) const;

  // The bones as game objects named after them, the root under `parent`,
  // all in the bind pose; answers the root bone's transform.
  Transform& Build(Transform* parent) const;
  // Every bone found under `root` by its path puts its local pose back;
  // answers how many were found.
  int ApplyBindPose(Transform& root) const;
  // The path of child names from the root bone ("" for the root itself).
  std::string PathOf(int index) const;

 private:
  std::string _name;
  std::vector<RigBone> _bones;
};

using RigPtr = std::shared_ptr<const Rig>;

}  // namespace platform
