/*
 * Builds a vector's text from its two separately formatted components.
 */
#include "sim/core/SimScalarFloat.h"
#include "sim/core/Vec2Text.h"

namespace sim {

std::string ToString(Vec2 value) {
  return "(" + ToString(value.X, "0.###") + ", " + ToString(value.Y, "0.###") + ")";
}

}  // namespace sim
