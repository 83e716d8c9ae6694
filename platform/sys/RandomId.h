#pragma once
// A fresh 128-bit identifier from the strong generator, written as 32
// lower-case hex digits without separators (run ids, recording names).
#include <string>

namespace platform {

std::string NewRandomId();

}  // namespace platform
