#pragma once
// An action of an action map: a button ("Dash") or a value ("Move", "Point")
// fed by its bindings. It reads its controls when asked; while its map is
// disabled it reads as released and zero. Presses and releases count only
// when the map was enabled before this frame's input update, so a map
// enabled mid-frame does not see presses made before it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/input/Binding.h"

namespace platform {

class ActionMap;
class Control;

enum class ActionType : std::int32_t { Button = 0, Value = 1 };

class Action {
 public:
  // Adds parts to a composite that was just added.
  class CompositeBuilder {
   public:
    CompositeBuilder& With(std::string part, std::string path, std::string id = {});

   private:
    friend class Action;
    explicit CompositeBuilder(Action& action) noexcept : _action(&action) {}
    Action* _action;
  };

  Action(ActionMap& map, std::string name, ActionType type);
  // A copy belonging to another map.
  Action(const Action& other, ActionMap& map);
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  const std::string& Name() const noexcept { return _name; }
  ActionType Type() const noexcept { return _type; }
  ActionMap& Map() const noexcept { return *_map; }

  // Without an id, the binding's id is "<map>/<action>/<index>".
  Action& AddBinding(std::string path, std::string id = {});
  // A composite whose value is a vector: (right - left, up - down), scaled
  // to length 1 when not zero, so diagonals are no faster and opposite
  // parts cancel. "2DVector" is the one kind there is.
  CompositeBuilder AddComposite(std::string kind = "2DVector", std::string id = {});

  std::span<const Binding> Bindings() const noexcept { return _bindings; }
  // Throws ArgumentError outside the bindings.
  const Binding& BindingAt(int index) const;
  void ApplyBindingOverride(int index, std::string path);
  void RemoveBindingOverride(int index);
  void RemoveAllBindingOverrides();
  // Replaces every override of the binding at once (for loading).
  void SetOverrides(int index, std::optional<std::string> path,
                    std::optional<std::string> interactions, std::optional<std::string> processors);

  // The control's display name ("Space"); for a composite its parts joined
  // by "/"; empty for an empty path.
  std::string BindingDisplayString(int index) const;

  bool Enabled() const noexcept;
  bool IsPressed() const;
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;
  // The strongest actuation of the bindings (a button's 0 or 1, a composite's
  // length).
  float ReadFloat() const;
  // The strongest composite; without one that is moved, the vector control
  // that changed last (a pointer position).
  Vector2 ReadVector2() const;

  // The controls of every binding that is not a composite, in binding order.
  std::vector<const Control*> Controls() const;
  // Whether any of those controls meets `test`, asked every frame without
  // gathering them into a list.
  template <class Test>
  bool AnyControl(Test test) const {
    for (std::size_t i = 0; i < _bindings.size(); ++i)
      for (const Control* control : Resolved(i))
        if (test(*control)) return true;
    return false;
  }

 private:
  const std::vector<const Control*>& Resolved(std::size_t index) const;
  Vector2 Composite(std::size_t index, bool previous) const;
  float Actuation(bool previous) const;
  bool AnyPressEdge() const;
  bool EdgesVisible() const noexcept;
  void CheckIndex(int index) const;

  ActionMap* _map;
  std::string _name;
  ActionType _type;
  std::vector<Binding> _bindings;
  mutable std::vector<std::vector<const Control*>> _resolved;
  mutable std::uint64_t _resolvedRevision = 0;
};

}  // namespace platform
