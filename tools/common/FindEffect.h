#pragma once
// The effect with an id among the world's live effects, else among those
// that ended in the last tick (the world keeps them for that tick): what a
// reader of the tick's events needs to find the effects they name.
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"

namespace headless {

inline const sim::EffectState* FindEffect(const sim::SimWorld& world, int id) {
  if (const sim::EffectState* live = world.FindEffect(id)) return live;
  for (const auto& ended : world.EndedEffects())
    if (ended->Id == id) return ended.get();
  return nullptr;
}

}  // namespace headless
