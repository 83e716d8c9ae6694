#pragma once
// Text form of a vector, kept apart because number text goes through floating
// point.
#include <string>

#include "sim/core/Vec2.h"

namespace sim {

// "(x, y)" with at most three fraction digits each: "(1.5, -0.25)".
std::string ToString(Vec2 value);

}  // namespace sim
