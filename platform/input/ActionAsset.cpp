/*
 * Owns the action maps of an asset and finds them by exact, case-sensitive name, with the list of
 * maps as the only state.
 */
#include "platform/input/ActionAsset.h"

#include "platform/core/Errors.h"
#include "platform/core/StrictNames.h"

namespace platform {

ActionAsset::ActionAsset(const ActionAsset& other) {
  _maps.reserve(other._maps.size());
  for (const auto& map : other._maps) _maps.push_back(std::make_unique<ActionMap>(*map));
}

ActionAsset& ActionAsset::operator=(const ActionAsset& other) {
  // The copy is finished before the move assignment replaces the old maps, so a copy that throws
  // leaves this asset as it was. Afterwards, references to the old maps and their actions are
  // dangling.
  if (this != &other) *this = ActionAsset(other);
  return *this;
}

// The reference stays valid when more maps are added, since the list holds pointers and the maps
// themselves do not move.
ActionMap& ActionAsset::AddMap(std::string name) {
  for (const auto& map : _maps)
    if (map->Name() == name) throw ArgumentError("The asset already has a map '" + name + "'.");
  return *_maps.emplace_back(std::make_unique<ActionMap>(std::move(name)));
}

ActionMap* ActionAsset::FindMap(std::string_view name) const {
  for (const auto& map : _maps)
    if (map->Name() == name) return map.get();
  StrictNames::Check("action map", name);
  return nullptr;
}

ActionMap& ActionAsset::GetMap(std::string_view name) const {
  for (const auto& map : _maps)
    if (map->Name() == name) return *map;
  throw UnknownNameError("The asset has no action map '" + std::string(name) + "'.");
}

void ActionAsset::RemoveAllBindingOverrides() {
  for (const auto& map : _maps)
    for (const auto& action : map->Actions()) action->RemoveAllBindingOverrides();
}

}  // namespace platform
