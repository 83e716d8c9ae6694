#pragma once
// A panel's painted frame as plain triangles, for drawing it as a mesh in
// the world: boxes (fill, border, image), glyph quads and painted meshes,
// each through its item's transform and clipped to its item's clip, in
// panel units (y down). Consecutive items that sample the same texture
// share a run, so runs keep the painting order.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/ScreenOverlay.h"
#include "platform/ui/paint/MeshWriter.h"

namespace platform::ui {

struct PanelMeshRun {
  // None for plain colours; the atlas for glyphs (coverage in red).
  TexturePtr Texture;
  bool Glyphs = false;
  std::size_t FirstIndex = 0;
  std::size_t IndexCount = 0;
};

class PanelMesh {
 public:
  // Clearing keeps the storage: a rebuild allocates nothing once warm.
  void Build(const OverlayFrame& frame);

  std::span<const Vector2> Positions() const noexcept { return _positions; }
  std::span<const Color> Colors() const noexcept { return _colors; }
  // v runs up: a box's top edge samples v = 1, as on the screen.
  std::span<const Vector2> Uvs() const noexcept { return _uvs; }
  std::span<const std::uint32_t> Indices() const noexcept { return _indices; }
  // For each corner of a whole glyph quad its offset from the quad's centre
  // (zero for every other vertex), so a backend can widen a glyph that
  // falls under a pixel on screen to one pixel, as the screen's text is.
  std::span<const Vector2> GlyphReach() const noexcept { return _reach; }
  std::span<const PanelMeshRun> Runs() const noexcept { return _runs; }
  // The same triangles, colours, uvs and runs.
  bool Same(const PanelMesh& other) const noexcept;
  void Swap(PanelMesh& other) noexcept;

 private:
  struct Corner {
    Vector2 Position{};
    Color Tint{};
    Vector2 Uv{};
  };
  void Quad(Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color tint);
  void Triangle(const Corner& a, const Corner& b, const Corner& c);
  void Begin(const TexturePtr& texture, bool glyphs);
  void Box(const OverlayItem& item);

  const OverlayItem* _item = nullptr;
  std::vector<Vector2> _positions;
  std::vector<Color> _colors;
  std::vector<Vector2> _uvs;
  std::vector<Vector2> _reach;
  std::vector<std::uint32_t> _indices;
  std::vector<PanelMeshRun> _runs;
  std::vector<Corner> _clipA, _clipB;
  MeshWriter _rounded;
};

}  // namespace platform::ui
