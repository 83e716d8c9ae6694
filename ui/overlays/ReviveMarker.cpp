/*
 * Builds and drives the revive badge: a painted progress ring with a hex icon badge, faded in and
 * out and placed by an edge pin. Show is called per frame with the current state; it advances the
 * fade, passes progress to the dial and then places the root. Style writes go through OverlayWrite
 * with the last written value kept in a member. The element tree owns the parts, and the marker
 * holds plain pointers into it.
 */
#include "ui/overlays/ReviveMarker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "presentation/kit/UiPalette.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"
#include "ui/kit/OverlayWrite.h"

namespace ui {

using platform::Vector2;
using platform::ui::Element;
using platform::ui::PickingMode;
using presentation::UiPalette;

namespace {

// The root is built before the pin that places it.
Element& NewRoot(Element& host, const IconImage* icon, ReviveDial*& dial, Element*& iconElement) {
  auto root = std::make_unique<Element>();
  root->AddClass("revive-marker");
  root->SetPicking(PickingMode::Ignore);
  auto d = std::make_unique<ReviveDial>();
  dial = d.get();
  root->Add(std::move(d));
  auto badge = std::make_unique<Element>();
  Kit::Framed(*badge, ShapeKind::Hex);
  badge->AddClass("revive-badge");
  badge->SetPicking(PickingMode::Ignore);
  auto i = std::make_unique<Element>();
  i->AddClass("revive-icon");
  i->SetPicking(PickingMode::Ignore);
  if (icon != nullptr && !icon->empty()) i->SetStyle("background-image", ImageUrl(*icon));
  iconElement = &badge->Add(std::move(i));
  root->Add(std::move(badge));
  // Matches the marker's initial `_display` of 0, so the first visible Show turns the display on.
  root->SetStyle("display", "none");
  return host.Add(std::move(root));
}

}  // namespace

ReviveDial::ReviveDial() {
  AddClass("revive-dial");
  SetPicking(PickingMode::Ignore);
  // The callback captures `this`, so the dial must stay at one address for as long as it can be
  // painted.
  OnPaint([this](platform::ui::Painter& painter) { Draw(painter); });
}

void ReviveDial::Set(float fill, bool draining) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  // Compared with the last accepted fill, so slow changes add up: after 0.500, 0.501 is skipped
  // and 0.503 repaints. The starting `_fill` of -1 makes the first call always pass.
  if (std::abs(fill - _fill) < 0.002f && draining == _draining) return;
  _fill = fill;
  _draining = draining;
  ++_repaints;
  MarkDirtyRepaint();
}

// Strokes with the width, colour and cap the caller has set; the radius is the middle of the line.
// The ring is made of two half turns that meet.
void ReviveDial::Circle(platform::ui::Painter& painter, Vector2 centre, float radius) {
  painter.BeginPath();
  painter.Arc(centre, radius, 0.0f, std::numbers::pi_v<float>);
  painter.Arc(centre, radius, std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>);
  painter.ClosePath();
  painter.Stroke();
}

void ReviveDial::Draw(platform::ui::Painter& painter) const {
  const platform::Rect content = ContentRect();
  if (!(content.Width > 0.0f) || !(content.Height > 0.0f)) return;
  const Vector2 centre{content.X + content.Width * 0.5f, content.Y + content.Height * 0.5f};
  // The 4 is half the outline's width of 5 + 3, so its outer edge just meets the content box. In a
  // 64 unit box the radius is 28 and the outline covers 24 to 32.
  const float radius = std::min(content.Width, content.Height) * 0.5f - 4.0f;
  painter.Cap = platform::ui::LineCap::Butt;
  painter.LineWidth = Stroke + OutlineExtra;
  painter.StrokeColor = UiPalette::Outline;
  // The wider outline goes first; the track over it leaves a rim of 1.5 on each side.
  Circle(painter, centre, radius);
  painter.LineWidth = Stroke;
  painter.StrokeColor = UiPalette::BarEmpty;
  Circle(painter, centre, radius);
  const float fill = Fill();
  if (fill <= 0.002f) return;
  painter.StrokeColor = _draining ? UiPalette::StoneHi : UiPalette::Ember;
  // Covers the last step that Set may skip: a fill held at 0.999 still shows a closed ring.
  if (fill >= 0.998f) {
    Circle(painter, centre, radius);
    return;
  }
  // Angle 0 points right, so the arc starts a quarter turn earlier, at the top; a fill of 0.25
  // ends at the right.
  const float top = -0.5f * std::numbers::pi_v<float>;
  painter.Cap = platform::ui::LineCap::Round;
  painter.BeginPath();
  painter.Arc(centre, radius, top, top + fill * 2.0f * std::numbers::pi_v<float>);
  painter.Stroke();
}

ReviveMarker::ReviveMarker(Element& host, const IconImage* icon)
    : _root(&NewRoot(host, icon, _dial, _icon)), _pin(*_root, {0.5f, 0.5f}) {}

void ReviveMarker::Hide() {
  _shown = 0.0f;
  OverlayWrite::Display(*_root, false, _display);
}

void ReviveMarker::Remove() {
  if (_root->Parent() != nullptr) _root->RemoveFromParent();
}

void ReviveMarker::Show(Vector2 anchor, const platform::Rect& safe,
                        std::span<const platform::Rect> blockers, bool on, float drawn,
                        bool lifting, bool draining, float deltaTime, float unscaledDeltaTime) {
  const float step = deltaTime / FadeSeconds;
  // A full fade takes FadeSeconds: a 0.05 s frame moves `_shown` by 0.2. With a zero deltaTime a
  // hidden marker stays hidden.
  _shown = on ? std::min(1.0f, _shown + step) : std::max(0.0f, _shown - step);
  if (_shown <= 0.001f) {
    Hide();
    return;
  }
  if (_display != 1) {
    OverlayWrite::Display(*_root, true, _display);
    // Only on the change from hidden to shown, and before Place, so the pin starts afresh at each
    // appearance.
    _pin.Reset();
  }
  // While fading out the dial keeps its last fill and colour.
  if (on) _dial->Set(drawn, draining);
  OverlayWrite::Class(*_root, "revive-marker--lifting", on && lifting, _lifting);
  // Half faded in, an idle badge has 0.5 * 0.8 = 0.4 opacity, and one being lifted or draining
  // 0.5.
  const float opacity = _shown * (on && !lifting && !draining ? IdleOpacity : 1.0f);
  OverlayWrite::Opacity(*_root, opacity, _opacity);
  _pin.Place(anchor, safe, &blockers, false, unscaledDeltaTime);
}

}  // namespace ui
