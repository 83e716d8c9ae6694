#pragma once
// A set of action maps built in code, with the binding overrides that
// players make. Copies are deep (and start disabled), so a component can
// change its own copy's bindings without touching the shared asset.
//
// Overrides as JSON: {"bindings":[{"action":"Player/Dash","id":"...",
// "path":"<Keyboard>/k","interactions":"","processors":""}, ...]}, one record
// per binding that carries an override, an empty text meaning "none".
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/ActionMap.h"

namespace platform {

class ActionAsset {
 public:
  ActionAsset() = default;
  ActionAsset(const ActionAsset& other);
  ActionAsset& operator=(const ActionAsset& other);
  ActionAsset(ActionAsset&&) noexcept = default;
  ActionAsset& operator=(ActionAsset&&) noexcept = default;

  // Throws ArgumentError for a name the asset already has.
  ActionMap& AddMap(std::string name);
  // nullptr for a name the asset lacks (strict mode throws UnknownNameError).
  ActionMap* FindMap(std::string_view name) const;
  // Throws UnknownNameError for a name the asset lacks.
  ActionMap& GetMap(std::string_view name) const;
  std::span<const std::unique_ptr<ActionMap>> Maps() const noexcept { return _maps; }

  std::string SaveBindingOverridesAsJson() const;
  // Applies the overrides of the text on top of the current ones; records
  // for actions or bindings the asset lacks are skipped. Throws FormatError
  // for text that is not such JSON, and then changes nothing.
  void LoadBindingOverridesFromJson(std::string_view json);
  void RemoveAllBindingOverrides();

 private:
  std::vector<std::unique_ptr<ActionMap>> _maps;
};

}  // namespace platform
