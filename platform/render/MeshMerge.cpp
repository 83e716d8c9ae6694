/*
 * Gathers transformed submeshes into one set of buffers and writes them out as a single mesh. Add
 * can be called repeatedly, each call appending one part, and WriteTo then fills the target and
 * empties the builder for the next merge.
 */
#include "platform/render/MeshMerge.h"

#include <glm/matrix.hpp>
#include <string>

#include "platform/core/Errors.h"

namespace platform {

namespace {

// Marks a source vertex not yet copied in the current Add.
constexpr std::uint32_t Unseen = 0xFFFFFFFFu;

}  // namespace

void MeshMerge::Clear() noexcept {
  _positions.clear();
  _normals.clear();
  _colors.clear();
  _uv0.clear();
  _indices.clear();
}

void MeshMerge::Add(const Mesh& mesh, int submesh, const Matrix4& matrix) {
  if (submesh < 0 || submesh >= mesh.SubmeshCount())
    throw ArgumentError("MeshMerge: mesh '" + mesh.Name() + "' has no submesh " +
                        std::to_string(submesh) + ".");
  const std::span<const std::uint32_t> indices = mesh.Indices(submesh);
  const std::span<const Vector3> positions = mesh.Positions();
  const std::span<const Vector3> normals = mesh.Normals();
  const std::span<const Color> colors = mesh.Colors();
  const std::span<const Vector2> uv0 = mesh.Uv0();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(Matrix4(matrix)));
  // Reset for each part, so a mesh added twice gets fresh vertices under each matrix. Only
  // vertices the submesh uses are copied, once each: with 10 merged already, indices 5, 7, 5
  // become 10, 11, 10.
  _remap.assign(positions.size(), Unseen);
  _indices.reserve(_indices.size() + indices.size());
  for (const std::uint32_t index : indices) {
    std::uint32_t& merged = _remap[index];
    if (merged == Unseen) {
      merged = static_cast<std::uint32_t>(_positions.size());
      _positions.push_back(Vector3(matrix * Vector4(positions[index], 1.0f)));
      // The backends give a mesh without normals an upward one.
      _normals.push_back(normalMatrix * (normals.empty() ? Axes::Up : normals[index]));
      _colors.push_back(colors.empty() ? Colors::White : colors[index]);
      _uv0.push_back(uv0.empty() ? Vector2(0.0f) : uv0[index]);
    }
    _indices.push_back(merged);
  }
}

void MeshMerge::WriteTo(Mesh& into) {
  // Drops old submeshes, tangents and second uvs that the setters below would not replace.
  into.Clear();
  // Copied rather than moved, so the builder keeps its storage.
  into.SetPositions(_positions);
  into.SetNormals(_normals);
  into.SetColors(_colors);
  into.SetUv0(_uv0);
  into.SetIndices(0, _indices);
  Clear();
}

}  // namespace platform
