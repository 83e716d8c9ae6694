// The ping button and the surface a ping is dropped on.
#include "ui/touch/MobileControls.h"

#include "game/profile/Preferences.h"
#include "game/session/SimRunner.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "ui/overlays/CalloutIcon.h"
#include "ui/overlays/CalloutLook.h"
#include "ui/touch/MobileControlsDetail.h"
#include "ui/touch/MobilePointerControl.h"

namespace ui {

using presentation::UiPalette;

using namespace mobile_controls;

// --- Ping ---

MobileControls::Room MobileControls::RoomOf(const sim::SimWorld* world) {
  // A missing world or run gives the default Room, so a ping armed inside a run stops matching
  // once that run is gone.
  if (world == nullptr || !world->Run) return {};
  return {world->Run.get(), world->Run->Floor, world->Run->Room};
}

bool MobileControls::RoomStartedThisFrame() const {
  if (_boundLoop == nullptr) return false;
  // Catches a room that starts again under the same run, floor and room numbers, which comparing
  // Room values alone would miss.
  for (const sim::SimEvent& e : _boundLoop->FrameEvents())
    if (e.Type == sim::SimEventType::RoomStarted) return true;
  return false;
}

void MobileControls::TogglePing() {
  // A second press disarms before any readiness test, so an armed ping can be put away even while
  // pings are blocked.
  if (_armed) {
    DisarmPing();
    return;
  }
  if (!_pingable || PingBlocked || !_pingThrottle.Ready(_aimTime())) return;
  _armed = true;
  // RefreshPing compares this snapshot with the current room and disarms when they differ.
  _armedRoom = RoomOf(_world);
  _ping->AddClass("mobile-ping--armed");
  Show(*_surface, true);
  RefreshPingLook();
}

void MobileControls::DisarmPing() {
  // The pointer and gesture are dropped even when nothing is armed; the early return below only
  // skips the visual changes.
  _surface->CancelPointer();
  _pingGesture.Cancel();
  if (!_armed) return;
  _armed = false;
  _ping->RemoveClass("mobile-ping--armed");
  Show(*_surface, false);
  RefreshPingLook();
}

void MobileControls::RefreshPing(const sim::SimWorld* world, const sim::PlayerState* player) {
  if (_armed) {
    game::SimRunner* runner = _runner.Get();
    if (PingBlocked || (world != nullptr && world->Run && world->Run->Over) ||
        RoomStartedThisFrame() || RoomOf(world) != _armedRoom ||
        (runner != nullptr && runner->PresentationSuppressed()))
      DisarmPing();
  }
  // Advancing after the disarm test means a ping whose room has gone is cancelled before its
  // gesture receives more time.
  _pingGesture.Advance(_aimTime());
  if (player != nullptr) {
    const platform::Color colour = CalloutLook::PlayerColour(player->Id);
    _pingHalo->SetStyle("border-color", colour);
  }
  RefreshPingLook();
}

void MobileControls::RefreshPingLook() {
  // Armed outranks cooling: the glyph is Ink while armed, Stone while the throttle is not ready,
  // and Sandstone otherwise.
  const bool cooling = !_armed && !_pingThrottle.Ready(_aimTime());
  _ping->EnableClass("mobile-ping--cooling", cooling);
  auto& glyph = static_cast<CalloutIcon&>(*_pingGlyph);
  glyph.SetTint(_armed ? UiPalette::Ink : cooling ? UiPalette::Stone : UiPalette::Sandstone);
}

void MobileControls::SurfaceBegin(int, Vector2 at) {
  // Rebuilding the gesture for each touch picks up the current touch scale. If the surface is
  // unarmed or the touch misses the ground, the new gesture is left without a Begin.
  _pingGesture =
      game::CalloutGesture(game::CalloutThresholds::Touch(game::Preferences::TouchScale()));
  sim::Vec2 point{};
  if (_armed && TryPingGround(at, point)) {
    // The ground point is fixed where the finger lands. Later movement can only affect which
    // callout is chosen, because SurfaceEnd sends this stored point.
    _pingPoint = point;
    // Panel y grows downwards, so it is negated here and in SurfaceEnd to give the gesture an
    // upward axis: a touch at (100, 300) becomes (100, -300).
    _pingGesture.Begin({at.x, -at.y}, _aimTime());
  }
}

void MobileControls::SurfaceEnd(int, Vector2 at) {
  const double now = _aimTime();
  const std::optional<sim::Callout> callout = _pingGesture.End({at.x, -at.y}, now);
  if (!callout) return;
  const sim::PlayerAction action = sim::PlayerAction::Ping(*callout, _pingPoint);
  bool queued = false;
  if (QueueHook)
    queued = QueueHook(action);
  else if (game::SimRunner* runner = _runner.Get())
    queued = runner->QueuePing(action);
  // Only a queued ping uses up the throttle. A refused one still disarms the surface but leaves
  // the button ready to try again.
  if (queued) _pingThrottle.Consume(now);
  DisarmPing();
}

bool MobileControls::TryPingGround(Vector2 at, sim::Vec2& point) const {
  if (GroundHook) return GroundHook(at, point);
  const game::LocalPlayerInput* in = _input.Get();
  const Vector2 panel = PanelSize();
  if (ViewCamera == nullptr || in == nullptr || panel.x <= 0.0f || panel.y <= 0.0f) return false;
  const auto w = static_cast<float>(platform::Screen::Width());
  const auto h = static_cast<float>(platform::Screen::Height());
  // Scales panel units to screen pixels and flips y. On an 800x400 panel over a 1600x800 screen,
  // (200, 100) becomes (400, 600).
  return in->TryScreenOnGround(ViewCamera, at.x * w / panel.x, h - at.y * h / panel.y, point);
}

}  // namespace ui
