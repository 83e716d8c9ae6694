#pragma once
// A mesh bent by a rig's bones on the CPU: each vertex follows up to four
// bones by weight, from where the bones stood at bind time (the bind pose)
// to where they stand when the frame is drawn, so bones set by hand after
// the animator ran still count. The posed mesh lives in this renderer's
// space and carries its own bounds; BakeMesh copies it out.
#include <array>
#include <span>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace platform {

// Indices into the renderer's bones; a slot of weight 0 names no bone.
struct BoneWeight {
  std::array<int, 4> Bones{0, 0, 0, 0};
  std::array<float, 4> Weights{0.0f, 0.0f, 0.0f, 0.0f};
};

class SkinnedMeshRenderer final : public Renderer {
 public:
  SkinnedMeshRenderer() = default;

  // The mesh in its bind pose with one weight set per vertex, normalised to
  // sum 1. Throws ArgumentError naming the vertex for a count other than the
  // mesh's vertices, a negative or non-finite weight, weights that sum to 0,
  // or (bones already set) a bone index outside them. A mesh given other
  // vertices later draws and bakes nothing until it is set again.
  void SetSharedMesh(MeshPtr mesh, std::vector<BoneWeight> weights);
  const MeshPtr& SharedMesh() const noexcept { return _mesh; }
  std::span<const BoneWeight> Weights() const noexcept { return _weights; }

  // The rig's bones; each one's bind pose is where it stands now relative
  // to this renderer. Throws ArgumentError for a missing bone or when a
  // weight names an index past them.
  void SetBones(std::vector<platform::Transform*> bones);
  int BoneCount() const noexcept { return static_cast<int>(_bones.size()); }
  // nullptr once that bone has been destroyed (it then stays where it was
  // last seen).
  platform::Transform* Bone(int index) const;
  std::span<const Matrix4> BindPoses() const noexcept { return _bindPoses; }

  // The current pose as a mesh in this renderer's space: what it draws.
  // With useScale the renderer's lossy scale goes into the vertices, so the
  // mesh shows the same at the renderer's position and rotation with unit
  // scale. Every channel and submesh of the shared mesh is copied.
  void BakeMesh(Mesh& into, bool useScale = false);

  const Mesh* FrameMesh(Vector3 eye) override;

 private:
  void CheckIndices(std::size_t boneCount) const;
  // Poses _posed when a bone or the mesh moved since it was last posed;
  // false when there is nothing to pose.
  bool Refresh();

  struct Rows {
    Vector4 X, Y, Z;
  };

  MeshPtr _mesh;
  std::vector<BoneWeight> _weights;
  std::vector<Ref<platform::Transform>> _bones;
  std::vector<Matrix4> _bindPoses;
  std::vector<Matrix4> _skin;
  std::vector<Matrix4> _posedSkin;
  std::vector<Rows> _rows;
  std::vector<Vector3> _positions;
  std::vector<Vector3> _normals;
  std::vector<Vector4> _tangents;
  Mesh _posed;
  std::uint64_t _posedVersion = 0;
  bool _fresh = false;
};

}  // namespace platform
