#pragma once
// The driver shared by the three element bosses (Forge Colossus, Catacomb
// Lich, Library Hound): the fight's life, the stagger meter, drawing and
// chaining attacks, and dispatch of every boss-specific step to the boss's
// attack module through the table its fight registered (BossModule). It
// keeps no state: everything lives in SimWorld::Boss.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace sim::BossSystem {

// A Stomp is drawn only while a living player stands this close.
inline constexpr SimScalar CloseRange = SimScalar(6);
// A Thunder Howl likewise.
inline constexpr SimScalar HowlRange = SimScalar(10);

// Entry points.
BossState& Begin(SimWorld& w, EnemyKind kind, int floor, Vec2 seat, int encounter, bool pillars);
void End(SimWorld& w);
// Grows the fight's lists to what its attacks can at most hold, as it begins
// and as a snapshot restores it, so that no step of the fight allocates.
void Reserve(SimWorld& w, BossState& s);
void Step(SimWorld& w);
void DamageTaken(SimWorld& w, EnemyState& body, SimScalar amount, DamageGroup group, int ownerId);
void AddStagger(SimWorld& w, BossState& s, EnemyState& body, SimScalar fraction);

// Callbacks for the attack modules.
// True when a next chain link was started; false when `effect`'s successor was entered.
bool EndEffect(SimWorld& w, BossState& s, EnemyState& body, StateId effect);
void BeginWindUp(SimWorld& w, BossState& s, EnemyState& body);
// The pacing gap between attacks, in ticks (at least 1).
int Gap(const SimWorld& w, const BossState& s, const EnemyState& body);
int Gap(const BossState& s);
// A living player drawn from the world's generator, 0 when none lives.
int NextTarget(SimWorld& w, const BossState& s);

// Dispatch hooks, answered by the boss's kind.
bool Condition(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack);
bool TurnsFirst(EnemyKind kind, BossAttack attack);
void PickTarget(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack, int exclude);
bool SingleTarget(EnemyKind kind, BossAttack attack);
void Start(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack);
void StepTurn(SimWorld& w, BossState& s, EnemyState& body);
void Run(SimWorld& w, BossState& s, EnemyState& body);
int Resolve(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack);

// Steps of the fight, exposed for the modules and tests.
void StepMachine(SimWorld& w, BossState& s);
void Appear(SimWorld& w, BossState& s);
void FaceSouth(BossState& s, int holdUntilTick);
void PhaseChange(SimWorld& w, BossState& s, EnemyState& body);
void StepRift(SimWorld& w, BossState& s, EnemyState& body);
bool AddsLive(const SimWorld& w, const EnemyState& body);
void Reappear(SimWorld& w, BossState& s, EnemyState& body);
void Die(SimWorld& w, BossState& s, EnemyState* body);
void Stagger(SimWorld& w, BossState& s, EnemyState& body);
bool BeginUltimate(SimWorld& w, BossState& s, EnemyState& body);
BossAttack DrawLink(SimWorld& w, BossState& s, EnemyState& body);
bool Allowed(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack);
bool AnyoneWithin(const SimWorld& w, const EnemyState& body, SimScalar range);
void StartLink(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack, bool followUp);
void BeginLink(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack, int exclude,
               bool counts);
void FinishAttack(SimWorld& w, BossState& s, EnemyState& body);
void EmitVentEnded(SimWorld& w, const BossState& s, const EnemyState& body);
void ClearMotion(BossState& s);

}  // namespace sim::BossSystem
