/*
 * Merges latched presses into the held buttons and empties the latch in the same read.
 */
#include "game/input/ButtonLatch.h"

namespace game {

sim::Buttons ButtonLatch::Take(sim::Buttons held) noexcept {
  sim::Buttons pressed;
  return Take(held, pressed);
}

sim::Buttons ButtonLatch::Take(sim::Buttons held, sim::Buttons& pressed) noexcept {
  // Copied out before the reset, so a press reaches exactly one Take.
  pressed = _pressed;
  _pressed = sim::Buttons::None;
  return held | pressed;
}

}  // namespace game
