#pragma once
// The hooks the three element bosses share: the fight's life through the
// shared driver, the runner's views of the record, and the answers about
// their bodies (BossRules' questions). Each element fight starts from these
// and adds its own.
#include "sim/core/BossHooks.h"

namespace sim::ElementHooks {

BossHooks Shared();

}  // namespace sim::ElementHooks
