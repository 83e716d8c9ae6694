#pragma once
// The input devices' feed. Backends queue raw events as they arrive; once a
// frame, after the clocks and before any hook, Update applies them in order,
// so every hook of a frame sees the same input.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/core/MathTypes.h"
#include "platform/input/Device.h"
#include "platform/input/Key.h"

namespace platform::InputSystem {

void QueueKey(Key key, bool down);
void QueueMouseButton(MouseButton button, bool down);
// Screen pixels, origin at the bottom left, y up.
void QueueMouseMove(Vector2 position);
void QueueWheel(Vector2 delta);
// Pressure from 0 to 1 (clamped); 1 for a screen that does not measure it.
void QueueTouch(int touchId, TouchPhase phase, Vector2 position, float pressure = 1.0f);

void Update();
// Updates so far; the first frame's is 1.
std::uint64_t UpdateCount() noexcept;
// Whether the latest press applied was a touch beginning rather than a key or
// a mouse button going down (a touch simulated from the mouse counts as the
// mouse).
bool TouchedLast() noexcept;

// Keyboard, mouse and touchscreen, in that order.
std::span<Device* const> Devices() noexcept;

// An overlay drawn over the game hears every mouse button event first, with
// the mouse's position then (y up). A press it takes (true) never reaches the
// devices, nor does the release that ends it. Reset keeps it; empty: none.
using MouseTap = std::function<bool(MouseButton button, bool down, Vector2 position)>;
void SetMouseTap(MouseTap tap);

// Fresh devices, an empty queue, no rebind running, no touch simulation.
void Reset();

}  // namespace platform::InputSystem
