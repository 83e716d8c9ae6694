/*
 * Bends a mesh on the CPU by blending each vertex through up to four bone matrices, and keeps the
 * posed copy until a matrix or the mesh's version changes. SetSharedMesh and SetBones may come in
 * either order: the later one checks the weights' bone indices, so Refresh can index without
 * tests. FrameMesh and BakeMesh both go through Refresh; the first lends out _posed itself, the
 * second works on copies of the posed arrays.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {

Bounds BoundsOf(std::span<const Vector3> positions) {
  if (positions.empty()) return {};
  Vector3 low = positions.front(), high = positions.front();
  for (const Vector3& p : positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return Bounds::FromMinMax(low, high);
}

}  // namespace

// The weights, taken by value, are checked and normalised before any member changes, so a throw
// leaves the old mesh in use. A null mesh counts as 0 vertices and takes only an empty weight
// list.
void SkinnedMeshRenderer::SetSharedMesh(MeshPtr mesh, std::vector<BoneWeight> weights) {
  const std::string where = "Skinned mesh on '" + GameObject().Name() + "': ";
  const std::size_t vertices = mesh ? static_cast<std::size_t>(mesh->VertexCount()) : 0;
  if (weights.size() != vertices)
    throw ArgumentError(where + std::to_string(weights.size()) + " weight sets for " +
                        std::to_string(vertices) + " vertices.");
  for (std::size_t v = 0; v < weights.size(); ++v) {
    float sum = 0.0f;
    for (float w : weights[v].Weights) {
      if (!std::isfinite(w) || w < 0.0f)
        throw ArgumentError(where + "vertex " + std::to_string(v) +
                            " has a negative or non-finite weight.");
      sum += w;
    }
    if (!(sum > 0.0f))
      throw ArgumentError(where + "vertex " + std::to_string(v) + " follows no bone.");
    // An empty slot points at bone 0 with no weight, so skinning can blend
    // all four slots without a test.
    for (std::size_t k = 0; k < 4; ++k) {
      // Weights 2, 1, 1, 0 sum to 4 and become 0.5, 0.25, 0.25, 0.
      weights[v].Weights[k] /= sum;
      if (weights[v].Weights[k] == 0.0f) weights[v].Bones[k] = 0;
    }
  }
  // CheckIndices reads _weights, so the new set goes in first and is swapped back if an index lies
  // outside the bones.
  std::swap(_weights, weights);
  if (!_bones.empty()) {
    try {
      CheckIndices(_bones.size());
    } catch (...) {
      std::swap(_weights, weights);
      throw;
    }
  }
  _mesh = std::move(mesh);
  _posed = Mesh(_mesh ? _mesh->Name() : std::string());
  _posed.MarkDynamic();
  _posedVersion = 0;
  _fresh = false;
}

// Only slots with weight are tested; SetSharedMesh has set the index of the others to 0. With 3
// bones, indices 0 to 2 pass and 3 throws.
void SkinnedMeshRenderer::CheckIndices(std::size_t boneCount) const {
  for (std::size_t v = 0; v < _weights.size(); ++v)
    for (std::size_t k = 0; k < 4; ++k) {
      const int bone = _weights[v].Bones[k];
      if (_weights[v].Weights[k] > 0.0f &&
          (bone < 0 || static_cast<std::size_t>(bone) >= boneCount))
        throw ArgumentError("Skinned mesh on '" + GameObject().Name() + "': vertex " +
                            std::to_string(v) + " names bone " + std::to_string(bone) +
                            ", past the rig's " + std::to_string(boneCount) + " bones.");
    }
}

void SkinnedMeshRenderer::SetBones(std::vector<platform::Transform*> bones) {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i] == nullptr)
      throw ArgumentError("Skinned mesh on '" + GameObject().Name() + "': bone " +
                          std::to_string(i) + " is missing.");
  // The checks come before the first clear, so a refused rig leaves the old one whole.
  CheckIndices(bones.size());
  const Matrix4 toWorld = Transform().LocalToWorld();
  _bones.clear();
  _bindPoses.clear();
  for (platform::Transform* bone : bones) {
    _bones.emplace_back(bone);
    // Takes a point from this renderer's space at bind time into the bone's. With the renderer at
    // the origin and an unrotated bone at x = 2, a vertex at x = 3 sits at 1 from the bone; move
    // the bone to 5 and the vertex lands on 6.
    _bindPoses.push_back(bone->WorldToLocal() * toWorld);
  }
  _skin.assign(_bones.size(), Matrix4(1.0f));
  _posedSkin.assign(_bones.size(), Matrix4(1.0f));
  _fresh = false;
}

platform::Transform* SkinnedMeshRenderer::Bone(int index) const {
  if (index < 0 || index >= BoneCount()) return nullptr;
  return _bones[static_cast<std::size_t>(index)].Get();
}

bool SkinnedMeshRenderer::Refresh() {
  if (!_mesh) return false;
  // The mesh was given new vertices after its weights: nothing to pose.
  if (static_cast<std::size_t>(_mesh->VertexCount()) != _weights.size()) return false;
  const Matrix4 toLocal = Transform().WorldToLocal();
  // A destroyed bone's entry isn't rewritten: it keeps its last matrix, or the identity from
  // SetBones if it was never posed.
  for (std::size_t b = 0; b < _bones.size(); ++b)
    if (const platform::Transform* bone = _bones[b].Get())
      _skin[b] = toLocal * bone->LocalToWorld() * _bindPoses[b];
  // The comparison is exact, so the slightest change poses again. _fresh is needed because
  // SetBones sets both arrays to identity: a new rig still at its bind pose would otherwise pass
  // for already posed.
  if (_fresh && _posedVersion == _mesh->Version() && _skin == _posedSkin) return true;

  const auto source = _mesh->Positions();
  const auto normals = _mesh->Normals();
  const auto tangents = _mesh->Tangents();
  const std::size_t count = source.size();
  _positions.resize(count);
  _normals.resize(normals.size());
  _tangents.resize(tangents.size());
  // Rows of each bone's affine skin matrix, so a vertex blends 12 values a
  // bone rather than 16.
  _rows.resize(_skin.size());
  for (std::size_t b = 0; b < _skin.size(); ++b) {
    // glm stores columns, so the transpose makes t[0] to t[2] the matrix's first three rows; the
    // fourth is dropped, being 0, 0, 0, 1 for an affine matrix.
    const Matrix4 t = glm::transpose(_skin[b]);
    _rows[b] = {t[0], t[1], t[2]};
  }
  const Rows identity{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0)};
  for (std::size_t v = 0; v < count; ++v) {
    Rows blend = identity;
    // Without bones the identity rows leave the vertices where they are, and _rows, then empty,
    // isn't read.
    if (!_bones.empty()) {
      const BoneWeight& weight = _weights[v];
      const Rows& a = _rows[static_cast<std::size_t>(weight.Bones[0])];
      const Rows& b = _rows[static_cast<std::size_t>(weight.Bones[1])];
      const Rows& c = _rows[static_cast<std::size_t>(weight.Bones[2])];
      const Rows& d = _rows[static_cast<std::size_t>(weight.Bones[3])];
      const float wa = weight.Weights[0], wb = weight.Weights[1], wc = weight.Weights[2],
                  wd = weight.Weights[3];
      blend.X = a.X * wa + b.X * wb + c.X * wc + d.X * wd;
      blend.Y = a.Y * wa + b.Y * wb + c.Y * wc + d.Y * wd;
      blend.Z = a.Z * wa + b.Z * wb + c.Z * wc + d.Z * wd;
    }
    // w = 1 lets the translation in: a row (1, 0, 0, 3) takes x = 2 to 5. Normals and tangents use
    // w = 0, so translation doesn't touch them.
    const Vector4 p(source[v], 1.0f);
    _positions[v] = Vector3(glm::dot(blend.X, p), glm::dot(blend.Y, p), glm::dot(blend.Z, p));
    if (!normals.empty()) {
      const Vector4 d(normals[v], 0.0f);
      const Vector3 n(glm::dot(blend.X, d), glm::dot(blend.Y, d), glm::dot(blend.Z, d));
      const float squared = glm::dot(n, n);
      // Blending rotations can shorten a vector, so it is brought back to unit length; if the
      // blend cancels to zero, the bind normal stays and nothing is divided by 0.
      _normals[v] = squared > 0.0f ? n * (1.0f / std::sqrt(squared)) : normals[v];
    }
    if (!tangents.empty()) {
      const Vector4 d(Vector3(tangents[v]), 0.0f);
      const Vector3 t(glm::dot(blend.X, d), glm::dot(blend.Y, d), glm::dot(blend.Z, d));
      const float squared = glm::dot(t, t);
      _tangents[v] = Vector4(
          squared > 0.0f ? t * (1.0f / std::sqrt(squared)) : Vector3(tangents[v]), tangents[v].w);
    }
  }

  if (_posedVersion != _mesh->Version()) {
    // The channels that skinning leaves alone, copied when the mesh changes.
    _posed.Clear();
    _posed.SetPositions({source.begin(), source.end()});
    _posed.SetColors({_mesh->Colors().begin(), _mesh->Colors().end()});
    _posed.SetUv0({_mesh->Uv0().begin(), _mesh->Uv0().end()});
    _posed.SetUv1({_mesh->Uv1().begin(), _mesh->Uv1().end()});
    for (int s = 0; s < _mesh->SubmeshCount(); ++s)
      _posed.SetIndices(s, {_mesh->Indices(s).begin(), _mesh->Indices(s).end()});
  }
  _posed.WriteVertices(_positions, _normals, _tangents, BoundsOf(_positions));
  _posedSkin = _skin;
  _posedVersion = _mesh->Version();
  _fresh = true;
  return true;
}

// The pointer is to this renderer's own mesh, whose vertices the next new pose overwrites.
const Mesh* SkinnedMeshRenderer::FrameMesh(Vector3 /*eye*/) {
  return Refresh() ? &_posed : nullptr;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& into, bool useScale) {
  into.Clear();
  if (!Refresh()) return;
  // Copies, because a later Refresh may return early and count on the member arrays still holding
  // the unscaled pose.
  std::vector<Vector3> positions(_positions);
  std::vector<Vector3> normals(_normals);
  std::vector<Vector4> tangents(_tangents);
  if (useScale) {
    const Vector3 scale = Transform().LossyScale();
    for (Vector3& p : positions) p *= scale;
    // Normals take the inverse scale; a zero axis leaves them flat on it.
    const Vector3 inverse(scale.x != 0.0f ? 1.0f / scale.x : 0.0f,
                          scale.y != 0.0f ? 1.0f / scale.y : 0.0f,
                          scale.z != 0.0f ? 1.0f / scale.z : 0.0f);
    for (Vector3& n : normals) {
      // With scale (2, 1, 1), normal (0.6, 0.8, 0) becomes (0.3, 0.8, 0), then about (0.35, 0.94,
      // 0), which stays square to the stretched surface.
      const Vector3 scaled = n * inverse;
      const float length = glm::length(scaled);
      if (length > 0.0f) n = scaled / length;
    }
    for (Vector4& t : tangents) {
      // Tangents lie in the surface, so they take the scale itself; w is no part of the direction
      // and passes unchanged.
      const Vector3 scaled = Vector3(t) * scale;
      const float length = glm::length(scaled);
      if (length > 0.0f) t = Vector4(scaled / length, t.w);
    }
  }
  const Bounds bounds = BoundsOf(positions);
  into.SetPositions(positions);
  into.SetColors({_mesh->Colors().begin(), _mesh->Colors().end()});
  into.SetUv0({_mesh->Uv0().begin(), _mesh->Uv0().end()});
  into.SetUv1({_mesh->Uv1().begin(), _mesh->Uv1().end()});
  for (int s = 0; s < _mesh->SubmeshCount(); ++s)
    into.SetIndices(s, {_mesh->Indices(s).begin(), _mesh->Indices(s).end()});
  into.WriteVertices(positions, normals, tangents, bounds);
}

}  // namespace platform
