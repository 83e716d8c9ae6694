#pragma once
// The ice effigy's look rules, shared by its view, the sound layer and the
// overlays: how it ends, what its end sounds like, its health pips, the
// summon ring's curves, which effigy a pulse came from, the melt, and when
// and where a Sentinel effigy turns.
#include <string_view>

#include "sim/core/SimEnums.h"
#include "sim/core/SimEvent.h"

namespace sim {
class SimWorld;
struct EffectState;
struct EffigyState;
}  // namespace sim

namespace presentation::EffigyLook {

enum class Ending { Shatter = 0, Melt = 1, Vanish = 2 };

inline constexpr float SummonRingSeconds = 0.5f;
inline constexpr float SummonRingWidth = 0.3f;
inline constexpr float MeltSeconds = 0.9f;
inline constexpr float FaceSeconds = 0.15f;
inline constexpr float ShotHoldSeconds = 0.2f;

// The ending of an EffigyEnded event: a burst shatters, otherwise its end
// reason says whether it melts or vanishes.
Ending EndingOf(const sim::SimEvent& end) noexcept;
// "effigy.shatter", "effigy.melt", or "" for a vanish.
std::string_view EndCue(const sim::SimEvent& end) noexcept;
float HealthFill(const sim::EffigyState* effigy) noexcept;
// Any health left lights at least one pip.
int PipsLit(float fill, int pips) noexcept;
float SummonRingReach(float age) noexcept;
float SummonRingAlpha(float age) noexcept;
const sim::EffigyState* PulseSource(const sim::SimWorld* world, const sim::EffectState* pulse);
float MeltHeight(float age) noexcept;
bool Turns(const sim::SimWorld& world, const sim::EffigyState& effigy);
const sim::EffectState* FreshShot(const sim::SimWorld& world, const sim::EffigyState& effigy);
float YawOf(float x, float z, float fallback) noexcept;
float TurnToward(float yaw, float target, float dt) noexcept;

}  // namespace presentation::EffigyLook
