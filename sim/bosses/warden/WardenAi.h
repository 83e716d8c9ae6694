#pragma once
// Moves the Warden through its machine; the driver decides when.
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/WardenState.h"
#include "sim/enemies/AiMachine.h"

namespace sim {

class SimWorld;
struct EnemyState;

namespace WardenAi {

const AiMachine& Machine();
// The only way the Warden changes state. A negative length asks for the
// row's own; a caller-length row then fails with InvalidOperationException.
void Enter(SimWorld& world, WardenState& s, StateId next, int durationTicks = -1);
// Clears the marks when a different attack begins.
void Exit(WardenState& s, StateId leaving, StateId next);
bool CanAttack(const WardenState& s);
bool CanTurn(const WardenState& s);
// Moves the opening sequence on once the current stage has timed out.
void Settle(SimWorld& world, WardenState& s, EnemyState& body);
// False, changing nothing, when the current state does not take the trigger.
// The body may be missing (death of a removed body).
bool Interrupt(SimWorld& world, WardenState& s, EnemyState* body, AiTrigger on);

}  // namespace WardenAi
}  // namespace sim
