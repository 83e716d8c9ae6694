#pragma once
// The in-run equipment shop ("Equipment"): the player's gold, one column per
// equipment slot with the owned item and the offers for that slot, and the
// reroll. It never changes the run: purchases, upgrades, sales (two presses)
// and rerolls are raised through Act. The element tree is rebuilt only when
// the member's shop state changes, after a frame unshown, or on an input-mode
// change; resting on a control previews the gold it would leave.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ScreenPanel.h"
#include "ui/screens/ShopModel.h"

namespace platform::ui {
class ScrollView;
}

namespace ui {

class ShopScreen : public ScreenPanel {
 public:
  static constexpr std::int32_t Sentinel = std::numeric_limits<std::int32_t>::min();
  static constexpr std::string_view TouchFooter = "Scroll to compare all tiers";
  static constexpr float BlinkSeconds = 0.45f;

  // The icon table may be null: icons stay blank.
  explicit ShopScreen(const RunIcons* icons);

  void Show(const sim::RunPlayer& member);

  // Presses, as the controls call them.
  void PressOffer(int index);
  void PressReroll();
  void PressUpgrade(int slot);
  void PressSell(int slot);
  void ChooseTab(int slot);
  void Disarm();
  void ClearPreview();

  const std::vector<Element*>& Cards() const noexcept { return _cards; }
  KitButton* RerollButton() const noexcept { return _rerollButton; }
  KitButton* UpgradeButton(int slot) const;
  KitButton* OfferButton(int index) const;
  std::optional<int> ArmedSlot() const;
  Element* SellLink(int slot) const;
  Label* SellLabel(int slot) const;
  // The previewed gold, empty while no preview shows.
  std::string PreviewGold() const;
  bool Leaving(int slot) const;
  Element& Tip() const noexcept { return *_tip; }
  bool TipOpen() const;
  Label& GoldLabel() const noexcept { return Corner(); }
  Element& Columns() const noexcept { return *_columns; }
  const std::vector<OfferCard>& OfferRecords() const noexcept { return _offers; }

  std::function<void(const sim::PlayerAction&)> Act;
  std::function<void()> CloseRequested;

 private:
  void Rebuild(const sim::RunPlayer& member);
  void BuildColumn(int slot);
  Element& OwnedCard(Element& parent, int slot);
  Element& OfferCardElement(Element& parent, int index);
  Element& Top(Element& parent, const IconImage& icon, std::string_view name, int lit, bool empty,
               std::vector<Element*>* pips);
  void InlineTiers(Element& card, sim::RelicId item, int ownedTier);
  KitButton& ActionButton(Element& parent, std::string_view text, std::int64_t delta, bool enabled,
                          std::function<void()> press, std::function<void()> preview);
  void Preview(std::int64_t delta, int leaving, int upgrading);
  void ShowTipFor(Element& card, sim::RelicId item, int ownedTier);
  void PlaceTip();
  void HideTip();
  void Blink();
  void Rule(Element& parent, std::string_view classes, std::string_view text);

  const RunIcons* _icons;
  const sim::RunPlayer* _member = nullptr;
  std::int32_t _key = Sentinel;
  std::int32_t _lastShownFrame = Sentinel;
  int _armed = -1;
  bool _touchLayout = false;
  int _touchCategory = 0;
  std::int32_t _gold = 0;
  bool _rerollEnabled = false;
  std::vector<OfferCard> _offers;
  std::array<SlotTile, 4> _tiles{};
  bool _tilesBuilt = false;
  std::array<KitButton*, 4> _upgradeButtons{};
  std::array<Element*, 4> _sellLinks{};
  std::array<Label*, 4> _sellLabels{};
  std::array<Element*, 4> _ownedCards{};
  std::array<Element*, 4> _leaveOverlays{};
  std::array<std::vector<Element*>, 4> _pips{};
  std::map<int, KitButton*> _offerButtons;
  std::vector<Element*> _cards;
  Element* _tipFor = nullptr;
  int _tipKey = 0;
  Element* _pulsing = nullptr;
  int _pulse = -1;

  Element* _goldBox = nullptr;
  Element* _goldAfter = nullptr;
  Label* _goldAfterNum = nullptr;
  KitButton* _close = nullptr;
  Element* _tabs = nullptr;
  std::array<KitButton*, 4> _tabButtons{};
  platform::ui::ScrollView* _scroll = nullptr;
  Element* _columns = nullptr;
  Element* _bottom = nullptr;
  KitButton* _rerollButton = nullptr;
  Element* _tip = nullptr;
  Label* _tipName = nullptr;
  Label* _tipSlot = nullptr;
  struct TipRow {
    Element* Row = nullptr;
    Label* Numeral = nullptr;
    Label* Tag = nullptr;
    Element* Price = nullptr;
    Label* Text = nullptr;
  };
  std::array<TipRow, 3> _tipRows{};
};

}  // namespace ui
