#pragma once
// The only bridges between SimScalar and floating point, plus its text form.
// Kept apart so that the rest of the simulation never sees a float.
#include <string>
#include <string_view>

#include "sim/core/SimScalar.h"

namespace sim {

// The exact float value times 2^32, truncated toward zero.
SimScalar FromSingle(float value);
double ToDouble(SimScalar value);
// Through the nearest double first, then the nearest float.
float ToSingle(SimScalar value);

// The double value in the general (shortest round-trip) format, as .NET
// prints it: "1.5", "-0.1", "2.3283064365386963E-10".
std::string ToString(SimScalar value);
// Supports "", "G", "R", "F<n>" and custom patterns of '0', '#' and '.'
// such as "0.###"; the decimal point is always '.'.
std::string ToString(SimScalar value, std::string_view format);

}  // namespace sim
