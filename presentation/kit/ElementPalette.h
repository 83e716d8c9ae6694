#pragma once
// Where views and the interface turn an element or a reaction into a colour.
// A reaction colours over the element it came from; no element is neutral.
#include <string_view>

#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEnums.h"

namespace presentation::ElementPalette {

// Glow snapshots of the palette's tones.
inline constexpr Colour Fire = UiPalette::Fire.Glow;
inline constexpr Colour Frost = UiPalette::Frost.Glow;
inline constexpr Colour Storm = UiPalette::Storm.Glow;
inline constexpr Colour Plasma = UiPalette::Plasma.Glow;
inline constexpr Colour Steam = UiPalette::Steam.Glow;
inline constexpr Colour Blizzard = UiPalette::Blizzard.Glow;
inline constexpr Colour Velmora = UiPalette::Velmora.Glow;
inline constexpr Colour Neutral = UiPalette::Neutral.Glow;

Tone ToneOf(sim::Element element) noexcept;
Tone ToneOf(sim::ReactedState reaction) noexcept;
Colour For(sim::Element element) noexcept;
Colour For(sim::ReactedState reaction) noexcept;
Colour For(sim::Element element, sim::ReactedState reaction) noexcept;
void Braid(sim::Element first, sim::Element second, Colour& firstOut, Colour& secondOut) noexcept;
// Red, green and blue squared; alpha kept.
Colour Deepened(Colour colour) noexcept;
Colour Ink(sim::Element element) noexcept;
Colour Ink(sim::ReactedState reaction) noexcept;
Colour TextTone(sim::Element element, sim::ReactedState reaction) noexcept;
// "" for none, else the reaction's name in capitals.
std::string_view Name(sim::ReactedState reaction) noexcept;

}  // namespace presentation::ElementPalette
