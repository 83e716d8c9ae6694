// Where the touch controls sit: the action orbit, the safe area and the
// display cut-outs, and the pass that places every control.
#include "ui/touch/MobileControls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/profile/Preferences.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/Panel.h"
#include "presentation/looks/EffectLook.h"
#include "ui/kit/SlotElement.h"
#include "ui/touch/MobileControlsDetail.h"
#include "ui/touch/MobilePointerControl.h"

namespace ui {

using platform::Rect;

using namespace mobile_controls;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Half sizes before scaling, in the same index order as _controls.
constexpr std::array<float, 6> Halves{61.0f, 44.0f, 44.0f, 44.0f, 44.0f, 48.0f};
constexpr float InteractionHalf = 50.0f;
// Angles run clockwise on screen, because y grows downwards: 0 is right, 90 down, 180 left. The
// centre (320, 320) is where control 0 sits. Radius 168 at 165 degrees gives about (157.7, 363.5).
Vector2 Polar(float radius, float degrees) noexcept {
  const float r = degrees * Pi / 180.0f;
  return {320.0f + std::cos(r) * radius, 320.0f + std::sin(r) * radius};
}

// Reflects about x = 230, so control 0 moves from 320 to 140.
Vector2 Mirror(Vector2 p, bool mirrored) noexcept {
  return mirrored ? Vector2{460.0f - p.x, p.y} : p;
}

bool Positive(const Rect& r) noexcept { return r.Width > 0.0f && r.Height > 0.0f; }
// The device's cut-outs, read once per frame, and their panel form.
struct CutoutCache {
  int Frame = -1;
  // Kept only to compare addresses, never to read through.
  const Rect* Storage = nullptr;
  std::vector<Rect> Device;
  // The device rectangles that Panel was converted from. Device may already hold newer ones, and
  // the difference is what triggers a new conversion.
  std::vector<Rect> Source;
  // Starts as an empty list, so PanelCutouts never hands out null.
  std::shared_ptr<const std::vector<Rect>> Panel = std::make_shared<std::vector<Rect>>();
  Vector2 PanelSize{0.0f};
  Vector2 ScreenSize{0.0f};
};

// One cache serves the whole process, so every user of these functions shares it.
CutoutCache& Cache() {
  static CutoutCache cache;
  return cache;
}

}  // namespace

// --- Geometry ---

Vector2 MobileControls::OrbitCentre(int index, bool mirrored) {
  Vector2 p{};
  switch (Checked(index)) {
    case 0:
      p = {320.0f, 320.0f};
      break;
    case 4:
      p = Polar(168.0f, 165.0f);
      break;
    case 5:
      p = Polar(270.0f, 265.0f);
      break;
    default:
      // Indices 1 to 3 continue from index 4's 165 degrees in steps of 40, at 205, 245 and 285,
      // all on the inner ring of 168.
      p = Polar(168.0f, 165.0f + 40.0f * static_cast<float>(index));
      break;
  }
  return Mirror(p, mirrored);
}

// Shares the outer ring of 270 with the ping at 185 and control 5 at 265, each 40 degrees from the
// next.
Vector2 MobileControls::InteractionCentre(bool mirrored) noexcept {
  return Mirror(Polar(270.0f, 225.0f), mirrored);
}

Vector2 MobileControls::PingCentre(bool mirrored) noexcept {
  return Mirror(Polar(270.0f, 185.0f), mirrored);
}

// Unlike the centres above, this one is not mirrored.
Vector2 MobileControls::FanPoint(float degrees, float distance) noexcept {
  return Polar(distance, degrees);
}

float MobileControls::HalfSize(int index) { return Halves[Checked(index)]; }

// Positions are laid out without the scale, which LayoutPass puts on the boxes as a whole. That is
// why only a change of side, and not of scale, needs this work again.
void MobileControls::LayoutOrbit(bool mirrored) {
  if (_orbitLaidOut && _orbitMirrored == mirrored) return;
  _orbitLaidOut = true;
  _orbitMirrored = mirrored;
  // Scaling is anchored at the bottom corner on the cluster's side, the corner that LayoutPass
  // positions by its insets.
  for (Element* box : {_actions, _facetActions})
    box->SetStyleText(mirrored ? "transform-origin: 0% 100%;" : "transform-origin: 100% 100%;");
  const Vector2 interaction = InteractionCentre(mirrored);
  Place(*_interaction, interaction - Vector2{InteractionHalf, InteractionHalf});
  const Vector2 ping = PingCentre(mirrored);
  Place(*_ping, ping - Vector2{PingRadius, PingRadius});
  for (int i = 0; i < 6; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const float half = Halves[at];
    const Vector2 corner = OrbitCentre(i, mirrored) - Vector2{half, half};
    Place(*_controls[at], corner);
    // A control may have no facet host. Where there is one, it covers exactly the control's
    // square.
    if (Element* host = _facetHosts[at]) {
      Place(*host, corner);
      host->SetStyle("width", Length::Px(half * 2.0f));
      host->SetStyle("height", Length::Px(half * 2.0f));
    }
  }
}

