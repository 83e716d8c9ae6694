/*
 * Turns an action's bindings into presses, a strength and a direction, worked out on demand from
 * the current and previous values of controls. Queries reach those controls through Resolved, a
 * cache of path lookups stamped with the input state's revision, so code that changes a path has
 * to clear the stamp. A composite has no links to its parts: they are the run of bindings flagged
 * IsPartOfComposite right after it, so the order of the list carries meaning.
 */
#include "platform/input/Action.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/core/Errors.h"
#include "platform/input/ActionMap.h"
#include "platform/input/Control.h"
#include "platform/input/ControlPath.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"

namespace platform {

// Appends to the end of the action's list, so call it straight after AddComposite: a plain binding
// added in between would end the composite's run, and no composite would read the part.
Action::CompositeBuilder& Action::CompositeBuilder::With(std::string part, std::string path,
                                                         std::string id) {
  Action& action = *_action;
  // Built before the append, so the number is the new binding's own index: the first part of a
  // composite at index 0 of Player/Move gets Player/Move/1.
  if (id.empty())
    id = action._map->Name() + "/" + action._name + "/" + std::to_string(action._bindings.size());
  Binding& added = action._bindings.emplace_back();
  added.Id = std::move(id);
  added.Name = std::move(part);
  added.Path = std::move(path);
  added.IsPartOfComposite = true;
  action._resolvedRevision = 0;
  return *this;
}

Action::Action(ActionMap& map, std::string name, ActionType type)
    : _map(&map), _name(std::move(name)), _type(type) {}

// Overrides come along with the bindings, but the lookup cache does not, so the copy resolves its
// paths itself.
Action::Action(const Action& other, ActionMap& map)
    : _map(&map), _name(other._name), _type(other._type), _bindings(other._bindings) {}

Action& Action::AddBinding(std::string path, std::string id) {
  if (id.empty()) id = _map->Name() + "/" + _name + "/" + std::to_string(_bindings.size());
  Binding& added = _bindings.emplace_back();
  added.Id = std::move(id);
  added.Path = std::move(path);
  _resolvedRevision = 0;
  return *this;
}

Action::CompositeBuilder Action::AddComposite(std::string kind, std::string id) {
  if (kind != "2DVector") throw ArgumentError("There is no composite of kind '" + kind + "'.");
  if (id.empty()) id = _map->Name() + "/" + _name + "/" + std::to_string(_bindings.size());
  Binding& added = _bindings.emplace_back();
  added.Id = std::move(id);
  added.Name = kind;
  added.Path = kind;
  added.IsComposite = true;
  _resolvedRevision = 0;
  return CompositeBuilder(*this);
}

void Action::CheckIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_bindings.size()))
    throw ArgumentError("'" + _name + "' has no binding " + std::to_string(index) + ".");
}

const Binding& Action::BindingAt(int index) const {
  CheckIndex(index);
  return _bindings[static_cast<std::size_t>(index)];
}

void Action::ApplyBindingOverride(int index, std::string path) {
  CheckIndex(index);
  _bindings[static_cast<std::size_t>(index)].OverridePath = std::move(path);
  // The number of bindings stays the same here, so the size check in Resolved would not notice the
  // new path; clearing the stamp has to do it.
  _resolvedRevision = 0;
}

void Action::RemoveBindingOverride(int index) {
  CheckIndex(index);
  Binding& binding = _bindings[static_cast<std::size_t>(index)];
  binding.OverridePath.reset();
  binding.OverrideInteractions.reset();
  binding.OverrideProcessors.reset();
  _resolvedRevision = 0;
}

void Action::RemoveAllBindingOverrides() {
  for (int i = 0; i < static_cast<int>(_bindings.size()); ++i) RemoveBindingOverride(i);
}

// An empty optional removes that override, so a caller that wants to keep one has to pass its
// current value.
void Action::SetOverrides(int index, std::optional<std::string> path,
                          std::optional<std::string> interactions,
                          std::optional<std::string> processors) {
  CheckIndex(index);
  Binding& binding = _bindings[static_cast<std::size_t>(index)];
  binding.OverridePath = std::move(path);
  binding.OverrideInteractions = std::move(interactions);
  binding.OverrideProcessors = std::move(processors);
  _resolvedRevision = 0;
}

std::string Action::BindingDisplayString(int index) const {
  const Binding& binding = BindingAt(index);
  if (!binding.IsComposite) return ControlPath::DisplayName(binding.EffectivePath());
  std::string joined;
  for (std::size_t i = static_cast<std::size_t>(index) + 1;
       i < _bindings.size() && _bindings[i].IsPartOfComposite; ++i) {
    const std::string part = ControlPath::DisplayName(_bindings[i].EffectivePath());
    // A part without a path is left out together with its slash.
    if (part.empty()) continue;
    if (!joined.empty()) joined += "/";
    joined += part;
  }
  return joined;
}

// Looks up all bindings at once when the revision or the number of bindings has changed, and
// otherwise returns the stored list. A composite's slot stays empty, which keeps slots and binding
// indexes aligned. The reference is good only until the next rebuild.
const std::vector<const Control*>& Action::Resolved(std::size_t index) const {
  if (_resolvedRevision != InputState::Revision() || _resolved.size() != _bindings.size()) {
    _resolved.assign(_bindings.size(), {});
    for (std::size_t i = 0; i < _bindings.size(); ++i)
      if (!_bindings[i].IsComposite)
        ControlPath::Resolve(_bindings[i].EffectivePath(), _resolved[i]);
    _resolvedRevision = InputState::Revision();
  }
  return _resolved[index];
}

