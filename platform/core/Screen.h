#pragma once
// The screen in pixels, origin at the bottom left, y up: its size, the safe
// area that no system bar or rounded corner covers, and the display
// cut-outs (notches, camera holes).
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Rect.h"

namespace platform::Screen {

int Width() noexcept;
int Height() noexcept;
// The whole screen unless a backend set one.
Rect SafeArea() noexcept;
// Valid until the next SetCutouts; the same storage while unchanged.
std::span<const Rect> Cutouts() noexcept;

// Set by backends. Throws ArgumentError for a size below 1.
void SetSize(int width, int height);
// None follows the whole screen.
void SetSafeArea(std::optional<Rect> area) noexcept;
void SetCutouts(std::vector<Rect> cutouts);
// 1280 x 720, whole-screen safe area, no cut-outs.
void Reset() noexcept;

}  // namespace platform::Screen
