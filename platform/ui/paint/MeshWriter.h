#pragma once
// Coloured triangles an element writes itself (and what the painter
// tessellates into): positions in the element's units, y down. Triangles may
// also sample a named picture: between UsePicture(name) and UsePicture({})
// they form a section that the panel draws textured, each vertex taking the
// picture at its uv (v up) times its tint; a section whose picture the panel
// cannot find draws nothing. Clearing keeps the storage, so a repaint
// allocates nothing once warm.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Rasteriser.h"

namespace platform::ui {

class MeshWriter {
 public:
  // A run of triangles over one picture (empty: plain colours) and the
  // vertices written while it was current.
  struct Section {
    std::string Picture;
    std::uint32_t FirstVertex = 0;
    std::uint32_t VertexCount = 0;
    std::size_t FirstIndex = 0;
    std::size_t IndexCount = 0;
  };

  // What a first paint takes room for: a few shapes' fringes at once.
  static constexpr std::size_t FirstVertices = 64;
  static constexpr std::size_t FirstIndices = 192;

  void Clear() noexcept;
  // Room up front (for a writer made ahead of its first paint): what the
  // first paint of that size would otherwise take as it goes.
  void Reserve(std::size_t vertices, std::size_t indices, std::size_t sections);
  std::uint32_t Vertex(Vector2 position, Color tint);
  std::uint32_t Vertex(Vector2 position, Color tint, Vector2 uv);
  // Triangles refer to vertices of their own section only.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void UsePicture(std::string_view picture);
  std::uint32_t VertexCount() const noexcept {
    return static_cast<std::uint32_t>(_vertices.size());
  }

  std::span<const RasterVertex> Vertices() const noexcept { return _vertices; }
  std::span<const Vector2> Uvs() const noexcept { return _uvs; }
  std::span<const std::uint32_t> Indices() const noexcept { return _indices; }
  // Every section in writing order; none before anything is written.
  std::span<const Section> Sections() const noexcept { return {_sections.data(), _sectionCount}; }
  bool Textured() const noexcept;

  // Into a texture: the writer's y runs down, the canvas rows up, so a
  // painted icon comes out upright. Pictures are not sampled: a textured
  // section bakes as its tints.
  void Bake(Rasteriser& canvas) const;

 private:
  Section& Current();

  std::vector<RasterVertex> _vertices;
  std::vector<Vector2> _uvs;
  std::vector<std::uint32_t> _indices;
  // Kept across clears so their strings keep their storage.
  std::vector<Section> _sections;
  std::size_t _sectionCount = 0;
  std::string _picture;
  mutable std::vector<RasterVertex> _flipped;
};

}  // namespace platform::ui
