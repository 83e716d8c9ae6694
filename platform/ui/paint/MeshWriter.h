#pragma once
// Coloured triangles an element writes itself (and what the painter
// tessellates into): positions in the element's units, y down. Clearing
// keeps the storage, so a repaint allocates nothing once warm.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/assets/Rasteriser.h"

namespace platform::ui {

class MeshWriter {
 public:
  void Clear() noexcept;
  std::uint32_t Vertex(Vector2 position, Color tint);
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  std::uint32_t VertexCount() const noexcept {
    return static_cast<std::uint32_t>(_vertices.size());
  }

  std::span<const RasterVertex> Vertices() const noexcept { return _vertices; }
  std::span<const std::uint32_t> Indices() const noexcept { return _indices; }

  // Into a texture: the writer's y runs down, the canvas rows up, so a
  // painted icon comes out upright.
  void Bake(Rasteriser& canvas) const;

 private:
  std::vector<RasterVertex> _vertices;
  std::vector<std::uint32_t> _indices;
  mutable std::vector<RasterVertex> _flipped;
};

}  // namespace platform::ui
