/*
 * Compares the local player's id with the owner of a hit or reaction. Owner 0 means unknown, and
 * is then traced through the effect, or for reactions also the orbit, using finders the caller
 * supplies; an empty finder finds nothing.
 */
#include "game/overlays/FloatingTextRules.h"

#include "sim/core/SimEvent.h"
#include "sim/core/records/EffectState.h"

namespace game::FloatingTextRules {

bool Shows(FloatingTextVisibility visibility, int owner, int local) noexcept {
  switch (visibility) {
    case FloatingTextVisibility::On:
      return true;
    case FloatingTextVisibility::Self:
      // Not yet seated (id 0): nothing is ours.
      return local > 0 && owner == local;
    default:
      return false;
  }
}

int DamageOwner(const sim::SimEvent& hit, const EffectFinder& find) {
  if (hit.Owner != 0 || !find) return hit.Owner;
  const sim::EffectState* effect = find(hit.Other);
  return effect != nullptr ? effect->OwnerId : 0;
}

int Owner(int id, const EffectFinder& findEffect, const OrbitOwnerFinder& findOrbitOwner) {
  if (id == 0) return 0;
  if (findEffect) {
    // An effect that is found settles the answer, even with owner 0; the orbit finder is asked
    // only when there is none.
    if (const sim::EffectState* effect = findEffect(id)) return effect->OwnerId;
  }
  return findOrbitOwner ? findOrbitOwner(id) : 0;
}

bool ShowsReaction(FloatingTextVisibility visibility, const sim::SimEvent& reaction, int local,
                   const EffectFinder& findEffect, const OrbitOwnerFinder& findOrbitOwner) {
  if (visibility == FloatingTextVisibility::On) return true;
  if (visibility != FloatingTextVisibility::Self || local <= 0) return false;
  if (reaction.Owner == sim::SimEvent::WorldOwner) return false;
  if (reaction.Owner != 0) return reaction.Owner == local;
  // Being the owner of either side is enough. The local id is above 0 here, so an untraced owner
  // of 0 can't match.
  return local == Owner(reaction.Subject, findEffect, findOrbitOwner) ||
         local == Owner(reaction.Other, findEffect, findOrbitOwner);
}

}  // namespace game::FloatingTextRules
