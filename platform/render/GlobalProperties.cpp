#include "platform/render/GlobalProperties.h"

#include <utility>

namespace platform::GlobalProperties {

namespace {
PropertyBlock& Values() {
  static PropertyBlock values;
  return values;
}
}  // namespace

void SetFloat(std::string name, float value) { Values().SetFloat(std::move(name), value); }
void SetVector(std::string name, Vector4 value) { Values().SetVector(std::move(name), value); }
void SetColor(std::string name, Color value) { Values().SetColor(std::move(name), value); }
void SetTexture(std::string name, TexturePtr texture) {
  Values().SetTexture(std::move(name), std::move(texture));
}
std::optional<PropertyValue> Get(std::string_view name) { return Values().Get(name); }

float GetFloat(std::string_view name) {
  auto value = Get(name);
  return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : 0.0f;
}

Vector4 GetVector(std::string_view name) {
  auto value = Get(name);
  return value && std::holds_alternative<Vector4>(*value) ? std::get<Vector4>(*value)
                                                          : Vector4(0.0f);
}

void Reset() { Values().Clear(); }

}  // namespace platform::GlobalProperties
