/*
 * Follows one wind-up and counts how it ended.
 */
#include "presentation/bosses/warden/WardenWindUp.h"

#include <algorithm>

#include "presentation/bosses/staging/WardenLook.h"

namespace presentation {

void WardenWindUp::Follow(const sim::WardenState& record) {
  _facing = record.Facing;
  _aim = record.Aim;
  _ticks = WardenLook::WindTicks(record, _ticks);
  _attack = record.Attack();
}

void WardenWindUp::Started(int ticks) noexcept {
  _ticks = std::max(1, ticks);
  _cancelSeen = false;
}

bool WardenWindUp::End(const sim::WardenState& state) {
  // A cancel that was seen outweighs a strike state.
  if (!WardenLook::Struck(state.Ai.State, _attack) || _cancelSeen) {
    ++_cancelled;
    return false;
  }
  ++_struck;
  // If the record has moved on to another attack, the facing and aim last followed are kept.
  if (state.Attack() == _attack) {
    _facing = state.Facing;
    _aim = state.Aim;
  }
  return true;
}

}  // namespace presentation
