#pragma once
// Per-tick slots where commands wait until every player expected on a tick
// has filed one. The input delay is how many ticks ahead a locally read
// command is filed.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "sim/core/PlayerCommand.h"

namespace net::lockstep {

class TickBarrier {
 public:
  struct TickSlot {
    // Ascending by the command's own player id, one per player.
    std::vector<sim::PlayerCommand> Commands;
    bool Ready = false;
    // The roster the tick was first evaluated against; empty until then.
    std::vector<std::int32_t> ReadyRoster;
    bool Evaluated = false;
  };

  explicit TickBarrier(std::int32_t inputDelayTicks) : _inputDelayTicks(inputDelayTicks) {}

  std::int32_t InputDelayTicks() const noexcept { return _inputDelayTicks; }

  // The newest filing for a player and tick wins.
  void Submit(std::int32_t playerId, std::int32_t tick, const sim::PlayerCommand& command);
  // Throws InvalidOperationException when the tick was first evaluated against
  // another roster. A tick found ready stays ready.
  bool IsReady(std::int32_t tick, std::span<const std::int32_t> playerIds);
  // Only for a ready tick; throws InvalidOperationException otherwise.
  std::span<const sim::PlayerCommand> Commands(std::int32_t tick) const;
  bool IsMissing(std::int32_t tick, std::int32_t playerId) const;
  void Forget(std::int32_t tick) { _ticks.erase(tick); }
  int TrackedTickCount() const noexcept { return static_cast<int>(_ticks.size()); }

 private:
  std::int32_t _inputDelayTicks;
  std::map<std::int32_t, TickSlot> _ticks;
};

}  // namespace net::lockstep
