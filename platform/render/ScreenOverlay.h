#pragma once
// The screen interface of one frame, drawn by both backends after every
// camera, over the world: boxes (fill, border, rounded corners, an image)
// and glyph runs from an atlas, in painting order. Screen pixels, origin at
// the top left, y down. Sources (interface panels) register with a sort
// order; lower orders paint first, equal orders in registration order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace platform {

struct OverlayBox {
  Rect Box;
  Color Fill = Colors::Clear;
  Color BorderColor = Colors::Clear;
  Vector4 BorderWidths{0.0f};  // left, top, right, bottom
  float Radius = 0.0f;
  TexturePtr Image;  // stretched over the box, tinted, over the fill
  Color ImageTint = Colors::White;
};

// Top left Min; v runs up the atlas, so Min.y samples UvMax.y.
struct OverlayGlyph {
  Vector2 Min{};
  Vector2 Max{};
  Vector2 UvMin{};
  Vector2 UvMax{};
  Color Tint = Colors::White;

  // The quad a backend rasters. A glyph under a pixel wide (an "i" or "'"
  // on a scaled panel) can fall between pixel centres and raster to
  // nothing, so it is widened to one pixel about its centre; its image is
  // unchanged. `pixel` is one screen pixel in the item's own units along
  // each axis: an item its transform shrinks (a panel scaled to 0.667)
  // needs its glyphs wider in its own units to reach a pixel on screen.
  OverlayGlyph Rastered(Vector2 pixel = {1.0f, 1.0f}) const noexcept {
    OverlayGlyph g = *this;
    const auto widen = [](float& lo, float& hi, float least) {
      if (hi - lo >= least) return;
      const float mid = (lo + hi) * 0.5f;
      lo = mid - least * 0.5f;
      hi = mid + least * 0.5f;
    };
    widen(g.Min.x, g.Max.x, pixel.x);
    widen(g.Min.y, g.Max.y, pixel.y);
    return g;
  }
};

// A coloured vertex of a painted mesh, in screen pixels; a textured mesh
// samples its picture at Uv (v up) and tints it.
struct OverlayVertex {
  Vector2 Position{};
  Color Tint = Colors::White;
  Vector2 Uv{0.5f, 0.5f};
};

enum class OverlayKind : std::int32_t { Box = 0, Text = 1, Mesh = 2 };

// A 2-D affine map of an item's own pixels onto the screen: p' = X p.x +
// Y p.y + Offset. Interface transforms (translate, rotate, scale) reach the
// backends as one of these; most items keep the identity.
struct OverlayTransform {
  Vector2 X{1.0f, 0.0f};
  Vector2 Y{0.0f, 1.0f};
  Vector2 Offset{0.0f};

  Vector2 Apply(Vector2 p) const noexcept { return X * p.x + Y * p.y + Offset; }
  // `this` after `inner`.
  OverlayTransform Then(const OverlayTransform& inner) const noexcept {
    return {X * inner.X.x + Y * inner.X.y, X * inner.Y.x + Y * inner.Y.y, Apply(inner.Offset)};
  }
  // The identity for a map that folds the plane (determinant near zero).
  OverlayTransform Inverse() const noexcept;
  bool Identity() const noexcept {
    return X == Vector2{1.0f, 0.0f} && Y == Vector2{0.0f, 1.0f} && Offset == Vector2{0.0f};
  }
  // The axis-aligned bounds of the mapped rectangle.
  Rect Bounds(Rect r) const noexcept;
  // One screen pixel in the item's own units along each of its axes (a
  // folded axis counts as unscaled).
  Vector2 Pixel() const noexcept {
    const auto along = [](Vector2 axis) {
      const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y);
      return length > 1e-6f ? 1.0f / length : 1.0f;
    };
    return {along(X), along(Y)};
  }
};

