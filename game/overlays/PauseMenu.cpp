/*
 * Moves the menu between pages, keeping one remembered page so that Back from the settings returns
 * to where they were opened.
 */
#include "game/overlays/PauseMenu.h"

namespace game {

std::string_view NameOf(MenuPage page) noexcept {
  switch (page) {
    case MenuPage::Closed:
      return "Closed";
    case MenuPage::Main:
      return "Main";
    case MenuPage::Settings:
      return "Settings";
    case MenuPage::Controls:
      return "Controls";
    case MenuPage::ConfirmAbandon:
      return "ConfirmAbandon";
    case MenuPage::Title:
      return "Title";
    case MenuPage::ConfirmLeave:
      return "ConfirmLeave";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

void PauseMenu::Open() noexcept {
  if (_page == MenuPage::Closed) _page = MenuPage::Main;
}

void PauseMenu::Go(MenuPage page) noexcept {
  // Arriving from Controls leaves the memory alone, so Title, Settings, Controls and then Back
  // twice ends on Title.
  if (page == MenuPage::Settings && (_page == MenuPage::Main || _page == MenuPage::Title))
    _settingsFrom = _page;
  _page = page;
}

void PauseMenu::Back() noexcept {
  switch (_page) {
    case MenuPage::Settings:
      _page = _settingsFrom;
      return;
    case MenuPage::Controls:
      _page = MenuPage::Settings;
      return;
    case MenuPage::ConfirmAbandon:
    case MenuPage::ConfirmLeave:
      _page = MenuPage::Main;
      return;
    // Back doesn't leave the title; that takes Close or Go.
    case MenuPage::Title:
      return;
    case MenuPage::Main:
    case MenuPage::Closed:
      _page = MenuPage::Closed;
      return;
  }
}

}  // namespace game
