/*
 * Records which id each of four slots resolved to when its button was pressed, for the next
 * command to carry. NotePressed stores the id, Take reads and ends the pending presses, and Clear
 * forgets everything.
 */
#include "game/input/CommandIntentLatch.h"

#include "sim/core/records/PlayerState.h"

namespace game {

namespace {
constexpr int kSlots = 4;
}

void CommandIntentLatch::NotePressed(sim::Buttons pressed, const RecastResolver& resolve) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const sim::Buttons button = sim::PlayerState::ButtonFor(slot);
    if (!HasAny(pressed & button)) continue;
    const int id = resolve ? resolve(slot) : 0;
    _holding = _holding.With(slot, id);
    // The first press since the last Take keeps its id: if presses resolve to 7 and then 9, Take
    // gives 7, and the next Take with the button still held gives 9.
    if (HasAny(_pendingButtons & button)) continue;
    _pending = _pending.With(slot, id);
    _pendingButtons |= button;
  }
}

sim::RecastIntents CommandIntentLatch::Take(sim::Buttons held) {
  sim::RecastIntents result;
  for (int slot = 0; slot < kSlots; ++slot) {
    const sim::Buttons button = sim::PlayerState::ButtonFor(slot);
    if (!HasAny(held & button)) continue;
    const bool pending = HasAny(_pendingButtons & button);
    result = result.With(slot, pending ? _pending.Item(slot) : _holding.Item(slot));
  }
  _pending = {};
  _pendingButtons = sim::Buttons::None;
  return result;
}

void CommandIntentLatch::Clear() noexcept {
  _pendingButtons = sim::Buttons::None;
  _holding = {};
  _pending = {};
}

}  // namespace game
