/*
 * Builds the property lists, with default values, of the effect shaders and puts them in the
 * shader registry, after having the danger shaders registered. Lists are composed from the inside
 * out: a shader's own values, then Floor's nova and flash values where it honours them, then the
 * blend, depth and cull values from Additive or Blended. Outline is the exception and states its
 * cull value itself. Shaders that share a program also share a list, so that each starts from its
 * own defaults for what the program reads.
 */
#include "platform/render/shaders/EffectShaders.h"

#include <memory>
#include <vector>

#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"

namespace platform::EffectShaders {

namespace {

// For light laid over the scene: the colour is scaled by its alpha and added to a background kept
// whole. A colour of 0.8 at alpha 0.5 over 0.3 gives 0.4 + 0.3 = 0.7, so overlapping effects only
// brighten. Callers leave these four names out of their own lists, as they are appended without a
// check for duplicates.
std::vector<ShaderProperty> Additive(std::vector<ShaderProperty> properties) {
  properties.push_back(
      {"_SrcBlend", PropertyType::Float, static_cast<float>(BlendFactor::SrcAlpha)});
  properties.push_back({"_DstBlend", PropertyType::Float, static_cast<float>(BlendFactor::One)});
  properties.push_back({"_ZWrite", PropertyType::Float, 0.0f});
  properties.push_back({"_Cull", PropertyType::Float, 0.0f});
  return properties;
}

// For layers that must also cover or darken what lies beneath: the background is scaled by one
// minus alpha. The same 0.8 at alpha 0.5 over 0.3 gives 0.4 + 0.15 = 0.55.
std::vector<ShaderProperty> Blended(std::vector<ShaderProperty> properties) {
  properties.push_back(
      {"_SrcBlend", PropertyType::Float, static_cast<float>(BlendFactor::SrcAlpha)});
  properties.push_back(
      {"_DstBlend", PropertyType::Float, static_cast<float>(BlendFactor::OneMinusSrcAlpha)});
  properties.push_back({"_ZWrite", PropertyType::Float, 0.0f});
  properties.push_back({"_Cull", PropertyType::Float, 0.0f});
  return properties;
}

// What every floor shader reads to leave the nova's safe circles clear and
// to dim its flashes.
std::vector<ShaderProperty> Floor(std::vector<ShaderProperty> properties) {
  // The flag and the count both start at zero, so no circle is cleared until they are set. The
  // telegraph schema in DangerShaders spells the same nova names out for itself, so a renamed
  // value or a fifth circle has to be changed in both places.
  properties.push_back({"_NovaClear", PropertyType::Float, 0.0f});
  properties.push_back({"_NovaClearCount", PropertyType::Float, 0.0f});
  for (const char* circle : {"_NovaClearCircles[0]", "_NovaClearCircles[1]", "_NovaClearCircles[2]",
                             "_NovaClearCircles[3]"})
    properties.push_back({circle, PropertyType::Vector, Vector4(0.0f)});
  // Only the floor shaders built here carry this one; the telegraph schema has the nova values
  // without it.
  properties.push_back({"_VelmoraFlashDim", PropertyType::Float, 0.0f});
  return properties;
}

// The list shared by Molten, LavaGlow and GroundLayer, which differ only in the starting _Mode,
// their blending and their queue. A value added for one of them belongs here, so that all three
// declare it. _Edge at 0 leaves the heat-haze ring off, and _Glow at 1 keeps a crust from starting
// out charred.
std::vector<ShaderProperty> LavaValues(const ShaderProperty& color, const ShaderProperty& mainTex,
                                       float mode) {
  const Vector4 zero(0.0f);
  return Floor({color,
                mainTex,
                {"_MainTex_ST", PropertyType::Vector, Vector4(1.0f, 1.0f, 0.0f, 0.0f)},
                {"_Char", PropertyType::Rgba, Color(1.0f, 0.42f, 0.08f, 1.0f)},
                {"_Age", PropertyType::Float, 0.0f},
                {"_Drift", PropertyType::Vector, zero},
                {"_Breath", PropertyType::Vector, zero},
                {"_Flow", PropertyType::Float, 0.0f},
                {"_Glow", PropertyType::Float, 1.0f},
                {"_Inner", PropertyType::Float, 0.0f},
                {"_InnerFull", PropertyType::Float, 0.0f},
                {"_Edge", PropertyType::Float, 0.0f},
                {"_Strength", PropertyType::Float, 0.0f},
                {"_Warmth", PropertyType::Float, 0.0f},
                {"_FlowLook", PropertyType::Vector, zero},
                {"_PopA", PropertyType::Vector, zero},
                {"_PopB", PropertyType::Vector, zero},
                {"_PopC", PropertyType::Vector, zero},
                {"_PopD", PropertyType::Vector, zero},
                {"_Mode", PropertyType::Float, mode}});
}

}  // namespace

void Register() {
  // Makes one call enough for both sets of shaders, also when the registry is filled again after a
  // reset.
  DangerShaders::Register();
  const ShaderProperty color{"_Color", PropertyType::Rgba, Colors::White};
  const ShaderProperty mainTex{"_MainTex", PropertyType::Texture, TexturePtr{}};
  const Vector4 zero(0.0f);
  // _Progress starts at 1, fully revealed, where the telegraph starts at 0, so a footprint whose
  // progress is never set still shows. _Intersect at 0 leaves the overlap test off, and the
  // capsule and box values then stay at zero.
  Shaders::Register(std::make_shared<const Shader>(
      GroundFx,
      Additive(Floor({color,
                      mainTex,
                      {"_Intensity", PropertyType::Float, 1.0f},
                      {"_Size", PropertyType::Vector, Vector4(1.0f, 1.0f, 0.0f, 0.0f)},
                      {"_Progress", PropertyType::Float, 1.0f},
                      {"_Fill", PropertyType::Float, 0.25f},
                      {"_FillMode", PropertyType::Float, 0.0f},
                      {"_Ring", PropertyType::Float, 0.12f},
                      {"_Body", PropertyType::Float, 0.0f},
                      {"_Flash", PropertyType::Float, 0.0f},
                      {"_SoftEdge", PropertyType::Float, 1.0f},
                      {"_Intersect", PropertyType::Float, 0.0f},
                      {"_CapsuleA", PropertyType::Vector, zero},
                      {"_CapsuleB", PropertyType::Vector, zero},
                      {"_CapsuleC", PropertyType::Vector, zero},
                      {"_Radii", PropertyType::Vector, zero},
                      {"_HollowB", PropertyType::Float, 0.0f},
                      {"_BoxA", PropertyType::Vector, zero},
                      {"_RimInset", PropertyType::Vector, zero},
                      {"_ColorA", PropertyType::Rgba, Colors::White},
                      {"_ColorB", PropertyType::Rgba, Colors::White},
                      {"_ColorC", PropertyType::Rgba, Colors::White},
                      {"_Shape", PropertyType::Float, 0.0f},
                      {"_Corner", PropertyType::Float, 0.0f},
                      {"_Part", PropertyType::Float, 0.0f},
                      {"_Pulse", PropertyType::Float, 0.0f},
                      {"_Fade", PropertyType::Float, 1.0f}})),
      std::vector<std::string>{}, Queues::Transparent));
  // Both names get the same list because they run the same program. A value added for one reaches
  // the other through this loop.
  for (const char* name : {BoltLine, Beam})
    Shaders::Register(
        std::make_shared<const Shader>(name,
                                       Additive(Floor({color,
                                                       mainTex,
                                                       {"_Intensity", PropertyType::Float, 1.0f},
                                                       {"_Core", PropertyType::Float, 0.35f},
                                                       {"_Length", PropertyType::Float, 0.0f},
                                                       {"_Speed", PropertyType::Float, 0.0f},
                                                       {"_Frequency", PropertyType::Float, 0.0f},
                                                       {"_Tightness", PropertyType::Float, 0.0f}})),
                                       std::vector<std::string>{}, Queues::Transparent));
  // Starts as the crust, mode 1. The molten look is mode 2, which no schema here has as its
  // default, so it has to be set on top of this one.
  Shaders::Register(std::make_shared<const Shader>(
      Molten, Blended(LavaValues(color, mainTex, 1.0f)), std::vector<std::string>{}, 2987));
  // Same values as Molten, but added to the background instead of covering it, and one queue step
  // later: 2988 after 2987.
  Shaders::Register(std::make_shared<const Shader>(
      LavaGlow, Additive(LavaValues(color, mainTex, 3.0f)), std::vector<std::string>{}, 2988));
  Shaders::Register(std::make_shared<const Shader>(
      // One program draws the three ground shaders: every schema carries
      // every value it reads, so none inherits another's.
      GroundLayer, Blended(LavaValues(color, mainTex, 0.0f)), std::vector<std::string>{}, 2983));
  // _Core and _Glow are colours here, while the bolt lines' _Core and the lava layers' _Glow are
  // single numbers. Code that sets them by name must use the type of the schema at hand.
  Shaders::Register(
      std::make_shared<const Shader>(CalloutGround,
                                     Blended({{"_Core", PropertyType::Rgba, Colors::White},
                                              {"_Color", PropertyType::Rgba, Colors::White},
                                              {"_Crust", PropertyType::Rgba, Colors::Black},
                                              {"_Glow", PropertyType::Rgba, Colors::White},
                                              {"_BandWidth", PropertyType::Float, 0.5f},
                                              {"_LineWidth", PropertyType::Float, 0.09f},
                                              {"_Flicker", PropertyType::Float, 0.0f}}),
                                     std::vector<std::string>{}, Queues::Transparent));
  // _Size is one number here, not the vector GroundFx takes. The defaults fit together: a quad of
  // 5 metres reaches 2.5 from its centre, so a ring at radius 2 leaves half a metre for the band
  // widths and the halo. A larger _Radius needs a larger _Size, or the quad's edge cuts the ring.
  // _Fill at 0 turns shows no sweep.
  Shaders::Register(
      std::make_shared<const Shader>(ReviveRing,
                                     Blended({{"_Color", PropertyType::Rgba, Colors::White},
                                              {"_Crust", PropertyType::Rgba, Colors::Black},
                                              {"_FillColor", PropertyType::Rgba, Colors::White},
                                              {"_Size", PropertyType::Float, 5.0f},
                                              {"_Radius", PropertyType::Float, 2.0f},
                                              {"_Width", PropertyType::Float, 0.12f},
                                              {"_FillWidth", PropertyType::Float, 0.16f},
                                              {"_Fill", PropertyType::Float, 0.0f},
                                              {"_Glow", PropertyType::Float, 0.45f},
                                              {"_Head", PropertyType::Float, 0.7f},
                                              {"_Softness", PropertyType::Float, 0.0f},
                                              {"_RadialFade", PropertyType::Float, 0.0f},
                                              {"_Alpha", PropertyType::Float, 1.0f}}),
                                     std::vector<std::string>{}, ReviveRingQueue));
  // _Strength multiplies the whole look, so the shell stays invisible until it is raised. _Sweep
  // starts at the low end of its range, with the band of light still below the body.
  Shaders::Register(
      std::make_shared<const Shader>(Untouchable,
                                     Blended({{"_Color", PropertyType::Rgba, Colors::White},
                                              {"_Strength", PropertyType::Float, 0.0f},
                                              {"_Pulse", PropertyType::Float, 1.0f},
                                              {"_Sweep", PropertyType::Float, -0.25f}}),
                                     std::vector<std::string>{}, UntouchableQueue));
  // _Fade scales the alpha: 1 leaves the figure as its colour sets it, and at 0 the blend keeps
  // just the background.
  Shaders::Register(
      std::make_shared<const Shader>(Ice,
                                     Blended({color,
                                              {"_RimColor", PropertyType::Rgba, Colors::White},
                                              {"_Flash", PropertyType::Float, 0.0f},
                                              {"_Fade", PropertyType::Float, 1.0f}}),
                                     std::vector<std::string>{}, Queues::Transparent));
  // _Mode here picks flame (0) or snow (1) and has nothing to do with the lava layers' _Mode
  // numbers. The nova and flash values are left out, as Floor is not applied.
  Shaders::Register(
      std::make_shared<const Shader>(Curtain,
                                     Additive({color,
                                               {"_Low", PropertyType::Rgba, Colors::White},
                                               {"_High", PropertyType::Rgba, Colors::White},
                                               {"_Turn", PropertyType::Float, 0.0f},
                                               {"_Around", PropertyType::Float, 1.0f},
                                               {"_Mode", PropertyType::Float, 0.0f}}),
                                     std::vector<std::string>{}, CurtainQueue));
  // Built without the blend helpers: it sits in the geometry queue and lists no blend or depth
  // values. _Cull is 1 instead of their 0 because an inverted hull depends on one side being
  // dropped; with both sides drawn, the enlarged hull would cover the body it is meant to edge.
  Shaders::Register(std::make_shared<const Shader>(
      Outline,
      std::vector<ShaderProperty>{color,
                                  mainTex,
                                  {"_OutlineColor", PropertyType::Rgba, Colors::Black},
                                  {"_OutlineWidth", PropertyType::Float, 0.03f},
                                  {"_Smooth", PropertyType::Float, 0.0f},
                                  {"_ScreenAligned", PropertyType::Float, 0.0f},
                                  {"_Cull", PropertyType::Float, 1.0f}},
      std::vector<std::string>{}, Queues::Geometry));
}

}  // namespace platform::EffectShaders
