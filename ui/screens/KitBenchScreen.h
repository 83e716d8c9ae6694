#pragma once
// The practice kit bench ("Kit Bench"): which actives are held, which facets
// each carries at which tier, and the ultimate's facet and tier. Every press
// raises one action through Act; the bench rebuilds only when the member's
// kit (or the ultimate facet tier in force) differs from what it shows.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEnums.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ScreenPanel.h"
#include "ui/screens/KitBenchModel.h"

namespace platform::ui {
class ScrollView;
}

namespace ui {

class SkillTooltip;

class KitBenchScreen : public ScreenPanel {
 public:
  static constexpr std::array<sim::Element, 3> Columns{sim::Element::Fire, sim::Element::Frost,
                                                       sim::Element::Storm};
  static constexpr std::string_view Hint =
      "Click a tier to set it \u00B7 Click a lit tier to remove \u00B7 Tab or Esc to close";
  static constexpr std::string_view TouchHintText =
      "Tap a tier to set it \u00B7 Tap a lit tier to remove \u00B7 Scroll for more";

  // The icon table may be null: no art is shown.
  explicit KitBenchScreen(const AbilityIcons* icons);

  void Show(const sim::RunPlayer& member, int ultimateTier);
  void HideTip();
  void Press(const sim::PlayerAction& action);

  const std::vector<KitButton*>& TierButtons() const noexcept { return _tierButtons; }
  KitButton* Toggle(sim::AbilityId ability) const;
  const std::vector<KitButton*>& UltimateButtons() const noexcept { return _ultimateButtons; }
  const std::vector<KitButton*>& UltimateFacetButtons() const noexcept {
    return _ultimateFacetButtons;
  }
  SkillTooltip& Tip() const noexcept { return *_tip; }
  Label& Count() const noexcept { return *_count; }
  Element& ColumnsElement() const noexcept { return *_columns; }
  Element& UltimateCard() const noexcept { return *_ultimateCard; }
  KitButton& CloseButton() const noexcept { return *_close; }
  Element& Content() const noexcept { return *_content; }

  std::function<void(const sim::PlayerAction&)> Act;
  std::function<void()> TreeRequested;
  std::function<void()> CloseRequested;

 private:
  void ConfigureTouch();
  Element& Column(std::string_view label);
  void Card(Element& column, const BenchAbility& row, sim::Element element);
  void UltimateRow(const sim::RunPlayer& member);
  IconImage Art(sim::AbilityId ultimate, int option) const;
  void Hover(Element& anchor, std::function<void()> fill);
  void PlaceTip();

  const AbilityIcons* _icons;
  const sim::RunPlayer* _member = nullptr;
  int _ultimateTier = 1;
  std::optional<std::vector<std::int32_t>> _seen;
  std::optional<bool> _touch;
  Element* _tipAnchor = nullptr;
  std::vector<KitButton*> _tierButtons;
  std::map<sim::AbilityId, KitButton*> _toggles;
  std::vector<KitButton*> _ultimateButtons;
  std::vector<KitButton*> _ultimateFacetButtons;
  Element* _content = nullptr;
  Element* _columns = nullptr;
  Element* _ultimateCard = nullptr;
  Element* _ultimateRow = nullptr;
  Label* _count = nullptr;
  platform::ui::ScrollView* _scroll = nullptr;
  KitButton* _close = nullptr;
  SkillTooltip* _tip = nullptr;
};

}  // namespace ui
