/*
 * Draws a segmented bar from shares between 0 and 1 and from colours and spacing read out of the
 * styles. SetHealth turns raw health, ward and ghost values into shares of one common range, and
 * the setters ask for a repaint only when something changed. A ward break starts a burst that runs
 * on the times passed to Shatter and Tick, so the owner must keep calling Tick until it ends. Draw
 * changes none of the shown state; it paints the frame, the segments and then the shards.
 */
#include "ui/kit/SegmentBar.h"

#include <algorithm>
#include <cmath>

namespace ui {

using platform::ui::Painter;
using presentation::UiPalette;

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

SegmentBar::SegmentBar() {
  _points.reserve(8);
  SetPicking(platform::ui::PickingMode::Ignore);
  AddClass("segment-bar");
  OnPaint([this](Painter& p) { Draw(p); });
  OnStyleResolved([this](Element&) { OnStyle(); });
}

void SegmentBar::OnStyle() {
  _fillColour = CustomColor("--bar-fill", UiPalette::Clear);
  _ghostColour = CustomColor("--bar-ghost", UiPalette::Clear);
  _emptyColour = CustomColor("--bar-empty", UiPalette::Clear);
  _frameColour = CustomColor("--bar-frame", UiPalette::Clear);
  _dividerColour = CustomColor("--bar-divider", UiPalette::Clear);
  _wardColour = CustomColor("--bar-ward", UiPalette::Clear);
  _gap = CustomFloat("--bar-gap", 2.0f);
  _inset = CustomFloat("--bar-inset", 2.0f);
  _cut = CustomFloat("--bar-cut", 3.0f);
  MarkDirtyRepaint();
}

void SegmentBar::Reset() {
  // Only the shown values are replaced; colours and spacing from the last resolved style stay.
  _shown = Shown{};
  MarkDirtyRepaint();
}

void SegmentBar::SetSegments(int segments) {
  // At least one segment, since Draw divides by the count.
  segments = std::max(segments, 1);
  if (segments == _shown.Segments) return;
  _shown.Segments = segments;
  MarkDirtyRepaint();
}

bool SegmentBar::SetShare(float& stored, float value) {
  value = Clamp01(value);
  // The tolerance is relative, so near 0.5 a change below about 0.0000005 is ignored. The stored
  // value stays put in that case, so slow drift adds up until it passes the limit.
  if (std::fabs(value - stored) <= 1e-6f * std::max(std::fabs(value), std::fabs(stored)))
    return false;
  stored = value;
  MarkDirtyRepaint();
  return true;
}

void SegmentBar::SetFill(float value) { SetShare(_shown.Fill, value); }
void SegmentBar::SetGhost(float value) { SetShare(_shown.Ghost, value); }
void SegmentBar::SetWard(float value) { SetShare(_shown.Ward, value); }

float SegmentBar::RangeFor(float health, float maxHealth, float ward) noexcept {
  // Health 80 with ward 40 and maximum 100 needs a range of 120; health 50 with ward 20 fits in
  // 100.
  return health + ward < maxHealth ? maxHealth : health + ward;
}

int SegmentBar::SegmentsFor(float maxHealth) noexcept {
  const float n = std::ceil(maxHealth / HealthPerSegment);
  // Written as a negated test so that NaN also yields 4. A maximum of 110 gives 4.4, rounded up to
  // 5 segments.
  if (!(n > 4.0f)) return 4;
  // The upper limit is tested before the cast, so a huge value is never converted to int.
  return n >= 16.0f ? 16 : static_cast<int>(n);
}

void SegmentBar::SetHealth(float health, float maxHealth, float ward, float ghostHealth,
                           float deltaTime) {
  health = std::max(health, 0.0f);
  ward = std::max(ward, 0.0f);
  const float target = RangeFor(health, maxHealth, ward);
  // A range of 0 means nothing has been shown yet, so the first value is taken at once. Growth is
  // immediate too, because health and ward must fit; only shrinking is eased. With maximum 100 and
  // a frame of 0.02 s the range falls by at most 3, and never below the target.
  if (_shown.Range <= 0.0f || target >= _shown.Range)
    _shown.Range = target;
  else
    _shown.Range =
        std::max(target, _shown.Range - RangeEasePerSecond * std::max(maxHealth, 1.0f) * deltaTime);
  SetSegments(std::max(SegmentsFor(_shown.Range), 1));
  const float r = std::max(_shown.Range, 1.0f);
  SetFill(health / r);
  SetGhost(std::max(ghostHealth, 0.0f) / r);
  SetWard(ward / r);
  // Keeps the last ward share above zero, because the ward may already be 0 when ShatterWard asks
  // how wide the burst should be.
  if (ward > 0.0f) _shown.WardShown = _shown.Ward;
}

void SegmentBar::ShatterWard(float now) {
  Shatter(now, _shown.Fill, _shown.WardShown > 0.0f ? _shown.WardShown : 0.3f);
}

void SegmentBar::Shatter(float now, float from, float length) {
  _shown.ShatterAt = now;
  _shown.Now = now;
  _shown.Shattering = true;
  _shown.ShatterLength = std::clamp(length, 0.08f, 1.0f);
  // Needs the clamped length from the line above. The start moves left if the burst would pass the
  // bar's end: from 0.9 with length 0.3 starts at 0.7.
  _shown.ShatterFrom = std::min(Clamp01(from), 1.0f - _shown.ShatterLength);
  MarkDirtyRepaint();
}

void SegmentBar::Tick(float now) {
  if (!_shown.Shattering) return;
  _shown.Now = now;
  // The repaint below also follows the ending tick, which clears the last shards from the picture.
  if (now - _shown.ShatterAt >= ShatterSeconds) _shown.Shattering = false;
  MarkDirtyRepaint();
}

void SegmentBar::Box(Painter& painter, float x, float y, float w, float h, Colour colour) {
  if (w <= 0.0f || colour.a <= 0.0f) return;
  painter.BeginPath();
  painter.MoveTo({x, y});
  painter.LineTo({x + w, y});
  painter.LineTo({x + w, y + h});
  painter.LineTo({x, y + h});
  painter.ClosePath();
  painter.FillColor = colour;
  painter.Fill();
}

void SegmentBar::Draw(Painter& painter) {
  const platform::Rect content = ContentRect();
  const platform::Rect box = Layout();
  // The content's offset inside the element's own box, since painting starts from that box's
  // corner.
  const float x = content.X - box.X, y = content.Y - box.Y;
  const float w = content.Width, h = content.Height;
  if (w <= 0.0f || h <= 0.0f) return;
  if (_frameColour.a > 0.0f) {
    ShapeElement::Points(ShapeKind::Chamfer, {x, y, w, h}, _cut, _points);
    ShapeElement::Trace(painter, _points);
    painter.FillColor = _frameColour;
    painter.Fill();
  }
  const int n = _shown.Segments;
  const float fn = static_cast<float>(n);
  const float innerW = w - 2.0f * _inset;
  // Width of one segment once insets and gaps are taken off: a width of 100 with inset 2, gap 2
  // and 4 segments gives (96 - 6) / 4 = 22.5.
  const float s = (innerW - _gap * (fn - 1.0f)) / fn;
  if (s <= 0.0f) return;
  const float innerH = h - 2.0f * _inset;
  if (innerH <= 0.0f) return;
  const float t = y + _inset;
  const float l = x + _inset;
  // The small subtraction keeps rounding error from lighting one more segment when a share ends
  // exactly on a boundary.
  const int lit = static_cast<int>(std::ceil(std::max(_shown.Fill, _shown.Ghost) * fn - 0.0001f));
  // Under the segments, so it shows only in the gaps between lit ones.
  if (lit > 1)
    Box(painter, l, t, (s + _gap) * static_cast<float>(lit) - _gap, innerH, _dividerColour);
  for (int i = 0; i < n; ++i) {
    const float fi = static_cast<float>(i);
    const float gx = l + (s + _gap) * fi;
    Box(painter, gx, t, s, innerH, _emptyColour);
    // How far the ghost reaches into this segment, in segment widths. A ghost of 0.6 over 4
    // segments is 2.4: two full, the third 0.4 full, the last negative and skipped.
    const float g = _shown.Ghost * fn - fi;
    if (g >= 0.0f) Box(painter, gx, t, s * std::min(g, 1.0f), innerH, _ghostColour);
    const float f = _shown.Fill * fn - fi;
    if (f >= 0.0f) Box(painter, gx, t, s * std::min(f, 1.0f), innerH, _fillColour);
    if (_shown.Ward > 0.0f) {
      // The ward runs from a to b within this segment. Fill 0.5 and ward 0.2 over 4 segments span
      // 2.0 to 2.8, so only the third is painted, from 0 to 0.8. Painted last, it covers the ghost
      // there.
      const float a = Clamp01(_shown.Fill * fn - fi);
      const float b = Clamp01(std::min(_shown.Fill + _shown.Ward, 1.0f) * fn - fi);
      if (a < b) Box(painter, gx + s * a, t, s * (b - a), innerH, _wardColour);
    }
  }
  if (!_shown.Shattering) return;
  // Progress from 0 to 1, based on the stored time, so a repaint between ticks gives the same
  // picture.
  const float p = Clamp01((_shown.Now - _shown.ShatterAt) / ShatterSeconds);
  for (int j = 0; j < ShatterShards; ++j) {
    const float m = static_cast<float>(j % 3);
    const float fj = static_cast<float>(j);
    const float side = innerH * (0.35f + 0.1f * m);
    // Even shards drift left and odd ones right, later ones farther: shard 6 ends 36 pixels to the
    // left.
    const float drift = p * (5.0f * fj + 6.0f) * (j % 2 == 0 ? -1.0f : 1.0f);
    const float cx =
        l +
        innerW * (_shown.ShatterFrom +
                  (fj + 0.5f) / static_cast<float>(ShatterShards) * _shown.ShatterLength) +
        drift;
    const float top = t - 2.0f * p * (3.0f * m + 4.0f) + 0.3f * innerH * p;
    Colour c = _wardColour;
    // Fades a copy, so the ward colour itself stays intact for later frames.
    c.a *= 1.0f - p;
    Box(painter, cx - side * 0.5f, top, side, side, c);
  }
}

}  // namespace ui
