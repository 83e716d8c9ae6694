#pragma once
// The hazard palette; player, room, boss and effect views share its entries.
#include "presentation/core/UiPalette.h"

namespace presentation::HazardLook {

inline constexpr Colour StrikeMark{0.64f, 0.36f, 1.0f, 1.0f};
inline constexpr Colour Crackle{0.80f, 0.72f, 1.0f, 1.0f};
inline constexpr Colour EnemyBlast{1.0f, 0.28f, 0.12f, 1.0f};
inline constexpr Colour Lava{1.0f, 0.42f, 0.08f, 1.0f};
inline constexpr Colour LavaCrust{0.16f, 0.07f, 0.05f, 1.0f};
inline constexpr Colour LavaEmber{1.0f, 0.36f, 0.06f, 1.0f};
inline constexpr Colour ShockCrackle{0.78f, 0.70f, 1.0f, 1.0f};
inline constexpr Colour FrostRim{0.55f, 0.90f, 1.0f, 1.0f};

}  // namespace presentation::HazardLook
