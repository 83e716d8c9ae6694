#pragma once
// Plays by touch through the on-screen controls, as a player's fingers do: a
// finger on the stick and one per action button, resting, dragging, tapping
// and dashing. Fingers land on the controls' laid-out boxes as screen
// touches, so the controls turn them into the touch state's gestures; a
// finger lands only on a control that is shown and usable.
#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "game/profile/Preferences.h"
#include "game/world/SimSpace.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Element.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiInput.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/Vec2.h"
#include "ui/touch/MobileControls.h"
#include "ui/touch/MobilePointerControl.h"

namespace game_testing {

class TouchScript {
 public:
  // Panel units (times the touch scale) a finger drags a button to aim:
  // past every dead zone.
  static constexpr float AimDrag = 40.0f;
  // Past the stick's rim, so a full stick is pinned there.
  static constexpr float StickDrag = 70.0f;
  static constexpr int StickFinger = 90;
  static constexpr int TapFinger = 91;

  explicit TouchScript(ui::MobileControls& controls) : _controls(controls) {}

  // Each action button has its own finger.
  static int FingerOf(sim::Buttons action) {
    return 100 + std::countr_zero(static_cast<unsigned>(sim::ToUnderlying(action)));
  }
  static int IndexOf(sim::Buttons action) {
    const auto& actions = ui::MobileControls::Actions;
    return static_cast<int>(std::find(actions.begin(), actions.end(), action) - actions.begin());
  }

  // Where the local caster stands, for seeing ground directions on screen.
  sim::Vec2 CasterPosition{};

  // The stick's vector, at most length 1; zero lifts the finger.
  void Stick(sim::Vec2 move) {
    ui::MobilePointerControl& zone = _controls.Movement();
    const bool held = zone.Captured() && zone.Pointer() == StickFinger;
    if (move == sim::Vec2::Zero || !held) Up(StickFinger);
    if (move == sim::Vec2::Zero) return;
    if (!held) {
      if (!Usable(zone)) return;
      Down(StickFinger, Centre(_controls.Stick()));
    }
    const float length = std::min(1.0f, sim::ToSingle(move.Length()));
    const float reach = length >= 1.0f ? StickDrag : length * 61.0f;
    Move(StickFinger, _landed[StickFinger] + OnScreen(move) * (reach * Scale()));
  }

  // A finger lands on the button and rests there; it keeps resting while
  // the button holds it and the controls follow its gesture.
  void Press(sim::Buttons action) {
    const int finger = FingerOf(action);
    if (Holding(action)) return;
    Up(finger);
    ui::MobilePointerControl& button = _controls.Control(IndexOf(action));
    if (Usable(button)) Down(finger, Centre(button));
  }

  // The resting finger drags toward a ground direction from the caster.
  void Drag(sim::Buttons action, sim::Vec2 direction) {
    const int finger = FingerOf(action);
    if (!Holding(action)) return;
    Move(finger, _landed[finger] + OnScreen(direction) * (AimDrag * Scale()));
  }

  // The finger lifts where it is: one queued press, or the end of a firing
  // basic attack.
  void Lift(sim::Buttons action) { Up(FingerOf(action)); }

  // Lands and lifts at once: one press at the assisted aim.
  void Tap(sim::Buttons action) {
    Press(action);
    Lift(action);
  }

  // The dash button dragged toward a ground direction and let go.
  void DashToward(sim::Vec2 direction) {
    Press(sim::Buttons::Dash);
    Drag(sim::Buttons::Dash, direction);
    Lift(sim::Buttons::Dash);
  }

  // A finger lands on any shown control (the interaction button, a
  // navigation button) and lifts at once; false when it was not shown.
  bool TapOn(const platform::ui::Element& control) {
    if (!Usable(control)) return false;
    Down(TapFinger, Centre(control));
    Up(TapFinger);
    return true;
  }

  bool Holding(sim::Buttons action) const {
    const int finger = FingerOf(action);
    const ui::MobilePointerControl& button = _controls.Control(IndexOf(action));
    return button.Captured() && button.Pointer() == finger && _controls.AimFor(finger) != nullptr;
  }

 private:
  static bool Usable(const platform::ui::Element& e) {
    if (!e.EnabledInHierarchy() || e.OwnerPanel() == nullptr) return false;
    for (const platform::ui::Element* at = &e; at != nullptr; at = at->Parent())
      if (at->Resolved().DisplayMode == platform::ui::Display::None) return false;
    return true;
  }
  static platform::Vector2 Centre(const platform::ui::Element& e) {
    const platform::Rect r = e.Layout();
    return e.PanelTransform().Apply({r.X + r.Width * 0.5f, r.Y + r.Height * 0.5f});
  }
  static float Scale() { return game::Preferences::TouchScale(); }

  // The unit panel direction (y down) a ground direction from the caster is
  // seen in: through the controls' camera, or as the controls read a drag
  // without one, (dx, -dy).
  platform::Vector2 OnScreen(sim::Vec2 ground) const {
    platform::Vector2 d{sim::ToSingle(ground.X), -sim::ToSingle(ground.Y)};
    if (const platform::Camera* camera = _controls.ViewCamera) {
      const platform::Vector3 from =
          camera->WorldToScreenPoint(game::SimSpace::ToWorld(CasterPosition, 0.0f));
      const platform::Vector3 to =
          camera->WorldToScreenPoint(game::SimSpace::ToWorld(CasterPosition + ground, 0.0f));
      d = {to.x - from.x, from.y - to.y};
    }
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0f ? d * (1.0f / length) : platform::Vector2{0.0f, 0.0f};
  }

  // Panel units to the screen's pixels, y up.
  platform::Vector2 ToScreen(platform::Vector2 at) const {
    const float k = _controls.OwnerPanel()->ScaleFactor();
    return {at.x * k, static_cast<float>(platform::Screen::Height()) - at.y * k};
  }
  void Send(platform::ui::UiInput::PointerPhase phase, int finger, platform::Vector2 at) {
    platform::ui::UiInput::QueuePointer(phase, finger, ToScreen(at));
    platform::ui::UiInput::Deliver(nullptr);
  }
  void Down(int finger, platform::Vector2 at) {
    _landed[finger] = _at[finger] = at;
    Send(platform::ui::UiInput::PointerPhase::Down, finger, at);
  }
  void Move(int finger, platform::Vector2 at) {
    _at[finger] = at;
    Send(platform::ui::UiInput::PointerPhase::Move, finger, at);
  }
  void Up(int finger) {
    const auto down = _at.find(finger);
    if (down == _at.end()) return;
    const platform::Vector2 at = down->second;
    _at.erase(down);
    _landed.erase(finger);
    if (_controls.OwnerPanel() != nullptr)
      Send(platform::ui::UiInput::PointerPhase::Up, finger, at);
  }

  ui::MobileControls& _controls;
  // Fingers down: where each landed and where it is now.
  std::map<int, platform::Vector2> _landed, _at;
};

}  // namespace game_testing
