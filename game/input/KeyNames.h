#pragma once
// The short key names the HUD, the prompts and the screens show next to
// actions ("F", "SPACE", "LMB"). Process-wide; they follow the latest
// Refresh and start at the defaults before any input exists. Main thread.
#include <array>
#include <string>
#include <string_view>

namespace platform {
class ActionMap;
}

namespace game::KeyNames {

inline constexpr std::string_view DefaultInteract = "F";
inline constexpr std::string_view DefaultDash = "SPACE";
inline constexpr std::string_view DefaultUltimate = "R";
inline constexpr std::string_view DefaultInspect = "ALT";
inline constexpr std::array<std::string_view, 4> SlotDefaults{"LMB", "RMB", "Q", "E"};
inline constexpr std::array<std::string_view, 4> SlotActions{"Primary", "Secondary", "SlotQ",
                                                             "SlotE"};

const std::string& Interact();
const std::string& Dash();
const std::string& Ultimate();
const std::string& Inspect();
// Throws std::out_of_range outside slots 0 to 3.
const std::string& Slot(int slot);

// Re-reads every name from the map (none: every name falls back).
void Refresh(const platform::ActionMap* map);
// The short display name of the action's first binding, or the fallback
// for a missing map or action or an empty name.
std::string Read(const platform::ActionMap* map, std::string_view action,
                 std::string_view fallback);
// "Left Button" is "LMB", "Right Button" "RMB", "Middle Button" "MMB";
// anything else in upper case.
std::string Short(std::string_view shown);
void Reset();

}  // namespace game::KeyNames
