/*
 * Turns a frame's items into parallel vertex arrays, one index list and a list of runs. Build
 * points _item at the current item, Begin chooses the run, and Quad and Triangle append to it.
 * Both read the transform and clip from _item and write to the last run, so they work only during
 * Build and after a Begin. A push to one vertex array needs a push to the other three, or the
 * arrays fall out of step.
 */
#include "platform/ui/PanelMesh.h"

#include <algorithm>

#include "platform/ui/paint/Painter.h"

namespace platform::ui {

namespace {

Color Mix(Color a, Color b, float t) { return a + (b - a) * t; }

}  // namespace

// Continues the last run when texture and glyph flag match, otherwise opens a new one at the end
// of the index list. An empty last run is dropped first, so items clipped away leave no run. That
// can bring an older run back to the end, which is why the match is tried twice: A, empty B, then
// A again gives a single run of A.
void PanelMesh::Begin(const TexturePtr& texture, bool glyphs) {
  if (!_runs.empty() && _runs.back().Texture == texture && _runs.back().Glyphs == glyphs) return;
  if (!_runs.empty() && _runs.back().IndexCount == 0) _runs.pop_back();
  if (!_runs.empty() && _runs.back().Texture == texture && _runs.back().Glyphs == glyphs) return;
  _runs.push_back({texture, glyphs, _indices.size(), 0});
}

// Transforms the corners, cuts the polygon against the four clip edges in turn and emits what is
// left as a fan. Each edge can add one corner, so a triangle can end with up to seven corners, or
// five triangles.
void PanelMesh::Triangle(const Corner& a, const Corner& b, const Corner& c) {
  const OverlayTransform& t = _item->Transform;
  _clipA.assign({a, b, c});
  for (Corner& k : _clipA) k.Position = t.Apply(k.Position);
  const Rect clip = _item->Clip;
  // A negative clip width means the item has no clip; a width of zero still clips.
  if (clip.Width >= 0.0f) {
    // One edge of the clip at a time, keeping what lies inside.
    for (int edge = 0; edge < 4 && !_clipA.empty(); ++edge) {
      auto inside = [&](const Corner& k) {
        switch (edge) {
          case 0:
            return k.Position.x >= clip.X;
          case 1:
            return k.Position.x <= clip.XMax();
          case 2:
            return k.Position.y >= clip.Y;
          default:
            return k.Position.y <= clip.YMax();
        }
      };
      auto cross = [&](const Corner& p, const Corner& q) {
        const float bound = edge == 0   ? clip.X
                            : edge == 1 ? clip.XMax()
                            : edge == 2 ? clip.Y
                                        : clip.YMax();
        const float from = edge < 2 ? p.Position.x : p.Position.y;
        const float to = edge < 2 ? q.Position.x : q.Position.y;
        // The divisor is not zero, because cross is called only when one end is inside the bound
        // and the other outside. With from 8, to 12 and bound 10, s is 0.5, and position, tint and
        // uv are all taken halfway.
        const float s = (bound - from) / (to - from);
        return Corner{p.Position + (q.Position - p.Position) * s, Mix(p.Tint, q.Tint, s),
                      p.Uv + (q.Uv - p.Uv) * s};
      };
      _clipB.clear();
      for (std::size_t i = 0; i < _clipA.size(); ++i) {
        const Corner& p = _clipA[i];
        // The modulo pairs the last corner with the first, so the closing side is cut too.
        const Corner& q = _clipA[(i + 1) % _clipA.size()];
        const bool pin = inside(p), qin = inside(q);
        // The kept corner goes in before the crossing on its outgoing side, which preserves the
        // order round the polygon that the fan relies on.
        if (pin) _clipB.push_back(p);
        if (pin != qin) _clipB.push_back(cross(p, q));
      }
      std::swap(_clipA, _clipB);
    }
    // Nothing is left inside the clip. Leaving before any push keeps the arrays and the run as
    // they were.
    if (_clipA.size() < 3) return;
  }
  const auto first = static_cast<std::uint32_t>(_positions.size());
  for (const Corner& k : _clipA) {
    _positions.push_back(k.Position);
    _colors.push_back(k.Tint);
    _uvs.push_back(k.Uv);
    // A cut glyph gets no reach, but the entry is still needed to keep the array parallel to the
    // positions.
    _reach.push_back({0.0f, 0.0f});
  }
  // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4, all offset by first.
  for (std::uint32_t i = 1; i + 1 < _clipA.size(); ++i)
    _indices.insert(_indices.end(), {first, first + i, first + i + 1});
  _runs.back().IndexCount = _indices.size() - _runs.back().FirstIndex;
}

// Takes a rectangle in the item's own space, before the transform. Empty or inverted rectangles
// and fully transparent tints add nothing, so a border side of zero width needs no check in Box.
void PanelMesh::Quad(Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color tint) {
  if (hi.x <= lo.x || hi.y <= lo.y || tint.a <= 0.0f) return;
  // With y down, lo is the top left corner, and v runs up, so the top corners take uvHi.y and the
  // bottom ones uvLo.y.
  const Corner tl{lo, tint, {uvLo.x, uvHi.y}}, tr{{hi.x, lo.y}, tint, {uvHi.x, uvHi.y}};
  const Corner br{hi, tint, {uvHi.x, uvLo.y}}, bl{{lo.x, hi.y}, tint, {uvLo.x, uvLo.y}};
  const OverlayTransform& t = _item->Transform;
  const Rect clip = _item->Clip;
  const Rect bounds = t.Bounds({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  // The test uses the bounds of the transformed rectangle. A quad that reaches past the clip goes
  // through Triangle in two halves and loses its shared corners and its reach.
  if (clip.Width < 0.0f || (bounds.X >= clip.X && bounds.Y >= clip.Y &&
                            bounds.XMax() <= clip.XMax() && bounds.YMax() <= clip.YMax())) {
    // Whole: four shared corners.
    const auto first = static_cast<std::uint32_t>(_positions.size());
    const bool glyph = _runs.back().Glyphs;
    // The centre goes through the transform as well, so the reach carries the item's rotation and
    // scale.
    const Vector2 centre = t.Apply((lo + hi) * 0.5f);
    for (const Corner* k : {&tl, &tr, &br, &bl}) {
      _positions.push_back(t.Apply(k->Position));
      _colors.push_back(k->Tint);
      _uvs.push_back(k->Uv);
      _reach.push_back(glyph ? _positions.back() - centre : Vector2{0.0f, 0.0f});
    }
    _indices.insert(_indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    _runs.back().IndexCount = _indices.size() - _runs.back().FirstIndex;
    return;
  }
  Triangle(tl, tr, br);
  Triangle(tl, br, bl);
}

// Paints fill, then border, then image, so the image lies on top. Square boxes are made of quads;
// rounded ones are painted into _rounded and sent on through Triangle, which applies the item's
// transform and clip.
void PanelMesh::Box(const OverlayItem& item) {
  const OverlayBox& b = item.Box;
  const Rect r = b.Box;
  const Vector4 w = b.BorderWidths;  // left, top, right, bottom
  const Vector2 innerLo{r.X + w.x, r.Y + w.y};
  const Vector2 innerHi{r.XMax() - w.z, r.YMax() - w.w};
  // The radius is held to half the shorter side: a 40 by 10 box asking for 8 gets 5.
  const float radius = std::min(b.Radius, std::min(r.Width, r.Height) * 0.5f);
  if (radius > 0.0f) {
    // Rounded: the painter's path, its fringe one panel unit.
    auto rounded = [&](Painter& p, Rect box, float k) {
      // A quarter turn in radians. With y down, 2q points left and 3q points up, so the path
      // starts at the top left corner and runs clockwise on screen.
      const float q = 1.5707963f;
      p.BeginPath();
      p.Arc({box.X + k, box.Y + k}, k, 2.0f * q, 3.0f * q);
      p.Arc({box.XMax() - k, box.Y + k}, k, 3.0f * q, 4.0f * q);
      p.Arc({box.XMax() - k, box.YMax() - k}, k, 0.0f, q);
      p.Arc({box.X + k, box.YMax() - k}, k, q, 2.0f * q);
      p.ClosePath();
    };
    _rounded.Clear();
    Painter p(_rounded);
    if (b.Fill.a > 0.0f) {
      p.FillColor = b.Fill;
      rounded(p, r, radius);
      p.Fill();
    }
    // A rounded border has one width all round, that of the widest side: widths 1, 1, 1 and 3 are
    // drawn as 3.
    const float edge = std::max(std::max(w.x, w.y), std::max(w.z, w.w));
    if (edge > 0.0f && b.BorderColor.a > 0.0f) {
      const float h = edge * 0.5f;
      p.StrokeColor = b.BorderColor;
      p.LineWidth = edge;
      // The line is centred on its path, so the path moves in by half the width to keep the outer
      // edge on the box. A width of 4 and a radius of 10 give an inset of 2 and a path radius of
      // 8.
      rounded(p, {r.X + h, r.Y + h, r.Width - edge, r.Height - edge}, std::max(radius - h, 0.0f));
      p.Stroke();
    }
    Begin(nullptr, false);
    const auto v = _rounded.Vertices();
    const auto ix = _rounded.Indices();
    for (std::size_t i = 0; i + 2 < ix.size(); i += 3)
      Triangle({v[ix[i]].Position, v[ix[i]].Tint, {0.5f, 0.5f}},
               {v[ix[i + 1]].Position, v[ix[i + 1]].Tint, {0.5f, 0.5f}},
               {v[ix[i + 2]].Position, v[ix[i + 2]].Tint, {0.5f, 0.5f}});
  } else {
    Begin(nullptr, false);
    // The fill stops at the border's inner edge, so a translucent border does not blend over it.
    Quad(innerLo, innerHi, {0.0f, 0.0f}, {1.0f, 1.0f}, b.Fill);
    if (b.BorderColor.a > 0.0f) {
      const Color c = b.BorderColor;
      // Top and bottom take the full width and the sides fit between them. No corner is painted
      // twice, which would show with a translucent colour.
      Quad({r.X, r.Y}, {r.XMax(), innerLo.y}, {0, 0}, {1, 1}, c);
      Quad({r.X, innerHi.y}, {r.XMax(), r.YMax()}, {0, 0}, {1, 1}, c);
      Quad({r.X, innerLo.y}, {innerLo.x, innerHi.y}, {0, 0}, {1, 1}, c);
      Quad({innerHi.x, innerLo.y}, {r.XMax(), innerHi.y}, {0, 0}, {1, 1}, c);
    }
  }
  if (b.Image && r.Width > 0.0f && r.Height > 0.0f) {
    // Stretched over the whole box, shown inside the border.
    Begin(b.Image, false);
    // In a box 100 wide with a left border of 10, uvLo.x is 0.1: the border hides that part of the
    // image instead of squeezing it.
    const Vector2 uvLo{(innerLo.x - r.X) / r.Width, 1.0f - (innerHi.y - r.Y) / r.Height};
    const Vector2 uvHi{(innerHi.x - r.X) / r.Width, 1.0f - (innerLo.y - r.Y) / r.Height};
    Quad(innerLo, innerHi, uvLo, uvHi, b.ImageTint);
  }
}

// Floats are compared exactly, so the smallest move or fade counts as a change. Textures are
// compared by pointer, so new pixels in the same texture do not.
bool PanelMesh::Same(const PanelMesh& o) const noexcept {
  if (_runs.size() != o._runs.size()) return false;
  for (std::size_t i = 0; i < _runs.size(); ++i)
    if (_runs[i].Texture != o._runs[i].Texture || _runs[i].Glyphs != o._runs[i].Glyphs ||
        _runs[i].FirstIndex != o._runs[i].FirstIndex ||
        _runs[i].IndexCount != o._runs[i].IndexCount)
      return false;
  return _positions == o._positions && _colors == o._colors && _uvs == o._uvs &&
         _reach == o._reach && _indices == o._indices;
}

// Trades the results without copying elements. The clip buffers, _rounded and _item stay behind,
// since they carry nothing from one build to the next.
void PanelMesh::Swap(PanelMesh& o) noexcept {
  _positions.swap(o._positions);
  _colors.swap(o._colors);
  _uvs.swap(o._uvs);
  _reach.swap(o._reach);
  _indices.swap(o._indices);
  _runs.swap(o._runs);
}

void PanelMesh::Build(const OverlayFrame& frame) {
  _positions.clear();
  _colors.clear();
  _uvs.clear();
  _reach.clear();
  _indices.clear();
  _runs.clear();
  for (const OverlayItem& item : frame.Items()) {
    _item = &item;
    switch (item.Kind) {
      case OverlayKind::Box:
        Box(item);
        break;
      case OverlayKind::Text:
        Begin(item.Atlas, true);
        for (const OverlayGlyph& g : frame.GlyphsOf(item))
          Quad(g.Min, g.Max, g.UvMin, g.UvMax, g.Tint);
        break;
      case OverlayKind::Mesh: {
        Begin(item.Atlas, false);
        const auto v = frame.VerticesOf(item);
        const auto ix = frame.IndicesOf(item);
        // Leftover indices that do not fill a triangle are ignored: seven indices give two
        // triangles.
        for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
          // Drops just the triangle that points past the item's vertices; the rest are still
          // drawn.
          if (ix[i] >= v.size() || ix[i + 1] >= v.size() || ix[i + 2] >= v.size()) continue;
          Triangle({v[ix[i]].Position, v[ix[i]].Tint, v[ix[i]].Uv},
                   {v[ix[i + 1]].Position, v[ix[i + 1]].Tint, v[ix[i + 1]].Uv},
                   {v[ix[i + 2]].Position, v[ix[i + 2]].Tint, v[ix[i + 2]].Uv});
        }
        break;
      }
    }
  }
  // The pointer refers to an item of the caller's frame and must not outlive this call.
  _item = nullptr;
  // Begin removes an empty run only when another follows, so the last one is checked here.
  if (!_runs.empty() && _runs.back().IndexCount == 0) _runs.pop_back();
}

}  // namespace platform::ui
