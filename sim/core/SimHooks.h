#pragma once
// The calls a lower layer makes into a higher one. A combat rule that must
// interrupt an enemy's state machine calls through this table instead of
// including the enemies' code. The tick driver binds every entry in
// sim/SimHooks.cpp by constant initialisation, so no entry is ever empty and
// no order of static initialisation matters.
#include "sim/core/ids/AiTypes.h"

namespace sim {

class SimWorld;
struct EnemyState;

struct SimHooks {
  // EnemyAi::Interrupt: whether the enemy's state changed.
  bool (*Interrupt)(SimWorld& world, EnemyState& e, AiTrigger on) = nullptr;
};

extern const SimHooks Hooks;

}  // namespace sim
