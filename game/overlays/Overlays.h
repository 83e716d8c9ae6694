#pragma once
// The runner's record of which hub panels and menus are open; the runner,
// the HUD, the hub views and the callouts ask it whether anything is open
// and whether gameplay input must stop. One per runner.
//
// There is no party connection in this build, so neither a busy party door
// nor a party recovery takes part in the answers.
#include "game/overlays/PauseMenu.h"

namespace game {

class Overlays {
 public:
  bool HubPanel = false;
  // The hub panel's party-code field has the keyboard.
  bool HubCodeEditing = false;
  bool NamePanel = false;
  bool CompanionsPanel = false;
  bool WardrobePanel = false;

  PauseMenu& Menu() noexcept { return _menu; }
  const PauseMenu& Menu() const noexcept { return _menu; }

  bool Any() const noexcept;
  // An open hub, companions or wardrobe panel alone lets movement through.
  bool BlocksInput() const noexcept;

 private:
  PauseMenu _menu;
};

}  // namespace game
