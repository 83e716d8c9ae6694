/*
 * Draws live pings as badges on one layer, keeping a reusable marker per player. Show stores the
 * camera and calls Draw, which stamps each marker it uses with the frame number, updates its
 * styles, places it through its EdgePin and collects it for Stack. Stack then orders the badges by
 * depth, and markers without the current stamp are hidden. Separately, Bind subscribes to a board
 * so that a newly placed ping resets its player's pin.
 */
#include "ui/overlays/PingMarkers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "presentation/kit/pings/PingLook.h"
#include "sim/core/ids/ClassId.h"
#include "ui/kit/OverlayWrite.h"
#include "ui/kit/UiLayers.h"
#include "ui/overlays/CalloutLook.h"
#include "ui/overlays/OverlayStyles.h"

namespace ui {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;
using platform::ui::Element;
using platform::ui::PickingMode;
using presentation::LivePing;

PingMarkers::Badge::Badge() {
  AddClass("ping-badge");
  SetPicking(PickingMode::Ignore);
  OnPaint([this](platform::ui::Painter& painter) { Paint(painter); });
}

void PingMarkers::Badge::SetRim(presentation::Colour rim) {
  const float dr = rim.r - _rim.r, dg = rim.g - _rim.g, db = rim.b - _rim.b, da = rim.a - _rim.a;
  // This is a squared distance over four channels, so a change of less than about 0.00001 in one
  // channel is ignored.
  if (dr * dr + dg * dg + db * db + da * da < 1e-10f) return;
  _rim = rim;
  MarkDirtyRepaint();
}

void PingMarkers::Badge::Paint(platform::ui::Painter& painter) const {
  const Rect c = ContentRect();
  // Half the rim's stroke and one more unit are kept free so the rim stays inside the content: a
  // 48 unit square gives 24 - 2 = 22.
  const float r = std::min(c.Width, c.Height) * 0.5f - (RimWidth * 0.5f + 1.0f);
  if (!(r > 0.0f)) return;
  const Vector2 centre{c.X + c.Width * 0.5f, c.Y + c.Height * 0.5f};
  constexpr float Tau = 2.0f * std::numbers::pi_v<float>;
  painter.BeginPath();
  painter.Arc(centre, r, 0.0f, Tau * 0.5f);
  painter.Arc(centre, r, Tau * 0.5f, Tau);
  painter.ClosePath();
  platform::Color backing = presentation::UiPalette::Ink;
  backing.a = BackingAlpha;
  painter.FillColor = backing;
  painter.Fill();
  painter.LineWidth = RimWidth;
  painter.StrokeColor = _rim;
  painter.Stroke();

  // What follows draws the two fillets that join the rim to the tag, so without a displayed tag
  // the disc is complete.
  if (Tag == nullptr || Tag->Resolved().DisplayMode == platform::ui::Display::None) return;
  const float hw = Tag->Layout().Width * 0.5f;
  const float outer = r + 1.0f;
  // A tag as wide as the circle would make the square root below negative; a width of zero means
  // there is nothing to join yet.
  if (!(hw > 0.0f) || hw >= outer) return;
  painter.FillColor = _rim;
  for (const float side : {1.0f, -1.0f}) {
    // The tag's side meets the outer circle here. With outer 23 and half width 10 it lies sqrt(529
    // - 100), about 20.7, above the centre, since y grows downward.
    const Vector2 p0{centre.x + hw * side, centre.y - std::sqrt(outer * outer - hw * hw)};
    // Dividing by the radius turns the fillet size into an angle, so the second point lies that
    // length along the circle, away from the tag.
    const float theta = std::atan2(p0.y - centre.y, p0.x - centre.x) + side * FilletSize / outer;
    const Vector2 arc{centre.x + outer * std::cos(theta), centre.y + outer * std::sin(theta)};
    const Vector2 top{p0.x, p0.y - FilletSize};
    painter.BeginPath();
    painter.MoveTo(top);
    painter.LineTo(p0);
    painter.LineTo(arc);
    // The curve back to the top, bent toward the tag's corner.
    constexpr int Steps = 8;
    // A quadratic Bezier curve in eight straight pieces, from the arc point to the top with the
    // corner as its control point.
    for (int i = 1; i <= Steps; ++i) {
      const float t = static_cast<float>(i) / Steps, u = 1.0f - t;
      painter.LineTo({u * u * arc.x + 2.0f * u * t * p0.x + t * t * top.x,
                      u * u * arc.y + 2.0f * u * t * p0.y + t * t * top.y});
    }
    painter.ClosePath();
    painter.Fill();
  }
}

PingMarkers::PingMarkers(Element& root) {
  _markers.reserve(4);
  _drawn.reserve(4);
  _stacked.reserve(4);
  _occupiedEdge.reserve(16);
  auto layer = std::make_unique<Element>("ping-markers");
  layer->SetPicking(PickingMode::Ignore);
  layer->SetStyle("position", "absolute");
  for (const char* side : {"left", "top", "right", "bottom"}) layer->SetStyle(side, "0");
  _layer = &UiLayers::Add(root, std::move(layer), UiLayer::StationLabels);
  OverlayStyles::Use(root);
}

// The board's handler captures this object, so it must be removed before the object goes away.
PingMarkers::~PingMarkers() { Bind(nullptr); }

void PingMarkers::Dispose() {
  Bind(nullptr);
  if (_layer != nullptr && _layer->Parent() != nullptr) _layer->RemoveFromParent();
}

void PingMarkers::Bind(const presentation::PingBoard* board) {
  // The same address with an expired token may be a new board in the old one's place, so it is
  // bound again.
  if (board == _board && !_boardAlive.expired()) return;
  // An expired token means the old board is gone and must not be called.
  if (_board != nullptr && !_boardAlive.expired()) _board->RemovePlaced(_placedHandler);
  _board = board;
  _boardAlive.reset();
  _placedHandler = 0;
  if (_board != nullptr) {
    _boardAlive = _board->Alive();
    _placedHandler = _board->AddPlaced([this](const LivePing& ping) { OnPlaced(ping); });
  }
}

void PingMarkers::OnPlaced(const LivePing& ping) {
  // The marker is reused for the player's next ping, so the old ping's pin state must not carry
  // over.
  for (const auto& m : _markers)
    if (m->Id == ping.PlayerId) m->Pin->Reset();
}

float PingMarkers::Bob(float age) noexcept { return presentation::PingLook::Bob(age); }

// Needs a camera stored by Show and a layer that is in a panel; Draw calls it only when both hold.
Vector2 PingMarkers::ThroughCamera(Vector3 world) const {
  const platform::Transform& eye = _camera->Transform();
  const Vector3 local = eye.InverseTransformPoint(world);
  const float least = 2.0f * _camera->NearClip();
  if (local.z < least) world = eye.TransformPoint({local.x, local.y, least});
  const Vector3 screen = _camera->WorldToScreenPoint(world);
  return _layer->OwnerPanel()->ScreenToPanel({screen.x, screen.y});
}

const PingMarkers::Marker* PingMarkers::MarkerOf(int playerId) const {
  for (const auto& m : _markers)
    if (m->Id == playerId) return m.get();
  return nullptr;
}

Element* PingMarkers::BadgeOf(int playerId) const {
  const Marker* m = MarkerOf(playerId);
  // A marker outlives its ping, so the badge is handed out only while it is displayed.
  return m != nullptr && m->Display == 1 ? m->Badge : nullptr;
}

PlayerTag* PingMarkers::TagOf(int playerId) const {
  const Marker* m = MarkerOf(playerId);
  return m != nullptr ? m->Tag : nullptr;
}

float PingMarkers::PinOf(int playerId) const {
  const Marker* m = MarkerOf(playerId);
  return m != nullptr ? m->Pin->Pin() : 0.0f;
}

PingMarkers::Marker& PingMarkers::MarkerFor(int playerId) {
  for (const auto& m : _markers)
    if (m->Id == playerId) return *m;
  auto badge = std::make_unique<Badge>();
  badge->SetStyle("width", "48px");
  badge->SetStyle("height", "48px");
  badge->SetStyle("align-items", "center");
  badge->SetStyle("justify-content", "center");
  badge->SetStyle("display", "none");
  auto& icon = badge->Make<CalloutIcon>(sim::Callout::Ping);
  icon.SetStyle("width", "30px");
  icon.SetStyle("height", "30px");
  auto& tag = badge->Make<PlayerTag>();
  Badge* b = badge.get();
  b->Tag = &tag;
  // The fillets depend on the tag's laid-out width, so a new layout of the tag has to repaint the
  // badge.
  tag.OnLayoutChanged([b](Element&, Rect, Rect) { b->MarkDirtyRepaint(); });
  _layer->Add(std::move(badge));
  auto marker = std::make_unique<Marker>();
  marker->Badge = b;
  marker->Icon = &icon;
  marker->Pin = std::make_unique<EdgePin>(*b, Vector2{0.5f, 0.5f});
  marker->Tag = &tag;
  marker->Id = playerId;
  // Matches the "none" written above, so the first draw sees a hidden badge, shows it and resets
  // its pin.
  marker->Display = 0;
  // Markers are held by pointer, so the raw pointers in the drawn and stacked lists stay valid
  // when this vector grows.
  _markers.push_back(std::move(marker));
  return *_markers.back();
}

void PingMarkers::Show(const std::vector<LivePing>* live, float now, const platform::Camera* camera,
                       Rect safe, const std::vector<Rect>* blockers, bool hidden,
                       const std::vector<Rect>* pinnedBlockers, float deltaTime) {
  _camera = camera;
  const bool project = camera != nullptr && _layer->OwnerPanel() != nullptr;
  Draw(live, now, project, safe, blockers, hidden, pinnedBlockers, deltaTime);
}

// With no pings to draw, no marker gets the new frame stamp, so every displayed badge is hidden.
void PingMarkers::Hide() { Draw(nullptr, 0.0f, false, {}, nullptr, true, nullptr, 0.0f); }

void PingMarkers::Draw(const std::vector<LivePing>* live, float now, bool project, Rect safe,
                       const std::vector<Rect>* blockers, bool hidden,
                       const std::vector<Rect>* pinnedBlockers, float deltaTime) {
  ++_frame;
  _drawn.clear();
  _occupiedEdge.clear();
  if (safe.Width <= 0.0f) safe = _layer->Layout();
  if (live != nullptr && project && !hidden) {
    for (const LivePing& ping : *live) {
      if (ping.Lapsed(now)) continue;
      Marker& m = MarkerFor(ping.PlayerId);
      m.Shown = _frame;
      const auto classId = static_cast<sim::ClassId>(ping.Class);
      const std::string_view key = presentation::PingLook::ClassKey(classId);
      if (!m.HasKey || key != m.Key) {
        // The old class has to be removed before Key is overwritten, as its name is built from
        // Key.
        if (m.HasKey) m.Badge->RemoveClass("ping-badge--" + m.Key);
        m.Key = key;
        m.HasKey = true;
        m.Badge->AddClass("ping-badge--" + m.Key);
        m.Badge->SetRim(presentation::PingLook::PlayerColour(classId));
      }
      m.Tag->Set(ping.PlayerId, classId, Numbered);
      if (ping.Callout != m.Callout) {
        m.Callout = ping.Callout;
        const auto callout = static_cast<sim::Callout>(ping.Callout);
        m.Icon->SetCallout(callout);
        m.Icon->SetTint(CalloutLook::Colour(callout));
      }
      if (m.Display != 1) {
        OverlayWrite::Display(*m.Badge, true, m.Display);
        m.Pin->Reset();
      }
      OverlayWrite::Opacity(*m.Badge, ping.Alpha(now), m.Opacity);
      const float t = std::clamp((now - ping.Born) / PopSeconds, 0.0f, 1.0f);
      // The icon starts at 1.45 times its size and settles to 1. Halfway, at 0.08 seconds, Ease
      // gives 0.75 and the scale is 1 + 0.45 * 0.25 = 1.1125.
      const float pop = 1.0f + PopGrowth * (1.0f - Ease(t));
      OverlayWrite::Scale(*m.Icon, pop, pop, m.ScaleX, m.ScaleY);
      const Vector3 over = ping.World + Vector3{0.0f, ping.Height + Bob(now - ping.Born), 0.0f};
      const Vector2 anchor = ThroughCamera(over);
      const bool pinned = safe.Width > 0.0f && EdgePin::PinTarget(anchor, safe) > 0.0f;
      // The first pinned badge avoids the pinned blockers; later ones use the occupied list, which
      // holds those blockers and the pinned badges placed so far. Pings earlier in the list
      // therefore get first choice of place.
      const std::vector<Rect>* list =
          pinned ? (!_occupiedEdge.empty() ? &_occupiedEdge : pinnedBlockers) : nullptr;
      if (list != nullptr) {
        const std::span<const Rect> around(*list);
        m.Pin->Place(anchor, safe, &around, true, deltaTime);
      } else if (blockers != nullptr) {
        const std::span<const Rect> around(*blockers);
        m.Pin->Place(anchor, safe, &around, false, deltaTime);
      } else {
        m.Pin->Place(anchor, safe, nullptr, false, deltaTime);
      }
      if (pinned && m.Badge->Visible()) {
        const std::vector<Rect>* seed = pinnedBlockers != nullptr ? pinnedBlockers : blockers;
        // The list is seeded once per frame, and only after this badge was placed, so a badge
        // never has to avoid its own rectangle.
        if (_occupiedEdge.empty() && seed != nullptr)
          _occupiedEdge.insert(_occupiedEdge.end(), seed->begin(), seed->end());
        // The reserved square follows the badge's pinned scale and is centred on its place: a
        // scale of 0.75 reserves 36 units, 18 to each side.
        const float s = BadgeSize * EdgePin::ScaleAt(m.Pin->Pin());
        const Vector2 at = m.Pin->Placed();
        _occupiedEdge.push_back(Rect{at.x - s * 0.5f, at.y - s * 0.5f, s, s});
      }
      // Depth uses the ping's own point, not the raised and bobbing anchor, so the bob cannot swap
      // the order of badges. A larger y is lower on the screen and counts as nearer.
      const float depth = ThroughCamera(ping.World).y;
      // NaN would break the ordering that the sort requires, so such a badge goes to the back.
      m.Depth = std::isnan(depth) ? std::numeric_limits<float>::lowest() : depth;
      _drawn.push_back(&m);
    }
  }
  Stack();
  for (const auto& m : _markers)
    if (m->Shown != _frame && m->Display != 0) OverlayWrite::Display(*m->Badge, false, m->Display);
}

void PingMarkers::Stack() {
  std::sort(_drawn.begin(), _drawn.end(), [](const Marker* a, const Marker* b) {
    // The id breaks ties, so badges at equal depth keep the same order from frame to frame.
    return a->Depth != b->Depth ? a->Depth < b->Depth : a->Id < b->Id;
  });
  // An unchanged order needs no work, which spares the tree from moving children every frame.
  if (_drawn == _stacked) return;
  for (Marker* m : _drawn) {
    // Re-adding moves a child to the end, the front of its layer.
    _layer->Add(m->Badge->RemoveFromParent());
  }
  _stacked = _drawn;
}

}  // namespace ui
