#pragma once
// The Library Hound's attack module: the hooks the element-boss driver calls
// for the Hound, its attacks' layouts, strikes and movements, the per-tick
// arena (charge trail, racks, orbs), the page storm and the Storm Circuit.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/EnemyAttackDecl.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct PlayerState;
struct EffigyState;
}  // namespace sim

namespace sim::LibraryAttacks {

// Hooks of the driver's dispatch table.
bool TurnsFirst(BossAttack attack);
// The hunted player if alive, else a fresh draw; written to TargetId and FocusId.
int PickTarget(SimWorld& w, BossState& s);
bool Condition(SimWorld& w, BossState& s, EnemyState& body, BossAttack a);
void Start(SimWorld& w, BossState& s, EnemyState& body, BossAttack a);
// Enters Active and strikes; the end tick of the state it leaves behind.
int Resolve(SimWorld& w, BossState& s, EnemyState& body, BossAttack a);
void Run(SimWorld& w, BossState& s, EnemyState& body);

// Attack flow and strikes.
void End(SimWorld& w, BossState& s, EnemyState& body);
void ScheduleGap(BossState& s);
bool IsMovement(BossAttack a);
void StrikeEvent(SimWorld& w, const EnemyState& body, BossAttack a);
void Hit(SimWorld& w, const BossState& s, const EnemyState& body, PlayerState& p, SimScalar damage,
         Element element, AiAttack cause);
void HitEffigy(SimWorld& w, const BossState& s, const EnemyState& body, EffigyState& e,
               SimScalar damage, Element element);
EnemyAttackDecl MovingStrike(const EnemyAttackDecl& decl, bool moving, Vec2 priorAt,
                             SimScalar radius);
EnemyAttackDecl MovingStrike(const EnemyAttackDecl& decl, bool moving, Vec2 from, Vec2 to,
                             SimScalar radius, bool unchanged);
bool NearSegment(Vec2 a, Vec2 b, Vec2 p, SimScalar radius);
bool Contact(Vec2 from, Vec2 dir, SimScalar length, Vec2 centre, SimScalar radius,
             SimScalar& distance);
SimScalar Cross(Vec2 a, Vec2 b);
void StrikeLanes(SimWorld& w, BossState& s, const EnemyState& body, BossAttack a, SimScalar damage);

// Moving attacks and rack breaks.
void MoveAttack(SimWorld& w, BossState& s, EnemyState& body, BossAttack a);
// False when a rack stopped the movement (only when stopsAtStack).
bool MoveThroughRacks(SimWorld& w, BossState& s, EnemyState& body, Vec2 from, Vec2 to,
                      SimScalar damage, Element element, bool stopsAtStack);
void BreakRack(SimWorld& w, BossState& s, const EnemyState& body, int i);
Vec2 RushWallPoint(const BossState& s, const EnemyState& body);

// Storm step (DoubleBack).
Vec2 RepositionLanding(SimWorld& w, BossState& s, const EnemyState& body);
void StepReposition(SimWorld& w, BossState& s, EnemyState& body);
void StepStormStep(SimWorld& w, BossState& s, EnemyState& body);
Vec2 StormStepEnd(const SimWorld& w, const BossState& s, Vec2 origin, Vec2 direction);

// The arena's per-tick life.
void TickEnvironment(SimWorld& w, BossState& s, EnemyState& body);
bool RackClear(const SimWorld& w, const BossState& s, const EnemyState& body, int i);

// Page storm.
bool PageStormDue(const BossState& s);
// True when a storm began: the driver's tick ends there.
bool TryPageStorm(SimWorld& w, BossState& s, EnemyState& body);
void AddBook(BossState& s, Vec2 preferred);
void Book(SimWorld& w, BossState& s, const EnemyState& body);

// Storm Circuit (the ultimate).
void BeginFrenzy(SimWorld& w, BossState& s, EnemyState& body);
void StepFrenzy(SimWorld& w, BossState& s, EnemyState& body);

// Arena clipping.
Vec2 ClampArena(const BossState& s, Vec2 to, SimScalar margin);
Vec2 ClipWalls(const SimWorld& w, Vec2 from, Vec2 to, SimScalar radius, bool& wall);
Vec2 ClipStatic(const SimWorld& w, const BossState& s, const EnemyState& body, Vec2 from, Vec2 to,
                bool& wall);
Vec2 ClipTravel(const SimWorld& w, const BossState& s, const EnemyState& body, Vec2 to, bool& wall,
                int& stack, int& player);
Vec2 AlongToRim(const BossState& s, const EnemyState& body, Vec2 from, Vec2 dir, SimScalar length);
Vec2 LaneEnd(const SimWorld& w, const BossState& s, Vec2 from, Vec2 dir, SimScalar length);

}  // namespace sim::LibraryAttacks
