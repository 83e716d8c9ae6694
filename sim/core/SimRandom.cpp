#include "sim/core/SimRandom.h"

#include "sim/core/Errors.h"

namespace sim {

void SimRandom::Restore(std::uint32_t state) {
  if (state == 0)
    throw ArgumentOutOfRangeException(
        "state", "0", "xorshift never leaves state 0, so no live world can be in it");
  _state = state;
}

// No value lies below 0, and the rejection limit would divide by it.
void SimRandom::ThrowZeroBound() {
  throw ArgumentOutOfRangeException("bound", "0",
                                    "a draw below a bound needs a bound of at least 1");
}

}  // namespace sim
