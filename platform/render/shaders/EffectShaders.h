#pragma once
// The schemas of the effect shaders:
//   "Velmora/GroundFx"  the ground footprint of spell effects and overlap
//                       regions: a rim (_Ring wide), a fill (_Fill, or by
//                       _FillMode 1 along a line) and a body (_Body) over a
//                       quad of _Size metres, revealed by _Progress, flashed by
//                       _Flash, with a soft edge (_SoftEdge); _Intersect 1
//                       draws only where the overlap capsules (_CapsuleA..C,
//                       _Radii, _HollowB, _BoxA, _RimInset, coloured by
//                       _ColorA..C) meet.
//   "Velmora/BoltLine"  the lines of electric arcs: vertex colours times
//                       _Color, with a white-hot centre of _Core share and an
//                       overall _Intensity.
// Both draw additively in the transparent queue, without depth writes or
// culling.
namespace platform::EffectShaders {

inline constexpr const char* GroundFx = "Velmora/GroundFx";
inline constexpr const char* BoltLine = "Velmora/BoltLine";

// Adds both shaders to the registry (again after a reset).
void Register();

}  // namespace platform::EffectShaders
