/*
 * Tells how large the kill streak still is at a given time, from a stored count and last kill
 * tick. Read or Set must refresh that pair; the queries only compare it with the time passed in.
 */
#include "presentation/effects/KillStreak.h"

#include <cmath>
#include <limits>

#include "sim/combat/MomentumRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

void KillStreak::Read(const sim::RunState* run) noexcept {
  if (run == nullptr)
    Set(0, 0);
  else
    Set(run->MomentumKills, run->MomentumLastKillTick);
}

float KillStreak::LastKill() const noexcept {
  // Tick 0 stands for no kill.
  if (_lastKillTick == 0) return -std::numeric_limits<float>::infinity();
  return sim::ToSingle(sim::SimScalar(_lastKillTick) * sim::Tuning::TickSeconds);
}

int KillStreak::Count(float now) const noexcept {
  return Count(now, sim::MomentumRules::WindowTicks());
}

int KillStreak::Count(float now, int windowTicks) const noexcept {
  if (_lastKillTick == 0) return 0;
  // Rounding absorbs float error: 0.9999 s still gives tick 30. The window's last tick still
  // counts.
  const int tick = static_cast<int>(std::nearbyint(now * 30.0f));
  return tick - _lastKillTick <= windowTicks ? _count : 0;
}

int KillStreak::Tier(float now) const noexcept { return TierFor(Count(now)); }
int KillStreak::TierFor(int count) noexcept { return sim::MomentumRules::TierFor(count); }

}  // namespace presentation
