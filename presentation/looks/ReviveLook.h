#pragma once
// The revive look's timings that the player view reads; the rings, marks
// and shaft add theirs here.
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::ReviveLook {

// Length of the revival look.
inline const float RiseSeconds = sim::ToSingle(sim::Tuning::ReviveRiseSeconds);
// When the revival peaks; the player view's rise flash starts then.
inline constexpr float RisePeak = 0.26f;
// Delay of the player view's stand-up after a revive.
inline constexpr float StandDelay = 0.3f;
// Blend time of that stand-up's release.
inline const float StandSeconds = RiseSeconds - 0.3f;
// A revived player moving at least this fast stands up early.
inline constexpr float StandEarlySpeed = 0.6f;
inline constexpr float RiseFlashSeconds = 0.5f;

}  // namespace presentation::ReviveLook
