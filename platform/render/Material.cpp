#include "platform/render/Material.h"

#include <string>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/StrictNames.h"

namespace platform {

namespace {
ShaderPtr Require(ShaderPtr shader) {
  if (!shader) throw ArgumentError("A material needs a shader.");
  return shader;
}
ShaderPtr Named(std::string_view name) {
  ShaderPtr shader = Shaders::Find(name);
  if (!shader) throw ArgumentError("No shader named '" + std::string(name) + "'.");
  return shader;
}
}  // namespace

Material::Material(ShaderPtr shader, std::string name)
    : _shader(Require(std::move(shader))), _name(std::move(name)) {}

Material::Material(std::string_view shaderName, std::string name)
    : _shader(Named(shaderName)), _name(std::move(name)) {}

void Material::SetShader(ShaderPtr shader) {
  _shader = Require(std::move(shader));
  _values.EraseIf([&](const PropertyEntry& entry) {
    const ShaderProperty* property = _shader->Find(entry.first);
    return property == nullptr || !Fits(entry.second, property->Type);
  });
  std::erase_if(_keywords, [&](const std::string& k) { return !_shader->HasKeyword(k); });
}

void Material::Set(std::string_view name, PropertyValue value) {
  const ShaderProperty* property = _shader->Find(name);
  if (property == nullptr) {
    StrictNames::Check("property of shader '" + _shader->Name() + "'", name);
    return;
  }
  if (!Fits(value, property->Type))
    throw ArgumentError("Property '" + std::string(name) + "' of shader '" + _shader->Name() +
                        "' is a " + std::string(NameOf(property->Type)) + ".");
  _values.insert_or_assign(_shader->IdOf(*property), std::move(value));
}

void Material::SetFloat(std::string_view name, float value) { Set(name, value); }
void Material::SetVector(std::string_view name, Vector4 value) { Set(name, value); }
void Material::SetColor(std::string_view name, Color value) { Set(name, value); }
void Material::SetTexture(std::string_view name, TexturePtr texture) {
  Set(name, std::move(texture));
}

bool Material::HasProperty(std::string_view name) const noexcept {
  return _shader->Find(name) != nullptr;
}

std::optional<PropertyValue> Material::Get(std::string_view name) const {
  const ShaderProperty* property = _shader->Find(name);
  if (property == nullptr) return std::nullopt;
  if (const PropertyValue* own = _values.Find(PropertyId::Find(name))) return *own;
  return property->Default;
}

float Material::GetFloat(std::string_view name) const {
  auto value = Get(name);
  return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : 0.0f;
}

Vector4 Material::GetVector(std::string_view name) const {
  auto value = Get(name);
  return value && std::holds_alternative<Vector4>(*value) ? std::get<Vector4>(*value)
                                                          : Vector4(0.0f);
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!_shader->HasKeyword(keyword)) {
    StrictNames::Check("keyword of shader '" + _shader->Name() + "'", keyword);
    return;
  }
  _keywords.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  auto found = _keywords.find(keyword);
  if (found != _keywords.end()) _keywords.erase(found);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const noexcept {
  return _keywords.contains(keyword);
}

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->_name = _name + " (Instance)";
  return copy;
}

}  // namespace platform
