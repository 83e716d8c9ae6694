#pragma once
// The Library Hound's state machine as data.
#include "sim/enemies/AiMachine.h"

namespace sim::LibraryMachine {

// New objects on every call; the machine registry calls it once.
AiMachine Build();

}  // namespace sim::LibraryMachine
