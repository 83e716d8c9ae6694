/*
 * Collects commands per tick and releases them once the whole roster has filed. Submit files into
 * a tick's slot, IsReady checks the slot against the roster and latches it ready, and only then
 * does Commands hand the list out. Slots stay in the map until Forget erases them, so the caller
 * must forget ticks it has finished with.
 */
#include "net/lockstep/TickBarrier.h"

#include <algorithm>
#include <string>

#include "sim/core/Errors.h"

namespace net::lockstep {

void TickBarrier::Submit(std::int32_t playerId, std::int32_t tick,
                         const sim::PlayerCommand& command) {
  (void)playerId;  // every caller files under the command's own id
  // Creates the slot on first use, so commands may arrive before anyone asks about the tick.
  auto& commands = _ticks[tick].Commands;
  for (auto at = commands.begin(); at != commands.end(); ++at) {
    if (at->PlayerId == command.PlayerId) {
      *at = command;
      return;
    }
    // Inserting before the first larger id keeps the order independent of arrival: filing 3, 1, 2
    // yields 1, 2, 3. The return matters, as insertion invalidates the iterator.
    if (at->PlayerId > command.PlayerId) {
      commands.insert(at, command);
      return;
    }
  }
  commands.push_back(command);
}

bool TickBarrier::IsReady(std::int32_t tick, std::span<const std::int32_t> playerIds) {
  TickSlot& slot = _ticks[tick];
  // A separate flag is needed because an empty roster is a valid first evaluation, and one that is
  // ready at once.
  if (!slot.Evaluated) {
    slot.ReadyRoster.assign(playerIds.begin(), playerIds.end());
    std::sort(slot.ReadyRoster.begin(), slot.ReadyRoster.end());
    slot.Evaluated = true;
  } else {
    // Order does not matter: 2, 1 matches an earlier 1, 2. This runs before the ready shortcut, so
    // even a ready tick rejects a different roster.
    bool same = playerIds.size() == slot.ReadyRoster.size();
    for (std::size_t i = 0; same && i < playerIds.size(); ++i)
      same = std::binary_search(slot.ReadyRoster.begin(), slot.ReadyRoster.end(), playerIds[i]);
    if (!same)
      throw sim::InvalidOperationException(
          "tick " + std::to_string(tick) +
          " was already evaluated against a different roster; IsReady must be called with a "
          "consistent roster for a given tick");
  }
  if (slot.Ready) return true;
  for (const std::int32_t id : playerIds) {
    const bool filed = std::any_of(slot.Commands.begin(), slot.Commands.end(),
                                   [id](const sim::PlayerCommand& c) { return c.PlayerId == id; });
    if (!filed) return false;
  }
  slot.Ready = true;
  return true;
}

std::span<const sim::PlayerCommand> TickBarrier::Commands(std::int32_t tick) const {
  const auto found = _ticks.find(tick);
  if (found == _ticks.end() || !found->second.Ready)
    throw sim::InvalidOperationException(
        "tick " + std::to_string(tick) +
        " is not ready: IsReady must find every expected player before Commands can be read");
  // A view into the slot: forgetting the tick or filing a new player's command for it invalidates
  // the view, while filing for other ticks does not.
  return found->second.Commands;
}

bool TickBarrier::IsMissing(std::int32_t tick, std::int32_t playerId) const {
  const auto found = _ticks.find(tick);
  // Uses find rather than indexing, so asking about an untracked tick does not create a slot.
  if (found == _ticks.end()) return true;
  return std::none_of(found->second.Commands.begin(), found->second.Commands.end(),
                      [playerId](const sim::PlayerCommand& c) { return c.PlayerId == playerId; });
}

}  // namespace net::lockstep
