#pragma once
// The schemas of the shaders that draw danger and the ribbons:
//   "Velmora/DangerLine"  warning lines (arcs, landing circles, pulses):
//                         vertex colours times _Color, glowing by
//                         _Intensity; additive, queue 3010.
//   "Velmora/Telegraph"   the ground footprint of a wind-up over a quad of
//                         _Size metres: _Shape 0 capsule, 2 bevelled square
//                         (_Corner), 12 polygon (_PolyPts[0..35], _PolyInfo);
//                         _Part 1 draws only the fill, 2 only the rim, 0
//                         both. The fill (_Fill, _BodyLevel) grows with
//                         _Progress by _FillMode (0 outward, 1 along, 2
//                         inward) behind a bright _Front; _Body washes the
//                         inside, _Flash heats it; the rim (_Ring wide,
//                         _RimLevel) carries beads (_Bead) and stripes
//                         (_Stripe, _StripeDepth; in world metres with
//                         _WorldStripes 1); _SoftEdge feathers it.
//   "Velmora/ParticleTex" vertex colours with their alpha (ribbons); the
//                         destination blend is _DstBlend, _SoftFade a
//                         soft-particle switch.
// All draw without depth writes or culling.
namespace platform::DangerShaders {

inline constexpr const char* DangerLine = "Velmora/DangerLine";
inline constexpr const char* Telegraph = "Velmora/Telegraph";
inline constexpr const char* ParticleTex = "Velmora/ParticleTex";

// Points of a telegraph polygon: the outline and its origin.
inline constexpr int PolyPoints = 36;
// "_PolyPts[i]".
const char* PolyPoint(int index);

// Adds the three shaders to the registry (again after a reset).
void Register();

}  // namespace platform::DangerShaders
