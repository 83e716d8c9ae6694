#include "platform/render/Material.h"

#include <atomic>

#include <string>
#include <utility>
#include <vector>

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

// Which stamp each slot's material holds: a stamp is its slot in the low half
// and a generation never given before in the high half, so a slot taken again
// never answers for the material that left it. Materials live on the main
// thread only, so the table needs no lock.
struct StampTable {
  std::vector<std::uint32_t> Generations;
  // Given room whenever the slots grow, so a material going never allocates.
  std::vector<std::uint32_t> Free;
  std::uint32_t NextGeneration = 1;
};

StampTable& Stamps() {
  // Never freed: materials held by statics go after the table would.
  static StampTable* table = new StampTable;
  return *table;
}

// A change's version: one count for every material, so no two materials'
// changes share one and a version comes round again only after four billion
// changes, far more than a draw list's kept resolution ever waits through.
std::uint32_t NextValuesVersion() {
  static std::atomic<std::uint32_t> made{0};
  return made.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t TakeStamp() {
  StampTable& table = Stamps();
  std::uint32_t slot = 0;
  if (table.Free.empty()) {
    slot = static_cast<std::uint32_t>(table.Generations.size());
    table.Generations.push_back(0);
    if (table.Free.capacity() < table.Generations.capacity())
      table.Free.reserve(table.Generations.capacity());
  } else {
    slot = table.Free.back();
    table.Free.pop_back();
  }
  const std::uint32_t generation = table.NextGeneration++;
  if (table.NextGeneration == 0) table.NextGeneration = 1;
  table.Generations[slot] = generation;
  return static_cast<std::uint64_t>(generation) << 32 | slot;
}

}  // namespace

Material::Material(ShaderPtr shader, std::string name)
    : _shader(Require(std::move(shader))),
      _name(std::move(name)),
      _valuesVersion(NextValuesVersion()),
      _stamp(TakeStamp()) {}

Material::Material(std::string_view shaderName, std::string name)
    : _shader(Named(shaderName)),
      _name(std::move(name)),
      _valuesVersion(NextValuesVersion()),
      _stamp(TakeStamp()) {}

Material::Material(const Material& other)
    : _shader(other._shader),
      _name(other._name),
      _values(other._values),
      _keywords(other._keywords),
      _queue(other._queue),
      _valuesVersion(NextValuesVersion()),
      _stamp(TakeStamp()) {}

Material& Material::operator=(const Material& other) {
  if (this == &other) return *this;
  _shader = other._shader;
  _name = other._name;
  _values = other._values;
  _valuesVersion = NextValuesVersion();
  _keywords = other._keywords;
  _queue = other._queue;
  return *this;
}

Material::~Material() {
  StampTable& table = Stamps();
  const auto slot = static_cast<std::uint32_t>(_stamp);
  table.Generations[slot] = 0;
  table.Free.push_back(slot);
}

bool Material::Lives(std::uint64_t stamp) noexcept {
  StampTable& table = Stamps();
  const auto slot = static_cast<std::uint32_t>(stamp);
  const auto generation = static_cast<std::uint32_t>(stamp >> 32);
  return generation != 0 && slot < table.Generations.size() &&
         table.Generations[slot] == generation;
}

void Material::SetShader(ShaderPtr shader) {
  _shader = Require(std::move(shader));
  _values.EraseIf([&](const PropertyEntry& entry) {
    const ShaderProperty* property = _shader->Find(entry.first);
    return property == nullptr || !Fits(entry.second, property->Type);
  });
  _valuesVersion = NextValuesVersion();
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
  _valuesVersion = NextValuesVersion();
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
