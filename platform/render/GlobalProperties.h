#pragma once
// Values every draw can read: a shader property that neither the material
// nor the renderer's block sets takes the global of that name when there is
// one (the ambient fill that room shaders read is one).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/Properties.h"

namespace platform::GlobalProperties {

void SetFloat(std::string_view name, float value);
void SetVector(std::string_view name, Vector4 value);
void SetColor(std::string_view name, Color value);
void SetTexture(std::string_view name, TexturePtr texture);
std::optional<PropertyValue> Get(std::string_view name);
// nullptr when no global of that name is set.
const PropertyValue* Find(PropertyId id) noexcept;
// Moves on whenever a global changes.
std::uint64_t Version() noexcept;
float GetFloat(std::string_view name);
Vector4 GetVector(std::string_view name);
void Reset();

}  // namespace platform::GlobalProperties
