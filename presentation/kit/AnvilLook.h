#pragma once
// How a thrown anvil looks: which way it faces and how its crack network
// glows. Both the anvil's own view and the Forge's toss read these, so they
// sit below both. Pure: no scene, no state.
#include "presentation/kit/UiPalette.h"
#include "sim/core/Vec2.h"

namespace presentation::AnvilLook {

inline constexpr float AnvilHitFlare = 1.4f;
// The crack network's core glows hotter than white; its edge is a deep ember.
inline constexpr Colour AnvilCrackCore{2.6f, 0.36f, 0.05f, 1.0f};
inline constexpr Colour AnvilCrackEdge{0.95f, 0.03f, 0.01f, 1.0f};

// Degrees about world up from the boss toward the anvil; 0 when they meet.
float AnvilYaw(sim::Vec2 boss, sim::Vec2 anvil);
// A hit brightens the cracks instead of flashing the body.
float AnvilCrackGlow(float flash) noexcept;

}  // namespace presentation::AnvilLook
