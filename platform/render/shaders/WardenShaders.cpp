/*
 * Builds four shader schemas, each a name, a list of properties with defaults, an empty keyword
 * list and a draw queue, and hands them to the shader registry. Nothing is kept here between
 * calls, so Register depends on no earlier state.
 */
#include "platform/render/shaders/WardenShaders.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"

namespace platform::WardenShaders {

void Register() {
  // Body and NovaDome list the same white _Color; each list takes its own copy.
  const ShaderProperty color{"_Color", PropertyType::Rgba, Colors::White};
  const Color black(0.0f, 0.0f, 0.0f, 1.0f);
  // The amounts of glow, rim and dissolve start at 0, so a material has to raise them before these
  // effects show.
  Shaders::Register(std::make_shared<const Shader>(
      Body,
      std::vector<ShaderProperty>{
          color,
          {"_GlowColor", PropertyType::Rgba, black},
          {"_GlowColorB", PropertyType::Rgba, black},
          {"_GlowColorC", PropertyType::Rgba, black},
          {"_GlowChase", PropertyType::Float, 0.0f},
          {"_GlowCount", PropertyType::Float, 1.0f},
          {"_GlowAmount", PropertyType::Float, 0.0f},
          {"_GlowWidth", PropertyType::Float, 1.0f},
          {"_RimColor", PropertyType::Rgba, Colors::White},
          {"_RimStrength", PropertyType::Float, 0.0f},
          {"_DissolveAmount", PropertyType::Float, 0.0f},
          {"_DissolveBase", PropertyType::Float, 0.0f},
          {"_DissolveHeight", PropertyType::Float, 6.0f},
          {"_RoomAmbientFill", PropertyType::Vector, Vector4(0.25f, 0.27f, 0.32f, 1.0f)}},
      std::vector<std::string>{}, Queues::Geometry));
  Shaders::Register(std::make_shared<const Shader>(
      Gem,
      std::vector<ShaderProperty>{{"_BaseColor", PropertyType::Rgba, Colors::White},
                                  {"_FlashColor", PropertyType::Rgba, Colors::White},
                                  {"_FlashAmount", PropertyType::Float, 0.0f}},
      std::vector<std::string>{}, Queues::Geometry));
  // Culling front faces leaves the back faces to be drawn, which is what makes the hull an outline
  // around the body.
  Shaders::Register(std::make_shared<const Shader>(
      Hull,
      std::vector<ShaderProperty>{
          {"_Color", PropertyType::Rgba, Color(0.02f, 0.02f, 0.03f, 1.0f)},
          {"_OutlineWidth", PropertyType::Float, 0.0f},
          {"_Cull", PropertyType::Float, static_cast<float>(CullMode::Front)}},
      std::vector<std::string>{}, Queues::Geometry));
  // The render state travels as float properties, hence the casts. SrcAlpha with OneMinusSrcAlpha
  // is ordinary alpha blending, and culling is off so that both sides of the dome are drawn, also
  // for an eye inside it.
  Shaders::Register(std::make_shared<const Shader>(
      NovaDome,
      std::vector<ShaderProperty>{
          color,
          {"_Flash", PropertyType::Float, 0.0f},
          {"_Base", PropertyType::Float, 0.03f},
          {"_Spec", PropertyType::Float, 0.8f},
          {"_Cap", PropertyType::Float, 0.25f},
          {"_FresnelPower", PropertyType::Float, 2.4f},
          {"_SrcBlend", PropertyType::Float, static_cast<float>(BlendFactor::SrcAlpha)},
          {"_DstBlend", PropertyType::Float, static_cast<float>(BlendFactor::OneMinusSrcAlpha)},
          {"_ZWrite", PropertyType::Float, 0.0f},
          {"_Cull", PropertyType::Float, static_cast<float>(CullMode::Off)}},
      std::vector<std::string>{}, Queues::Transparent + 5));
}

}  // namespace platform::WardenShaders
