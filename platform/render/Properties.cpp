#include "platform/render/Properties.h"

namespace platform {

std::string_view NameOf(PropertyType type) noexcept {
  switch (type) {
    case PropertyType::Float:
      return "Float";
    case PropertyType::Vector:
      return "Vector";
    case PropertyType::Rgba:
      return "Color";
    case PropertyType::Texture:
      return "Texture";
  }
  return "Unknown";
}

bool Fits(const PropertyValue& value, PropertyType type) noexcept {
  switch (type) {
    case PropertyType::Float:
      return std::holds_alternative<float>(value);
    case PropertyType::Vector:
    case PropertyType::Rgba:
      return std::holds_alternative<Vector4>(value);
    case PropertyType::Texture:
      return std::holds_alternative<TexturePtr>(value);
  }
  return false;
}

std::optional<PropertyValue> PropertyBlock::Get(std::string_view name) const {
  auto found = _values.find(name);
  if (found == _values.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform
