/*
 * Paints callout symbols as vector shapes given in a unit square with y growing downwards. Paint
 * prepares a Pen with the box, tint and edge width, picks the glyph and runs it through TwoPasses:
 * first widened in dark ink, then at its true size in the tint, which leaves a dark rim. The Pen's
 * methods handle the difference between the passes, so a glyph function describes its shape once.
 * The element stores a callout and a tint and asks for a repaint when either changes.
 */
#include "ui/overlays/CalloutIcon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

using platform::Vector2;
using platform::ui::LineCap;
using platform::ui::LineJoin;
using platform::ui::Painter;
using presentation::UiPalette;

constexpr float Tau = 2.0f * std::numbers::pi_v<float>;

float DistanceSquared(presentation::Colour a, presentation::Colour b) noexcept {
  const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
  return r * r + g * g + bl * bl + al * al;
}

void Ping(const CalloutIcon::Pen& pen) {
  pen.Line(0.1f, true, {{0.5f, 0.1f}, {0.9f, 0.5f}, {0.5f, 0.9f}, {0.1f, 0.5f}});
  pen.Fill({{0.5f, 0.325f}, {0.675f, 0.5f}, {0.5f, 0.675f}, {0.325f, 0.5f}});
}

void Rally(CalloutIcon::Pen& pen) {
  pen.Join = LineJoin::Round;
  pen.Cap = LineCap::Round;
  pen.Line(0.09f, false, {{0.324f, 0.17f}, {0.324f, 0.881f}});
  pen.Line(0.081f, false, {{0.207f, 0.881f}, {0.459f, 0.881f}});
  pen.Fill(
      {{0.351f, 0.17f}, {0.873f, 0.197f}, {0.72f, 0.368f}, {0.873f, 0.548f}, {0.351f, 0.548f}});
}

void Crosshair(CalloutIcon::Pen& pen) {
  // Butt caps end the ticks flush at 0.25 from the centre, which is the ring's inner edge: 0.29 -
  // 0.08 / 2.
  pen.Cap = LineCap::Butt;
  pen.Ring({0.5f, 0.5f}, 0.29f, 0.08f);
  pen.Line(0.08f, false, {{0.5f, 0.07f}, {0.5f, 0.25f}});
  pen.Line(0.08f, false, {{0.5f, 0.75f}, {0.5f, 0.93f}});
  pen.Line(0.08f, false, {{0.07f, 0.5f}, {0.25f, 0.5f}});
  pen.Line(0.08f, false, {{0.75f, 0.5f}, {0.93f, 0.5f}});
}

void Sword(CalloutIcon::Pen& pen) {
  pen.Join = LineJoin::Miter;
  pen.Cap = LineCap::Round;
  pen.Fill({{0.8323402f, 0.1676598f},
            {0.7701148f, 0.3175665f},
            {0.4589878f, 0.6286935f},
            {0.3713066f, 0.5410122f},
            {0.6824335f, 0.2298852f}});
  pen.Line(0.075f, false, {{0.393934f, 0.606066f}, {0.294939f, 0.705061f}});
  pen.Line(0.085f, false, {{0.287868f, 0.4717157f}, {0.5282843f, 0.712132f}});
  pen.Dot({0.2595837f, 0.7404163f}, 0.06f);
}

void Retreat(CalloutIcon::Pen& pen) {
  // Set again at the start of each pass, because the first pass leaves Join at Miter for the
  // arrowhead.
  pen.Join = LineJoin::Round;
  pen.Cap = LineCap::Round;
  pen.Line(0.13f, false, CalloutIcon::UTurn());
  pen.Join = LineJoin::Miter;
  // The arrowhead begins at y = 0.5, above the path's end at 0.53, so the two overlap without a
  // gap.
  pen.Fill({{0.09f, 0.5f}, {0.49f, 0.5f}, {0.29f, 0.79f}});
}

void Careful(CalloutIcon::Pen& pen) {
  pen.Join = LineJoin::Round;
  pen.Fill({{0.5f, 0.21f}, {0.85f, 0.88f}, {0.15f, 0.88f}});
  pen.Line(0.07f, true, {{0.5f, 0.21f}, {0.85f, 0.88f}, {0.15f, 0.88f}});
}

template <class Glyph>
void TwoPasses(CalloutIcon::Pen& pen, Glyph glyph) {
  pen.Dark = true;
  glyph(pen);
  pen.Dark = false;
  glyph(pen);
}

}  // namespace

Vector2 CalloutIcon::Pen::P(Vector2 uv) const noexcept {
  // Both axes scale by the width, which relies on the box being square, as BoxIn makes it.
  return {_box.X + uv.x * _box.Width, _box.Y + uv.y * _box.Width};
}

presentation::Colour CalloutIcon::Pen::Colour() const noexcept {
  return Ink || Dark ? UiPalette::Ink : _tint;
}

void CalloutIcon::Pen::Trace(std::initializer_list<Vector2> points, bool closed) const {
  _p->BeginPath();
  bool first = true;
  for (const Vector2 point : points) {
    if (first)
      _p->MoveTo(P(point));
    else
      _p->LineTo(P(point));
    first = false;
  }
  if (closed) _p->ClosePath();
}

void CalloutIcon::Pen::Trace(const std::vector<Vector2>& points, bool closed) const {
  _p->BeginPath();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      _p->MoveTo(P(points[i]));
    else
      _p->LineTo(P(points[i]));
  }
  if (closed) _p->ClosePath();
}

