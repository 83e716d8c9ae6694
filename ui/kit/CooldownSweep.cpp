/*
 * Holds a share from 0 to 1 and paints it as a polygon over the element's content box. A new share
 * or newly resolved style only marks the element dirty; each paint rebuilds the polygon into two
 * member buffers that are reused. The wedge comes from casting one ray at the outline and
 * collecting the corners beyond it.
 */
#include "ui/kit/CooldownSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

using platform::ui::Painter;

const Colour& CooldownSweep::Shade() noexcept {
  static const Colour shade = presentation::UiPalette::SweepShade;
  return shade;
}

CooldownSweep::CooldownSweep() {
  _points.reserve(12);
  _chamfer.reserve(8);
  SetPicking(platform::ui::PickingMode::Ignore);
  OnPaint([this](Painter& p) { Draw(p); });
  OnStyleResolved([this](Element&) {
    _cut = CustomFloat(CutProperty, 0.0f);
    MarkDirtyRepaint();
  });
}

void CooldownSweep::SetFraction(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  // The tolerance is relative: near 0.5, changes below about 0.0000005 are dropped, while any step
  // away from exactly 0 repaints.
  if (std::fabs(value - _fraction) <= 1e-6f * std::max(std::fabs(value), std::fabs(_fraction)))
    return;
  _fraction = value;
  MarkDirtyRepaint();
}

float CooldownSweep::Clock(Vector2 centre, Vector2 point) noexcept {
  // Passing x first and the upward distance second makes atan2 run like a clock; a point to the
  // left gives -90, which becomes 270.
  float degrees = std::atan2(point.x - centre.x, centre.y - point.y) * 57.29578f;
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees;
}

Vector2 CooldownSweep::Exit(Vector2 centre, float clockDegrees,
                            const std::vector<Vector2>& outline) {
  const float theta = clockDegrees * 0.017453292f;
  const float sinT = std::sin(theta), cosT = std::cos(theta);
  const Vector2 d{sinT, -cosT};
  float best = std::numeric_limits<float>::infinity();
  bool found = false;
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 a = outline[i];
    const Vector2 e = outline[(i + 1) % n] - a;
    const Vector2 q = a - centre;
    const float den = d.x * e.y - d.y * e.x;
    if (std::fabs(den) < 1e-6f) continue;
    const float t = (q.x * e.y - q.y * e.x) / den;
    const float u = (q.x * (-cosT) - q.y * sinT) / den;
    // The slack on u keeps a ray through a corner from slipping between its two edges by rounding.
    // The smallest positive t is the nearest crossing.
    if (t > 0.0f && u >= -0.0001f && u <= 1.0001f && t < best) {
      best = t;
      found = true;
    }
  }
  return found ? centre + d * best : centre;
}

void CooldownSweep::Outline(platform::Rect rect, float cut, float f, std::vector<Vector2>& into,
                            std::vector<Vector2>& chamfer) {
  into.clear();
  if (f <= 0.0f || rect.Width <= 0.0f || rect.Height <= 0.0f) return;
  ShapeElement::Points(ShapeKind::Chamfer, rect, cut, chamfer);
  // A cooldown barely started darkens the whole slot.
  if (f >= FullShare) {
    into.assign(chamfer.begin(), chamfer.end());
    return;
  }
  f = std::clamp(f, 0.0f, 1.0f);
  const Vector2 c{rect.X + rect.Width * 0.5f, rect.Y + rect.Height * 0.5f};
  // A share of 0.25 starts at 270 degrees: centre, left exit, corners past 270, then top middle.
  const float start = (1.0f - f) * 360.0f;
  into.push_back(c);
  into.push_back(Exit(c, start, chamfer));
  // Corners are pushed in stored order with point 0 last, so the outline must run clockwise and
  // point 0 must be the last corner before twelve o'clock.
  for (std::size_t k = 1; k <= chamfer.size(); ++k) {
    const Vector2 p = chamfer[k % chamfer.size()];
    if (Clock(c, p) > start) into.push_back(p);
  }
  into.push_back({rect.X + rect.Width * 0.5f, rect.Y});
}

void CooldownSweep::Draw(Painter& painter) {
  const platform::Rect content = ContentRect();
  const platform::Rect box = Layout();
  Outline({content.X - box.X, content.Y - box.Y, content.Width, content.Height}, _cut, _fraction,
          _points, _chamfer);
  if (_points.size() <= 2) return;
  ShapeElement::Trace(painter, _points);
  painter.FillColor = Shade();
  painter.Fill();
}

}  // namespace ui
