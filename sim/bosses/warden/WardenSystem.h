#pragma once
// The Rift Warden's fight driver: rise, opening, the element cycle with its
// chains, teleports and rift hold, phase changes, the nova and the death.
// All fight state lives in SimWorld::Warden.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/WardenState.h"

namespace sim {

class SimWorld;
struct EnemyState;
struct HostileState;

namespace WardenSystem {

// BeginEncounter with encounter = floor.
WardenState& Begin(SimWorld& world, int floor, Vec2 rift);
// Replaces any running fight. An encounter below 1 is stored as 1.
WardenState& BeginEncounter(SimWorld& world, int floor, Vec2 rift, int encounter);
// Ends the Warden's room hazards and drops the fight; the body is left alone.
void End(SimWorld& world);
// Grows the fight's lists to their most, as it begins and as a snapshot restores it.
void Reserve(WardenState& s);
// One tick of the fight; nothing when no fight runs.
void Step(SimWorld& world);
// Stagger from the health a hit on the body actually took.
void Fill(SimWorld& world, EnemyState& body, SimScalar amount, DamageGroup group);
// Ice trails behind the Warden's shards.
void ShardFlew(SimWorld& world, HostileState& shot, SimScalar before);
void ShardEnded(SimWorld& world, HostileState& shot);

// The driver's steps.
void Appear(SimWorld& world, WardenState& state);
void Reappear(SimWorld& world, WardenState& state, EnemyState& body);
// The body may be missing.
void Die(SimWorld& world, WardenState& state, EnemyState* body);
void StepRift(SimWorld& world, WardenState& state, EnemyState& body);
bool AddsLive(const SimWorld& world, const EnemyState& body);
void PhaseChange(SimWorld& world, WardenState& state, EnemyState& body);
bool BeginUltimate(SimWorld& world, WardenState& state, EnemyState& body);
void CompleteChange(SimWorld& world, WardenState& state, EnemyState& body);
void StepTo(SimWorld& world, WardenState& state, EnemyState& body);
void FinishAttack(SimWorld& world, WardenState& state, EnemyState& body);
// True when a next link of the chain began.
bool EndEffect(SimWorld& world, WardenState& state, EnemyState& body, StateId effect);
// None when nothing can be drawn.
WardenAttack DrawLink(SimWorld& world, WardenState& state, const EnemyState& body);
void StartLink(SimWorld& world, WardenState& state, EnemyState& body, WardenAttack attack,
               bool followUp);
void Stagger(SimWorld& world, EnemyState& body);
void FaceSouth(WardenState& state, int holdUntilTick);
// Ticks between chains: 90 on floor 1.
int Gap(int floor);

bool TurnsFirst(WardenAttack attack) noexcept;
bool AimsBody(WardenAttack attack) noexcept;
bool AnyoneLiving(const SimWorld& world);
bool AnyoneInLashRing(const SimWorld& world, const EnemyState& body);

int NextTarget(SimWorld& world, const WardenState& state);
int NextTargetExcept(SimWorld& world, const WardenState& state, int exclude);
void PushOut(SimWorld& world, const EnemyState& body);
void ClearStatuses(SimWorld& world, EnemyState& body);

}  // namespace WardenSystem
}  // namespace sim
