#pragma once
// The Inferno's ring: the damage ticks its look and its pulse sound follow.
#include "sim/core/records/EffectState.h"

namespace presentation {

class InfernoRing {
 public:
  // Damage ticks dealt by `tick`, counting the one at the start tick.
  static int DamageTicksBy(const sim::EffectState* effect, int tick) noexcept {
    if (effect == nullptr || effect->TickIntervalTicks <= 0 || tick < effect->StartTick) return 0;
    return (tick - effect->StartTick) / effect->TickIntervalTicks + 1;
  }
};

}  // namespace presentation
