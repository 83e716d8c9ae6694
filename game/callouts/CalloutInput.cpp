/*
 * Each frame Tick samples the mouse and Escape, turns them into edges and hands them to Apply,
 * which drives the gesture through Press, Move and Release. Press stores the ground point, and
 * Release queues the callout for that point, however far the pointer has moved since. The claim on
 * the click is kept apart from the gesture: it can exist without one, and it lasts until the Tick
 * after the release.
 */
#include "game/callouts/CalloutInput.h"

#include "game/callouts/CalloutRunner.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/overlays/PointerOverUi.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Action.h"
#include "platform/input/Control.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/render/Camera.h"

namespace game {

CalloutInput::CalloutInput() = default;

CalloutInput::~CalloutInput() = default;

void CalloutInput::OnCreate() { Bind(); }

void CalloutInput::OnDestroy() {
  LocalPlayerInput* input = _input.Get();
  // Cleared only while the input still names this object, so another claim registered in the
  // meantime is left alone.
  if (input != nullptr && input->Callouts() == this) input->SetCallouts(nullptr);
  _input = nullptr;
  _runner = nullptr;
}

void CalloutInput::OnFocus(bool focused) {
  if (!focused) _gesture.Reset();
}

// Called again by every Tick, so a component that was not there at creation is still picked up
// later.
void CalloutInput::Bind() {
  if (!_input) {
    _input = GetComponent<LocalPlayerInput>();
    if (LocalPlayerInput* input = _input.Get()) input->SetCallouts(this);
  }
  if (!_runner) _runner = dynamic_cast<platform::Component*>(GetComponent<CalloutRunner>());
}

CalloutRunner* CalloutInput::Runner() const { return dynamic_cast<CalloutRunner*>(_runner.Get()); }

double CalloutInput::Now() const {
  return Clock ? Clock() : platform::Time::UnscaledTimeAsDouble();
}

bool CalloutInput::AltHeld() {
  if (const platform::Action* inspect = LocalPlayerInput::InspectAction()) {
    // A disabled inspect action means not held; the Alt keys are read only when there is no action
    // at all.
    if (!inspect->Enabled()) return false;
    return inspect->AnyControl(
        [](const platform::Control& control) { return control.IsButton() && control.IsPressed(); });
  }
  const platform::Keyboard& keys = platform::Keyboard::Current();
  return keys.IsPressed(platform::Key::LeftAlt) || keys.IsPressed(platform::Key::RightAlt);
}

void CalloutInput::Reset() noexcept {
  _gesture.Reset();
  _claims = false;
}

void CalloutInput::Tick() {
  _escapeConsumed = false;
  // The release set _claimEnds in the frame before. Dropping the claim only now lets code that
  // runs later in the release frame still see it.
  if (_claimEnds) {
    _claims = false;
    _claimEnds = false;
  }
  Bind();
  if (MobileInputMode::Enabled()) {
    _gesture.Reset();
    _claims = false;
    // With the held states cleared, a button that is down when mouse input returns counts as a new
    // press.
    _prevEsc = false;
    _prevLeft = false;
    _prevRight = false;
    return;
  }
  const double now = Now();
  const platform::Mouse& mouse = platform::Mouse::Current();
  const platform::Control& left = mouse.Button(platform::MouseButton::Left);
  const platform::Control& right = mouse.Button(platform::MouseButton::Right);
  const platform::Control& escape = platform::Keyboard::Current().KeyControl(platform::Key::Escape);
  const platform::Vector2 position = mouse.Position().Vector();
  const bool leftHeld = left.IsPressed();
  const bool rightHeld = right.IsPressed();
  const bool escHeld = escape.IsPressed();

  // Edges from the device, or from the held state when a frame's events
  // were missed.
  const bool pressed = left.WasPressedThisFrame() || (leftHeld && !_prevLeft);
  const bool released = left.WasReleasedThisFrame() || (!leftHeld && _prevLeft);
  const bool rightPressed = right.WasPressedThisFrame() || (rightHeld && !_prevRight);
  const bool escapePressed = escape.WasPressedThisFrame() || (escHeld && !_prevEsc);

  const bool focused = FocusedHook ? FocusedHook() : platform::Application::Focused();
  if (_gesture.Active() && !focused) _gesture.Reset();
  Apply(position, now, leftHeld, pressed, released, rightPressed, escapePressed);
  _prevLeft = leftHeld;
  _prevRight = rightHeld;
  _prevEsc = escHeld;
}

void CalloutInput::Apply(platform::Vector2 position, double now, bool leftHeld, bool pressed,
                         bool released, bool rightPressed, bool escapePressed) {
  // Checked before any edge is handled, so an overlay that opens in mid-press cancels the gesture
  // and the coming release sends nothing.
  if (_gesture.Active() && Blocked()) _gesture.Reset();
  bool live = _gesture.Active();
  // Escape cancels only an open wheel; during a plain tap it is not consumed. These resets leave
  // _claims set, so the rest of the click still belongs to the callouts.
  if (live && escapePressed && _gesture.WheelOpen()) {
    _gesture.Reset();
    _escapeConsumed = true;
    live = false;
  } else if (live && rightPressed) {
    _gesture.Reset();
    live = false;
  }
  // Both edges in one frame can come in two orders. A button that is down now, a live gesture or a
  // claim means the release came first and ended an older click. Otherwise the whole click
  // happened within this frame.
  if (pressed && released) {
    if (leftHeld || live || _claims) {
      // The running click ended and a new one began within this frame.
      Release(position, now);
      _claims = false;
      // If the button is up again, the new click has ended too, and the code below presses and
      // releases it; if it is down, the new click goes on.
      released = !leftHeld;
    } else {
      Press(position, now);
      Release(position, now);
      _claimEnds = true;
      return;
    }
  }
  if (pressed) {
    Press(position, now);
    if (released) {
      Release(position, now);
      _claimEnds = true;
    } else if (!leftHeld) {
      _claims = false;
    }
    return;
  }
  if (leftHeld) {
    _gesture.Move(position, now);
    if (released) {
      Release(position, now);
      _claimEnds = true;
    }
    return;
  }
  if (released) {
    Release(position, now);
    _claimEnds = true;
  } else {
    _claims = false;
  }
}

void CalloutInput::Press(platform::Vector2 position, double now) {
  if (!AltHeld()) return;
  // From here the click belongs to the callouts, even if no gesture starts.
  _claims = true;
  // Ground comes last because it overwrites _point, the target that Release sends.
  if (OverUi(position) || !_throttle.Ready(now) || Blocked() || !Ground(position, _point)) return;
  _gesture.Begin(position, now);
}

// May be called without a gesture, as after a cancel or a refused press: End then answers nothing
// and no ping is queued.
void CalloutInput::Release(platform::Vector2 position, double now) {
  const std::optional<sim::Callout> callout = _gesture.End(position, now);
  if (!callout) return;
  const sim::PlayerAction ping = sim::PlayerAction::Ping(*callout, _point);
  const bool queued =
      QueueHook ? QueueHook(ping) : (Runner() != nullptr && Runner()->QueuePing(ping));
  // A refused ping does not start the cool-down.
  if (queued) _throttle.Consume(now);
}

// Without a runner nothing blocks the gesture, but Release then has nowhere to queue the ping
// unless QueueHook is set.
bool CalloutInput::Blocked() const {
  if (BlockedHook) return BlockedHook();
  const CalloutRunner* runner = Runner();
  return runner != nullptr &&
         (runner->OverlaysBlockInput() || runner->AnyOverlay() || runner->ScreenOpen());
}

bool CalloutInput::OverUi(platform::Vector2 position) const {
  if (OverUiHook) return OverUiHook(position);
  return PointerOverUi::At(position.x, position.y, platform::Cameras::Main());
}

bool CalloutInput::Ground(platform::Vector2 position, sim::Vec2& point) const {
  if (GroundHook) return GroundHook(position, point);
  point = sim::Vec2::Zero;
  const LocalPlayerInput* input = _input.Get();
  return input != nullptr && input->TryPointOnGround(platform::Cameras::Main(), point);
}

}  // namespace game
