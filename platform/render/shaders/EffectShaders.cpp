#include "platform/render/shaders/EffectShaders.h"

#include <memory>
#include <vector>

#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"

namespace platform::EffectShaders {

namespace {

std::vector<ShaderProperty> Additive(std::vector<ShaderProperty> properties) {
  properties.push_back(
      {"_SrcBlend", PropertyType::Float, static_cast<float>(BlendFactor::SrcAlpha)});
  properties.push_back({"_DstBlend", PropertyType::Float, static_cast<float>(BlendFactor::One)});
  properties.push_back({"_ZWrite", PropertyType::Float, 0.0f});
  properties.push_back({"_Cull", PropertyType::Float, 0.0f});
  return properties;
}

}  // namespace

void Register() {
  DangerShaders::Register();
  const ShaderProperty color{"_Color", PropertyType::Rgba, Colors::White};
  const ShaderProperty mainTex{"_MainTex", PropertyType::Texture, TexturePtr{}};
  const Vector4 zero(0.0f);
  Shaders::Register(std::make_shared<const Shader>(
      GroundFx,
      Additive({color,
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
                {"_ColorC", PropertyType::Rgba, Colors::White}}),
      std::vector<std::string>{}, Queues::Transparent));
  Shaders::Register(
      std::make_shared<const Shader>(BoltLine,
                                     Additive({color,
                                               mainTex,
                                               {"_Intensity", PropertyType::Float, 1.0f},
                                               {"_Core", PropertyType::Float, 0.35f}}),
                                     std::vector<std::string>{}, Queues::Transparent));
}

}  // namespace platform::EffectShaders
