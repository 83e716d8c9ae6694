#pragma once
// The companion seats' panel: per empty seat (2 to 4) the companion's class
// (or a random one) and its play theme, which steers how the bot drafts.
// The solo player or the party's host cycles them; a guest reads them. It
// knows nothing of runners or parties: its owner gives four callbacks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "sim/bots/seats/BotLoadout.h"
#include "ui/hub/ShownMemo.h"
#include "ui/kit/Kit.h"

namespace ui {

class BotPartyPanel : public platform::ui::Element {
 public:
  static constexpr std::string_view ReadOnlyNote = "The host chooses companions for empty seats.";
  static constexpr std::string_view BuiltNote = "Empty seats fill at departure.";

  using ChoiceOf = std::function<sim::BotChoice(int seat)>;
  using CanEdit = std::function<bool()>;
  // Class -1 is random; answers whether the choice was taken.
  using Select = std::function<bool(int seat, int cls, sim::BotTheme theme)>;
  using NameOf = std::function<std::string(int seat)>;

  struct Seat {
    platform::ui::Element* Row = nullptr;
    platform::ui::Label* Name = nullptr;
    KitButton* ClassButton = nullptr;
    platform::ui::Label* ClassReadout = nullptr;
    KitButton* ThemeButton = nullptr;
    platform::ui::Label* ThemeReadout = nullptr;
    platform::ui::Label* Blurb = nullptr;
  };

  BotPartyPanel(ChoiceOf choice, CanEdit canEdit, Select select, NameOf botName);

  void Refresh();
  void SetExpanded(bool expanded);
  bool Expanded() const noexcept { return _expanded; }
  void CycleClass(int seat);
  void CycleTheme(int seat);
  static std::string_view Blurb(sim::BotTheme theme) noexcept;
  // "Random / " before the class a random request resolved to.
  static std::string ClassText(const sim::BotChoice& choice);

  KitButton& ToggleButton() const noexcept { return *_toggle; }
  platform::ui::Label& Note() const noexcept { return *_note; }
  platform::ui::ScrollView& Body() const noexcept { return *_body; }
  const Seat& SeatAt(int seat) const { return _seats.at(static_cast<std::size_t>(seat - 2)); }
  // Whether touch input is on; the note says "Tap" then. The default reads
  // the game's touch mode.
  std::function<bool()> Touch;

 private:
  void ShowChoice(KitButton& button, platform::ui::Label& readout, std::string_view value,
                  bool edit);

  ShownMemo _shownMemo;
  std::array<int, 3> _tone{-1, -1, -1};
  ChoiceOf _choice;
  CanEdit _canEdit;
  Select _select;
  NameOf _botName;
  KitButton* _toggle = nullptr;
  platform::ui::Label* _note = nullptr;
  platform::ui::ScrollView* _body = nullptr;
  std::array<Seat, 3> _seats{};
  // The class text, built each refresh into a kept string.
  std::string _classText;
  std::string _noteText;
  bool _expanded = false;
};

}  // namespace ui
