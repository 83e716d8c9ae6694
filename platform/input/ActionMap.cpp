/*
 * Owns the actions of one map and the switch they share: actions point back to their map and ask
 * it whether they are enabled, so switching it touches no action.
 */
#include "platform/input/ActionMap.h"

#include "platform/core/Errors.h"
#include "platform/core/StrictNames.h"
#include "platform/input/InputSystem.h"

namespace platform {

// Each copied action is tied to this map, not to the source. The enabled flag and its update count
// are not copied and keep their defaults.
ActionMap::ActionMap(const ActionMap& other) : _name(other._name) {
  _actions.reserve(other._actions.size());
  for (const auto& action : other._actions)
    _actions.push_back(std::make_unique<Action>(*action, *this));
}

Action& ActionMap::AddAction(std::string name, ActionType type) {
  for (const auto& action : _actions)
    if (action->Name() == name)
      throw ArgumentError("The map '" + _name + "' already has an action '" + name + "'.");
  return *_actions.emplace_back(std::make_unique<Action>(*this, std::move(name), type));
}

Action* ActionMap::FindAction(std::string_view name) const {
  for (const auto& action : _actions)
    if (action->Name() == name) return action.get();
  StrictNames::Check("action", std::string(_name) + "/" + std::string(name));
  return nullptr;
}

Action& ActionMap::GetAction(std::string_view name) const {
  for (const auto& action : _actions)
    if (action->Name() == name) return *action;
  throw UnknownNameError("The map '" + _name + "' has no action '" + std::string(name) + "'.");
}

void ActionMap::Enable() noexcept {
  // A repeated call must not move _enabledAt, or enabling the map every frame would keep hiding
  // presses and releases from its actions.
  if (_enabled) return;
  _enabled = true;
  _enabledAt = InputSystem::UpdateCount();
}

void ActionMap::Disable() noexcept { _enabled = false; }

}  // namespace platform
