#include "platform/render/shaders/RoomShaders.h"

#include <memory>
#include <vector>

#include "platform/render/Shader.h"

namespace platform::RoomShaders {

void Register() {
  // The inlay is drawn by the lit program, so the floor keeps every lit
  // property with its default and lights exactly like the stone around it.
  const ShaderPtr lit = Shaders::Find("Velmora/Lit");
  std::vector<ShaderProperty> properties(lit->Properties().begin(), lit->Properties().end());
  properties.push_back({"_CeremonialFloor", PropertyType::Float, 1.0f});
  properties.push_back({"_CeremonyOrigin", PropertyType::Vector, Vector4(0.0f)});
  properties.push_back({"_CeremonyData", PropertyType::Vector, Vector4(0.0f)});
  Shaders::Register(std::make_shared<const Shader>(CeremonialFloor, std::move(properties),
                                                   lit->Keywords(), lit->Queue()));
}

}  // namespace platform::RoomShaders
