#pragma once
// A fight's state machine, built on first use and shared read-only for the
// rest of the process (what BossHooks::Machine hands out).
#include "sim/enemies/AiMachine.h"

namespace sim {

template <AiMachine (*Build)()>
const AiMachine& FightMachine() {
  static const AiMachine machine = Build();
  return machine;
}

}  // namespace sim