struct OverlayItem {
  OverlayKind Kind = OverlayKind::Box;
  // The painting element's path, for records and messages.
  std::string Path;
  // Drawn only inside this screen rectangle; none while its width is negative.
  Rect Clip{0.0f, 0.0f, -1.0f, -1.0f};
  // Applied to the item's positions (box, glyphs, vertices); the clip is
  // already in screen pixels.
  OverlayTransform Transform;
  OverlayBox Box;  // for text: Box.Box is the run's content box
  // For text the glyph atlas; for a mesh the picture it samples (none: plain
  // vertex colours).
  TexturePtr Atlas;
  std::string Text;
  std::size_t FirstGlyph = 0;
  std::size_t GlyphCount = 0;
  // For a mesh: its vertices, and indices counted from its first vertex.
  std::size_t FirstVertex = 0;
  std::size_t VertexCount = 0;
  std::size_t FirstIndex = 0;
  std::size_t IndexCount = 0;
};

// Reused frame to frame: clearing keeps the storage.
class OverlayFrame {
 public:
  // Text room every slot is made with: the interface's longest (coloured words).
  static constexpr std::size_t TextRoom = 256;
  // Glyph room the backends' screen frames are made with: above what a run's
  // crowded frame shows (about 800 on a phone, 3,900 in the worst room), so a
  // fight's first busier frame grows nothing. The stress sandbox's 28,000
  // are reached in its first seconds.
  static constexpr std::size_t ScreenGlyphRoom = 4096;

  void ReserveGlyphs(std::size_t count) { _glyphs.reserve(count); }

  void Clear() noexcept;
  // Items added from now on carry the clip (a negative width: none).
  void SetClip(Rect clip) noexcept { _clip = clip; }
  Rect CurrentClip() const noexcept { return _clip; }
  // Items added from now on carry the transform.
  void SetTransform(const OverlayTransform& transform) noexcept { _transform = transform; }
  const OverlayTransform& CurrentTransform() const noexcept { return _transform; }
  void AddBox(std::string_view path, const OverlayBox& box);
  void AddText(std::string_view path, const TexturePtr& atlas, std::string_view text, Rect box,
               std::span<const OverlayGlyph> glyphs);
  // Triangles by index triples; Box.Box is the painting element's box.
  void AddMesh(std::string_view path, Rect box, std::span<const OverlayVertex> vertices,
               std::span<const std::uint32_t> indices, const TexturePtr& picture = nullptr);
  std::span<const OverlayItem> Items() const noexcept { return {_items.data(), _count}; }
  std::span<const OverlayGlyph> Glyphs() const noexcept { return _glyphs; }
  std::span<const OverlayGlyph> GlyphsOf(const OverlayItem& item) const noexcept {
    return std::span<const OverlayGlyph>(_glyphs).subspan(item.FirstGlyph, item.GlyphCount);
  }
  std::span<const OverlayVertex> VerticesOf(const OverlayItem& item) const noexcept {
    return std::span<const OverlayVertex>(_vertices).subspan(item.FirstVertex, item.VertexCount);
  }
  std::span<const std::uint32_t> IndicesOf(const OverlayItem& item) const noexcept {
    return std::span<const std::uint32_t>(_indices).subspan(item.FirstIndex, item.IndexCount);
  }

 private:
  OverlayItem& Next();
  std::vector<OverlayItem> _items;
  std::size_t _count = 0;
  Rect _clip{0.0f, 0.0f, -1.0f, -1.0f};
  OverlayTransform _transform;
  std::vector<OverlayGlyph> _glyphs;
  std::vector<OverlayVertex> _vertices;
  std::vector<std::uint32_t> _indices;
};

class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  virtual float OverlayOrder() const noexcept = 0;
  virtual void PaintOverlay(OverlayFrame& frame, int screenWidth, int screenHeight) = 0;
};

namespace Overlays {
void Register(OverlaySource& source);
void Unregister(OverlaySource& source) noexcept;
// Clears the frame and paints every source into it, by order.
void Collect(OverlayFrame& frame, int screenWidth, int screenHeight);
}  // namespace Overlays

}  // namespace platform
