#pragma once
// The "Expedition report" screen: one end-of-run report in three tabs (team
// overview, player builds, combat analysis), with the header's outcome and
// figures, the tab strip, the context bar with the back button of cross-tab
// jumps, what each tab remembers, and the return button. It only reads the
// report it shows and keeps nothing else between shows.
//
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/RunReport.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/ui/Controls.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEnums.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ScreenPanel.h"
#include "ui/reports/RunReportChart.h"

namespace sim {
class StatSheet;
}

namespace ui {

// "#RRGGBB" for an inline style.
std::string ReportColour(presentation::Colour colour);
// The int an element is tagged with, else -999.
int TagOf(const platform::ui::Element& element);

// The report screens' style sheet ("styles/RunReport"); idempotent.
void RegisterReportStyles();

class RunReportTree;

class RunReportView : public ScreenPanel {
 public:
  struct ReportLocation {
    int Tab = 0;
    int Player = 0;
    int Checkpoint = 0;
    int Ability = 0;
    int Node = -1;
    int Equipment = -1;
    platform::Vector2 Scroll{0.0f};
    platform::Vector2 ChartScroll{0.0f};
    std::vector<int> HiddenPlayers;
  };

  // One damage entry: a spell with all its sections, or one kind of other damage.
  struct BuildDamageEntry {
    std::string Name;
    int Ability = 0;
    std::vector<net::RunReportSource> Sources;
    double Total() const noexcept;
  };

  RunReportView();
  ~RunReportView() override;

  // Throws ArgumentError ("report") for null; the shown report then stays.
  void Show(const net::RunReport* report, int localId, const AbilityIcons* abilities,
            const RunIcons* icons, bool historical, const StatusIcons* statuses);
  bool Unpin();
  void ShowHubJoining();
  void SetArchiveStatus(std::string_view text);
  void PressReturnToHub();
  std::function<void()> ReturnToHub;

  void ShowTab(int tab);
  void Navigate(int tab, int player, int ability);
  void OpenSpell(int playerId, int ability) { Navigate(1, playerId, ability); }
  void Draw();
  void DrawTabs();
  ReportLocation CaptureLocation() const;
  void RememberLocation();
  void RestoreLocation(const ReportLocation& location);
  void CloseTree();
  platform::ui::Element& PlayerPicker(platform::ui::Element& parent, std::function<void()> changed);

  std::string ScopeText() const;
  std::vector<const net::RunReportPlayer*> ScopedPlayers() const;
  std::vector<const net::RunReportPlayer*> PartyMembers() const;
  std::string PlayerName(const net::RunReportPlayer& player) const;

  static platform::ui::Element& Card(platform::ui::Element& parent, std::string_view title);
  static platform::ui::Element& Metric(platform::ui::Element& parent, std::string_view label,
                                       std::string_view value);
  static std::string Number(double value);
  static std::string Percent(double amount, double total);
  static platform::ui::Element& Bar(platform::ui::Element& parent, double fraction,
                                    presentation::Colour tone);
  std::string SpellIcon(int ability, const net::RunReportPlayer* player) const;
  static std::string KitFacetNames(const net::RunReportBuild* build,
                                   const std::vector<std::int32_t>* abilities);
  std::string RecordedFacet(const net::RunReportPlayer* player, int ability) const;

  // Damage rows and sources.
  static std::vector<BuildDamageEntry> DamageEntries(
      const std::vector<net::RunReportSource>& sources);
  static std::string SourceName(const net::RunReportSource& source);
  static presentation::Colour SourceColor(const net::RunReportSource& source);
  static std::vector<net::RunReportSource> GroupSources(
      const std::vector<net::RunReportSource>& sources);
  platform::ui::Element& BuildDamageRow(platform::ui::Element& parent,
                                        const net::RunReportPlayer* player,
                                        const BuildDamageEntry& entry, int rank, double total,
                                        bool showFacet);
  // A damage row's bar and legend split into direct, reaction and status
  // damage (the legend's text, for the tooltip), and its reactions' line.
  std::string DamageSplit(platform::ui::Element& words, const BuildDamageEntry& entry,
                          double total);
  void ReactionDetail(platform::ui::Element& words, const BuildDamageEntry& entry);
  platform::ui::Element& SourceRow(platform::ui::Element& parent,
                                   const net::RunReportSource& source, double total);
  void BuildDamage(platform::ui::Element& parent, const net::RunReportPlayer& player);
  void Sources(platform::ui::Element* parent,
               const std::vector<const net::RunReportPlayer*>& players);
  // Sources' three forms: the combat tab's skills, each row under the
  // player who dealt most of it; on touch the leading sources with the rest
  // folded away; else the three categories' bars, each opening its
  // breakdown.
  void SkillSources(platform::ui::Element& content,
                    const std::vector<const net::RunReportPlayer*>& kept,
                    const std::vector<net::RunReportSource>& sources, double total);
  void LeadingSources(platform::ui::Element& content,
                      const std::vector<net::RunReportSource>& sources, double total);
  void CategorySources(platform::ui::Element& content,
                       const std::vector<net::RunReportSource>& sources, double total);
  void PositionSourceTooltip(platform::Vector2 point);

