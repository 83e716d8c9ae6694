#pragma once
// What a press of a slot means when the slot's ability left a live thing
// behind: which thing it would recast, whether a live effect holds the slot,
// and which delayed pulses follow or need their caster.
#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {
class SimWorld;
struct EffectState;
struct PlayerState;
}  // namespace sim

namespace sim::RecastRules {

// Whether the ability leaves a live thing behind that a press can recast:
// Available refuses every other, so a slot holding one recasts nothing but
// a channelled beam.
constexpr bool Recastable(AbilityId ability) noexcept {
  return ability == AbilityId::FlameWall || ability == AbilityId::GlacialField ||
         ability == AbilityId::LightningOrb || ability == AbilityId::IceEffigy ||
         ability == AbilityId::CinderOrbit;
}
// The id a press of the slot would recast now; 0 when none.
int TargetId(const SimWorld* world, const PlayerState* player, int slot);
bool Available(const SimWorld& world, const PlayerState& player, int slot);
// The first live effect with that owner and source, or nullptr.
EffectState* Own(const SimWorld& world, int ownerId, AbilityId source);
EffectState* OwnWall(const SimWorld& world, int ownerId);
EffectState* OwnField(const SimWorld& world, int ownerId);
// The first live moving orb of that owner, or nullptr.
EffectState* OwnOrb(const SimWorld& world, int ownerId);
// TargetId of slots 0 to 3, asked in that order.
RecastIntents Capture(const SimWorld& world, const PlayerState& player);

}  // namespace sim::RecastRules

namespace sim::HoldRules {

// A channel on the slot, or any effect of the owner (dead ones included until
// removed) holding it.
bool SlotHeld(const SimWorld& world, int ownerId, int slot);

}  // namespace sim::HoldRules

namespace sim::PulseRules {

// The echoing nova: a frost nova burst fired one echo delay after it started.
bool FollowsCaster(const EffectState& effect);
// The echoing nova, or an aftershock (a thunderclap burst not yet fired).
bool NeedsCaster(const EffectState& effect);

}  // namespace sim::PulseRules
