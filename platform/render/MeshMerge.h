#pragma once
// Meshes baked with their transforms into one mesh, so pieces that never
// move draw as one batch: each part is one submesh's triangles moved by its
// matrix, with positions and normals as the shared vertex stage would place
// them (normals by the matrix's inverse transpose, unnormalised as there),
// vertex colours and the first uv set (white and zero where a part has
// none). Tangents and the second uv set are left out: no shader that draws
// a merged batch reads them. A builder keeps its buffers from one merge to
// the next.
#include <cstdint>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"

namespace platform {

class MeshMerge {
 public:
  // Vertices one merged mesh takes at most, so its indices fit 16 bits
  // wherever a backend draws with them.
  static constexpr int MaxVertices = 65535;

  void Clear() noexcept;
  // Throws ArgumentError for a submesh the mesh lacks.
  void Add(const Mesh& mesh, int submesh, const Matrix4& matrix);
  int VertexCount() const noexcept { return static_cast<int>(_positions.size()); }
  int IndexCount() const noexcept { return static_cast<int>(_indices.size()); }
  // Writes what was added into `into` as one submesh (its bounds from the
  // positions) and clears the builder.
  void WriteTo(Mesh& into);

 private:
  std::vector<Vector3> _positions;
  std::vector<Vector3> _normals;
  std::vector<Color> _colors;
  std::vector<Vector2> _uv0;
  std::vector<std::uint32_t> _indices;
  // Per source vertex, its index in the merged mesh (or none yet).
  std::vector<std::uint32_t> _remap;
};

}  // namespace platform
