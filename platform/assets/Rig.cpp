/*
 * Checks a list of bones once on construction and then relies on its order: parents come before
 * children, so walks up the parents end at the root and Build can go through the list in a single
 * pass. Names are unique and free of slashes, which lets PathOf join them into paths that
 * ApplyBindPose uses to find the bones again under a built root.
 */
#include "platform/assets/Rig.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"

namespace platform {

Rig::Rig(std::string name, std::vector<RigBone> bones)
    : _name(std::move(name)), _bones(std::move(bones)) {
  if (_bones.empty()) throw ArgumentError("Rig '" + _name + "' has no bones.");
  std::set<std::string, std::less<>> names;
  for (int i = 0; i < BoneCount(); ++i) {
    const RigBone& bone = _bones[static_cast<std::size_t>(i)];
    // For bone 2 the parents 0 and 1 pass. Requiring an earlier index also rules out cycles, which
    // would keep the parent walks below from ending.
    const bool rootOk = i == 0 ? bone.Parent == -1 : bone.Parent >= 0 && bone.Parent < i;
    if (!rootOk)
      throw ArgumentError("Rig '" + _name + "': bone '" + bone.Name +
                          "' needs an earlier parent (only the first bone is the root).");
    // The slash separates names in PathOf, and insert reports false for a name already seen.
    if (bone.Name.empty() || bone.Name.find('/') != std::string::npos ||
        !names.insert(bone.Name).second)
      throw ArgumentError("Rig '" + _name + "': bone name '" + bone.Name +
                          "' is empty, holds '/' or repeats.");
  }
}

int Rig::IndexOf(std::string_view bone) const noexcept {
  for (int i = 0; i < BoneCount(); ++i)
    if (_bones[static_cast<std::size_t>(i)].Name == bone) return i;
  return -1;
}

Matrix4 Rig::BindToRig(int index) const {
  if (index < 0 || index >= BoneCount())
    throw ArgumentError("Rig '" + _name + "' has no bone " + std::to_string(index) + ".");
  Matrix4 matrix(1.0f);
  // Climbs from the bone to the root, putting each parent's matrix on the left, so the result is
  // root * ... * bone and a point passes through the bone's own pose first.
  for (int at = index; at >= 0; at = _bones[static_cast<std::size_t>(at)].Parent) {
    const RigBone& bone = _bones[static_cast<std::size_t>(at)];
    // Scale applies first, then rotation, then translation.
    const Matrix4 local = glm::translate(Matrix4(1.0f), bone.Position) *
                          glm::mat4_cast(bone.Rotation) * glm::scale(Matrix4(1.0f), bone.Scale);
    matrix = local * matrix;
  }
  return matrix;
}

std::string Rig::PathOf(int index) const {
  std::string path;
  // Stops before bone 0, so the root's name is left out: head under spine under the root gives
  // "spine/head". The index is not checked here and must be below BoneCount.
  for (int at = index; at > 0; at = _bones[static_cast<std::size_t>(at)].Parent)
    path = path.empty() ? _bones[static_cast<std::size_t>(at)].Name
                        : _bones[static_cast<std::size_t>(at)].Name + "/" + path;
  return path;
}

Transform& Rig::Build(Transform* parent) const {
  std::vector<Transform*> made;
  made.reserve(_bones.size());
  for (const RigBone& bone : _bones) {
    // The parent's transform is already in the list because parents come first.
    Transform* under = bone.Parent < 0 ? parent : made[static_cast<std::size_t>(bone.Parent)];
    Transform& transform = GameObject::Create(bone.Name, under).Transform();
    transform.SetLocalPosition(bone.Position);
    transform.SetLocalRotation(bone.Rotation);
    transform.SetLocalScale(bone.Scale);
    made.push_back(&transform);
  }
  // The constructor refuses an empty rig, so there is a first bone, and it is the root.
  return *made.front();
}

int Rig::ApplyBindPose(Transform& root) const {
  int found = 0;
  for (int i = 0; i < BoneCount(); ++i) {
    // The given root is taken as bone 0 whatever its name; the others must still sit at their
    // original paths.
    Transform* bone = i == 0 ? &root : root.Find(PathOf(i));
    // A bone that was removed, renamed or moved is skipped, and a result below BoneCount tells the
    // caller so.
    if (bone == nullptr) continue;
    const RigBone& pose = _bones[static_cast<std::size_t>(i)];
    bone->SetLocalPosition(pose.Position);
    bone->SetLocalRotation(pose.Rotation);
    bone->SetLocalScale(pose.Scale);
    ++found;
  }
  return found;
}

}  // namespace platform
