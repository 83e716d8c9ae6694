#pragma once
// The look rules that the ping views, the callout wheel, the player tags and
// the run report chart share: colours, ring radii, badge heights, the bob,
// the class style key and the player tag text. Free of side effects.
#include <string>

#include "presentation/kit/UiPalette.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"

namespace presentation::PingLook {

inline constexpr float GroundHeight = 3.0f;
inline constexpr float SnapAboveTop = 1.2f;
inline constexpr float BarrelSnapHeight = 2.55f;
inline constexpr float CallerSnapHeight = 3.6f;
inline constexpr float MaxSnapHeight = 4.8f;
inline constexpr float GroundRing = 0.55f;
inline constexpr float RingMargin = 0.3f;
inline constexpr float BobHeight = 0.12f;
inline constexpr float BobSeconds = 1.6f;

Colour PlayerColour(sim::ClassId classId) noexcept;
// The colour of the class the player is dressed in.
Colour PlayerColour(int playerId) noexcept;
Colour CalloutColour(sim::Callout callout) noexcept;
float Bob(float age) noexcept;
float TargetTop(sim::EnemyKind kind) noexcept;
float SnapHeight(sim::EnemyKind kind) noexcept;
float RingRadius(float bodyRadius) noexcept;
float RingRadius(sim::EnemyKind kind);
float CallerRing() noexcept;
// "fire", "frost" or "storm".
const char* ClassKey(sim::ClassId classId) noexcept;
// "P1" to "P4".
std::string Tag(int playerId);

}  // namespace presentation::PingLook
