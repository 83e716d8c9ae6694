#pragma once
// The cinder orbit: a ring of fire orbs circling its caster that burns what
// the orbs pass through, and, with facets, is flung outward (Slingshot),
// thrown ahead as sweeping waves when a dash ends (Fire Dance) and shoves
// what it burns (Heat Shove).
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct AbilityDef;
struct EffectState;
struct EnemyState;
struct OrbitState;
struct PlayerState;
}  // namespace sim

namespace sim::OrbitSystem {

// A Fire Dance wave spans half this to either side of its direction.
inline constexpr int FireDanceArcDegrees = 120;
// How far a Fire Dance wave travels, before area scaling.
inline constexpr int FireDanceTravel = 4;

// A new orbit, or the caster's plain orbit refreshed.
void Cast(SimWorld& world, const PlayerState& caster, int slot, const AbilityDef& def);
// Throws every remaining orb and removes the orbit; false when not recastable.
bool TryRecast(SimWorld& world, const PlayerState& caster, int slot);
// Throws every orb not yet thrown, the ring turned toward the owner's aim.
void Launch(SimWorld& world, OrbitState& orbit, const PlayerState& owner);
// The orb whose direction from centre best matches aim; ties keep the lower orb.
int LeadOrb(const OrbitState& orbit, int tick, Vec2 centre, Vec2 aim);
Vec2 Heading(const OrbitState& orbit, int orb, int lead, Vec2 aim);

// The per-tick pass over the orbits.
void Step(SimWorld& world);

// owner is set on every path; nullptr when the owner is absent.
bool Live(const SimWorld& world, const OrbitState& orbit, const PlayerState*& owner);
Vec2 OrbPosition(const OrbitState& orbit, int orb, SimScalar tick, Vec2 centre);
bool Thrown(const OrbitState& orbit, int orb) noexcept;
// The mask with the low OrbCount bits set.
int AllThrown(const OrbitState& orbit) noexcept;
bool Marked(const OrbitState& orbit, int orb, int enemyId) noexcept;
// One orb touch on an enemy, reacting with the partners found there.
void HitOrb(SimWorld& world, const EffectState& carrier, EnemyState& enemy, SimScalar damage);

// The Fire Dance release.
void DashEnded(SimWorld& world, const PlayerState& owner);
// One tick of a Fire Dance wave's hits.
void AdvanceFireDance(SimWorld& world, EffectState& wave);
bool IsFireDance(const EffectState& effect) noexcept;

// The first orbit in list order with that owner, or nullptr.
OrbitState* OwnedBy(const SimWorld& world, int ownerId);
void RemoveOwnedBy(SimWorld& world, int ownerId);
void Clear(SimWorld& world);

}  // namespace sim::OrbitSystem
