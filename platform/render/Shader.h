#pragma once
// Shaders by name. Each carries the schema of its properties (name, type,
// default), the keywords it knows and its default queue; the GLSL sources
// of the real backend share its name. Render state is read from the
// properties _SrcBlend, _DstBlend (blend factor codes), _ZWrite (0 or 1) and
// _Cull (cull mode code); a shader that lacks one draws opaque, writing
// depth and culling back faces.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Properties.h"

namespace platform {

struct ShaderProperty {
  std::string Name;
  PropertyType Type = PropertyType::Float;
  PropertyValue Default = 0.0f;
};

class Shader {
 public:
  Shader(std::string name, std::vector<ShaderProperty> properties,
         std::vector<std::string> keywords, int queue);

  const std::string& Name() const noexcept { return _name; }
  const std::vector<ShaderProperty>& Properties() const noexcept { return _properties; }
  // The interned name of each property, in the same order.
  const std::vector<PropertyId>& PropertyIds() const noexcept { return _ids; }
  // The id of one of this shader's own properties.
  PropertyId IdOf(const ShaderProperty& property) const noexcept {
    return _ids[static_cast<std::size_t>(&property - _properties.data())];
  }
  const std::vector<std::string>& Keywords() const noexcept { return _keywords; }
  int Queue() const noexcept { return _queue; }
  // nullptr when the schema has no such property.
  const ShaderProperty* Find(std::string_view property) const noexcept;
  const ShaderProperty* Find(PropertyId property) const noexcept;
  bool HasKeyword(std::string_view keyword) const noexcept;

 private:
  std::string _name;
  std::vector<ShaderProperty> _properties;
  std::vector<PropertyId> _ids;
  std::vector<std::string> _keywords;
  int _queue;
};

using ShaderPtr = std::shared_ptr<const Shader>;

namespace Shaders {

// The built-in shaders are always there:
//   "Velmora/Lit"    _Color, _MainTex, _EmissionColor, _Glossiness,
//                    _RoomAmbientFill; keywords "_EMISSION", "_ALPHATEST_ON"
//   "Velmora/Unlit"  _Color, _MainTex
//   "Velmora/Line"   _Color, _MainTex (vertex colours times _Color)
//   "Velmora/Text"   _Color, _MainTex (alpha from the glyph atlas)
//   "Velmora/Particle" _Color, _MainTex, _Softness, _Intensity, _Core (a soft
//                    round sprite over each quad, times vertex colours)
// each with _SrcBlend, _DstBlend, _ZWrite and _Cull (off for Line, Text and Particle).
// nullptr for an unknown name; strict mode throws UnknownNameError instead.
ShaderPtr Find(std::string_view name);
// Adds or replaces a shader.
void Register(ShaderPtr shader);
// The most properties any registered shader's schema names.
std::size_t LongestSchema();
// Only the built-ins.
void Reset();

}  // namespace Shaders

}  // namespace platform
