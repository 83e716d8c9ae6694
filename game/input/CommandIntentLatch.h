#pragma once
// The recast ids of the four ability slots, resolved when a key goes down
// (against the world of that frame), not when the command is read. The
// first press since the last command keeps its id for that command; later
// commands in which the key stays held use the id of the latest press.
#include <functional>

#include "sim/core/PlayerCommand.h"

namespace game {

// Ability slot (0 to 3) to the id of the live effect a press recasts; 0 for
// none.
using RecastResolver = std::function<int(int slot)>;

class CommandIntentLatch {
 public:
  void NotePressed(sim::Buttons pressed, const RecastResolver& resolve);
  sim::RecastIntents Take(sim::Buttons held);
  void Clear() noexcept;

 private:
  sim::RecastIntents _holding;
  sim::RecastIntents _pending;
  sim::Buttons _pendingButtons = sim::Buttons::None;
};

}  // namespace game
