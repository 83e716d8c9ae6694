#pragma once
// Once per tick, before any damage: which player projectiles take an
// elemental reaction from what they fly through. Areas and bursts are never
// changed here; their overlaps are only labelled (ReactionLabels.h).
#include <optional>
#include <span>

#include "sim/combat/Partners.h"
#include "sim/combat/ReactionLabels.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/IReactor.h"

namespace sim {

class SimWorld;

namespace ContactSystem {

void Resolve(SimWorld& world);

bool CanContact(const EffectState& effect);
bool CanPair(const EffectState& a, const EffectState& b);
bool CompletesVelmora(const EffectState& effect);
bool IsMissingFor(const EffectState& reacted, const EffectState& other);
// reacted and met are set on every path (nullptr when false).
bool VelmoraPair(EffectState& a, EffectState& b, EffectState*& reacted, EffectState*& met);
bool ProjectilePartner(const EffectState& other, int tick);
bool BodiesCanReact(const EffectState& a, const EffectState& b, int tick);

// before holds each effect's Reacted as the pass began; empty when no
// partner other than an effect can exist.
void MeetPartners(SimWorld& world, std::span<const ReactedState> before, std::size_t count);
// Whether the reactor met a partner, and reacted with it.
bool MeetFirst(SimWorld& world, IReactor& reactor, PartnerSide side, const Capsule& shape,
               std::optional<sim::Element> missing);
bool Meets(SimWorld& world, IReactor& reactor, const Partner& partner, const Capsule& shape,
           std::optional<sim::Element> missing);

}  // namespace ContactSystem

}  // namespace sim
