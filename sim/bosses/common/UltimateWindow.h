#pragma once
// Spreads an ultimate's damage into evenly spaced pulses over its window.
#include "sim/core/SimScalar.h"

namespace sim::UltimateWindow {

int WindowTicks(SimScalar windowSeconds);
// The window over the pulse spacing, to the nearest whole (halves to even), at least 1.
int Count(SimScalar windowSeconds, SimScalar tickSeconds);
// The tick offset of pulse k.
int OffsetOf(int k, int windowTicks, int count);
// The pulse landing at that offset, or -1.
int IndexAt(int offset, int windowTicks, int count);
SimScalar Share(SimScalar total, int count);

}  // namespace sim::UltimateWindow
