#pragma once
// What the rest of the simulation asks about bosses. The questions that
// differ by fight are answered by the fight's own hooks (BossHooks); an enemy
// of a kind without a fight gets the plain answer.
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

class SimWorld;
struct EnemyState;
struct BossState;
struct BossDef;

namespace BossRules {

// The three element bosses (10 to 12); the Warden is not one.
constexpr bool Is(EnemyKind kind) noexcept {
  return kind == EnemyKind::ForgeBoss || kind == EnemyKind::CatacombBoss ||
         kind == EnemyKind::LibraryBoss;
}

// The fight whose body the enemy is, or nullptr.
BossState* StateOf(SimWorld& world, const EnemyState& enemy) noexcept;
const BossState* StateOf(const SimWorld& world, const EnemyState& enemy) noexcept;

// While true every player's command is replaced by an idle one, keeping the aim.
bool HoldsPlayers(const SimWorld& world, int t);
bool Invulnerable(const SimWorld& world, const EnemyState& enemy);
bool Ignores(const SimWorld& world, const EnemyState& enemy, StatusKind status);
// The Warden and the element bosses cannot be stunned.
constexpr bool IgnoresControl(EnemyKind kind) noexcept {
  return kind == EnemyKind::Warden || Is(kind);
}
bool IgnoresControl(const EnemyState& enemy) noexcept;
bool Staggered(const SimWorld& world, const EnemyState& enemy);
// The damage of that owner does not count against the enemy now.
bool Nullified(const SimWorld& world, const EnemyState& enemy, int ownerId);
SimScalar HealthFloor(const SimWorld& world, const EnemyState& enemy);
SimScalar DamageFloor(const SimWorld& world, const EnemyState& enemy, DamageGroup group);

// One 0, Two 1, Three 2; Rising fails with ArgumentOutOfRangeException ("phase").
int PhaseIndex(BossPhase phase);
AiAttack UltimateOf(EnemyKind kind) noexcept;
// The attacks that may be drawn, in definition order; empty while Rising.
std::vector<BossAttack> Pool(const BossDef& def, int tier, BossPhase phase, bool signatureUsed);
// The same into a list the caller keeps, emptied first.
void FillPool(const BossDef& def, int tier, BossPhase phase, bool signatureUsed,
              std::vector<BossAttack>& into);

// Moves every living player off the body, against the walls and standing shelves.
void PushOut(SimWorld& world, const EnemyState& body);

// The Hound's book stacks: four, 8.5 from the seat at 45, 135, 225 and 315 degrees.
Vec2 StackCentre(Vec2 seat, int i);
bool StackStanding(const BossState& state, int i, int t);
// How far a circle of the radius travels along the unit dir before a standing
// stack; the length outside the Hound's fight.
SimScalar StackRay(const SimWorld& world, Vec2 from, Vec2 dir, SimScalar length, SimScalar radius);

}  // namespace BossRules

}  // namespace sim
