/*
 * Keeps a text's layout and the mesh of quads built from it. The setters only store values and
 * mark them dirty, so several changes before a frame cost one rebuild. FrameMesh calls Layout,
 * which rebuilds if something changed, and then hands out the mesh.
 */
#include "platform/text/TextMeshRenderer.h"

#include <algorithm>
#include <glm/common.hpp>

namespace platform {

TextMeshRenderer::TextMeshRenderer() { _mesh.MarkDynamic(); }

TextMeshRenderer::TextMeshRenderer(std::shared_ptr<GlyphAtlas> atlas) : TextMeshRenderer() {
  SetAtlas(std::move(atlas));
}

void TextMeshRenderer::SetAtlas(std::shared_ptr<GlyphAtlas> atlas) {
  _atlas = std::move(atlas);
  _dirty = true;
}

void TextMeshRenderer::SetText(std::string text) {
  // Setting the same text again leaves the mesh alone, so a caller may do it each frame.
  if (text == _text) return;
  _text = std::move(text);
  _dirty = true;
}

void TextMeshRenderer::SetSettings(const TextSettings& settings) {
  if (settings == _settings) return;
  _settings = settings;
  _dirty = true;
}

void TextMeshRenderer::SetPixelScale(float scale) {
  _pixelScale = scale;
  _dirty = true;
}

void TextMeshRenderer::SetPivot(Vector2 pivot) {
  _pivot = pivot;
  _dirty = true;
}

const TextLayout& TextMeshRenderer::Layout() {
  // Another user of the same atlas may have grown it since the last build, which makes the uvs in
  // this mesh stale though the text is unchanged.
  if (_atlas && (_dirty || _atlas->Texture()->Width() != _atlasWidth ||
                 _atlas->Texture()->Height() != _atlasHeight))
    Rebuild();
  return _layout;
}

void TextMeshRenderer::Rebuild() {
  _layout = LayOutText(*_atlas, _text, _settings);
  // The layout may have grown the atlas; uvs are relative to the size now.
  _atlasWidth = _atlas->Texture()->Width();
  _atlasHeight = _atlas->Texture()->Height();
  _dirty = false;

  const std::size_t quads = _layout.Glyphs.size();
  std::vector<Vector3> positions;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  // Each corner's offset from its quad's centre, as normals: the text
  // shader widens a glyph under a pixel on screen by it.
  std::vector<Vector3> reach;
  std::vector<std::uint32_t> indices;
  reach.reserve(quads * 4);
  positions.reserve(quads * 4);
  colors.reserve(quads * 4);
  uvs.reserve(quads * 4);
  indices.reserve(quads * 6);
  // The same box LayOutText aligns in: with a MaxWidth of 200, a pivot x of 0.5 puts the origin at
  // 100 even if the widest line is 80.
  const float box = _settings.MaxWidth > 0.0f ? _settings.MaxWidth : _layout.Size.x;
  const Vector2 origin{_pivot.x * box, _pivot.y * _layout.Size.y};
  Vector3 low{0.0f}, high{0.0f};
  for (const PlacedGlyph& glyph : _layout.Glyphs) {
    // Taken before the corners are added, so it is the index of this quad's first vertex: 0, 4, 8
    // and so on.
    const auto base = static_cast<std::uint32_t>(positions.size());
    // Layout y runs down; the mesh's runs up. The atlas keeps a glyph's top
    // row at its high v.
    const float left = (glyph.Min.x - origin.x) * _pixelScale;
    const float right = (glyph.Max.x - origin.x) * _pixelScale;
    // With the origin at y 10 and a scale of 0.01, a glyph from 3 to 17 in the layout spans 0.07
    // down to -0.07 here.
    const float top = (origin.y - glyph.Min.y) * _pixelScale;
    const float bottom = (origin.y - glyph.Max.y) * _pixelScale;
    // Corners go bottom left, bottom right, top right, top left. The uvs and reach below must keep
    // this order, since a vertex is matched across the arrays by its index.
    positions.insert(positions.end(), {Vector3{left, bottom, 0.0f}, Vector3{right, bottom, 0.0f},
                                       Vector3{right, top, 0.0f}, Vector3{left, top, 0.0f}});
    uvs.insert(uvs.end(),
               {Vector2{glyph.UvMin.x, glyph.UvMin.y}, Vector2{glyph.UvMax.x, glyph.UvMin.y},
                Vector2{glyph.UvMax.x, glyph.UvMax.y}, Vector2{glyph.UvMin.x, glyph.UvMax.y}});
    const float across = (right - left) * 0.5f, up = (top - bottom) * 0.5f;
    reach.insert(reach.end(), {Vector3{-across, -up, 0.0f}, Vector3{across, -up, 0.0f},
                               Vector3{across, up, 0.0f}, Vector3{-across, up, 0.0f}});
    colors.insert(colors.end(), 4, glyph.Tint);
    // Two triangles sharing the diagonal from bottom left to top right; the second quad gets 4, 5,
    // 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Starts the box at the first glyph; growing it from zero would always take in the object's
    // origin. Without glyphs the bounds stay a point there.
    if (base == 0) low = high = Vector3{left, bottom, 0.0f};
    low = glm::min(low, Vector3{left, bottom, 0.0f});
    high = glm::max(high, Vector3{right, top, 0.0f});
  }
  Bounds bounds;
  bounds.Center = (low + high) * 0.5f;
  bounds.Extents = (high - low) * 0.5f;
  _mesh.UploadDynamic(std::move(positions), std::move(colors), std::move(uvs), std::move(indices),
                      bounds);
  _mesh.SetNormals(std::move(reach));
}

const Mesh* TextMeshRenderer::FrameMesh(Vector3) {
  if (!_atlas) return nullptr;
  // Called for the rebuild it may do; the layout itself is not needed here.
  Layout();
  if (!GetPropertyBlock().Get("_MainTex")) {
    PropertyBlock block = GetPropertyBlock();
    block.SetTexture("_MainTex", _atlas->Texture());
    SetPropertyBlock(std::move(block));
  }
  // Text with nothing visible, such as only spaces, gives no mesh. The pointer is to this
  // renderer's own member and lives no longer than it.
  return _mesh.VertexCount() > 0 ? &_mesh : nullptr;
}

}  // namespace platform
