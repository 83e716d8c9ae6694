#pragma once
// The Catacomb Lich's attack module: the hooks the element-boss driver calls
// for the Lich, the Ice Spear Volley, the shatter cadence and the Rime Stand
// that follows every shatter. The spiral, walls, web, pillars and chain live
// in their own files; LichPillars.h adds to this namespace.
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct HazardState;
struct HostileState;
struct FrostPatch;
}  // namespace sim

namespace sim::CatacombAttacks {

inline constexpr SimScalar Sqrt2 = SimScalar::FromRaw(6074372096);        // 1.4143
inline constexpr SimScalar PillarReach = SimScalar::FromRaw(4555779072);  // 1.0607

// Hooks of the driver's dispatch table.
bool Condition(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack);
bool TurnsFirst(BossAttack attack);
bool SingleTarget(BossAttack attack);
// A random living player other than `exclude` (when more than one lives).
int PickTarget(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack, int exclude);
void StepTurn(SimWorld& w, BossState& s, EnemyState& body);
void Start(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack);
void Run(SimWorld& w, BossState& s, EnemyState& body);
// The tick at which the attack ends.
int Resolve(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack);
// The Lich's own step ahead of the driver's attack logic; true = busy.
bool StepShatter(SimWorld& w, BossState& s, EnemyState& body, bool paused);
// A shatter cannot be staggered.
bool NoStaggerEdge(const BossState& s);

// Enters (attack, Active) with no end and leaves it at once; the end tick of
// the state it leaves behind.
int Strike(SimWorld& w, BossState& s, EnemyState& body, AiAttack attack);
int Living(const SimWorld& w);
SimScalar CreepRadius(const HazardState& hazard, int tick);
int ShatterCadence(const BossState& s);
bool ShatterDue(const BossState& s);
bool InBlast(const std::vector<FrostPatch>& frost, const Capsule& target);

// Pieces of the hooks, exposed for tests.
void TrackTarget(SimWorld& w, BossState& s, const EnemyState& body);
void FireSpears(SimWorld& w, BossState& s, const EnemyState& body);
int ResolveShatter(SimWorld& w, BossState& s, EnemyState& body);

// Frost traces of the spears, from the shots system.
void SpearFlew(SimWorld& w, const HostileState& shot, SimScalar before);
void SpearEnded(SimWorld& w, const HostileState& shot);

}  // namespace sim::CatacombAttacks
