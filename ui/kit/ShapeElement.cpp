/*
 * Paints chamfers, hexagons, octagons and arrows as vector outlines in up to three layers. When
 * styles resolve, OnStyle copies the sheet values into fields and asks for a repaint if one
 * differs; the paint callback later reads those fields in Draw. Each layer runs through Points,
 * then Trace, then a fill or stroke, and the layers share one point buffer that is refilled each
 * time. The VoteRim functions add a hidden chamfer to a host and switch its display and opacity
 * while a vote counts.
 */
#include "ui/kit/ShapeElement.h"

#include "platform/ui/paint/MeshWriter.h"

#include <algorithm>
#include <string>

#include "presentation/kit/UiPalette.h"
#include "ui/kit/Invariant.h"

namespace ui {

using platform::Rect;
using platform::ui::Painter;
using presentation::UiPalette;

ShapeElement::ShapeElement(ShapeKind kind) : _kind(kind) {
  // Eight is the most points a kind produces (chamfer and octagon), so refilling the buffer while
  // painting does not reallocate.
  _points.reserve(8);
  // A shape is often first painted when a fight shows it (a meter's plate,
  // a frame coming into view): its storage is made with it, with room for
  // the widest the interface paints (a slot's chamfered face filled and
  // edged twice, 284 vertices) in its three layers.
  ReservePaint(PaintVertexRoom, PaintVertexRoom * 3, 3);
  SetPicking(platform::ui::PickingMode::Ignore);
  AddClass("shape");
  OnPaint([this](Painter& p) { Draw(p); });
  OnStyleResolved([this](Element&) { OnStyle(); });
}

void ShapeElement::SetKind(ShapeKind kind) {
  if (kind == _kind) return;
  _kind = kind;
  MarkDirtyRepaint();
}

void ShapeElement::OnStyle() {
  // The fallbacks here equal the fields' initial values, so a shape whose sheet sets none of these
  // properties resolves without a repaint.
  const Colour fill = CustomColor("--shape-fill", UiPalette::Clear);
  const Colour edge = CustomColor("--shape-edge", UiPalette::Clear);
  const float edgeWidth = CustomFloat("--shape-edge-width", 0.0f);
  const float cut = CustomFloat("--shape-cut", 6.0f);
  Colour edge2 = CustomColor("--shape-edge2", UiPalette::Clear);
  const float edge2Width = CustomFloat("--shape-edge2-width", 0.0f);
  const float edge2Inset = CustomFloat("--shape-edge2-inset", 0.0f);
  float alpha = 1.0f;
  // Applied to the colour just read, so repeated resolutions never compound.
  if (TryCustomFloat("--shape-edge2-alpha", alpha)) edge2.a *= alpha;
  // Compared before the fields are overwritten. The second edge's alpha is already multiplied in,
  // so a change to that property alone still repaints.
  const bool same = fill == _fill && edge == _edge && edgeWidth == _edgeWidth && cut == _cut &&
                    edge2 == _edge2 && edge2Width == _edge2Width && edge2Inset == _edge2Inset;
  _fill = fill;
  _edge = edge;
  _edgeWidth = edgeWidth;
  _cut = cut;
  _edge2 = edge2;
  _edge2Width = edge2Width;
  _edge2Inset = edge2Inset;
  if (!same) MarkDirtyRepaint();
}

// Points run clockwise on screen. The cut matters only to the chamfer: arrow and hexagon ignore it
// and the octagon replaces it.
void ShapeElement::Points(ShapeKind kind, Rect rect, float cut, std::vector<Vector2>& into) {
  into.clear();
  const float x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
  const float right = x + w, bottom = y + h, middle = y + h * 0.5f;
  const float shortSide = std::min(w, h);
  switch (kind) {
    case ShapeKind::Arrow:
      into.push_back({x, y});
      into.push_back({right, middle});
      into.push_back({x, bottom});
      return;
    case ShapeKind::Hex: {
      // The largest hexagon of fixed proportions that fits, centred in the rect. A 40 by 40 rect
      // is limited by height and gives one 40 high and about 34.6 wide; a 20 by 40 rect is limited
      // by width and gives one about 23.1 high.
      const float hh = std::min(h, w / HexWidthPerHeight);
      const float top = middle - hh * 0.5f;
      const float low = middle + hh * 0.5f;
      const float cx = x + w * 0.5f;
      const float f = hh * HexWidthPerHeight * 0.5f;
      const float y1 = top + hh * 0.25f;
      const float y2 = low - hh * 0.25f;
      into.push_back({cx, top});
      into.push_back({cx + f, y1});
      into.push_back({cx + f, y2});
      into.push_back({cx, low});
      into.push_back({cx - f, y2});
      into.push_back({cx - f, y1});
      return;
    }
    case ShapeKind::Octagon:
      // The caller's cut is dropped for three tenths of the short side: a 40 unit square gets cuts
      // of 12 and straight sides of 16.
      cut = shortSide * 0.3f;
      [[fallthrough]];
    default: {
      // At half the short side two cuts meet, and beyond it the outline would cross itself; a cut
      // of 15 in a 20 by 40 rect becomes 10. The inner max keeps the upper bound from going below
      // zero when an inset has made the rect negative, since std::clamp needs ordered bounds.
      cut = std::clamp(cut, 0.0f, std::max(shortSide * 0.5f, 0.0f));
      into.push_back({x + cut, y});
      into.push_back({right - cut, y});
      into.push_back({right, y + cut});
      into.push_back({right, bottom - cut});
      into.push_back({right - cut, bottom});
      into.push_back({x + cut, bottom});
      into.push_back({x, bottom - cut});
      into.push_back({x, y + cut});
      return;
    }
  }
}

// Leaves only the path behind; the caller sets colour, width and join, then fills or strokes.
void ShapeElement::Trace(Painter& painter, const std::vector<Vector2>& points) {
  painter.BeginPath();
  if (points.empty()) return;
  painter.MoveTo(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) painter.LineTo(points[i]);
  painter.ClosePath();
}

void ShapeElement::Draw(Painter& painter) {
  // Painted in the element's own units from its border box's top left.
  const Rect content = ContentRect();
  const Rect box = Layout();
  const float x = content.X - box.X, y = content.Y - box.Y;
  const float w = content.Width, h = content.Height;
  if (w <= 0.0f || h <= 0.0f) return;
  if (_fill.a > 0.0f) {
    Points(_kind, {x, y, w, h}, _cut, _points);
    Trace(painter, _points);
    painter.FillColor = _fill;
    painter.Fill();
  }
  if (_edge.a > 0.0f && _edgeWidth > 0.0f) {
    // A stroke straddles its path, so the path moves in by half the width to keep the edge inside
    // the box. With width 2 on a 40 unit square the path starts at 1 and is 38 long, and the
    // stroke covers 0 to 2.
    const float half = _edgeWidth * 0.5f;
    Points(_kind, {x + half, y + half, w - _edgeWidth, h - _edgeWidth}, std::max(_cut - half, 0.0f),
           _points);
    Trace(painter, _points);
    painter.LineWidth = _edgeWidth;
    painter.Join = platform::ui::LineJoin::Miter;
    painter.StrokeColor = _edge;
    painter.Stroke();
  }
  if (_edge2.a > 0.0f && _edge2Width > 0.0f) {
    // The inset is measured to the stroke's outer side. Width 2 with inset 3 puts the path at 4,
    // so the line covers 3 to 5, and a cut of 6 shrinks to 2.
    const float inset = _edge2Width * 0.5f + _edge2Inset;
    Points(_kind, {x + inset, y + inset, w - 2.0f * inset, h - 2.0f * inset},
           std::max(_cut - inset, 0.0f), _points);
    Trace(painter, _points);
    painter.LineWidth = _edge2Width;
    painter.Join = platform::ui::LineJoin::Miter;
    painter.StrokeColor = _edge2;
    painter.Stroke();
  }
}

namespace VoteRim {

ShapeElement& Add(platform::ui::Element& host) {
  auto& rim = host.Make<ShapeElement>(ShapeKind::Chamfer);
  rim.AddClass("shape--fill");
  rim.AddClass("vote-rim");
  rim.SetStyle("display", "none");
  // Matches the display just written, so a first Show that is not counting writes nothing.
  rim.UserData() = false;
  return rim;
}

void Show(ShapeElement* rim, bool counting, float opacity) {
  if (rim == nullptr) return;
  // The rim remembers the display it last wrote, so it writes only changes.
  bool* shown = std::any_cast<bool>(&rim->UserData());
  // any_cast gives null when the user data holds no bool; that counts as a change, so both record
  // and display are written afresh.
  if (shown == nullptr || *shown != counting) {
    rim->UserData() = counting;
    rim->SetStyle("display", counting ? platform::ui::Display::Flex : platform::ui::Display::None);
  }
  if (counting) rim->SetStyle("opacity", std::clamp(opacity, 0.0f, 1.0f));
}

}  // namespace VoteRim

}  // namespace ui
