#pragma once
// The effect catalogue built in code: its materials and templates are
// registered with the assets under "Effects/", and the catalogue names
// them. Every body fallback, every (element, look) the look rules name, the
// generic and element impacts, the reaction bursts, the reticle, the freeze
// burst and the lightning materials are here; later looks add their own.
#include <memory>

#include "presentation/looks/EffectLibrary.h"

namespace presentation {

// Registers the effect shaders, materials and templates; idempotent.
void RegisterEffectAssets();
// The catalogue over those assets (registering them first).
std::shared_ptr<const EffectLibrary> EffectCatalogue();

}  // namespace presentation