  // The team overview tab.
  void Team();
  void DrawContributionRows(platform::ui::Element& rows);
  static platform::ui::Element& PartyCell(platform::ui::Element& row, std::string_view role,
                                          std::string_view text);
  void BuildPreview(platform::ui::Element& parent, const net::RunReportPlayer& player);
  void Statuses(platform::ui::Element& parent,
                const std::vector<const net::RunReportPlayer*>& players, bool inset);
  // The status look whose icon a status kind's tally shows.
  static presentation::StatusVisual StatusLook(sim::StatusKind kind) noexcept;
  // Columns of a status row that wide: floor(width / 155), 1 to 5 inset, else 1 to 3.
  static int StatusColumns(float width, bool inset) noexcept;

  // The player builds tab and its inspector's selections.
  void Builds();
  // Builds' steps: the spell, ultimate and earlier-spell tiles (what the
  // inspector opens on: the tile asked for, else the first); the learned
  // keystones and the equipment, either taking the inspector when asked
  // for; the context bar's shortcuts.
  std::function<void()> LoadoutTiles(const net::RunReportPlayer& player);
  void KeystoneItems(platform::ui::Element& keystones, const net::RunReportBuild& build,
                     std::function<void()>& action);
  void EquipmentItems(platform::ui::Element& equipment, const net::RunReportBuild& build,
                      std::function<void()>& action);
  void Shortcuts(bool treeButtons, int playerId);
  static std::string SlotLabel(int slot);
  // The player's stats at the end of the run, recomposed from the report's build.
  static std::shared_ptr<const sim::StatSheet> SavedSheet(const net::RunReportPlayer& player);
  void SpellDamage(platform::ui::Element& parent, const net::RunReportPlayer& player, int ability);
  static void InspectionHeading(platform::ui::Element& parent, std::string_view title,
                                const std::string& icon, bool spell);
  void SelectSpell(int ability, int slot);
  void SelectUltimate(int ultimate);
  void SelectKeystone(int nodeId);
  void SelectEquipment(int slot);
  void EarlierSpell(int ability);
  // The learned-tree overlay over the whole screen; only with a tree graph installed.
  void OpenTree(int playerId);
  RunReportTree* Tree() const noexcept { return _treeOverlay != nullptr ? _tree : nullptr; }
  int InspectedNode() const noexcept { return _inspectNode; }
  int InspectedEquipment() const noexcept { return _inspectEquipment; }
  platform::ui::Element* Inspector() const noexcept { return _inspector; }
  platform::ui::Element* Loadout() const noexcept { return _loadout; }

  // The combat analysis tab.
  void Combat();
  // -1 is the whole run; false (nothing changes) below -1 or past the checkpoints.
  bool SelectCheckpoint(int index);
  void ScopeTotals();
  // Fits the chart to the main viewport's height.
  void ResizeChart(float viewportHeight);
  float ChartScrollHeight() const noexcept { return _chartScrollHeight; }
  ReportChartScroll* ChartScroll() const noexcept { return _chartScroll; }
  void ScrollIntoView(const platform::ui::Element& target);

  // The frame's fitting: the compact classes by width, the header's place by height.
  void FitToSize(float width, float height);
  void FitReportHeader(float height);
  // On touch screens, insets the panel to the device's safe area in its
  // parent (12 more on each side); off touch, undoes that. Runs every 100 ms.
  void FitTouchSafeArea();
  bool TouchFitApplied() const noexcept { return _touchFitApplied; }

