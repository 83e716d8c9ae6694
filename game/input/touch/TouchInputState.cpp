/*
 * Turns finger gestures into one command per tick. Begin opens a gesture, Adjust and Advance
 * update it, and End either queues a release or leaves a fired basic attack to its latch; Read
 * then consumes the queue and the latch. Offsets are taken from CasterPosition when an aim is set
 * and added to the caster's position at read time, so a relative aim travels with the caster.
 * Pressed flags gather separately until TakePressed.
 */
#include "game/input/touch/TouchInputState.h"

#include <string>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/records/PlayerState.h"

namespace game {

using sim::Buttons;
using sim::Vec2;

namespace {

constexpr Buttons kActions[] = {Buttons::Primary, Buttons::Secondary, Buttons::SlotQ,
                                Buttons::SlotE,   Buttons::Dash,      Buttons::Ultimate};

bool SingleAction(Buttons action) {
  for (const Buttons one : kActions) {
    if (action == one) return true;
  }
  return false;
}

bool Holds(Buttons set, Buttons flag) { return HasAny(set & flag); }

}  // namespace

// End never grows the queue past this capacity, so pushing a release doesn't reallocate.
TouchInputState::TouchInputState() { _releases.reserve(QueueCapacity); }

void TouchInputState::Begin(int pointer, Buttons action, double now, Vec2 aim, bool preserveAim,
                            ReleasePredicate releaseAllowed, int recastId) {
  if (recastId < 0) {
    throw sim::ArgumentOutOfRangeException(
        "recastId", std::to_string(recastId),
        "Specified argument was out of the range of valid values.");
  }
  if (!SingleAction(action)) {
    throw sim::ArgumentException("A touch owns exactly one action.", "action");
  }
  // Both checks come first, so a throwing call changes nothing. A pointer that begins again loses
  // its old gesture without queuing it.
  Cancel(pointer);
  // One finger per action: while another pointer holds this action, the new touch is ignored.
  for (const auto& [id, gesture] : _gestures) {
    if (gesture.Action == action) return;
  }
  _gestures[pointer] = Gesture{
      .Action = action,
      .Started = now,
      .Aim = aim,
      .Offset = aim - CasterPosition,
      .Relative = action == Buttons::Dash,
      .PreserveAim = preserveAim,
      .ReleaseAllowed = std::move(releaseAllowed),
      .RecastId = recastId,
  };
  if (!preserveAim) SetAim(aim, false);
}

void TouchInputState::Adjust(int pointer, Vec2 aim, bool dragged, bool cancelZone, bool relative) {
  const auto found = _gestures.find(pointer);
  if (found == _gestures.end()) return;
  Gesture& gesture = found->second;
  const bool dash = gesture.Action == Buttons::Dash;
  gesture.Aim = aim;
  gesture.Offset = aim - CasterPosition;
  gesture.Relative = relative || dash;
  gesture.CancelZone = cancelZone;
  // A dash button pressed without a drag follows the movement stick instead of the finger.
  gesture.FollowMoveForDash = dash && !dragged;
  if (!gesture.PreserveAim) SetAim(aim, gesture.Relative);
  // Dragging fires the basic attack at once, without waiting for HoldSeconds.
  if (gesture.Action == Buttons::Primary && !cancelZone && dragged) StartFiring(gesture);
}

// The latch and the pressed flag are set once per gesture, while aim and recast id are refreshed
// on each call, so later drags steer an attack already firing.
void TouchInputState::StartFiring(Gesture& gesture) {
  if (!gesture.Firing) {
    gesture.Firing = true;
    _basicLatched = true;
    _pressed |= Buttons::Primary;
  }
  _basicAim = gesture.Relative ? gesture.Offset : gesture.Aim;
  _basicRelative = gesture.Relative;
  _basicRecastId = gesture.RecastId;
}

// Needed for a finger that rests without moving, since no pointer event would start its attack.
void TouchInputState::Advance(double now) {
  for (auto& [id, gesture] : _gestures) {
    if (gesture.Action == Buttons::Primary && !gesture.CancelZone &&
        now - gesture.Started >= HoldSeconds) {
      StartFiring(gesture);
    }
  }
}

void TouchInputState::End(int pointer, double now, std::optional<bool> cancelOnRelease) {
  const auto found = _gestures.find(pointer);
  if (found == _gestures.end()) return;
  Gesture& gesture = found->second;
  if (cancelOnRelease.value_or(gesture.CancelZone)) {
    Cancel(pointer);
    return;
  }
  const bool basic = gesture.Action == Buttons::Primary;
  // Covers a hold that ran out since the last Advance. A touch of 0.10 s stays below 0.18 and is
  // queued as a release; one of 0.20 s fires through the latch.
  if (basic && now - gesture.Started >= HoldSeconds) StartFiring(gesture);
  // A firing basic attack has been sent as held in every tick: nothing to queue.
  if (!(basic && gesture.Firing)) {
    // With eight releases waiting, a ninth is counted and dropped, and its gesture still ends
    // below.
    if (static_cast<int>(_releases.size()) < QueueCapacity) {
      _releases.push_back(Release{
          .Action = gesture.Action,
          .Aim = gesture.Relative ? gesture.Offset : gesture.Aim,
          .Relative = gesture.Relative,
          .FollowMoveForDash = gesture.FollowMoveForDash,
          .PreserveAim = gesture.PreserveAim,
          .Allowed = std::move(gesture.ReleaseAllowed),
          .RecastId = gesture.RecastId,
      });
      _pressed |= gesture.Action;
    } else {
      ++RejectedReleases;
    }
  }
  _gestures.erase(found);
}

void TouchInputState::Cancel(int pointer) {
  const auto found = _gestures.find(pointer);
  if (found == _gestures.end()) return;
  // Cancelling the basic attack also withdraws a shot latched but not yet sent, and its pressed
  // flag if not yet taken.
  if (found->second.Action == Buttons::Primary) {
    _basicLatched = false;
    _pressed &= ~Buttons::Primary;
  }
  _gestures.erase(found);
}

// RejectedReleases and CasterPosition are kept.
void TouchInputState::Clear() {
  _gestures.clear();
  _releases.clear();
  _move = Vec2::Zero;
  _movementFacing = Vec2::Zero;
  _aim = Vec2::Zero;
  _relativeAim = false;
  _hasAim = false;
  _basicLatched = false;
  _previous = Buttons::None;
  _pressed = Buttons::None;
  _basicRecastId = 0;
}

void TouchInputState::SetMove(Vec2 move) {
  _move = move.ClampLength(sim::SimScalar(1));
  const Vec2 facing = _move.Normalized();
  // A stick too short to have a direction keeps the last one.
  if (facing != Vec2::Zero) _movementFacing = facing;
}

// Stores the aim both as a point and as an offset, so Read can use either. CasterPosition must be
// current here, or the offset is wrong.
void TouchInputState::SetAim(Vec2 aim, bool relative) {
  _aim = aim;
  _aimOffset = aim - CasterPosition;
  _relativeAim = relative;
  _hasAim = true;
}

// Presses add up between calls; taking them clears them, so each is reported once.
Buttons TouchInputState::TakePressed() { return std::exchange(_pressed, Buttons::None); }

sim::PlayerCommand TouchInputState::Read(int playerId, Vec2 casterPosition, Vec2 fallbackAim) {
  // Newest first, so an erase never shifts what is still to be asked.
  for (std::size_t i = _releases.size(); i-- > 0;) {
    // Every queued release is asked on each tick, including those that go on waiting. An empty
    // predicate allows.
    const ReleasePredicate& allowed = _releases[i].Allowed;
    if (allowed && !allowed()) _releases.erase(_releases.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // Fingers that preserve the aim or rest in the cancel zone don't count as aiming.
  bool steering = false;
  for (const auto& [id, gesture] : _gestures) {
    if (!gesture.PreserveAim && !gesture.CancelZone) steering = true;
  }
  // Walking without aiming drops the touch aim.
  if (_move != Vec2::Zero && !steering && _releases.empty() && !_basicLatched) _hasAim = false;

  // The touch aim comes first, then a point one unit ahead in the last stick direction, then the
  // caller's fallback.
  Vec2 aim;
  if (_hasAim) {
    aim = _relativeAim ? casterPosition + _aimOffset : _aim;
  } else if (_movementFacing != Vec2::Zero) {
    aim = casterPosition + _movementFacing;
  } else {
    aim = fallbackAim;
  }

  Vec2 move = _move;
  Buttons held = Buttons::None;
  sim::RecastIntents recasts;

  if (!_releases.empty()) {
    // Index 0 is the oldest release; the first dash found goes ahead of it. Two queued dashes take
    // three ticks: dash, nothing held, dash.
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < _releases.size(); ++i) {
      if (_releases[i].Action == Buttons::Dash) {
        chosen = i;
        break;
      }
    }
    // The button was down last tick: one tick up first, so the simulation sees a new press.
    if (!Holds(_previous, _releases[chosen].Action)) {
      // Moved out before the erase, which shifts the later elements over this place.
      const Release release = std::move(_releases[chosen]);
      _releases.erase(_releases.begin() + static_cast<std::ptrdiff_t>(chosen));
      held = release.Action;
      // An action that matches none of the four slots sends no recast id.
      for (int slot = 0; slot < 4; ++slot) {
        if (sim::PlayerState::ButtonFor(slot) == release.Action) {
          recasts = recasts.With(slot, release.RecastId);
        }
      }
      if (!release.PreserveAim) {
        aim = release.Relative ? casterPosition + release.Aim : release.Aim;
      }
      // A dash release holds an offset, so its length is the dash distance. With the stick at (1,
      // 0) and an offset of (0, 3), an undragged dash moves along (1, 0) and aims 3 units that
      // way. A zero direction leaves the stick's move in place.
      if (release.Action == Buttons::Dash) {
        const bool alongStick = release.FollowMoveForDash && _move != Vec2::Zero;
        const Vec2 direction = (alongStick ? _move : release.Aim).Normalized();
        if (direction != Vec2::Zero) {
          if (release.FollowMoveForDash) aim = casterPosition + direction * release.Aim.Length();
          move = direction;
        }
      }
    }
  } else {
    // Reached only with an empty queue, so a latched shot waits behind queued releases. The aim is
    // read again from the live gesture, to follow the finger.
    bool firing = false;
    for (const auto& [id, gesture] : _gestures) {
      if (gesture.Action != Buttons::Primary || !gesture.Firing || gesture.CancelZone) continue;
      firing = true;
      _basicAim = gesture.Relative ? gesture.Offset : gesture.Aim;
      _basicRelative = gesture.Relative;
      _basicRecastId = gesture.RecastId;
    }
    if (_basicLatched || firing) {
      held = Buttons::Primary;
      aim = _basicRelative ? casterPosition + _basicAim : _basicAim;
      recasts = recasts.With(0, _basicRecastId);
    }
    // A basic attack that fired and lifted between two ticks is still sent once.
    _basicLatched = false;
  }

  // Remembered so that the next Read can tell whether the button needs a tick up.
  _previous = held;
  return sim::PlayerCommand(playerId, move, aim, held, std::nullopt, recasts);
}

}  // namespace game
