/*
 * Works out both answers from the flags and the menu page; HubCodeEditing counts only while
 * HubPanel is set.
 */
#include "game/overlays/Overlays.h"

namespace game {

bool Overlays::Any() const noexcept {
  return HubPanel || CompanionsPanel || WardrobePanel || NamePanel || _menu.IsOpen();
}

bool Overlays::BlocksInput() const noexcept {
  return NamePanel || _menu.IsOpen() || (HubPanel && HubCodeEditing);
}

}  // namespace game