  // Read by tests and the run screens.
  const net::RunReport* Report() const noexcept { return _report ? &*_report : nullptr; }
  int CurrentTab() const noexcept { return _tab; }
  int SelectedPlayer() const noexcept { return _player; }
  int SelectedCheckpoint() const noexcept { return _checkpoint; }
  int InspectedAbility() const noexcept { return _inspectAbility; }
  bool KillsContribution() const noexcept { return _killsContribution; }
  std::size_t HistoryDepth() const noexcept { return _history.size(); }
  int DrawVersion() const noexcept { return _drawVersion; }
  platform::ui::Element& Header() const noexcept { return *_header; }
  platform::ui::Element& Tabs() const noexcept { return *_tabs; }
  platform::ui::Element& ContextBar() const noexcept { return *_contextBar; }
  platform::ui::Element& Content() const noexcept { return *_content; }
  platform::ui::Element& Metrics() const noexcept { return *_metrics; }
  platform::ui::ScrollView& MainScroll() const noexcept { return *_scroll; }
  platform::ui::Label& Outcome() const noexcept { return *_outcome; }
  platform::ui::Label& Where() const noexcept { return *_where; }
  platform::ui::Label& Coverage() const noexcept { return *_coverage; }
  platform::ui::Label& ArchiveStatus() const noexcept { return *_archiveStatus; }
  platform::ui::Label& ReturnStatus() const noexcept { return *_returnStatus; }
  KitButton& ReturnButton() const noexcept { return *_returnToHub; }
  platform::ui::Element& SourceTooltip() const noexcept { return *_sourceTooltip; }
  RunReportChart* Chart() const noexcept { return _chart; }
  // Opens an overlay over the whole panel, as the builds tab's learned tree does.
  platform::ui::Element& OpenOverlay();

 private:
  static std::string TicksText(std::int32_t ticks);
  const net::RunReportPlayer* BuildPlayer() const;
  void MarkLoadout(int ability);
  // After the combat tab's draw: its sources card into view on its first resize.
  void ScrollToSourcesOnce();
  void SetTouchClasses();

  std::optional<net::RunReport> _report;
  const AbilityIcons* _abilities = nullptr;
  const RunIcons* _icons = nullptr;
  const StatusIcons* _statuses = nullptr;
  platform::ui::Element* _sourceTooltip = nullptr;
  platform::ui::Element* _header = nullptr;
  platform::ui::Element* _tabs = nullptr;
  platform::ui::Element* _content = nullptr;
  platform::ui::Element* _actions = nullptr;
  platform::ui::Element* _metrics = nullptr;
  platform::ui::Element* _contextBar = nullptr;
  platform::ui::Label* _where = nullptr;
  platform::ui::Label* _coverage = nullptr;
  platform::ui::Label* _archiveStatus = nullptr;
  platform::ui::Label* _outcome = nullptr;
  platform::ui::Label* _returnStatus = nullptr;
  KitButton* _returnToHub = nullptr;
  platform::ui::ScrollView* _scroll = nullptr;
  int _tab = 0;
  int _player = 0;
  int _localPlayer = 0;
  int _checkpoint = -1;
  int _inspectAbility = 0;
  int _inspectNode = -1;
  int _inspectEquipment = -1;
  bool _historical = false;
  bool _killsContribution = false;
  RunReportChart* _chart = nullptr;
  ReportChartScroll* _chartScroll = nullptr;
  float _chartScrollHeight = 0.0f;
  platform::ui::Element* _sources = nullptr;
  platform::ui::Element* _scopeTotals = nullptr;
  platform::ui::Label* _scope = nullptr;
  KitButton* _clearCheckpoint = nullptr;
  platform::ui::Element* _treeOverlay = nullptr;
  RunReportTree* _tree = nullptr;
  platform::ui::Element* _inspector = nullptr;
  platform::ui::Element* _loadout = nullptr;
  std::array<std::optional<ReportLocation>, 3> _locations;
  std::vector<ReportLocation> _history;
  int _drawVersion = 0;
  platform::Rect _touchSafeBounds{};
  platform::Vector2 _touchParentSize{0.0f};
  bool _touchFitApplied = false;
  std::function<void()> _fitTick;
};

}  // namespace ui
