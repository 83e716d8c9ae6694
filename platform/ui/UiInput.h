#pragma once
// The device events the interface hears. A backend queues pointer, wheel,
// key and text events as they arrive (screen pixels, y up); once a frame,
// before the frame's hooks, Deliver hands them to the live panels in order.
//
// A pointer goes down in the topmost screen panel (by sort order; equal
// orders: the later one) that picks an element other than its root, else
// in the nearest world panel the camera's ray meets; that panel keeps the
// pointer until it lifts or is cancelled, so its capture holds across
// panels. The mouse's moves hover the panel under it (the others hear it
// leave); the wheel goes to the panel under the mouse. Keys and text go to
// the panel the last press landed in, else the topmost one with a focused
// element, else the topmost screen panel; a press elsewhere, or on nothing,
// takes focus from the others.
#include <cstdint>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/input/Key.h"

namespace platform {
class Camera;
}

namespace platform::ui::UiInput {

enum class PointerPhase : std::uint8_t { Down = 0, Move = 1, Up = 2, Cancel = 3 };

// The mouse is pointer 0 (MousePointerId); fingers take other ids.
void QueuePointer(PointerPhase phase, int pointerId, Vector2 screen, int button = 0);
// At the mouse's last position; y up is away from the player.
void QueueWheel(Vector2 delta);
// The mouse left the window.
void QueueMouseLeave();
// Repeats of a held key come as further downs.
void QueueKey(Key key, bool down, bool shift = false, bool control = false);
// Typed text, UTF-8.
void QueueText(std::string_view text);

// World panels are reached only through `camera` (none: screen panels only).
void Deliver(const Camera* camera);
// Nothing queued, no pointer held, no panel with the keys.
void Reset();

}  // namespace platform::ui::UiInput