Rect MobileControls::DeviceSafeArea() { return platform::Screen::SafeArea(); }

// The returned span views the cache, so it lasts only until a later call refreshes it.
std::span<const Rect> MobileControls::DeviceCutouts() {
  CutoutCache& cache = Cache();
  const int frame = platform::Time::FrameCount();
  // The platform keeps its storage while the cut-outs stand, so new storage
  // is a new set even within a frame (or in a restarted process).
  const std::span<const Rect> device = platform::Screen::Cutouts();
  if (cache.Frame != frame || device.data() != cache.Storage ||
      device.size() != cache.Device.size()) {
    cache.Frame = frame;
    cache.Storage = device.data();
    cache.Device.assign(device.begin(), device.end());
  }
  return cache.Device;
}

// Device rectangles count y from the bottom and the panel from the top, hence the flip. On a 2000
// by 1000 screen with a 1000 by 500 panel, (100, 50, 1800, 900) becomes (50, 25, 900, 450). The
// minimum of 1 avoids dividing by a zero screen size.
Rect MobileControls::SafeAreaBounds(Rect area, Vector2 panelSize, Vector2 screenSize) noexcept {
  const float kx = panelSize.x / std::max(1.0f, screenSize.x);
  const float ky = panelSize.y / std::max(1.0f, screenSize.y);
  return {area.X * kx, (screenSize.y - (area.Y + area.Height)) * ky, area.Width * kx,
          area.Height * ky};
}

// Returns the very same pointer while nothing has changed. LayoutPass relies on that, comparing
// pointers and not contents.
std::shared_ptr<const std::vector<Rect>> MobileControls::PanelCutouts(Vector2 panelSize) {
  const std::span<const Rect> device = DeviceCutouts();
  CutoutCache& cache = Cache();
  const Vector2 screen{static_cast<float>(platform::Screen::Width()),
                       static_cast<float>(platform::Screen::Height())};
  // This form of std::equal also compares lengths, so an added or removed cut-out counts as a
  // change.
  const bool same =
      SquaredDistance(panelSize, cache.PanelSize) <= 1e-10f &&
      SquaredDistance(screen, cache.ScreenSize) <= 1e-10f &&
      std::equal(device.begin(), device.end(), cache.Source.begin(), cache.Source.end());
  if (same) return cache.Panel;
  cache.PanelSize = panelSize;
  cache.ScreenSize = screen;
  cache.Source.assign(device.begin(), device.end());
  // A change always builds a new list. Editing the old one in place would alter what LayoutPass
  // holds in _lastCutouts and hide the change from it.
  auto converted = std::make_shared<std::vector<Rect>>();
  converted->reserve(device.size());
  for (const Rect& r : device) converted->push_back(SafeAreaBounds(r, panelSize, screen));
  cache.Panel = std::move(converted);
  return cache.Panel;
}

void MobileControls::FitGameplay(Element& element, bool touch) {
  const Element* parent = element.Parent();
  const Vector2 size =
      parent != nullptr ? Vector2{parent->Layout().Width, parent->Layout().Height} : Vector2{0.0f};
  Rect area{0.0f, 0.0f, size.x, size.y};
  if (touch) {
    const Vector2 screen{static_cast<float>(platform::Screen::Width()),
                         static_cast<float>(platform::Screen::Height())};
    area = GameplayBounds(DeviceSafeArea(), size, screen);
  }
  element.SetStyle("left", Length::Px(area.X));
  element.SetStyle("top", Length::Px(area.Y));
  // Right and bottom are distances from the parent's far edges, not coordinates. Without a parent
  // the size is zero.
  element.SetStyle("right", Length::Px(size.x - area.XMax()));
  element.SetStyle("bottom", Length::Px(size.y - area.YMax()));
}

// Both sides get the same inset, taken from the worse of the two gaps. At scale 1, a 1000 by 500
// panel with safe area (50, 0, 900, 480) gives max(150 + 20, 140 + 50) = 190, and 150 for the
// bottom.
MobileControls::Insets MobileControls::ControlEdgeInsets(Rect safe, Vector2 panelSize, float s) {
  const float bottomGap = std::max(0.0f, panelSize.y - (safe.Y + safe.Height));
  const float leftGap = std::max(0.0f, safe.X);
  const float rightGap = std::max(0.0f, panelSize.x - (safe.X + safe.Width));
  const float v = std::max(150.0f * s + bottomGap, 140.0f * s + std::max(leftGap, rightGap));
  return {v, v, 150.0f * s};
}

