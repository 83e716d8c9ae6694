/*
 * Keeps one property block for the whole program, which the setters write and the lookups, version
 * and reset go straight to. The typed getters read through Get and check which type is held.
 */
#include "platform/render/GlobalProperties.h"

#include <utility>

namespace platform::GlobalProperties {

namespace {
// Built on first use, so a global set while other statics are still being initialised finds it
// ready.
PropertyBlock& Values() {
  static PropertyBlock values;
  return values;
}
}  // namespace

void SetFloat(std::string_view name, float value) { Values().SetFloat(name, value); }
void SetVector(std::string_view name, Vector4 value) { Values().SetVector(name, value); }
void SetColor(std::string_view name, Color value) { Values().SetColor(name, value); }
void SetTexture(std::string_view name, TexturePtr texture) {
  Values().SetTexture(name, std::move(texture));
}
std::optional<PropertyValue> Get(std::string_view name) { return Values().Get(name); }
const PropertyValue* Find(PropertyId id) noexcept { return Values().Find(id); }
std::uint64_t Version() noexcept { return Values().Version(); }

// An unset name and a value of another type both read as 0, so 0 doesn't prove that the name is
// set.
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
