/*
 * Builds the property lists, with default values, of the three danger and ribbon shaders and hands
 * them to the shader registry. Register assembles each list, passes it through Blended for the
 * blend, depth and cull values, and wraps it in a shared Shader with a queue number. The polygon
 * point names come from one table read by both the telegraph schema and PolyPoint, so a name a
 * caller looks up is one the schema declares.
 */
#include "platform/render/shaders/DangerShaders.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Shader.h"

namespace platform::DangerShaders {

namespace {

// Appends the blend, depth and cull values to a shader's own list. The source factor is fixed and
// dst picks the look: at alpha 0.25, One adds a quarter of the colour to an undimmed background,
// while OneMinusSrcAlpha keeps three quarters of it. Nothing looks for duplicates, so a list
// already naming one of these would carry it twice.
std::vector<ShaderProperty> Blended(std::vector<ShaderProperty> properties, BlendFactor dst) {
  properties.push_back(
      {"_SrcBlend", PropertyType::Float, static_cast<float>(BlendFactor::SrcAlpha)});
  properties.push_back({"_DstBlend", PropertyType::Float, static_cast<float>(dst)});
  properties.push_back({"_ZWrite", PropertyType::Float, 0.0f});
  properties.push_back({"_Cull", PropertyType::Float, 0.0f});
  return properties;
}

const std::array<std::string, PolyPoints>& PolyNames() {
  // Built on the first call and then kept, so the pointers PolyPoint hands out stay valid after it
  // returns.
  static const std::array<std::string, PolyPoints> names = [] {
    std::array<std::string, PolyPoints> n;
    for (int i = 0; i < PolyPoints; ++i) n[i] = "_PolyPts[" + std::to_string(i) + "]";
    return n;
  }();
  return names;
}

}  // namespace

const char* PolyPoint(int index) {
  // Negative indices fall to point 0 and large ones wrap: -3 gives _PolyPts[0], 37 gives
  // _PolyPts[1]. The sign is tested first because % keeps it, and the cast would turn a negative
  // remainder into a huge subscript.
  return PolyNames()[static_cast<std::size_t>(index < 0 ? 0 : index % PolyPoints)].c_str();
}

void Register() {
  const ShaderProperty color{"_Color", PropertyType::Rgba, Colors::White};
  const ShaderProperty mainTex{"_MainTex", PropertyType::Texture, TexturePtr{}};
  const Vector4 zero(0.0f);
  Shaders::Register(
      std::make_shared<const Shader>(DangerLine,
                                     Blended({color,
                                              mainTex,
                                              {"_Intensity", PropertyType::Float, 1.3f},
                                              {"_Core", PropertyType::Float, 0.0f},
                                              {"_SoftFade", PropertyType::Float, 0.0f}},
                                             BlendFactor::One),
                                     std::vector<std::string>{}, 3010));

  // A named list, because loops below append to it. _Bead starts at -1, outside its 0 to 1 range.
  std::vector<ShaderProperty> footprint = {
      color,
      mainTex,
      {"_Size", PropertyType::Vector, Vector4(1.0f, 1.0f, 0.0f, 0.0f)},
      {"_Progress", PropertyType::Float, 0.0f},
      {"_Fill", PropertyType::Float, 0.35f},
      {"_Body", PropertyType::Float, 0.12f},
      {"_Flash", PropertyType::Float, 0.0f},
      {"_FillMode", PropertyType::Float, 0.0f},
      {"_Bead", PropertyType::Float, -1.0f},
      {"_Stripe", PropertyType::Float, 0.0f},
      {"_SoftEdge", PropertyType::Float, 1.0f},
      {"_Ring", PropertyType::Float, 0.1f},
      {"_Part", PropertyType::Float, 0.0f},
      {"_Shape", PropertyType::Float, 0.0f},
      {"_Corner", PropertyType::Float, 0.0f},
      {"_WorldStripes", PropertyType::Float, 0.0f},
      {"_StripeDepth", PropertyType::Float, 0.0f},
      {"_BodyLevel", PropertyType::Float, 1.0f},
      {"_RimLevel", PropertyType::Float, 1.0f},
      {"_Front", PropertyType::Float, 1.0f},
      {"_PolyInfo", PropertyType::Vector, zero},
      {"_ArcCos", PropertyType::Float, 1.0f},
      {"_Radii", PropertyType::Vector, zero},
      {"_WallClip", PropertyType::Vector, zero},
      {"_CapsuleA", PropertyType::Vector, zero},
      {"_CapsuleB", PropertyType::Vector, zero},
      {"_CapsuleC", PropertyType::Vector, zero},
      {"_Tri", PropertyType::Float, 0.0f},
      {"_TriSpin", PropertyType::Float, 0.0f},
      {"_ColorA", PropertyType::Rgba, Colors::White},
      {"_ColorB", PropertyType::Rgba, Colors::White},
      {"_ColorC", PropertyType::Rgba, Colors::White}};
  for (const std::string& name : PolyNames())
    footprint.push_back({name, PropertyType::Vector, zero});
  // A floor: a flagged warning leaves the Warden nova's safe circles clear.
  footprint.push_back({"_NovaClear", PropertyType::Float, 0.0f});
  footprint.push_back({"_NovaClearCount", PropertyType::Float, 0.0f});
  for (const char* circle : {"_NovaClearCircles[0]", "_NovaClearCircles[1]", "_NovaClearCircles[2]",
                             "_NovaClearCircles[3]"})
    footprint.push_back({circle, PropertyType::Vector, zero});
  // The list is moved out here, so footprint must not be read afterwards.
  Shaders::Register(std::make_shared<const Shader>(Telegraph,
                                                   Blended(std::move(footprint), BlendFactor::One),
                                                   std::vector<std::string>{}, 2990));

  Shaders::Register(std::make_shared<const Shader>(
      ParticleTex,
      Blended({color, mainTex, {"_SoftFade", PropertyType::Float, 0.0f}},
              BlendFactor::OneMinusSrcAlpha),
      std::vector<std::string>{}, 3000));
}

}  // namespace platform::DangerShaders
