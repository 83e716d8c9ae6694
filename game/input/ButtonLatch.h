#pragma once
// The presses seen since the last command was read, so that a press that
// starts and ends between two ticks still reaches the next command.
#include "sim/core/PlayerCommand.h"

namespace game {

class ButtonLatch {
 public:
  void NotePressed(sim::Buttons pressed) noexcept { _pressed |= pressed; }
  // held together with the latched presses; the latch is emptied.
  sim::Buttons Take(sim::Buttons held) noexcept;
  sim::Buttons Take(sim::Buttons held, sim::Buttons& pressed) noexcept;

 private:
  sim::Buttons _pressed = sim::Buttons::None;
};

}  // namespace game
