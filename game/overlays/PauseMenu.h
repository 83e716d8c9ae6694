#pragma once
// The page state of the title and pause menu: the menu view draws it and
// the cancel key drives it.
#include <cstdint>
#include <string_view>

namespace game {

enum class MenuPage : std::int32_t {
  Closed = 0,
  Main = 1,
  Settings = 2,
  Controls = 3,
  ConfirmAbandon = 4,
  Title = 5,
  ConfirmLeave = 6,
};
std::string_view NameOf(MenuPage page) noexcept;

class PauseMenu {
 public:
  MenuPage Page() const noexcept { return _page; }
  bool IsOpen() const noexcept { return _page != MenuPage::Closed; }
  // Main, only from Closed.
  void Open() noexcept;
  void Close() noexcept { _page = MenuPage::Closed; }
  void ShowTitle() noexcept { _page = MenuPage::Title; }
  // Settings remembers whether it came from Main or Title.
  void Go(MenuPage page) noexcept;
  void Back() noexcept;

 private:
  MenuPage _settingsFrom = MenuPage::Main;
  MenuPage _page = MenuPage::Closed;
};

}  // namespace game
