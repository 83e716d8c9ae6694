#pragma once
// The state machine of every regular enemy kind, built from its catalog
// entry. Only the machine registry calls Build.
#include <cstdint>

#include "sim/core/EnumFlags.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/enemies/AiMachine.h"

namespace sim::EnemyMachines {

// Shared by every regular machine (packed 3072).
inline constexpr StateId Dead{AiStage::Dead};

// Which triggers a built row reacts to.
enum class Interruptible : std::uint8_t {
  None = 0,
  Death = 1,
  Moved = 2,
  Taunt = 4,
  Control = 8,
  Knockback = 16,
};
static_assert(sizeof(Interruptible) == 1);
SIM_FLAGS(Interruptible)

// An open row of a locomotion stage that allows everything; it dies on Death
// unless `reacts` is None.
StateRow Locomotion(AiStage stage, Interruptible reacts);
// A row in which the body travels under the attack's own motion: the entrant
// supplies the length, the row needs Move, and it breaks on the triggers of
// `reacts` (to Idle) and always on Death.
StateRow Moving(AiAttack attack, AiStage stage, bool targeted, Interruptible reacts);

// Fails with the catalog's ArgumentException for a kind without an entry.
AiMachine Build(EnemyKind kind);

}  // namespace sim::EnemyMachines