MobileControls::Insets MobileControls::ControlInsetsWithCutouts(Rect safe, Vector2 panelSize,
                                                                float s,
                                                                std::span<const Rect> cutouts,
                                                                bool mirrored) {
  if (std::none_of(cutouts.begin(), cutouts.end(), Positive))
    return ControlEdgeInsets(safe, panelSize, s);
  const float bottomGap = std::max(0.0f, panelSize.y - (safe.Y + safe.Height));
  // Here the side gaps are not added up front. The inset starts small and grows only as far as the
  // cut-outs demand.
  float r = 150.0f * s + bottomGap;
  const float baseY = safe.Y + safe.Height - 150.0f * s;
  struct Piece {
    Vector2 Offset;
    float Half;
    bool Cluster;
  };
  // The stick, the six controls, the interaction button and the ping, each as an offset from its
  // group's anchor. Offsets are unmirrored, and the loop flips them for the left side.
  std::array<Piece, 9> pieces{};
  pieces[0] = {{0.0f, 0.0f}, StickHalf * s, false};
  for (int i = 0; i < 6; ++i)
    pieces[static_cast<std::size_t>(i) + 1] = {
        (OrbitCentre(i, false) - Vector2{320.0f, 320.0f}) * s,
        Halves[static_cast<std::size_t>(i)] * s, true};
  pieces[7] = {(InteractionCentre(false) - Vector2{320.0f, 320.0f}) * s, InteractionHalf * s, true};
  pieces[8] = {(PingCentre(false) - Vector2{320.0f, 320.0f}) * s, PingRadius * s, true};
  const float gap = 24.0f * s;
  // Moving clear of one cut-out can run a piece into another, so the check is repeated. The number
  // of passes is bounded, and r can only grow, because a piece overlaps only while r is below the
  // value it would be given.
  for (std::size_t pass = 0; pass <= cutouts.size(); ++pass) {
    for (const Rect& c : cutouts) {
      if (!Positive(c)) continue;
      for (const Piece& piece : pieces) {
        // The cluster is on the right unless mirrored; the stick opposite it.
        const bool right = piece.Cluster != mirrored;
        const float dx = piece.Offset.x, dy = piece.Offset.y, o = piece.Half;
        // On the left the frame is mirrored, so the offset flips.
        const float cx = right ? panelSize.x - r + dx : r - dx;
        const float cy = baseY + dy;
        const bool overlaps = cx + o > c.X - gap && cx - o < c.XMax() + gap && cy + o > c.Y - gap &&
                              cy - o < c.YMax() + gap;
        if (!overlaps) continue;
        // Puts the piece's edge exactly one gap from the cut-out. With a panel 1000 wide, a
        // cut-out starting at 900, dx 0, half 61 and gap 24, r becomes 185, and the piece then
        // ends at 876.
        r = right ? panelSize.x - c.X + dx + o + gap : c.XMax() + dx + o + gap;
      }
    }
  }
  return {r, r, 150.0f * s};
}

Rect MobileControls::CornerBounds(Rect safe, Vector2 panelSize, Rect footprint,
                                  std::span<const Rect> cutouts) {
  const float rightGap = std::max(0.0f, panelSize.x - (safe.X + safe.Width));
  // A cut-out elsewhere on the screen does not let the corner leave the
  // safe area.
  float left = std::max(48.0f, safe.X), right = std::max(48.0f, rightGap);
  // Only cut-outs within 12 units of the footprint matter. Each pushes in the side its own centre
  // is nearer to: on a panel 1000 wide, one spanning 900 to 960 raises the right margin to 100.
  if (std::any_of(cutouts.begin(), cutouts.end(), Positive)) {
    const Rect grown{footprint.X - 12.0f, footprint.Y - 12.0f, footprint.Width + 24.0f,
                     footprint.Height + 24.0f};
    for (const Rect& c : cutouts) {
      if (!Positive(c)) continue;
      const bool overlaps =
          c.X < grown.XMax() && c.XMax() > grown.X && c.Y < grown.YMax() && c.YMax() > grown.Y;
      if (!overlaps) continue;
      if (c.X + c.Width * 0.5f < panelSize.x * 0.5f)
        left = std::max(left, std::max(safe.X, c.XMax()));
      else
        right = std::max(right, std::max(rightGap, panelSize.x - c.X));
    }
  }
  // Margins that together exceed the panel give a width of zero, not a negative one.
  return {left, safe.Y, std::max(0.0f, panelSize.x - left - right), safe.Height};
}

Vector2 MobileControls::PanelSize() const noexcept {
  const Element* base = Parent() != nullptr ? Parent() : this;
  return {base->Layout().Width, base->Layout().Height};
}

