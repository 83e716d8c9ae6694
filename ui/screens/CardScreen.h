#pragma once
// The level-up choice panel: up to three cards side by side (the member's
// hand with one free reroll, the three ultimates, or the two facet options
// of the chosen ultimate). It never changes the run: it raises Act with one
// action, locks, and waits for the simulation to refill it or for a refusal.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/Card.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ScreenPanel.h"
#include "ui/kit/ShapeElement.h"

namespace platform {
class Texture;
}
namespace sim {
class RunPlayer;
}

namespace ui {

// The run screens' style sheets ("styles/CardScreen"); idempotent.
void RegisterScreenStyles();

struct ChoiceCard {
  KitButton* Button = nullptr;
  platform::ui::Element* Preview = nullptr;
  platform::ui::Element* Icon = nullptr;
  platform::ui::Label* Description = nullptr;
};

class CardScreen : public ScreenPanel {
 public:
  static constexpr std::string_view Hint =
      "Choose one card \u00B7 Tab or Esc to close. The doors open once everyone has picked.";
  static constexpr std::string_view TouchHintText =
      "Tap a card, then Confirm. The doors open once everyone has picked.";
  static constexpr std::array<std::string_view, 3> ElementClasses{
      "pick-card--fire", "pick-card--frost", "pick-card--storm"};
  static constexpr std::string_view AbilityClass = "pick-card--ability";
  static constexpr std::string_view FacetClass = "pick-card--facet";
  static constexpr std::string_view UpgradeClass = "pick-card--upgrade";
  static constexpr std::string_view BoonClass = "pick-card--boon";
  static constexpr std::string_view UltimateClass = "pick-card--ultimate";
  static constexpr std::string_view UltimateFacetClass = "pick-card--ultimate-facet";
  static constexpr std::string_view LiveClass = "pick-card--live";
  static constexpr std::string_view LevelUpTitle = "Level up";
  static constexpr std::string_view UltimateTitle = "Choose your ultimate";
  static constexpr std::string_view UltimateFacetTitle = "Choose an ultimate facet";
  static constexpr std::string_view UltimateTag = "Ultimate";
  static constexpr std::string_view UltimateFacetTag = "Ultimate facet";
  static constexpr std::string_view PairClass = "pick-cards--pair";
  static constexpr std::string_view SingleClass = "pick-cards--single";

  // Either table may be null: the cards then show no icons.
  CardScreen(const AbilityIcons* abilityIcons, const RunIcons* runIcons);

  // Called every frame while the screen is open; refills only when the hand,
  // the pick kind, the ultimate or its tier changed.
  void Show(const sim::RunPlayer* member, int picksLeft, int ultimateTier);
  // The simulation refused the local player's action.
  void Refused();
  // Forgets what was shown; the screen was left.
  void Reset();
  // A live texture on the card, or (null) its static art again.
  void SetPreview(int index, std::shared_ptr<const platform::Texture> texture);
  // The live preview shown under that image name; null for any other name.
  std::shared_ptr<const platform::Texture> LiveImage(std::string_view name) const;

  // Card clicks, Confirm and the reroll, as the buttons call them.
  void Select(int index);
  void Confirm();
  void Reroll();

  int Selection() const noexcept { return _selection; }
  bool Locked() const noexcept { return _locked; }
  int Level() const noexcept { return _level; }
  sim::PickKind Mode() const noexcept {
    return _mode <= 1 ? sim::PickKind::Card : static_cast<sim::PickKind>(_mode);
  }
  const ChoiceCard& Card(int index) const { return _cards.at(static_cast<std::size_t>(index)); }
  KitButton& ConfirmButton() const noexcept { return *_confirm; }
  KitButton& RerollButton() const noexcept { return *_reroll; }
  platform::ui::Element& Row() const noexcept { return *_row; }
  platform::ui::Label& Tag(int index) const { return *_tags.at(static_cast<std::size_t>(index)); }
  platform::ui::Label& Overline(int index) const {
    return *_overlines.at(static_cast<std::size_t>(index));
  }
  platform::ui::Element& TierBox(int index) const {
    return *_tierBoxes.at(static_cast<std::size_t>(index));
  }
  platform::ui::Element& PipRow(int index) const {
    return *_pipRows.at(static_cast<std::size_t>(index));
  }
  platform::ui::Label& TierChange(int index) const {
    return *_tierChanges.at(static_cast<std::size_t>(index));
  }
  platform::ui::Element& Pip(int index, int pip) const {
    return *_pips.at(static_cast<std::size_t>(index)).at(static_cast<std::size_t>(pip));
  }
  platform::ui::Element& SlotRow(int index) const {
    return *_slotRows.at(static_cast<std::size_t>(index));
  }
  platform::ui::Element& Slot(int index, int slot) const {
    return *_slots.at(static_cast<std::size_t>(index)).at(static_cast<std::size_t>(slot));
  }
  platform::ui::Label& SlotText(int index, int slot) const {
    return *_slotTexts.at(static_cast<std::size_t>(index)).at(static_cast<std::size_t>(slot));
  }
  // The static art of card i: an image name, empty for none.
  const IconImage& Art(int index) const { return _art.at(static_cast<std::size_t>(index)); }
  // The image the card's icon and preview show now (image names).
  const std::string& IconImageOf(int index) const {
    return _iconImages.at(static_cast<std::size_t>(index));
  }
  const std::string& PreviewImageOf(int index) const {
    return _previewImages.at(static_cast<std::size_t>(index));
  }

  // Raised to send an action; true when the runner's queue took it.
  std::function<bool(const sim::PlayerAction&)> Act;
  std::function<void()> CloseRequested;

 private:
  void FillHandCard(int i, const sim::RunPlayer& member, const sim::Card& card);
  void FillUltimateCard(int i, const sim::RunPlayer& member, sim::AbilityId ultimate, int option,
                        int tier);
  void HideCard(int i);
  void Unlock();
  void SetIcon(int i, const IconImage& image);
  IconImage BoonIcon(sim::CardKind kind) const;

  std::array<ChoiceCard, 3> _cards{};
  std::array<platform::ui::Label*, 3> _tags{};
  std::array<platform::ui::Label*, 3> _overlines{};
  std::array<platform::ui::Element*, 3> _slotRows{};
  std::array<std::array<platform::ui::Element*, 2>, 3> _slots{};
  std::array<std::array<platform::ui::Label*, 2>, 3> _slotTexts{};
  std::array<platform::ui::Element*, 3> _tierBoxes{};
  std::array<platform::ui::Element*, 3> _pipRows{};
  std::array<platform::ui::Label*, 3> _tierChanges{};
  std::array<std::array<platform::ui::Element*, 3>, 3> _pips{};
  std::array<IconImage, 3> _art{};
  KitButton* _confirm = nullptr;
  KitButton* _reroll = nullptr;
  const AbilityIcons* _abilityIcons;
  const RunIcons* _runIcons;
  platform::ui::Element* _row = nullptr;
  int _level = 0;
  int _mode = 0;
  sim::AbilityId _shownUltimate = sim::AbilityId::None;
  int _selection = -1;
  bool _locked = false;
  bool _rerolled = false;
  bool _canReroll = false;
  bool _touchHint = false;
  int _shownUltimateTier = 0;
  std::array<std::string, 3> _iconImages{};
  std::array<std::string, 3> _previewImages{};
  std::array<std::shared_ptr<const platform::Texture>, 3> _live{};
};

}  // namespace ui
