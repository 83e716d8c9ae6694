#include "platform/render/Shader.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/core/StrictNames.h"

namespace platform {

Shader::Shader(std::string name, std::vector<ShaderProperty> properties,
               std::vector<std::string> keywords, int queue)
    : _name(std::move(name)),
      _properties(std::move(properties)),
      _keywords(std::move(keywords)),
      _queue(queue) {
  _ids.reserve(_properties.size());
  for (const ShaderProperty& p : _properties) _ids.emplace_back(p.Name);
}

const ShaderProperty* Shader::Find(std::string_view property) const noexcept {
  for (const ShaderProperty& p : _properties)
    if (p.Name == property) return &p;
  return nullptr;
}

const ShaderProperty* Shader::Find(PropertyId property) const noexcept {
  for (std::size_t i = 0; i < _ids.size(); ++i)
    if (_ids[i] == property) return &_properties[i];
  return nullptr;
}

bool Shader::HasKeyword(std::string_view keyword) const noexcept {
  return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

namespace Shaders {

namespace {

std::vector<ShaderProperty> WithState(std::vector<ShaderProperty> properties, float cull) {
  properties.push_back({"_SrcBlend", PropertyType::Float, 1.0f});
  properties.push_back({"_DstBlend", PropertyType::Float, 0.0f});
  properties.push_back({"_ZWrite", PropertyType::Float, 1.0f});
  properties.push_back({"_Cull", PropertyType::Float, cull});
  return properties;
}

std::map<std::string, ShaderPtr, std::less<>> BuiltIns() {
  const ShaderProperty color{"_Color", PropertyType::Rgba, Colors::White};
  const ShaderProperty mainTex{"_MainTex", PropertyType::Texture, TexturePtr{}};
  std::map<std::string, ShaderPtr, std::less<>> shaders;
  auto add = [&](std::string name, std::vector<ShaderProperty> properties,
                 std::vector<std::string> keywords, int queue) {
    // Ribbons and glyph quads are seen from both sides.
    const float cull = queue == Queues::Transparent ? 0.0f : 2.0f;
    shaders[name] = std::make_shared<const Shader>(name, WithState(std::move(properties), cull),
                                                   std::move(keywords), queue);
  };
  add("Velmora/Lit",
      {color,
       mainTex,
       {"_EmissionColor", PropertyType::Rgba, Colors::Black},
       {"_Glossiness", PropertyType::Float, 0.3f},
       {"_Cutoff", PropertyType::Float, 0.5f},
       {"_RoomAmbientFill", PropertyType::Vector, Vector4(0.25f, 0.27f, 0.32f, 1.0f)},
       // A per-renderer tint over _Color.
       {"_BaseColor", PropertyType::Rgba, Colors::White},
       // Character surfaces: a fresnel rim, a status tint, a flash and
       // brittle cracks; all off by default.
       {"_RimColor", PropertyType::Rgba, Colors::White},
       {"_RimStrength", PropertyType::Float, 0.0f},
       {"_RimPower", PropertyType::Float, 2.0f},
       {"_TintColor", PropertyType::Rgba, Colors::White},
       {"_TintStrength", PropertyType::Float, 0.0f},
       {"_FlashColor", PropertyType::Rgba, Colors::White},
       {"_FlashAmount", PropertyType::Float, 0.0f},
       {"_Crack", PropertyType::Float, 0.0f},
       {"_CrackColor", PropertyType::Rgba, Color(1.44f, 1.6f, 1.6f, 1.0f)},
       // A held shield's embossed rings and boss.
       {"_ShieldDetail", PropertyType::Float, 0.0f},
       // A glowing crack network grown over the surface (an anvil as it
       // breaks), and warm or cold shading of the metal under it.
       {"_CrackNet", PropertyType::Float, 0.0f},
       {"_CrackNetGlow", PropertyType::Float, 1.0f},
       {"_CrackNetColor", PropertyType::Rgba, Color(2.6f, 0.36f, 0.05f, 1.0f)},
       {"_CrackNetEdge", PropertyType::Rgba, Color(0.95f, 0.03f, 0.01f, 1.0f)},
       {"_Heat", PropertyType::Float, 0.0f},
       {"_Cold", PropertyType::Float, 0.0f}},
      {"_EMISSION", "_ALPHATEST_ON"}, Queues::Geometry);
  // Two-band cel shading: lit surfaces show _BaseMap times _BaseColor, the
  // side away from the key _ShadeColor times that, with a fresnel rim.
  add("Velmora/Toon",
      {color,
       {"_BaseMap", PropertyType::Texture, TexturePtr{}},
       {"_BaseColor", PropertyType::Rgba, Colors::White},
       {"_ShadeColor", PropertyType::Rgba, Color(0.7f, 0.7f, 0.75f, 1.0f)},
       {"_RimColor", PropertyType::Rgba, Colors::White},
       {"_RimStrength", PropertyType::Float, 0.0f},
       {"_RimPower", PropertyType::Float, 2.0f},
       {"_RoomAmbientFill", PropertyType::Vector, Vector4(0.25f, 0.27f, 0.32f, 1.0f)}},
      {}, Queues::Geometry);
  add("Velmora/Unlit", {color, mainTex}, {}, Queues::Geometry);
  add("Velmora/Line", {color, mainTex}, {}, Queues::Transparent);
  add("Velmora/Text", {color, mainTex}, {}, Queues::Transparent);
  add("Velmora/Particle",
      {color,
       mainTex,
       {"_Softness", PropertyType::Float, 1.0f},
       {"_Intensity", PropertyType::Float, 1.0f},
       {"_Core", PropertyType::Float, 0.5f}},
      {}, Queues::Transparent);
  return shaders;
}

std::map<std::string, ShaderPtr, std::less<>>& Registry() {
  static std::map<std::string, ShaderPtr, std::less<>> shaders = BuiltIns();
  return shaders;
}

// The draw list asks for every list it builds, but the registry changes only
// as shaders are registered or reset: the answer is kept until then.
struct Measure {
  std::size_t Longest = 0;
  bool Known = false;
};

Measure& Measured() {
  static Measure measured;
  return measured;
}

}  // namespace

ShaderPtr Find(std::string_view name) {
  auto& shaders = Registry();
  auto found = shaders.find(name);
  if (found != shaders.end()) return found->second;
  StrictNames::Check("shader", name);
  return nullptr;
}

void Register(ShaderPtr shader) {
  if (!shader) return;
  Registry()[shader->Name()] = std::move(shader);
  Measured().Known = false;
}

std::size_t LongestSchema() {
  Measure& measured = Measured();
  if (!measured.Known) {
    measured.Longest = 0;
    for (const auto& [name, shader] : Registry())
      measured.Longest = std::max(measured.Longest, shader->Properties().size());
    measured.Known = true;
  }
  return measured.Longest;
}

void Reset() {
  Registry() = BuiltIns();
  Measured().Known = false;
}

}  // namespace Shaders

}  // namespace platform
