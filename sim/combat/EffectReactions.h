#pragma once
// What a reaction leaves behind: the Reaction event, and on the reacting
// thing the reaction it took and how strong its partners were, so that its
// later hits deal reacted damage. Also the two formulas of reacted values.
#include "sim/combat/Partners.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/IReactor.h"

namespace sim {

class SimWorld;

namespace EffectReactions {

// Two effects; with a burst in the pair the burst is b. Only projectiles
// are changed.
void Resolve(SimWorld& world, EffectState& a, EffectState& b, Vec2 contact);
// A reactor with a partner of another element.
void Resolve(SimWorld& world, IReactor& reactor, const Partner& partner, Vec2 contact);
// A reactor holding a pair reaction that met the element it lacked.
void ResolveVelmora(SimWorld& world, IReactor& reacted, const Partner& met, Vec2 contact);
void ResolveVelmora(SimWorld& world, IReactor& reacted, EffectState& met, Vec2 contact);
// Marks a projectile as reacted; any other body is left alone.
void Transform(EffectState& effect, ReactedState state, SimScalar b);

SimScalar Reacted(SimScalar a, SimScalar b);
SimScalar Reacted(SimScalar a, SimScalar b, SimScalar c);

}  // namespace EffectReactions

}  // namespace sim
