#pragma once
// The practice equipment rack ("Equipment Rack"): every relic of each slot
// with a button per tier that equips it there, and a clear button per slot.
// Nothing is bought; the buttons raise SetItem through Act. Rebuilt only when
// a slot's relic or tier changes, the input mode changes or a tab is chosen.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/MathTypes.h"
#include "sim/core/PlayerCommand.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ScreenPanel.h"
#include "ui/screens/RackModel.h"

namespace platform::ui {
class ScrollView;
}

namespace ui {

class SkillTooltip;

class RackScreen : public ScreenPanel {
 public:
  static constexpr std::string_view TouchHintText =
      "Choose a tier to equip \u00B7 Scroll for more items";

  // The icon table may be null: icons stay blank.
  explicit RackScreen(const RunIcons* icons);

  void Show(const sim::RunPlayer& member);
  void ShowTip(const RackSlot& row, const RackItem& item, int tier, Element& anchor);
  void ChooseTab(int slot);

  SkillTooltip& Tip() const noexcept { return *_tip; }
  const std::vector<KitButton*>& TierButtons() const noexcept { return _tierButtons; }
  KitButton* ClearButton(int slot) const;
  Element& Columns() const noexcept { return *_columns; }
  Element& Loadout() const noexcept { return *_loadout; }
  KitButton& CloseButton() const noexcept { return *_close; }

  std::function<void(const sim::PlayerAction&)> Act;
  std::function<void()> CloseRequested;

 private:
  struct Hovered {
    Element* Target;
    int Slot;
    int Item;
    int Tier;
  };
  void Configure();
  void Rebuild(const sim::RunPlayer& member);
  void BuildColumn(int slot);
  void ItemCard(Element& column, int slot, int index);
  void Register(Element& target, int slot, int index, int tier);
  void PlaceTip();
  void HideTip();
  void Reshow();

  const RunIcons* _icons;
  const sim::RunPlayer* _member = nullptr;
  std::optional<bool> _touch;
  int _category = 0;
  std::optional<std::array<sim::RelicId, 4>> _seenItems;
  std::array<std::int32_t, 4> _seenTiers{};
  std::array<RackSlot, 4> _rows{};
  std::vector<KitButton*> _tierButtons;
  std::array<KitButton*, 4> _clearButtons{};
  std::vector<Hovered> _hovers;
  Element* _tipAnchor = nullptr;
  platform::Vector2 _pointer{0.0f};
  SkillTooltip* _tip = nullptr;
  Element* _columns = nullptr;
  Element* _tabs = nullptr;
  std::array<KitButton*, 4> _tabButtons{};
  Element* _loadout = nullptr;
  platform::ui::ScrollView* _scroll = nullptr;
  KitButton* _close = nullptr;
};

}  // namespace ui
