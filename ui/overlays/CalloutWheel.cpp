/*
 * Builds the callout wheel from five slots and keeps one wheel on either the desktop or the touch
 * layer. Each frame the host reads the gesture state, moves the wheel into the right layer, then
 * positions it, lights one slot and passes on the cooldown. Slots repaint only when their state
 * changes. Update and UpdateTouch drive the same wheel, so the later call in a frame decides what
 * is seen. Elements in the tree belong to their parents; the host's raw pointers only observe
 * them, and its owning pointers hold whatever is detached.
 */
#include "ui/overlays/CalloutWheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/callouts/CalloutInput.h"
#include "platform/ui/Panel.h"
#include "presentation/kit/pings/PingLook.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/UiLayers.h"
#include "ui/overlays/CalloutLook.h"

namespace ui {

namespace {

using platform::Vector2;
using platform::ui::Element;
using presentation::Colour;
using presentation::UiPalette;

// The wheel's middle on both axes in its own pixels: half of its 192 pixel side.
constexpr float Centre = CalloutLook::WheelRadius;
constexpr float Degrees = std::numbers::pi_v<float> / 180.0f;

// Blends alpha along with the colour and does not clamp: share 0 gives from, 1 gives to.
Colour Toward(Colour from, Colour to, float share) noexcept {
  return {from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share,
          from.b + (to.b - from.b) * share, from.a + (to.a - from.a) * share};
}

void Display(Element& element, bool shown) { element.SetStyle("display", shown ? "flex" : "none"); }

std::string Px(float value) { return Invariant(value) + "px"; }

std::string Css(Colour colour) {
  const auto byte = [](float v) {
    return Invariant(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
  };
  return "rgba(" + byte(colour.r) + ", " + byte(colour.g) + ", " + byte(colour.b) + ", " +
         Invariant(std::clamp(colour.a, 0.0f, 1.0f)) + ")";
}

}  // namespace

// Every slot covers the whole wheel, so icon, label and painting share the wheel's coordinates. A
// wedge icon sits midway between the radii, at (42.5 + 94) / 2 = 68.25; for Rally that gives left
// 96 - 19 = 77 and top -68.25 + 96 - 19 = 8.75. Refresh comes last because it needs the icon and
// the label.
CalloutWheel::Slot::Slot(sim::Callout callout)
    : _callout(callout), _isCentre(callout == sim::Callout::Ping) {
  AddClass("callout-wedge");
  if (_isCentre) AddClass("callout-centre");
  SetPicking(platform::ui::PickingMode::Ignore);
  SetStyleText("position: absolute; left: 0; top: 0; right: 0; bottom: 0;");
  OnPaint([this](platform::ui::Painter& p) { Draw(p); });
  const Vector2 dir = Direction(callout);
  const float e = _isCentre ? CentreIcon : WedgeIcon;
  const float d = _isCentre ? 0.0f : (InnerRadius + OuterRadius) / 2.0f;
  _icon = &Make<CalloutIcon>(callout);
  _icon->SetStyle("position", "absolute");
  _icon->SetStyle("width", Px(e));
  _icon->SetStyle("height", Px(e));
  _icon->SetStyle("left", Px(dir.x * d + Centre - e / 2.0f));
  _icon->SetStyle("top", Px(dir.y * d + Centre - e / 2.0f));
  if (!_isCentre) {
    _label = &Make<platform::ui::Label>(CalloutLook::Label(callout));
    _label->SetPicking(platform::ui::PickingMode::Ignore);
    _label->AddClass("callout-label");
    const float reach = CalloutLook::WheelRadius + LabelGap;
    _label->SetStyle("position", "absolute");
    _label->SetStyle("left", Px(dir.x * reach + Centre));
    _label->SetStyle("top", Px(dir.y * reach + Centre));
    // Moved by a share of its own size (translate takes pixels only), so
    // each label sits just outside the rim whatever its text.
    const auto shift = [](float v) { return v > 0.5f ? 0.0f : v < -0.5f ? -1.0f : -0.5f; };
    // Rally (0, -1) gives -0.5 and -1: centred across, with its bottom edge on the anchor. Attack
    // (1, 0) gives 0 and -0.5: it starts at the anchor, centred in height.
    const float sx = shift(dir.x), sy = shift(dir.y);
    platform::ui::Label* label = _label;
    // The text's size is known only after layout, so the shift is worked out again on each change.
    // A Rally label 40 by 16 moves by -20 and -16.
    _label->OnLayoutChanged([label, sx, sy](Element&, platform::Rect, platform::Rect after) {
      label->SetStyle("translate", Px(sx * after.Width) + " " + Px(sy * after.Height));
    });
  }
  Refresh();
}

// Highlight calls this every frame for each slot, so an unchanged state must cost no restyle or
// repaint.
void CalloutWheel::Slot::SetOn(bool on) {
  if (on == _on) return;
  _on = on;
  EnableClass("callout-wedge--on", on);
  Refresh();
}

void CalloutWheel::Slot::SetCooling(bool cooling) {
  if (cooling == _cooling) return;
  _cooling = cooling;
  EnableClass("callout-centre--cooling", cooling);
  Refresh();
}

// Cooling is tested before lit, here and in the fill and rim, so a highlighted centre still looks
// spent during its cooldown.
Colour CalloutWheel::Slot::GlyphTint() const noexcept {
  const Colour c = presentation::PingLook::CalloutColour(_callout);
  if (_cooling) return UiPalette::Stone;
  if (_on) return c;
  return Toward(UiPalette::Slate, c, UnlitIcon);
}

Colour CalloutWheel::Slot::FillColour() const noexcept {
  if (_cooling) return UiPalette::StoneDim;
  if (_on) return Toward(UiPalette::Slate, presentation::PingLook::CalloutColour(_callout), 0.42f);
  return UiPalette::Slate;
}

Colour CalloutWheel::Slot::RimColour() const noexcept {
  if (_on && !_cooling) return presentation::PingLook::CalloutColour(_callout);
  return UiPalette::Stone;
}

float CalloutWheel::Slot::RimWidth() const noexcept { return _on && !_cooling ? 3.0f : 1.5f; }

// Must follow every change of state, since the icon and label keep the colours last given to them.
// Clearing the label's colour removes only the inline value set while lit.
void CalloutWheel::Slot::Refresh() {
  _icon->SetTint(GlyphTint());
  if (_label != nullptr) {
    if (_on)
      _label->SetStyle("color", Css(presentation::PingLook::CalloutColour(_callout)));
    else
      _label->ClearStyle("color");
  }
  MarkDirtyRepaint();
}

void CalloutWheel::Slot::Draw(platform::ui::Painter& painter) {
  const Vector2 c(Centre, Centre);
  painter.BeginPath();
  if (_isCentre) {
    painter.Arc(c, DiscRadius, 0.0f, 2.0f * std::numbers::pi_v<float>);
  } else {
    const Vector2 dir = Direction(_callout);
    const float a = std::atan2(dir.y, dir.x) / Degrees;
    const float outer = std::asin(Gap / 2.0f / OuterRadius) / Degrees;
    const float inner = std::asin(Gap / 2.0f / InnerRadius) / Degrees;
    painter.Arc(c, OuterRadius, (a - 45.0f + outer) * Degrees, (a + 45.0f - outer) * Degrees,
                platform::ui::ArcDirection::Clockwise);
    painter.Arc(c, InnerRadius, (a + 45.0f - inner) * Degrees, (a - 45.0f + inner) * Degrees,
                platform::ui::ArcDirection::CounterClockwise);
  }
  // One path is painted three times, and the order matters. The fill covers the inner half of the
  // 5 pixel ink stroke, leaving 2.5 pixels outside; the rim then straddles the edge, so 1.75
  // pixels of ink show beyond a 1.5 pixel rim and 1 beyond a 3 pixel one.
  painter.ClosePath();
  painter.Join = platform::ui::LineJoin::Round;
  painter.LineWidth = 5.0f;
  painter.StrokeColor = UiPalette::Ink;
  painter.Stroke();
  painter.FillColor = FillColour();
  painter.Fill();
  painter.LineWidth = RimWidth();
  painter.StrokeColor = RimColour();
  painter.Stroke();
}

CalloutWheel::CalloutWheel() {
  AddClass("callout-wheel");
  SetPicking(platform::ui::PickingMode::Ignore);
  SetStyleText("position: absolute; width: 192px; height: 192px; display: none;");
  for (std::size_t i = 0; i < Ring.size(); ++i) _wedges[i] = &Make<Slot>(Ring[i]);
  _centre = &Make<Slot>(sim::Callout::Ping);
}

// Follows the point on every call but touches display only when opening. A point of (500, 300)
// puts the top left corner at (404, 204).
void CalloutWheel::Show(Vector2 panelCentre, Colour) {
  SetStyle("left", platform::ui::Length::Px(panelCentre.x - Centre));
  SetStyle("top", platform::ui::Length::Px(panelCentre.y - Centre));
  if (!_shown) {
    _shown = true;
    Display(*this, true);
  }
}

// Lights one slot and darkens the rest; no wedge carries Ping, so Ping leaves only the centre lit.
void CalloutWheel::Highlight(sim::Callout callout) {
  _centre->SetOn(callout == sim::Callout::Ping);
  for (Slot* wedge : _wedges) wedge->SetOn(wedge->Callout() == callout);
}

void CalloutWheel::SetCooling(bool cooling) { _centre->SetCooling(cooling); }

void CalloutWheel::Hide() {
  if (!_shown) return;
  _shown = false;
  Display(*this, false);
}

CalloutWheel::Slot* CalloutWheel::Wedge(sim::Callout callout) const noexcept {
  if (callout == sim::Callout::Ping) return _centre;
  for (Slot* wedge : _wedges)
    if (wedge->Callout() == callout) return wedge;
  return nullptr;
}

// Panel y grows downwards, so up is negative. Ping gets the zero vector, which has no angle; the
// slot code branches on the centre before using one.
Vector2 CalloutWheel::Direction(sim::Callout callout) noexcept {
  switch (callout) {
    case sim::Callout::Rally:
      return {0.0f, -1.0f};
    case sim::Callout::Attack:
      return {1.0f, 0.0f};
    case sim::Callout::Careful:
      return {-1.0f, 0.0f};
    case sim::Callout::Retreat:
      return {0.0f, 1.0f};
    default:
      return {0.0f, 0.0f};
  }
}

// The root is kept by pointer and must outlive the host's use of it. The touch layer is made here
// but joins the tree only when a touch wheel first opens.
CalloutWheelHost::CalloutWheelHost(Element& root) : _root(&root) {
  _wheelOwned = std::make_unique<CalloutWheel>();
  _wheel = static_cast<CalloutWheel*>(_wheelOwned.get());
  auto layer = FullScreen("callout-wheel-layer");
  _layer = layer.get();
  _touchOwned = FullScreen("callout-wheel-touch-layer");
  _touchLayer = _touchOwned.get();
  _wheel->Hide();
  _layer->Add(std::move(_wheelOwned));
  UiLayers::Add(root, std::move(layer), UiLayer::Hud);
}

CalloutWheelHost::~CalloutWheelHost() = default;

std::unique_ptr<Element> CalloutWheelHost::FullScreen(std::string name) {
  auto element = std::make_unique<Element>(std::move(name));
  element->SetPicking(platform::ui::PickingMode::Ignore);
  element->SetStyleText("position: absolute; left: 0; top: 0; right: 0; bottom: 0;");
  return element;
}

Vector2 CalloutWheelHost::ToPanel(const platform::ui::Panel& panel, Vector2 screenYUp) {
  return panel.ScreenToPanel(screenYUp);
}

void CalloutWheelHost::Update(const game::CalloutInput* input, const sim::SimWorld* world,
                              int playerId, bool hidden) {
  // Clearing this makes the next touch opening attach its layer and move the wheel again, as the
  // wheel may go to the desktop layer below.
  _touchOpen = false;
  if (_wheel == nullptr) return;
  if (hidden || input == nullptr || !input->WheelOpen() || _layer == nullptr ||
      _layer->OwnerPanel() == nullptr) {
    _wheel->Hide();
    return;
  }
  Into(*_layer);
  Show(ToPanel(*_layer->OwnerPanel(), input->WheelOrigin()), world, playerId, input->Highlighted(),
       input->Cooling());
}

void CalloutWheelHost::UpdateTouch(const TouchState* mobile, const sim::SimWorld* world,
                                   int playerId, bool hidden) {
  if (_wheel == nullptr) return;
  if (hidden || mobile == nullptr || !mobile->PingWheelOpen || _layer == nullptr ||
      _layer->OwnerPanel() == nullptr) {
    _touchOpen = false;
    _wheel->Hide();
    return;
  }
  // Runs once per opening. If the layer is already in the tree, _touchOwned is empty, so the layer
  // is taken out first to have something to hand to Add.
  if (!_touchOpen) {
    if (_touchLayer->Parent() != nullptr) _touchOwned = _touchLayer->RemoveFromParent();
    UiLayers::Add(*_root, std::move(_touchOwned), UiLayer::TouchControls);
    Into(*_touchLayer);
    _touchOpen = true;
  }
  // Turns the touch point into the layer's own coordinates: a layer at (10, 0) turns (200, 300)
  // into (190, 300).
  const platform::Rect box = _touchLayer->Layout();
  Show(mobile->PingWheelCentre - Vector2(box.X, box.Y), world, playerId, mobile->PingHighlighted,
       mobile->PingCooling);
}

void CalloutWheelHost::Show(Vector2 centre, const sim::SimWorld*, int, sim::Callout highlighted,
                            bool cooling) {
  _wheel->Show(centre);
  _wheel->Highlight(highlighted);
  _wheel->SetCooling(cooling);
}

// The wheel must already have a parent, since its ownership passes through the local pointer. On
// the way back to the desktop layer the emptied touch layer also leaves the tree, and the host
// holds it until the next touch opening.
void CalloutWheelHost::Into(Element& layer) {
  if (_wheel->Parent() == &layer) return;
  std::unique_ptr<Element> wheel = _wheel->RemoveFromParent();
  layer.Add(std::move(wheel));
  if (&layer == _layer && _touchLayer->Parent() != nullptr)
    _touchOwned = _touchLayer->RemoveFromParent();
}

// Detached layers are kept, not destroyed, so the raw layer and wheel pointers stay valid while
// the host lives. The wheel travels with whichever layer holds it.
void CalloutWheelHost::Dispose() {
  if (_layer != nullptr && _layer->Parent() != nullptr) _layerOwned = _layer->RemoveFromParent();
  if (_touchLayer != nullptr && _touchLayer->Parent() != nullptr)
    _touchOwned = _touchLayer->RemoveFromParent();
}

}  // namespace ui
