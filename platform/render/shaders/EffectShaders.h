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
//   "Velmora/Beam"      the same lines and program under the beam name that
//                       body lightning falls back to.
//   "Velmora/Molten"    lava ground layers (the molten pool and its crust): a
//                       crack texture (_MainTex, _MainTex_ST) drifting by
//                       _Drift, breathing by _Breath over _Age, the molten
//                       flow (_Flow, _FlowLook) under a char colour (_Char),
//                       four pops (_PopA.._PopD), alpha blended; the
//                       texture's alpha cuts its shape, and a crust with
//                       _Glow 0 is charred: _Color times _Char.
//   "Velmora/LavaGlow"  the glow over lava cracks, the same values, additive.
//   "Velmora/GroundLayer" a plain elemental ground layer (frost sheets, storm
//                       glow, heat haze): texture times colour, times the
//                       mesh's feathered vertex alpha; with _Edge above 0
//                       a heat-haze ring across the quad's radius, rising
//                       from _Inner to _InnerFull, gone past _Edge, as
//                       strong as _Warmth and _Strength. The three ground
//                       shaders share one program and the lava values, and
//                       pick their look by _Mode (0 plain, 1 crust, 2
//                       molten, 3 glow).
//   "Velmora/CalloutGround" the ground pings' ring, stem and foot: a band
//                       across the mesh's second texture coordinate, a bright
//                       _Core line of _LineWidth over _Color, edged by _Crust,
//                       haloed by _Glow, in a band of _BandWidth metres;
//                       _Flicker dims it; alpha blended, both sides.
//   "Velmora/ReviveRing" the revive rings under downed players and the foot
//                       rings of their revivers: a ring of _Radius and _Width
//                       (_Color over _Crust) and a fill sweep of _Fill turns
//                       (_FillColor, _FillWidth wide, _Glow halo, _Head
//                       brightness at its lead) on a quad of _Size metres,
//                       _Softness feathering the sweep's inner edge and
//                       _RadialFade fading it toward the centre, times
//                       _Alpha; alpha blended, queue 2992.
//   "Velmora/Untouchable" the shell of a body that cannot be hurt: a glassy
//                       sphere of _Color, its silhouette breathing by _Pulse,
//                       a band of light climbing it at _Sweep (-0.25 below
//                       the bottom .. 1.25 above the top), all times
//                       _Strength; alpha blended, both sides, queue 3002.
//   "Velmora/Curtain"   the ring curtain of an area ultimate, round the ring
//                       by u and up it by v: by _Mode 0 flame tongues (a
//                       repeat each) scrolling by _Turn repeats a second, or
//                       by _Mode 1 snow streaks over _Around metres; from
//                       _Low at the foot to _High at the top, times _Color;
//                       additive, both sides, queue 2990.
//   "Velmora/Outline"   an inverted-hull silhouette: _OutlineColor,
//                       _OutlineWidth metres (or pixels when _ScreenAligned),
//                       _Smooth hull normals from the tangents.
//   "Velmora/Ice"       a figure of clear ice: _Color shaded by the key light,
//                       a bright _RimColor at its silhouette, heated toward
//                       white by _Flash, its alpha times _Fade; alpha
//                       blended, both sides, in the transparent queue.
// GroundFx's alpha is also times "_Fade" (1 by default).
// The ground shaders, GroundFx and BoltLine honour the nova's safe circles
// ("_NovaClear" flag, "_NovaClearCircles[0..3]", "_NovaClearCount") and
// dim flashes by "_VelmoraFlashDim".
// GroundFx and BoltLine draw additively in the transparent queue, without
// depth writes or culling.
namespace platform::EffectShaders {

inline constexpr const char* GroundFx = "Velmora/GroundFx";
inline constexpr const char* BoltLine = "Velmora/BoltLine";
inline constexpr const char* Beam = "Velmora/Beam";
inline constexpr const char* Molten = "Velmora/Molten";
inline constexpr const char* LavaGlow = "Velmora/LavaGlow";
inline constexpr const char* GroundLayer = "Velmora/GroundLayer";
inline constexpr const char* Outline = "Velmora/Outline";
inline constexpr const char* CalloutGround = "Velmora/CalloutGround";
inline constexpr const char* ReviveRing = "Velmora/ReviveRing";
inline constexpr int ReviveRingQueue = 2992;
inline constexpr const char* Untouchable = "Velmora/Untouchable";
inline constexpr int UntouchableQueue = 3002;
inline constexpr const char* Curtain = "Velmora/Curtain";
inline constexpr const char* Ice = "Velmora/Ice";
inline constexpr int CurtainQueue = 2990;

// Adds the shaders to the registry (again after a reset).
void Register();

}  // namespace platform::EffectShaders
