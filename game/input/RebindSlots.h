#pragma once
// The rows the controls page offers for rebinding, and the conflict test
// between bindings of the "Player" map.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Action;
class ActionMap;
}  // namespace platform

namespace game {

struct RebindSlot {
  std::string_view Label;
  std::string_view Action;
  int Index = 0;
};

struct BindingRef {
  platform::Action* Action = nullptr;
  int Index = 0;
  friend bool operator==(const BindingRef&, const BindingRef&) = default;
};

namespace RebindSlots {

// The movement rows are parts 1 to 4 of the "Move" composite; "Tree" and
// "Point" have no row.
inline constexpr std::array<RebindSlot, 13> All{{
    {"Move up", "Move", 1},
    {"Move down", "Move", 2},
    {"Move left", "Move", 3},
    {"Move right", "Move", 4},
    {"Dash", "Dash", 0},
    {"Basic attack", "Primary", 0},
    {"Ability 1", "Secondary", 0},
    {"Ability 2", "SlotQ", 0},
    {"Ability 3", "SlotE", 0},
    {"Ultimate", "Ultimate", 0},
    {"Interact", "Interact", 0},
    {"Pause", "Cancel", 0},
    {"Inspect", "Inspect", 0},
}};

// The first other binding with the same effective path (letter case
// ignored), composites and the "Point" action left out; none for an empty
// path. Throws for an action the map lacks.
std::optional<BindingRef> ConflictWith(const platform::ActionMap& map, std::string_view action,
                                       int index);
bool IsListed(const BindingRef& binding);
// The row's label; "Skill tree" for "Tree"; else the action's name.
std::string LabelOf(const BindingRef& binding);

}  // namespace RebindSlots

}  // namespace game