// Takes the index of the composite itself. Parts that share a name do not add up; the strongest
// counts. Up and right both at 1 give (1, 1), length about 1.41, and so roughly (0.71, 0.71).
Vector2 Action::Composite(std::size_t index, bool previous) const {
  float up = 0.0f, down = 0.0f, left = 0.0f, right = 0.0f;
  for (std::size_t i = index + 1; i < _bindings.size() && _bindings[i].IsPartOfComposite; ++i) {
    float strongest = 0.0f;
    for (const Control* control : Resolved(i))
      strongest = std::max(strongest, previous ? control->PreviousValue() : control->Value());
    const std::string& part = _bindings[i].Name;
    if (ControlPath::EqualsIgnoringCase(part, "up"))
      up = std::max(up, strongest);
    else if (ControlPath::EqualsIgnoringCase(part, "down"))
      down = std::max(down, strongest);
    else if (ControlPath::EqualsIgnoringCase(part, "left"))
      left = std::max(left, strongest);
    else if (ControlPath::EqualsIgnoringCase(part, "right"))
      right = std::max(right, strongest);
  }
  const Vector2 value(right - left, up - down);
  const float length = glm::length(value);
  // Opposite parts at equal strength leave a zero vector, and dividing that by its length would
  // give NaN.
  return length > 0.0f ? value / length : value;
}

float Action::Actuation(bool previous) const {
  float strongest = 0.0f;
  for (std::size_t i = 0; i < _bindings.size(); ++i) {
    const Binding& binding = _bindings[i];
    // A part counts only through its composite; counted alone, left and right held together would
    // read as pressed although they cancel.
    if (binding.IsPartOfComposite) continue;
    if (binding.IsComposite) {
      strongest = std::max(strongest, glm::length(Composite(i, previous)));
      continue;
    }
    // Positions and motions are values, not presses.
    for (const Control* control : Resolved(i))
      if (control->Kind() != ControlKind::Vector)
        strongest = std::max(strongest, previous ? control->PreviousValue() : control->Value());
  }
  return strongest;
}

// Finds taps that a comparison of values misses: a button pressed and let go within one update has
// value 0 before and after, but its press edge is still set. Parts of composites are included.
bool Action::AnyPressEdge() const {
  for (std::size_t i = 0; i < _bindings.size(); ++i)
    for (const Control* control : Resolved(i))
      if (control->IsButton() && control->WasPressedThisFrame()) return true;
  return false;
}

bool Action::Enabled() const noexcept { return _map->Enabled(); }

bool Action::EdgesVisible() const noexcept {
  // Strictly less: a map enabled at count 10 shows no edges while the count is 10, and does from
  // 11 on.
  return _map->Enabled() && _map->EnabledAtUpdate() < InputSystem::UpdateCount();
}

bool Action::IsPressed() const { return Enabled() && Actuation(false) >= Control::PressPoint; }

bool Action::WasPressedThisFrame() const {
  // An action that was already held cannot be pressed again, so a second bound key going down adds
  // no press.
  if (!EdgesVisible() || Actuation(true) >= Control::PressPoint) return false;
  return Actuation(false) >= Control::PressPoint || AnyPressEdge();
}

// A tap within one frame makes both this and WasPressedThisFrame true, provided nothing else holds
// the action.
bool Action::WasReleasedThisFrame() const {
  if (!EdgesVisible() || Actuation(false) >= Control::PressPoint) return false;
  // Held before, or pressed and let go within this frame.
  return Actuation(true) >= Control::PressPoint || AnyPressEdge();
}

float Action::ReadFloat() const { return Enabled() ? Actuation(false) : 0.0f; }

Vector2 Action::ReadVector2() const {
  if (!Enabled()) return Vector2(0.0f);
  Vector2 best(0.0f);
  for (std::size_t i = 0; i < _bindings.size(); ++i)
    if (_bindings[i].IsComposite) {
      const Vector2 value = Composite(i, false);
      if (glm::length(value) > glm::length(best)) best = value;
    }
  // Vector controls are looked at only while every composite is at zero.
  if (best != Vector2(0.0f)) return best;
  // Equal update counts keep the first control in binding order. One that never changed has count
  // 0 and can still be chosen.
  const Control* latest = nullptr;
  for (std::size_t i = 0; i < _bindings.size(); ++i)
    for (const Control* control : Resolved(i))
      if (control->Kind() == ControlKind::Vector &&
          (latest == nullptr || control->ChangedAt() > latest->ChangedAt()))
        latest = control;
  return latest != nullptr ? latest->Vector() : Vector2(0.0f);
}

std::vector<const Control*> Action::Controls() const {
  std::vector<const Control*> all;
  for (std::size_t i = 0; i < _bindings.size(); ++i) {
    const auto& resolved = Resolved(i);
    all.insert(all.end(), resolved.begin(), resolved.end());
  }
  return all;
}

}  // namespace platform
