#pragma once
// The overlays' cached style writes: each element remembers the value it was
// last given, and a changed value is written as typed data (no text), so a
// frame allocates nothing.
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/ui/Element.h"

namespace ui::OverlayWrite {

inline constexpr float Unset = std::numeric_limits<float>::quiet_NaN();

// 1 shown, 0 hidden, -1 not yet written.
void Display(platform::ui::Element& element, bool shown, int& cache);
void Visible(platform::ui::Element& element, bool visible, int& cache);
void Class(platform::ui::Element& element, std::string_view name, bool on, int& cache);
// translate x, y in pixels; `cx`, `cy` hold the last pair.
void Translate(platform::ui::Element& element, float x, float y, float& cx, float& cy);
// scale x, y.
void Scale(platform::ui::Element& element, float x, float y, float& cx, float& cy);
void Opacity(platform::ui::Element& element, float value, float& cache);
// "left" and "top" in pixels.
void LeftTop(platform::ui::Element& element, float left, float top, float& cl, float& ct);
void Rotate(platform::ui::Element& element, float degrees, float& cache);
void Colour(platform::ui::Element& element, std::string_view property, platform::Color colour,
            std::uint32_t& cache);

}  // namespace ui::OverlayWrite
