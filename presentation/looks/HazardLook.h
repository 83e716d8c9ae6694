#pragma once
// The hazard palette and the look rules of ground hazards: when a warning
// starts, how far it has run, how a patch fades, and which kinds are
// patches or left to the boss views. Player, room, boss and effect views
// share the palette.
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEnums.h"

namespace presentation::HazardLook {

inline constexpr Colour StrikeMark{0.64f, 0.36f, 1.0f, 1.0f};
inline constexpr Colour Crackle{0.80f, 0.72f, 1.0f, 1.0f};
inline constexpr Colour EnemyBlast{1.0f, 0.28f, 0.12f, 1.0f};
inline constexpr Colour Lava{1.0f, 0.42f, 0.08f, 1.0f};
inline constexpr Colour LavaCrust{0.16f, 0.07f, 0.05f, 1.0f};
inline constexpr Colour LavaEmber{1.0f, 0.36f, 0.06f, 1.0f};
inline constexpr Colour ShockCrackle{0.78f, 0.70f, 1.0f, 1.0f};
inline constexpr Colour FrostRim{0.55f, 0.90f, 1.0f, 1.0f};
inline constexpr Colour FuseReach = LavaEmber;

inline constexpr float StrikeStripeDepth = 0.3f;
inline constexpr float StrikeFront = 0.7f;
inline constexpr float MarkClearance = 0.005f;
inline constexpr float GrateLipDepth = 0.137f;
inline constexpr float LavaCoolSeconds = 0.6f;
inline constexpr float TrayDepth = 0.45f;
inline constexpr float LiveGrateDepth = 0.08f;
inline constexpr float PatchFadeSeconds = 1.0f;

// The tick a hazard's warning starts; callers pass the room's LavaFloor
// tier (0 outside a run) and its VolatileDead tier (at least 1).
int WarnedTick(sim::HazardKind kind, int liveTick, int lavaTier, int volatileTier);
// 1 when the warning has no length; else its progress clamped to 0..1.
float Warning(float tick, int warnedTick, int liveTick);
float Warning(int tick, int warnedTick, int liveTick);
bool DrawnByBoss(sim::HazardKind kind);
bool IsPatch(sim::HazardKind kind);
Colour Patch(sim::HazardKind kind);
// 1 until a second before the end tick, then down to 0 at it.
float PatchFade(float tick, int endTick);
float PatchFade(int tick, int endTick);

}  // namespace presentation::HazardLook
