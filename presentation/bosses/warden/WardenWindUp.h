#pragma once
// The wind-up the Warden view follows: which attack winds up, its length in
// ticks, the facing and aim it was last seen with, whether a cancel was seen
// for it, and how the wind-ups it followed ended. A plain object owned by
// the Warden view, which reads it each frame from the record and the
// telegraph events.
#include <limits>

#include "sim/core/Vec2.h"
#include "sim/core/records/WardenState.h"

namespace presentation {

class WardenWindUp {
 public:
  // A wind-up seen this frame that is not the one followed: none was, or
  // its state started at another tick.
  bool Fresh(const sim::AiState& ai, bool winding) const noexcept {
    return winding && (!_was || ai.StateStartTick != _start);
  }
  // The one followed ends: it stopped winding or another took its place.
  bool Ending(bool winding, bool fresh) const noexcept { return _was && (!winding || fresh); }
  // Follows the wind-up whose state started at `startTick`.
  void Begin(int startTick) noexcept { _start = startTick; }
  // Takes the record's attack, facing, aim and length while it winds up.
  void Follow(const sim::WardenState& record);
  // Whether the record wound up this frame; a frame without a record passes
  // false.
  void Seen(bool winding) noexcept { _was = winding; }
  // A telegraph of that many ticks (at least 1) started, no cancel seen yet.
  void Started(int ticks) noexcept;
  void CancelSeen() noexcept { _cancelSeen = true; }
  void Ticks(int ticks) noexcept { _ticks = ticks; }
  // Counts the end of the one followed; true when it ended in its strike,
  // which then takes the record's facing and aim where it is that attack.
  bool End(const sim::WardenState& state);

  sim::WardenAttack Attack() const noexcept { return _attack; }
  int Ticks() const noexcept { return _ticks; }
  bool Cancelled() const noexcept { return _cancelSeen; }
  sim::Vec2 Facing() const noexcept { return _facing; }
  sim::Vec2 Aim() const noexcept { return _aim; }
  // Wind-ups seen to end, by whether they ended in their strike.
  int Ended(bool struck) const noexcept { return struck ? _struck : _cancelled; }

 private:
  sim::WardenAttack _attack = sim::WardenAttack::None;
  bool _was = false;
  int _start = std::numeric_limits<int>::min();
  int _ticks = 1;
  bool _cancelSeen = false;
  sim::Vec2 _facing{};
  sim::Vec2 _aim{};
  int _struck = 0;
  int _cancelled = 0;
};

}  // namespace presentation
