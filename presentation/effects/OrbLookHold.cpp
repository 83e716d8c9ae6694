/*
 * Step keeps the last reacting sample in Shown and clears it only once HoldTicks have passed
 * without another.
 */
#include "presentation/effects/OrbLookHold.h"

#include "presentation/effects/OrbReactions.h"

namespace presentation {

bool OrbLookHold::Step(const BeamSample& sample, int tick) {
  if (sample.State != sim::ReactedState::None) {
    _seenTick = tick;
    const bool changed = !(sample == Shown);
    Shown = sample;
    return changed;
  }
  if (Shown.State == sim::ReactedState::None) return false;
  // Last seen at tick 10: tick 11 keeps it, tick 12 clears it.
  if (tick - _seenTick < OrbReactions::HoldTicks) return false;
  Shown = BeamSample{};
  return true;
}

}  // namespace presentation
