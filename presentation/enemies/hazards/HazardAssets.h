#pragma once
// The hazard entries of the effect catalogue, built in code: the lava crust,
// glow and heat haze materials, the frost ground and storm glow layers, the
// lava rim fire and the death-blast dome.
namespace presentation {

struct EffectLibrary;

void RegisterHazardAssets();
// Names the entries in the library (registering them first).
void ConfigureHazards(EffectLibrary& library);

}  // namespace presentation
