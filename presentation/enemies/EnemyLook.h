#pragma once
// Colours of the enemy views that other views reuse on a player's body.
#include "presentation/core/UiPalette.h"

namespace presentation::EnemyLook {

inline constexpr Colour BrittleTint{0.86f, 0.97f, 1.0f, 1.0f};
inline constexpr Colour BrittleRim{0.75f, 1.0f, 1.0f, 1.0f};
inline constexpr Colour ChillRim{0.55f, 0.88f, 1.0f, 1.0f};
inline constexpr Colour BurnRim{1.0f, 0.56f, 0.14f, 1.0f};

}  // namespace presentation::EnemyLook
