#pragma once
// SDL's pointer, wheel, key and text events fed to the interface's queue
// (ui::UiInput), beside the devices' feed (SdlInput::Queue): the frame loop
// hands every polled event to both, and once the input system has updated
// calls ui::UiInput::Deliver with the main camera.
#include <SDL2/SDL_events.h>

#include "platform/backend/sdl_gl/SdlInput.h"

namespace platform::SdlUiInput {

// The interface's pointer id for an SDL finger: never the mouse's 0.
int PointerIdOf(SDL_FingerID finger) noexcept;

// Queues what the event says for the interface; false for an event it does
// not hear. Mouse buttons are 0 left, 1 right, 2 middle; the mouse events
// SDL makes up from touches are dropped (the fingers come themselves); a
// held key's repeats come as further downs, for text fields.
bool Queue(const SDL_Event& event, const SdlInput::Surface& surface);

}  // namespace platform::SdlUiInput
