#include "platform/render/ScreenOverlay.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace platform {

namespace {
std::vector<OverlaySource*>& Sources() {
  static std::vector<OverlaySource*> sources;
  return sources;
}
}  // namespace

OverlayTransform OverlayTransform::Inverse() const noexcept {
  const float det = X.x * Y.y - Y.x * X.y;
  if (std::abs(det) < 1e-12f) return {};
  const Vector2 ix{Y.y / det, -X.y / det};
  const Vector2 iy{-Y.x / det, X.x / det};
  return {ix, iy, -(ix * Offset.x + iy * Offset.y)};
}

Rect OverlayTransform::Bounds(Rect r) const noexcept {
  const Vector2 corners[4] = {Apply({r.X, r.Y}), Apply({r.XMax(), r.Y}), Apply({r.X, r.YMax()}),
                              Apply({r.XMax(), r.YMax()})};
  Vector2 lo = corners[0], hi = corners[0];
  for (const Vector2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void OverlayFrame::Clear() noexcept {
  _count = 0;
  _clip = Rect{0.0f, 0.0f, -1.0f, -1.0f};
  _transform = {};
  _glyphs.clear();
  _vertices.clear();
  _indices.clear();
}

OverlayItem& OverlayFrame::Next() {
  if (_count == _items.size()) {
    // A slot carries a different widget's path and text from frame to frame;
    // room for the common paths and the longest texts up front keeps it from
    // growing for each longer one it meets. Slots come in doubling blocks, so a frame with a
    // few more items than any before finds them made. The first block holds
    // a crowded fight's (its labels and bars pass 512), so play never grows it.
    const std::size_t grown = std::max<std::size_t>(1024, _items.size() * 2);
    _items.reserve(grown);
    while (_items.size() < grown) {
      OverlayItem& made = _items.emplace_back();
      made.Path.reserve(96);
      made.Text.reserve(TextRoom);
    }
  }
  OverlayItem& item = _items[_count++];
  item.Clip = _clip;
  item.Transform = _transform;
  item.Atlas.reset();
  item.Box.Image.reset();
  return item;
}

void OverlayFrame::AddBox(std::string_view path, const OverlayBox& box) {
  OverlayItem& item = Next();
  item.Kind = OverlayKind::Box;
  item.Path.assign(path);
  item.Box = box;
  item.Text.clear();
  item.FirstGlyph = _glyphs.size();
  item.GlyphCount = 0;
  item.VertexCount = item.IndexCount = 0;
}

void OverlayFrame::AddMesh(std::string_view path, Rect box, std::span<const OverlayVertex> vertices,
                           std::span<const std::uint32_t> indices, const TexturePtr& picture) {
  OverlayItem& item = Next();
  item.Kind = OverlayKind::Mesh;
  item.Atlas = picture;
  item.Path.assign(path);
  item.Box = OverlayBox{};
  item.Box.Box = box;
  item.Text.clear();
  item.FirstGlyph = _glyphs.size();
  item.GlyphCount = 0;
  item.FirstVertex = _vertices.size();
  item.VertexCount = vertices.size();
  item.FirstIndex = _indices.size();
  item.IndexCount = indices.size();
  _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
  _indices.insert(_indices.end(), indices.begin(), indices.end());
}

void OverlayFrame::AddText(std::string_view path, const TexturePtr& atlas, std::string_view text,
                           Rect box, std::span<const OverlayGlyph> glyphs) {
  OverlayItem& item = Next();
  item.Kind = OverlayKind::Text;
  item.Path.assign(path);
  item.Box = OverlayBox{};
  item.Box.Box = box;
  item.Atlas = atlas;
  // Slots are made with room for the longest text the interface shows
  // (coloured words), so a fight's texts, whichever slot they land in, fit.
  if (text.size() > item.Text.capacity()) item.Text.reserve(text.size());
  item.Text.assign(text);
  item.FirstGlyph = _glyphs.size();
  item.GlyphCount = glyphs.size();
  item.VertexCount = item.IndexCount = 0;
  _glyphs.insert(_glyphs.end(), glyphs.begin(), glyphs.end());
}

namespace Overlays {

void Register(OverlaySource& source) {
  auto& sources = Sources();
  if (std::find(sources.begin(), sources.end(), &source) == sources.end())
    sources.push_back(&source);
}

void Unregister(OverlaySource& source) noexcept {
  auto& sources = Sources();
  sources.erase(std::remove(sources.begin(), sources.end(), &source), sources.end());
}

void Collect(OverlayFrame& frame, int screenWidth, int screenHeight) {
  frame.Clear();
  auto& sources = Sources();
  // Stable and in place, an insertion sort over the few sources: stable_sort
  // took a buffer from the heap every frame.
  for (std::size_t i = 1; i < sources.size(); ++i)
    for (std::size_t j = i; j > 0 && sources[j]->OverlayOrder() < sources[j - 1]->OverlayOrder();
         --j)
      std::swap(sources[j], sources[j - 1]);
  // A source may unregister another while painting; walk a copy.
  static std::vector<OverlaySource*> order;
  order.assign(sources.begin(), sources.end());
  for (OverlaySource* source : order)
    if (std::find(sources.begin(), sources.end(), source) != sources.end())
      source->PaintOverlay(frame, screenWidth, screenHeight);
}

}  // namespace Overlays

}  // namespace platform
