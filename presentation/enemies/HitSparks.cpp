/*
 * Emits a spark burst and, if asked, one ring particle at a point. The two are independent: a
 * count of zero still allows the ring, and an unset system is skipped.
 */
#include "presentation/enemies/HitSparks.h"

#include <algorithm>

#include "platform/core/References.h"
#include "platform/particles/ParticleSystem.h"

namespace presentation {

// Clamps the tier to the table's ends: -1 gives 10, 2 gives 16 and 7 gives 20.
int HitSparks::CountFor(int tier) noexcept {
  return tier < 0 ? CountByTier[0] : CountByTier[static_cast<std::size_t>(std::min(tier, 3))];
}

void HitSparks::Play(platform::Vector3 at, Colour colour, int count, bool ring, Colour ringColour) {
  if (platform::ParticleSystem* sparks = _parts.Sparks.Get(); sparks != nullptr && count > 0) {
    platform::EmitParams emit;
    emit.Position = at;
    emit.ApplyShapeToPosition = true;
    emit.StartColor = platform::Color32::From(colour);
    sparks->Emit(emit, count);
  }
  if (platform::ParticleSystem* rings = _parts.Ring.Get(); ring && rings != nullptr) {
    platform::EmitParams emit;
    emit.Position = at;
    emit.StartColor = platform::Color32::From(ringColour);
    rings->Emit(emit, 1);
  }
}

void HitSparks::EachReference(platform::ReferenceWalk& walk) {
  walk(_parts.Sparks);
  walk(_parts.Ring);
}

}  // namespace presentation
