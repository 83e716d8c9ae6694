#pragma once
// The schemas of the Rift Warden's own shaders:
//   "Velmora/WardenBody"  stone with glowing seams: _Color; the seams' colour
//                         _GlowColor (with _GlowColorB and _GlowColorC chasing
//                         up the body when _GlowCount is 3, at _GlowChase
//                         0..1), strength _GlowAmount, width _GlowWidth; a
//                         fresnel rim (_RimColor, _RimStrength); a dissolve
//                         (_DissolveAmount 0..1) eating the body from height
//                         _DissolveBase upward over _DissolveHeight metres.
//                         Plates use the same shader with the seams off.
//   "Velmora/WardenGem"   cores, heart facets and crystals: _BaseColor and
//                         the inner light _FlashColor by _FlashAmount.
//   "Velmora/WardenHull"  the outline hulls' back faces in _Color;
//                         _OutlineWidth 0 hides them.
//   "Velmora/WardenNovaDome" the nova's safe domes: _Color, _Flash, _Base,
//                         _Spec, _Cap and _FresnelPower; blended, no depth
//                         writes, queue 3005.
namespace platform::WardenShaders {

inline constexpr const char* Body = "Velmora/WardenBody";
inline constexpr const char* Gem = "Velmora/WardenGem";
inline constexpr const char* Hull = "Velmora/WardenHull";
inline constexpr const char* NovaDome = "Velmora/WardenNovaDome";

// Adds the four shaders to the registry (again after a reset).
void Register();

}  // namespace platform::WardenShaders
