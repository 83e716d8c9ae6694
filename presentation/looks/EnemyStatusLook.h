#pragma once
// Which statuses an enemy shows at a tick, in which order, with how many
// stacks and until when; and the burn curves that size enemies' and
// players' flames. Pure: any peer's world will do.
#include <algorithm>
#include <array>

#include "presentation/kit/StatusVisual.h"
#include "sim/core/SimEnums.h"

namespace sim {
struct EnemyState;
}

namespace presentation::EnemyStatusLook {

// The display order; an index here is also the body's status emitter.
inline constexpr std::array<StatusVisual, 14> Order{
    StatusVisual::Burning,  StatusVisual::Chilled, StatusVisual::Shocked,   StatusVisual::Volatile,
    StatusVisual::Blind,    StatusVisual::Frozen,  StatusVisual::Rooted,    StatusVisual::Brittle,
    StatusVisual::Stunned,  StatusVisual::Marked,  StatusVisual::Empowered, StatusVisual::Guarded,
    StatusVisual::Hastened, StatusVisual::Branded};

inline constexpr float BurnFullPool = 60.0f;
inline constexpr float BurnFloor = 0.45f;

StatusVisual Active(const sim::EnemyState& enemy, int tick) noexcept;
int Stacks(const sim::EnemyState& enemy, StatusVisual status) noexcept;
// 0 for a status without an end tick here (or a set of several).
int EndTick(const sim::EnemyState& enemy, StatusVisual status) noexcept;
float BurnPool(const sim::EnemyState& enemy) noexcept;
StatusVisual FromApplied(sim::StatusKind kind) noexcept;

inline float BurnFlameHeight(float strength) noexcept {
  return 1.5f + 1.1f * std::clamp(strength, 0.0f, 1.0f);
}

inline float BurnFlameRate(float strength) noexcept {
  return 12.0f + 20.0f * std::clamp(strength, 0.0f, 1.0f);
}

// Any burn shows at BurnFloor or more; BurnFullPool stored shows in full.
inline float BurnStrength(float pool) noexcept {
  return pool <= 0.0f
             ? 0.0f
             : BurnFloor + (1.0f - BurnFloor) * std::clamp(pool / BurnFullPool, 0.0f, 1.0f);
}

}  // namespace presentation::EnemyStatusLook
