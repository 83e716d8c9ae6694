#pragma once
// The screen veil of a blinded player: its fade and how far they still see.
#include "presentation/kit/UiPalette.h"
#include "sim/core/Vec2.h"

namespace sim {
struct PlayerState;
}

namespace presentation::BlindVeil {

inline constexpr float FadeSeconds = 0.2f;
inline constexpr float Darkness = 0.9f;
inline constexpr Colour Dark{0.0f, 0.0f, 0.02f, 0.9f};

float Opacity(float sinceChange, bool blind) noexcept;
// The time since change that carries the shown opacity across a flip.
float SinceAfterFlip(float shownOpacity, bool blind) noexcept;
// Beyond the blind's vision range.
bool Hides(const sim::PlayerState& player, sim::Vec2 at) noexcept;

}  // namespace presentation::BlindVeil
