#pragma once
// SDL's keyboard, mouse and touch events fed to the input system's queue.
// Positions turn into drawable pixels with the origin at the bottom left.
#include <SDL2/SDL_events.h>

#include "platform/input/Key.h"

namespace platform::SdlInput {

// Key::None for a key the platform does not name.
Key KeyOf(SDL_Scancode code) noexcept;
// The scancode that names a key; SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode ScancodeOf(Key key) noexcept;

// The window's size in its own coordinates and in drawable pixels (they
// differ on high-density screens).
struct Surface {
  int WindowWidth = 1;
  int WindowHeight = 1;
  int PixelWidth = 1;
  int PixelHeight = 1;
};

// Queues what the event says; false for an event that is not input. Key
// repeats and the mouse events SDL makes up from touches are dropped: the
// devices see each press once.
bool Queue(const SDL_Event& event, const Surface& surface);

}  // namespace platform::SdlInput
