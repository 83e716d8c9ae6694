#pragma once
// The strength and timing of a level-up burst.
#include <map>
#include <span>

#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEvent.h"

namespace presentation::LevelUpLook {

inline constexpr float Seconds = 1.1f;
inline constexpr float RingSeconds = 0.75f;
inline constexpr float RingReach = 2.6f;
inline constexpr float RingWidth = 0.5f;
inline constexpr float RingCoreWidth = 0.16f;
inline constexpr float FlashSeconds = 0.45f;
inline constexpr int MaxLevels = 3;

float Intensity(int levels) noexcept;
// Per player, the frame's LevelUp events.
void Collect(std::span<const sim::SimEvent> events, std::map<int, int>& levels);
// The ring's radius at an age, growing from 0.4 m.
float RingRadius(float age, float intensity) noexcept;
// The ring's fade at an age.
float RingFade(float age) noexcept;
// Last: it hides the type's name below it.
inline constexpr presentation::Colour Colour = UiPalette::Ember;

}  // namespace presentation::LevelUpLook
