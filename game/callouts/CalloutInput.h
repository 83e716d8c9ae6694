#pragma once
// Pings and callouts from the mouse while the inspect key (Alt) is held: a
// quick click pings the ground under the pointer; holding or dragging opens
// the wheel at the click, and releasing over one of its wedges sends that
// callout for the spot clicked first. The result is queued as the local
// player's ping action through the runner, at most one a second.
//
// From an Alt-click until the end of the frame in which the button is
// released, the click belongs to the callouts (ClaimsPointer): the local
// input then keeps mouse-driven buttons out of the command. It runs before
// the local input in every frame for that reason. Main thread only.
#include <functional>

#include "game/callouts/CalloutGesture.h"
#include "game/callouts/CalloutThrottle.h"
#include "game/input/LocalPlayerInput.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace game {

class CalloutRunner;

class CalloutInput final : public platform::Component, public PointerClaim {
 public:
  static constexpr int ExecutionOrder = -20;
  static constexpr double CooldownSeconds = 1.0;

  CalloutInput();
  ~CalloutInput() override;

  bool WheelOpen() const noexcept { return _gesture.WheelOpen(); }
  platform::Vector2 WheelOrigin() const noexcept { return _gesture.Origin(); }
  sim::Callout Highlighted() const noexcept { return _gesture.Highlighted(); }
  bool Active() const noexcept { return _gesture.Active(); }
  bool Cooling() const { return !_throttle.Ready(Now()); }
  double Now() const;
  bool ClaimsPointer() const noexcept override { return _claims; }
  // Escape closed the wheel in this frame, so it opens no menu.
  bool EscapeConsumed() const noexcept { return _escapeConsumed; }
  // The inspect key is held.
  static bool AltHeld();

  // The frame step.
  void Tick();
  // Gesture idle, claim dropped.
  void Reset() noexcept;

  // Replacements for tests; each defaults to the behaviour of the game.
  std::function<bool(const sim::PlayerAction&)> QueueHook;
  std::function<bool(platform::Vector2)> OverUiHook;
  std::function<bool(platform::Vector2, sim::Vec2&)> GroundHook;
  std::function<double()> Clock;
  std::function<bool()> BlockedHook;
  std::function<bool()> FocusedHook;

 protected:
  void OnCreate() override;
  void OnFrame() override { Tick(); }
  void OnDisable() override { Reset(); }
  void OnDestroy() override;
  void OnFocus(bool focused) override;

 private:
  void Bind();
  void Apply(platform::Vector2 position, double now, bool leftHeld, bool pressed, bool released,
             bool rightPressed, bool escapePressed);
  void Press(platform::Vector2 position, double now);
  void Release(platform::Vector2 position, double now);
  bool Blocked() const;
  bool OverUi(platform::Vector2 position) const;
  bool Ground(platform::Vector2 position, sim::Vec2& point) const;

  CalloutGesture _gesture{CalloutThresholds::Pc()};
  CalloutThrottle _throttle{CooldownSeconds};
  CalloutRunner* Runner() const;

  platform::Ref<LocalPlayerInput> _input;
  // The runner on the same object, as its callout side.
  platform::Ref<platform::Component> _runner;
  bool _claims = false;
  bool _claimEnds = false;
  bool _prevLeft = false;
  bool _prevRight = false;
  bool _prevEsc = false;
  sim::Vec2 _point{};
  bool _escapeConsumed = false;
};

}  // namespace game
