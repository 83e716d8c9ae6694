#pragma once
// Shader property values, and the property block: values a renderer sets
// over its materials without copying them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace platform {

enum class PropertyType : std::int32_t { Float = 0, Vector = 1, Rgba = 2, Texture = 3 };

// Floats, vectors and colours (both Vector4), or a texture (possibly none).
using PropertyValue = std::variant<float, Vector4, TexturePtr>;

std::string_view NameOf(PropertyType type) noexcept;
// Whether a value can stand for a property of `type`.
bool Fits(const PropertyValue& value, PropertyType type) noexcept;

// Name to value, in name order so records compare and print stably.
using PropertyMap = std::map<std::string, PropertyValue, std::less<>>;

class PropertyBlock {
 public:
  void SetFloat(std::string name, float value) { _values[std::move(name)] = value; }
  void SetVector(std::string name, Vector4 value) { _values[std::move(name)] = value; }
  void SetColor(std::string name, Color value) { _values[std::move(name)] = value; }
  void SetTexture(std::string name, TexturePtr value) {
    _values[std::move(name)] = std::move(value);
  }
  std::optional<PropertyValue> Get(std::string_view name) const;
  bool Empty() const noexcept { return _values.empty(); }
  void Clear() noexcept { _values.clear(); }
  const PropertyMap& Values() const noexcept { return _values; }

 private:
  PropertyMap _values;
};

}  // namespace platform
