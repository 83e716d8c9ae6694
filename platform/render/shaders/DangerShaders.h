#pragma once
// The schemas of the shaders that draw danger and the ribbons:
//   "Velmora/DangerLine"  warning lines (arcs, landing circles, pulses):
//                         vertex colours times _Color, glowing by
//                         _Intensity; additive, queue 3010.
//   "Velmora/Telegraph"   a ground warning over a quad of _Size metres in the
//                         quad's own frame: _Shape 0 capsule, 1 box, 2
//                         bevelled square (_Corner), 3 sector (_ArcCos), 4
//                         ring (_Corner, _WallClip), 5 arena, 6 band, 7 ring
//                         with holes, 8 clipped lane, 9 pillar shadows, 10
//                         path, 11 clipped sector, 12 polygon; geometry in
//                         _CapsuleA.._CapsuleC, _Radii, _PolyPts[0..35] and
//                         _PolyInfo. _Part 1 draws only the fill, 2 only the
//                         rim, 0 both. The fill (_Fill, _BodyLevel) grows
//                         with _Progress by _FillMode (0 outward, 1 along, 2
//                         inward, 3 rim only) behind a bright _Front, a bead
//                         (_Bead 0..1) ahead of it; _Body washes the inside,
//                         _Flash heats it; the rim (_Ring wide, _RimLevel)
//                         carries stripes (_Stripe, _StripeDepth; in world
//                         metres with _WorldStripes 1); _SoftEdge feathers it.
//                         Flagged by _NovaClear, it leaves the Warden nova's
//                         safe circles (_NovaClearCircles, _NovaClearCount) clear.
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
