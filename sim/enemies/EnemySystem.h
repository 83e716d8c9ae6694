#pragma once
// The enemy tick: every regular enemy picks a target, walks toward, around or
// away from it among its neighbours, winds up, telegraphs and strikes. Melee
// strikes land on players at once. Turning, stuns and the bodies enemies move
// among are declared with the lower layers that call them; this header
// includes them.
#include <span>
#include <vector>

#include "sim/combat/EnemyBodies.h"
#include "sim/combat/EnemyStuns.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Turning.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/records/EnemyTarget.h"
#include "sim/core/records/PendingHit.h"
#include "sim/enemies/EnemyCrowd.h"

namespace sim {
class AiMachine;
class SimWorld;
struct EffigyState;
struct EnemyState;
struct PlayerState;
}  // namespace sim

namespace sim::EnemySystem {

// The rush hit mask's bit for the aimed effigy.
inline constexpr int EffigyRushBit = 1073741824;

// ---- The tick ----
// hits is the tick's pending hit queue, which elemental shield waves join.
void Step(SimWorld& world, std::vector<PendingHit>& hits);
Crowd& Gather(SimWorld& world, int count, int tick, bool sweeping);
std::span<const CollisionBody> StepBodies(SimWorld& world, int& count);
// This tick's displacement by the Glacial Draw and magnetic orbs; each flag
// off contributes nothing.
Vec2 Pull(const SimWorld& world, const EnemyState& e, bool glacialDraw, bool magnetic);
// One tick of a body in a travelling stage; a sunk body goes back to Idle.
void StepMoving(SimWorld& world, EnemyState& e);

// ---- Wind-ups and strikes ----
void Face(EnemyState& e, Vec2 toward, SimScalar dt);
// Face, given toward.Normalized() of a toward that is not zero.
void FaceUnit(EnemyState& e, Vec2 unit, SimScalar dt);
bool Covers(Can can, const AiMachine& machine, const EnemyState& e);
bool InTrigger(const SimWorld& world, const EnemyState& e, const EnemyTarget& target);
void StartWindUp(SimWorld& world, EnemyState& e, const EnemyTarget& target);
// Turns a Charger's aim toward its target; whether it swept the endpoint anew.
bool AimCharge(SimWorld& world, EnemyState& e);
void Strike(SimWorld& world, EnemyState& e, std::vector<PendingHit>& hits);
void CancelWindUp(SimWorld& world, EnemyState& e);
// The attack's damage on a player, at once; whether it landed.
bool DamagePlayer(SimWorld& world, PlayerState& player, const EnemyState& e);
void DamageEffigy(SimWorld& world, EffigyState& effigy, EnemyState& e);
// Barrels the attack shape touches, then the effigy the attack was aimed at.
void HitAimedEffigy(SimWorld& world, EnemyState& e);
// Every live player the attack shape touches, then HitAimedEffigy.
void HitAllInShape(SimWorld& world, EnemyState& e);

// ---- Chasing and approach ----
EnemyTarget NearestTarget(const SimWorld& world, Vec2 from, SimScalar range);
// Remembers the choice in ChaseTargetId.
EnemyTarget ChaseTarget(const SimWorld& world, EnemyState& e, SimScalar range);
Vec2 Approach(SimWorld& world, EnemyState& e, const EnemyTarget& target, bool& retreat);
// length is the target's distance as Vec2::Length gives it.
Vec2 Approach(SimWorld& world, EnemyState& e, const EnemyTarget& target, SimScalar length,
              bool& retreat);
Vec2 Bent(SimWorld& world, EnemyState& e, const EnemyTarget& target, const Crowd& c, int i,
          bool& directedWalk);
Vec2 CooldownStep(SimWorld& world, EnemyState& e, const EnemyTarget& target);
Vec2 Steer(SimWorld& world, EnemyState& e, const EnemyTarget& target, bool laneBlocked);
void RangeOf(const EnemyState& e, SimScalar& near, SimScalar& far);
bool Ranged(const EnemyState& e);

// ---- Charges, rushes, dashes and flights ----
void StartDash(SimWorld& world, EnemyState& e);
void StartRush(SimWorld& world, EnemyState& e);
void TakeOff(SimWorld& world, EnemyState& e);
void Dash(SimWorld& world, EnemyState& e);
void Rush(SimWorld& world, EnemyState& e);
void Fly(SimWorld& world, EnemyState& e);
void Land(SimWorld& world, EnemyState& e, bool stomp);
void EndRush(SimWorld& world, EnemyState& e);
void StopRush(SimWorld& world, EnemyState& e);
SimScalar RushSpeed(const EnemyState& e);
void Shove(SimWorld& world, EnemyState& e);
// The sideways push a rush gives the player at list index index.
Vec2 ShoveVelocity(const EnemyState& e, Vec2 playerPosition, int index);

namespace detail {
// The room modifiers' cooldown and wind-up of the enemy at the world's tick.
int AttackIntervalTicks(const SimWorld& world, const EnemyState& e);
int WindUpTicks(const SimWorld& world, const EnemyState& e);
// (step / TickSeconds) * TickSeconds, the walk's velocity over one tick,
// without the divisions; it fails where that expression fails.
Vec2 ThroughTickRate(Vec2 step);
}  // namespace detail

}  // namespace sim::EnemySystem
