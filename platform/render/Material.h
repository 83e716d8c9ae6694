#pragma once
// A shader with values: properties set on it (the rest take the schema's
// defaults or a global), textures, enabled keywords and a queue that
// defaults to the shader's. Copying a material copies all of it, so a view
// can tint its own copy without touching the shared one. Setting a
// property the schema lacks is ignored, or throws UnknownNameError when
// strict; a value of the wrong type throws ArgumentError.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/render/Properties.h"
#include "platform/render/Shader.h"

namespace platform {

class Material {
 public:
  // Throws ArgumentError without a shader.
  explicit Material(ShaderPtr shader, std::string name = {});
  // The named shader (see Shaders::Find); ArgumentError when there is none.
  explicit Material(std::string_view shaderName, std::string name = {});
  // A copy is a material of its own, with its own stamp; assigning over one
  // keeps its stamp.
  Material(const Material& other);
  Material& operator=(const Material& other);
  ~Material();

  // Tells this material from every other one, made before or after it at
  // this address or any other, for those who keep something per material
  // without holding it.
  std::uint64_t Stamp() const noexcept { return _stamp; }
  // Whether the material of a stamp is still there.
  static bool Lives(std::uint64_t stamp) noexcept;

  const std::string& Name() const noexcept { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const platform::Shader& Shader() const noexcept { return *_shader; }
  const ShaderPtr& ShaderHandle() const noexcept { return _shader; }
  // Keeps the values the new schema also has.
  void SetShader(ShaderPtr shader);

  // The shader's queue unless set; -1 goes back to the shader's.
  int Queue() const noexcept { return _queue >= 0 ? _queue : _shader->Queue(); }
  void SetQueue(int queue) noexcept { _queue = queue < 0 ? -1 : queue; }

  void SetFloat(std::string_view name, float value);
  void SetVector(std::string_view name, Vector4 value);
  void SetColor(std::string_view name, Color value);
  void SetTexture(std::string_view name, TexturePtr texture);
  bool HasProperty(std::string_view name) const noexcept;
  // The value set on this material, else the schema's default; nullopt for
  // a property the schema lacks.
  std::optional<PropertyValue> Get(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  // Only the values set on this material.
  const PropertyMap& Values() const noexcept { return _values; }
  // Moves on whenever the values or the shader may have changed, so a draw
  // list resolves a material again only then; a copy has a new one.
  std::uint32_t ValuesVersion() const noexcept { return _valuesVersion; }

  // A keyword the shader does not know is ignored (strict: throws).
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const noexcept;
  const std::set<std::string, std::less<>>& Keywords() const noexcept { return _keywords; }

  // A copy whose name ends in " (Instance)".
  std::shared_ptr<Material> Clone() const;

 private:
  void Set(std::string_view name, PropertyValue value);

  ShaderPtr _shader;
  std::string _name;
  PropertyMap _values;
  std::set<std::string, std::less<>> _keywords;
  int _queue = -1;
  // Beside the queue, in room the stamp's alignment leaves.
  std::uint32_t _valuesVersion;
  std::uint64_t _stamp;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace platform
