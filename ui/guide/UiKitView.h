#pragma once
// The style guide: a scene component that lays out the interface's widgets
// with fixed sample data, one page per theme, in rows of captioned cells,
// so the style sheets can be reviewed in one place. Every widget is built
// through its normal operations; the guide reads no game state. Built when
// enabled, torn down when disabled. The pages lie inside the screen's safe
// area, fitted again whenever the panel says it or the panel's size moved,
// and scroll where taller than it; nothing updates per frame.
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/RunTally.h"
#include "platform/core/Component.h"
#include "platform/ui/Element.h"
#include "presentation/kit/StatusVisual.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/SlotInput.h"

namespace platform::ui {
class ScrollView;
}  // namespace platform::ui

namespace sim {
class RunPlayer;
class StatSheet;
}  // namespace sim

namespace ui {

class SkillTooltip;
class SlotElement;

class UiKitView : public platform::Component {
 public:
  static constexpr int PageCount = 17;
  static constexpr std::string_view SceneName = "UiKit";
  static constexpr std::string_view RootName = "ui-kit";

  struct Setup {
    // Each may be missing; every lookup then yields no image.
    const AbilityIcons* Abilities = nullptr;
    const StatusIcons* Statuses = nullptr;
    const RunIcons* Run = nullptr;
    // Style sheets attached to the document root (none by default).
    std::vector<std::string> Styles;
  };

  explicit UiKitView(Setup setup);
  ~UiKitView() override;

  // Builds on the root of the interface panel on this object when enabled;
  // tests build on their own root, and tear down before that root goes.
  void Build(platform::ui::Element& documentRoot);
  void Teardown();
  platform::ui::Element* GuideRoot() const noexcept { return _root; }
  const std::vector<platform::ui::Element*>& Pages() const noexcept { return _pages; }
  // What holds the pages; a page taller than the safe area scrolls in it.
  platform::ui::ScrollView* Scroll() const noexcept { return _scroll; }
  // Display flex for that page, none for every other (out of range: all
  // hidden), scrolled to its top.
  void Show(int page);

  platform::ui::Element& AddPage(std::string_view title);
  // The party code widgets and the confirmation row.
  void BuildHub(platform::ui::Element& page);
  static platform::ui::Element& Heading(platform::ui::Element& page, std::string_view text);
  static platform::ui::Element& Cell(platform::ui::Element& row,
                                     std::unique_ptr<platform::ui::Element> content,
                                     std::string_view caption);
  static std::unique_ptr<platform::ui::Element> Tier(std::string_view text, std::string_view tier,
                                                     std::string_view face, platform::Color colour);
  std::unique_ptr<SlotElement> Slot(sim::AbilityId ability, sim::Element element,
                                    std::string_view key, const SlotInput& look) const;
  std::unique_ptr<SlotElement> Dash(const SlotInput& look) const;
  static void AddIcon(platform::ui::Element& row, std::set<IconImage>& seen, const IconImage& image,
                      std::string_view name);
  static platform::ui::Element& Relative(platform::ui::Element& piece);
  // Seconds after building until the rack's sample tooltip opens.
  static constexpr float RackTipDelay = 0.3f;

  // Status frames over an over-head player bar.
  std::unique_ptr<platform::ui::Element> PlayerSample(
      const std::string* name, float fill,
      std::initializer_list<presentation::StatusVisual> statuses) const;
  std::unique_ptr<platform::ui::Element> EnemySample(
      bool elite, float fill, std::initializer_list<presentation::StatusVisual> statuses) const;
  static std::unique_ptr<SkillTooltip> SkillTip();
  static sim::StatSheet SampleBuild(sim::RuleId rule);
  static void SkillTooltipRow(platform::ui::Element& page, sim::AbilityId id, bool isBasic,
                              sim::FacetId facet1, sim::FacetId facet2);

  // Registers the "UiKit" scene: an interface panel with the kit's sheets,
  // icons and the guide. The game loads it only for its -velmora-style-guide
  // developer option.
  static void RegisterScene();
  // The guide's own sheet ("styles/UiKit").
  static void RegisterStyles();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BuildTokens(platform::ui::Element& page);
  void BuildSlots(platform::ui::Element& page);
  void BuildIcons(platform::ui::Element& page);
  void BuildHudPieces(platform::ui::Element& page);
  void BuildWorld(platform::ui::Element& page);
  void BuildTooltipPages();
  void BuildRack(platform::ui::Element& page);
  void BuildWard(platform::ui::Element& page);
  void BuildSkillTree(platform::ui::Element& page);
  // The skill tree page's tooltips: three nodes, the start and the ultimates.
  void SkillTreeTips(platform::ui::Element& page);
  void BuildSummary(platform::ui::Element& page);
  // Insets the pages by what of the screen the safe area leaves out (a
  // phone's camera hole and rounded corners), when that changed; the panel
  // calls it when its safe area or size moves.
  void FitSafeArea();
  // Burning shows three stacks on enemies, one on players.
  void StatusRow(platform::ui::Element& parent,
                 std::span<const presentation::StatusVisual> statuses, bool burningStacks) const;
  // An over-head bar set in the cell's flow.
  static std::unique_ptr<platform::ui::Element> SampleBar(
      std::unique_ptr<platform::ui::Element> bar);

  Setup _setup;
  std::vector<platform::ui::Element*> _pages;
  platform::ui::Element* _root = nullptr;
  platform::ui::ScrollView* _scroll = nullptr;
  // The safe area the pages were last inset by, in panel units; the panel's
  // size with it, since a resize moves the right and bottom insets.
  platform::Rect _safe;
  platform::Vector2 _size;
  // The panel whose safe-area changes fit the pages, and the handler's id.
  platform::ui::Panel* _fitPanel = nullptr;
  int _fitHandler = 0;
  // The rack reads its player for as long as it is shown.
  std::unique_ptr<sim::RunPlayer> _rackPlayer;
  // The summary sample reads its tally for as long as it is shown.
  std::unique_ptr<net::RunTally> _summaryTally;
};

}  // namespace ui
