#pragma once
// Drives the touchscreen from the mouse so the touch paths run on a desktop:
// while enabled, pressing the left button begins a touch at the pointer,
// moving with it held moves the touch, and releasing it ends the touch. The
// mouse itself keeps working.
namespace platform::TouchSimulation {

// The id of the simulated touch.
inline constexpr int TouchId = 1;

void Enable();
// A simulated touch still down is cancelled at the next update.
void Disable();
bool Enabled() noexcept;

}  // namespace platform::TouchSimulation
