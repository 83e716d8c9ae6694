// The lower layers' upward calls, bound to the code that answers them.
#include "sim/core/SimHooks.h"

#include "sim/enemies/EnemyAi.h"

namespace sim {

constinit const SimHooks Hooks{.Interrupt = &EnemyAi::Interrupt};

}  // namespace sim
