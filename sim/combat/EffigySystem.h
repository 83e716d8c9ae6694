#pragma once
// The frost summon: an ice statue at the aim point that taunts enemies near
// it, soaks their attacks with its own health and, with facets, shatters,
// entombs, pulses frost, shoots bolts or takes a share of its owner's hits.
// At most one per owner.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/records/PendingHit.h"

namespace sim {
class SimWorld;
struct AbilityDef;
struct EffigyState;
struct EnemyState;
struct PlayerState;
}  // namespace sim

namespace sim::EffigySystem {

// Replaces the caster's effigy, if any, by a new one.
void Summon(SimWorld& world, PlayerState& caster, int slot, const AbilityDef& def);
// The first effigy in list order with that owner, or nullptr.
EffigyState* OwnedBy(const SimWorld& world, int ownerId);
// Removes the effigy and announces it; with burst it shatters and entombs as
// its facets say. An effigy no longer in the world is left alone.
void End(SimWorld& world, EffigyState& effigy, EndReason reason, bool burst);
void QueuePulse(SimWorld& world, const EffigyState& effigy, SimScalar radius, SimScalar damage);
void QueueBurst(SimWorld& world, const EffigyState& effigy);
bool TryRecast(SimWorld& world, PlayerState& caster, int slot);

// How far from its effigy a Lifeline owner stays covered; 0 when not at all.
SimScalar LifelineReach(const SimWorld& world, const PlayerState* player,
                        const EffigyState* effigy);
bool LifelineActive(const SimWorld& world, const PlayerState* player, const EffigyState* effigy);
// The part of a hit on the player that the player still takes.
SimScalar RedirectDamage(SimWorld& world, PlayerState& player, EnemyState* attacker,
                         SimScalar amount);

// Damages the effigy; returns the amount it absorbed, before the Bastion
// factor. redirectedFrom is the player whose hit it takes over, 0 for none.
SimScalar Deal(SimWorld& world, EffigyState& effigy, EnemyState* attacker, SimScalar amount,
               int redirectedFrom);
// An enemy shot, scaled by the reaction it took.
void Hit(SimWorld& world, EffigyState& effigy, EnemyState* attacker, SimScalar amount,
         ReactedState reacted, SimScalar b, SimScalar c);
// A queued enemy-side hit; its reaction is decided here.
void HitFromArea(SimWorld& world, EffigyState& effigy, SimScalar amount, sim::Element element,
                 bool ticking, int selfId, SimScalar whole, PartnerSide side, AttackShape shape);

// Once per tick, after the enemy hits have resolved.
void Step(SimWorld& world);
bool Pulses(const SimWorld& world, const EffigyState& effigy);
void Sentinel(SimWorld& world, EffigyState& effigy);
// The nearest targetable enemy within bolt reach, or nullptr.
EnemyState* SentinelTarget(const SimWorld& world, const EffigyState& effigy);
void Entomb(SimWorld& world, const EffigyState& effigy);

// Ends every effigy quietly: no burst, no Entomb.
void Clear(SimWorld& world);
void RemoveOwnedBy(SimWorld& world, int ownerId);

}  // namespace sim::EffigySystem
