/*
 * Pulse k lands at k times the window over the count, rounded down, and IndexAt inverts that by
 * trying each pulse in turn.
 */
#include "sim/bosses/common/UltimateWindow.h"

#include "sim/core/ScalarErrors.h"
#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::UltimateWindow {

int WindowTicks(SimScalar windowSeconds) { return Tuning::Ticks(windowSeconds); }

int Count(SimScalar windowSeconds, SimScalar tickSeconds) {
  // A window of 2.5 s with pulses 1 s apart gives 2, since halves go to even.
  const SimScalar pulses = SimMath::Round(windowSeconds / tickSeconds, MidpointRule::ToEven);
  return SimMath::Max(1, static_cast<int>(pulses));
}

int OffsetOf(int k, int windowTicks, int count) {
  // Integer division by zero fails as the scalar one does; -1 is spelled out
  // because INT_MIN / -1 traps.
  if (count == 0) [[unlikely]]
    detail::ThrowDivideByZero();
  const int product = k * windowTicks;
  if (count == -1) return static_cast<int>(0u - static_cast<unsigned>(product));
  return product / count;
}

int IndexAt(int offset, int windowTicks, int count) {
  // Rejecting a count below 1 here also keeps OffsetOf from dividing by zero.
  if (offset < 0 || offset >= windowTicks || count < 1) return -1;
  // With 10 ticks and 3 pulses the offsets are 0, 3 and 6.
  for (int k = 0; k < count; ++k)
    if (OffsetOf(k, windowTicks, count) == offset) return k;
  return -1;
}

SimScalar Share(SimScalar total, int count) { return total / count; }

}  // namespace sim::UltimateWindow