void CalloutIcon::Pen::Stroke(float width) const {
  _p->Join = Join;
  _p->Cap = Cap;
  _p->LineWidth = width;
  _p->StrokeColor = Colour();
  _p->Stroke();
}

void CalloutIcon::Pen::Line(float width, bool closed, std::initializer_list<Vector2> points) const {
  // A shape marked Ink is dark already, so the widened pass is skipped for it.
  if (Ink && Dark) return;
  Trace(points, closed);
  // A stroke spreads half its width to either side, so adding twice the edge leaves a rim one edge
  // wide.
  Stroke(_box.Width * width + (Dark ? 2.0f * _edge : 0.0f));
}

void CalloutIcon::Pen::Line(float width, bool closed, const std::vector<Vector2>& points) const {
  if (Ink && Dark) return;
  Trace(points, closed);
  Stroke(_box.Width * width + (Dark ? 2.0f * _edge : 0.0f));
}

void CalloutIcon::Pen::Fill(std::initializer_list<Vector2> points) const {
  if (Ink && Dark) return;
  Trace(points, true);
  _p->FillColor = Colour();
  _p->Fill();
  if (Dark) Stroke(2.0f * _edge);
}

void CalloutIcon::Pen::Ring(Vector2 centre, float radius, float width) const {
  _p->BeginPath();
  _p->Arc(P(centre), _box.Width * radius, 0.0f, Tau);
  _p->ClosePath();
  Stroke(_box.Width * width + (Dark ? 2.0f * _edge : 0.0f));
}

void CalloutIcon::Pen::Dot(Vector2 centre, float radius) const {
  _p->BeginPath();
  _p->Arc(P(centre), _box.Width * radius + (Dark ? _edge : 0.0f), 0.0f, Tau);
  _p->ClosePath();
  _p->FillColor = Colour();
  _p->Fill();
}

CalloutIcon::CalloutIcon(sim::Callout callout) : _callout(callout) {
  AddClass("callout-icon");
  SetPicking(platform::ui::PickingMode::Ignore);
  OnPaint([this](Painter& p) { Draw(p); });
}

void CalloutIcon::SetCallout(sim::Callout callout) {
  if (callout == _callout) return;
  _callout = callout;
  MarkDirtyRepaint();
}

void CalloutIcon::SetTint(presentation::Colour tint) {
  // The distance is squared, so changes below 0.00001 cause no repaint. _tint keeps its old value
  // then, so a slow drift still adds up until it counts.
  if (DistanceSquared(tint, _tint) < 1e-10f) return;
  _tint = tint;
  MarkDirtyRepaint();
}

float CalloutIcon::EdgeFor(float side) noexcept { return std::max(1.25f, side * 0.045f); }

// Runs up the right side to (0.73, 0.43), over a half circle of 12 steps with its top at (0.51,
// 0.21), and down to (0.29, 0.53): 1 + 13 + 1 = 15 points. The vector is static, so the returned
// reference stays valid between calls.
const std::vector<Vector2>& CalloutIcon::UTurn() {
  static const std::vector<Vector2> path = [] {
    std::vector<Vector2> points;
    points.reserve(15);
    points.emplace_back(0.73f, 0.86f);
    for (int i = 0; i <= 12; ++i) {
      const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 12.0f;
      points.emplace_back(0.51f + 0.22f * std::cos(a), 0.43f - 0.22f * std::sin(a));
    }
    points.emplace_back(0.29f, 0.53f);
    return points;
  }();
  return path;
}

platform::Rect CalloutIcon::BoxIn(platform::Rect content) noexcept {
  const float side = std::min(content.Width, content.Height);
  // The negated test also catches a NaN side. For a 40 x 24 area the side is 24, and the square
  // starts 8 units in from the left.
  if (!(side > 0.0f)) return {content.X, content.Y, 0.0f, 0.0f};
  return {content.X + (content.Width - side) / 2.0f, content.Y + (content.Height - side) / 2.0f,
          side, side};
}

void CalloutIcon::Paint(Painter& painter, platform::Rect box, sim::Callout callout,
                        presentation::Colour tint) {
  if (!(box.Width > 0.0f)) return;
  Pen pen;
  pen._p = &painter;
  pen._box = box;
  pen._tint = tint;
  pen._edge = EdgeFor(box.Width);
  switch (callout) {
    case sim::Callout::Rally:
      TwoPasses(pen, Rally);
      break;
    case sim::Callout::Attack:
      // The crosshair finishes both passes before the sword starts, so the sword's dark rim lies
      // over the crosshair and keeps the two apart.
      TwoPasses(pen, Crosshair);
      TwoPasses(pen, Sword);
      break;
    case sim::Callout::Careful:
      TwoPasses(pen, Careful);
      // The exclamation mark goes over the finished triangle in a single pass; Dark is false by
      // now, so it is not widened.
      pen.Ink = true;
      pen.Cap = LineCap::Round;
      pen.Line(0.095f, false, {{0.5f, 0.48f}, {0.5f, 0.65f}});
      pen.Dot({0.5f, 0.775f}, 0.054f);
      pen.Ink = false;
      break;
    case sim::Callout::Retreat:
      TwoPasses(pen, Retreat);
      break;
    default:
      TwoPasses(pen, [](CalloutIcon::Pen& p) { Ping(p); });
      break;
  }
}

void CalloutIcon::Draw(Painter& painter) {
  // Painted in the element's own units from its border box's top left.
  const platform::Rect content = ContentRect();
  const platform::Rect box = Layout();
  Paint(painter, BoxIn({content.X - box.X, content.Y - box.Y, content.Width, content.Height}),
        _callout, _tint);
}

}  // namespace ui
