#pragma once
// A named set of actions ("Player"), enabled and disabled together. A map
// starts disabled; a copy starts disabled too.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Action.h"

namespace platform {

class ActionMap {
 public:
  explicit ActionMap(std::string name) : _name(std::move(name)) {}
  ActionMap(const ActionMap& other);
  ActionMap& operator=(const ActionMap&) = delete;

  const std::string& Name() const noexcept { return _name; }

  // Throws ArgumentError for a name the map already has.
  Action& AddAction(std::string name, ActionType type = ActionType::Button);
  // nullptr for a name the map lacks (strict mode throws UnknownNameError).
  Action* FindAction(std::string_view name) const;
  // Throws UnknownNameError for a name the map lacks.
  Action& GetAction(std::string_view name) const;
  std::span<const std::unique_ptr<Action>> Actions() const noexcept { return _actions; }

  void Enable() noexcept;
  void Disable() noexcept;
  bool Enabled() const noexcept { return _enabled; }
  // The input update count when it was last enabled.
  std::uint64_t EnabledAtUpdate() const noexcept { return _enabledAt; }

 private:
  std::string _name;
  std::vector<std::unique_ptr<Action>> _actions;
  std::uint64_t _enabledAt = 0;
  bool _enabled = false;
};

}  // namespace platform
