/*
 * Keeps one process-wide set of key names and rebuilds it from an action map on request. Refresh
 * passes each action through Read, which takes the display text of the first binding and shortens
 * it with Short; the accessors return references into the stored set. The set holds the defaults
 * until the first Refresh and again after Reset.
 */
#include "game/input/KeyNames.h"

#include <stdexcept>

#include "platform/input/Action.h"
#include "platform/input/ActionMap.h"

namespace game::KeyNames {

namespace {

struct Names {
  std::string Interact{DefaultInteract};
  std::string Dash{DefaultDash};
  std::string Ultimate{DefaultUltimate};
  std::string Inspect{DefaultInspect};
  std::array<std::string, 4> Slots{std::string(SlotDefaults[0]), std::string(SlotDefaults[1]),
                                   std::string(SlotDefaults[2]), std::string(SlotDefaults[3])};
};

Names& Current() {
  static Names names;
  return names;
}

}  // namespace

const std::string& Interact() { return Current().Interact; }
const std::string& Dash() { return Current().Dash; }
const std::string& Ultimate() { return Current().Ultimate; }
const std::string& Inspect() { return Current().Inspect; }

const std::string& Slot(int slot) {
  // Checked before the cast below, which would turn a slot of -1 into a huge index.
  if (slot < 0 || slot >= static_cast<int>(SlotDefaults.size()))
    throw std::out_of_range("An ability slot is 0 to 3.");
  return Current().Slots[static_cast<std::size_t>(slot)];
}

// Assigns into the existing strings, so a reference an accessor returned earlier shows the new
// name afterwards.
void Refresh(const platform::ActionMap* map) {
  Names& names = Current();
  names.Interact = Read(map, "Interact", DefaultInteract);
  names.Dash = Read(map, "Dash", DefaultDash);
  names.Ultimate = Read(map, "Ultimate", DefaultUltimate);
  names.Inspect = Read(map, "Inspect", DefaultInspect);
  for (std::size_t i = 0; i < SlotActions.size(); ++i)
    names.Slots[i] = Read(map, SlotActions[i], SlotDefaults[i]);
}

std::string Read(const platform::ActionMap* map, std::string_view action,
                 std::string_view fallback) {
  if (map == nullptr) return std::string(fallback);
  // Looked up by walking, so a strict backend does not fail on a missing name.
  for (const auto& candidate : map->Actions()) {
    if (candidate->Name() != action) continue;
    // Only binding 0 is shown; an action without bindings ends the search and takes the fallback.
    if (candidate->Bindings().empty()) break;
    const std::string shown = candidate->BindingDisplayString(0);
    if (shown.empty()) break;
    return Short(shown);
  }
  return std::string(fallback);
}

std::string Short(std::string_view shown) {
  if (shown == "Left Button") return "LMB";
  if (shown == "Right Button") return "RMB";
  if (shown == "Middle Button") return "MMB";
  std::string upper(shown);
  // Only ASCII letters change, so the bytes of an accented UTF-8 letter pass through as they are.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

void Reset() { Current() = Names{}; }

}  // namespace game::KeyNames