// Scale, opacity and side are styled on every pass. The insets and the safe box are worked out
// again only when the geometry differs from the last pass, and the boxes are then placed from
// whichever insets are current.
void MobileControls::LayoutPass() {
  const float s = game::Preferences::TouchScale();
  const float opacity = game::Preferences::TouchOpacity();
  const bool mirrored = game::Preferences::TouchMirrored();
  Show(*_cancel, false);
  _cancel->SetStyle("width", Length::Px(72.0f * s));
  _cancel->SetStyle("height", Length::Px(72.0f * s));
  if (_cancel->ChildCount() > 0) _cancel->Child(0).SetStyle("font-size", 20.0f * s);
  _cancel->SetStyle("opacity", opacity);
  _safe->EnableClass("mobile-safe--mirrored", mirrored);
  LayoutOrbit(mirrored);
  for (Element* box : {_actions, _facetActions}) box->SetStyle("scale", Vector2{s, s});
  _actions->SetStyle("opacity", opacity);
  _movement->SetStyle("opacity", opacity);
  _stick->SetStyle("scale", Vector2{s, s});
  // Until the panel has been measured once, these defaults keep the boxes placeable.
  if (!_hasGeometry) _edgeInsets = {150.0f * s, 150.0f * s, 150.0f * s};

  const Vector2 panel = PanelSize();
  // A panel without a size is skipped and _hasGeometry is left alone, so a later pass can still do
  // the work.
  if (panel.x > 0.0f && panel.y > 0.0f) {
    const Vector2 screen{static_cast<float>(platform::Screen::Width()),
                         static_cast<float>(platform::Screen::Height())};
    const Rect safe = GameplayBounds(DeviceSafeArea(), panel, screen);
    std::shared_ptr<const std::vector<Rect>> cutouts = PanelCutouts(panel);
    const bool same = _hasGeometry && safe == _lastSafeArea &&
                      SquaredDistance(panel, _lastPanelSize) <= 1e-10f && s == _lastScale &&
                      mirrored == _lastMirror && cutouts == _lastCutouts;
    if (!same) {
      // Touches under way were measured against the old layout, so they are cleared when it
      // changes. The first layout has none to clear.
      if (_hasGeometry)
        if (game::LocalPlayerInput* in = _input.Get()) in->ClearTouch();
      _hasGeometry = true;
      _lastSafeArea = safe;
      _lastPanelSize = panel;
      _lastScale = s;
      _lastMirror = mirrored;
      _lastCutouts = cutouts;
      // The box spans the whole panel width on purpose of the insets, which are measured from the
      // panel's edges and already include the side gaps.
      _safe->SetStyle("left", Length::Px(0.0f));
      _safe->SetStyle("top", Length::Px(safe.Y));
      _safe->SetStyle("width", Length::Px(panel.x));
      _safe->SetStyle("height", Length::Px(safe.Height));
      _edgeInsets = ControlInsetsWithCutouts(safe, panel, s, *cutouts, mirrored);
      // The navigation's corner: 576 wide, ending 24 short of the panel's right edge and starting
      // 24 below the safe top.
      const Rect footprint{panel.x - 600.0f, safe.Y + 24.0f, 576.0f, 224.0f};
      const Rect band = CornerBounds(safe, panel, footprint, *cutouts);
      const float rightInset = panel.x - band.XMax();
      _navigation->SetStyle("right", Length::Px(rightInset + 24.0f));
    }
  }
  const Length automatic = Length::Auto();
  for (Element* box : {_actions, _facetActions}) {
    // Insets reach to the centre of control 0, which lies 140 unscaled units from the box's edge.
    // An inset of 190 at scale 1 puts the edge at 50. The opposite side is set to auto so that a
    // change of side leaves no old value behind.
    box->SetStyle("left", mirrored ? Length::Px(_edgeInsets.X - 140.0f * s) : automatic);
    box->SetStyle("right", mirrored ? automatic : Length::Px(_edgeInsets.Y - 140.0f * s));
    box->SetStyle("bottom", Length::Px(_edgeInsets.Z - 140.0f * s));
  }
}

// Puts the stick on the side opposite the actions, using the insets LayoutPass last stored. An
// inset of 190 gives a left of 129. Top goes back to auto so that bottom alone decides the height.
void MobileControls::RestStick() {
  const bool mirrored = game::Preferences::TouchMirrored();
  _stick->SetStyle("top", Length::Auto());
  _stick->SetStyle("left", mirrored ? Length::Auto() : Length::Px(_edgeInsets.X - StickHalf));
  _stick->SetStyle("right", mirrored ? Length::Px(_edgeInsets.Y - StickHalf) : Length::Auto());
  _stick->SetStyle("bottom", Length::Px(_edgeInsets.Z - StickHalf));
}

}  // namespace ui
