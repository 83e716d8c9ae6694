#pragma once
// Presses a TouchInputState the way the on-screen controls do, so a test can
// play by touch: the stick, one finger per action button, taps, holds, drags
// and dashes. Times are the unscaled clock the owner advances the state with.
#include <bit>

#include "game/input/touch/TouchInputState.h"
#include "game/input/touch/TouchTargeting.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace game_testing {

class TouchScript {
 public:
  // How far out the controls aim a dash.
  static constexpr int DashReach = 6;

  explicit TouchScript(game::TouchInputState& touch) : _touch(touch) {}

  // Each action button has its own finger.
  static int PointerOf(sim::Buttons action) {
    return 100 + std::countr_zero(static_cast<unsigned>(sim::ToUnderlying(action)));
  }

  // The stick's vector, clamped to length 1; zero lets go of it.
  void Stick(sim::Vec2 move) { _touch.SetMove(move); }

  // A finger lands on the button aimed at a ground point and rests there; a
  // basic attack fires once it has rested for the hold time.
  void Press(sim::Buttons action, double now, sim::Vec2 aim, int recastId = 0) {
    _touch.Begin(PointerOf(action), action, now, aim, false, {}, recastId);
    _touch.Adjust(PointerOf(action), aim, false, false, false);
  }

  // The resting finger drags the aim; a basic attack fires at once.
  void Drag(sim::Buttons action, sim::Vec2 aim) {
    _touch.Adjust(PointerOf(action), aim, true, false, false);
  }

  // The finger lifts: one queued press, or the end of a firing basic attack.
  void Lift(sim::Buttons action, double now) { _touch.End(PointerOf(action), now); }

  // Lands and lifts at once: one press aimed at the point.
  void Tap(sim::Buttons action, double now, sim::Vec2 aim, int recastId = 0) {
    Press(action, now, aim, recastId);
    Lift(action, now);
  }

  // A tap aimed by the touch targeting, as a finger that never drags gets it.
  game::TouchTarget TapAssisted(sim::Buttons action, double now, const sim::SimWorld& world,
                                const sim::PlayerState& caster, const sim::AbilityDef& ability,
                                sim::Vec2 lastDirection) {
    const game::TouchTarget target =
        game::TouchTargeting::Resolve(world, caster, ability, lastDirection);
    Tap(action, now, target.AimPoint);
    return target;
  }

  // A dash dragged toward a point from CasterPosition: the command that sends
  // it moves along that direction.
  void DashToward(double now, sim::Vec2 point) {
    sim::Vec2 direction = (point - _touch.CasterPosition).Normalized();
    if (direction == sim::Vec2::Zero) direction = sim::Vec2(sim::SimScalar(0), sim::SimScalar(1));
    const sim::Vec2 aim = _touch.CasterPosition + direction * sim::SimScalar(DashReach);
    const int pointer = PointerOf(sim::Buttons::Dash);
    _touch.Begin(pointer, sim::Buttons::Dash, now, aim, false, {}, 0);
    _touch.Adjust(pointer, aim, true, false, true);
    _touch.End(pointer, now);
  }

 private:
  game::TouchInputState& _touch;
};

}  // namespace game_testing
