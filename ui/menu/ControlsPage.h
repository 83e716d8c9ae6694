#pragma once
// The key-rebinding panel of the menu: one row per rebindable action with
// the key it is bound to. A click on a key listens for a new one through the
// local input; a key already used elsewhere is a clash, resolved by
// swapping, picking again or undoing, and nothing is written to the profile
// until it is. Without an input every key reads "?" and nothing happens.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/input/RebindSlots.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SettingsTab.h"

namespace game {
class LocalPlayerInput;
}

namespace ui {

class ControlsPage final : public platform::ui::Element {
 public:
  using InputGetter = std::function<game::LocalPlayerInput*()>;
  static constexpr std::string_view ListeningText = "...";
  static constexpr std::string_view NoInputText = "?";

  ControlsPage(InputGetter input, std::function<void()> back, std::function<void(SettingsTab)> tab);

  void Refresh();
  void Tick();
  void Tick(float now);
  void Leave();

  void Listen(int slot);
  void Heard(int id, int slot, bool bound);
  void Swap();
  void PickAgain();
  void Undo();
  void ResetAll();

  int Listening() const noexcept { return _listening; }
  int ListenId() const noexcept { return _listenId; }
  int ClashSlot() const noexcept { return _clashSlot; }
  bool ClashPending() const noexcept { return _clash.has_value(); }
  KitButton& Key(int slot) const { return *_keys.at(static_cast<std::size_t>(slot)); }
  platform::ui::Label& Hint() const noexcept { return *_hint; }
  platform::ui::Element& ConflictBox() const noexcept { return *_conflict; }
  platform::ui::Label& ConflictText() const noexcept { return *_conflictText; }
  KitButton& SwapButton() const noexcept { return *_swap; }
  KitButton& ResetButton() const noexcept { return *_reset; }
  KitButton& BackButton() const noexcept { return *_back; }
  platform::ui::Element& TabBar() const noexcept { return *_tabs; }

 private:
  game::LocalPlayerInput* Input() const;
  void Resolve();
  void Save();
  void RestoreOld();

  InputGetter _input;
  std::array<KitButton*, game::RebindSlots::All.size()> _keys{};
  platform::ui::Element* _tabs = nullptr;
  platform::ui::Label* _hint = nullptr;
  platform::ui::Element* _conflict = nullptr;
  platform::ui::Label* _conflictText = nullptr;
  KitButton* _swap = nullptr;
  KitButton* _reset = nullptr;
  KitButton* _back = nullptr;
  int _listening = -1;
  int _listenId = 0;
  int _clashSlot = -1;
  std::string _oldPath;
  std::optional<game::BindingRef> _clash;
  // Lets a late answer of the input see that the page is gone.
  std::shared_ptr<ControlsPage*> _self;
};

}  // namespace ui
