#pragma once
// Points drawn from the platform's generator: presentation draws never touch
// the simulation's.
#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"

namespace presentation {

// A point drawn evenly inside the unit ball; the centre after sixteen misses.
inline platform::Vector3 InsideUnitSphere() {
  platform::Random& dice = platform::Random::Global();
  for (int i = 0; i < 16; ++i) {
    const platform::Vector3 v(dice.Range(-1.0f, 1.0f), dice.Range(-1.0f, 1.0f),
                              dice.Range(-1.0f, 1.0f));
    if (v.x * v.x + v.y * v.y + v.z * v.z <= 1.0f) return v;
  }
  return platform::Vector3(0.0f);
}

}  // namespace presentation
