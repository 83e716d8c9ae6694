// The report screen's combat analysis tab: the chart picks the room the
// totals and sources run up to; the picker narrows them to one mage.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "game/input/MobileInputMode.h"
#include "ui/reports/RunReportView.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

namespace {

// Depth-first walk that starts with the root itself. It keeps raw pointers on an explicit stack,
// so a visitor may change an element's text or classes but must not remove elements still waiting
// there.
void ForEachBelow(Element& root, const std::function<void(Element&)>& visit) {
  std::vector<Element*> stack{&root};
  while (!stack.empty()) {
    Element* e = stack.back();
    stack.pop_back();
    visit(*e);
    for (const auto& child : e->Children()) stack.push_back(child.get());
  }
}

}  // namespace

// Adds the gap between the two tops to the current offset, which brings the target to the
// scroller's upper edge: offset 100, target at 450 and scroller at 50 give 500.
void RunReportView::ScrollIntoView(const Element& target) {
  _scroll->SetOffset(_scroll->Offset() + target.Layout().Y - _scroll->Layout().Y);
}

void RunReportView::Combat() {
  auto& columns = ScreenPanel::Child(*_content, "report-columns");
  columns.AddClass("report-combat-layout");
  const int n = static_cast<int>(_report->Checkpoints.size());
  auto& left = Card(columns, n > 0 ? "Damage through the run" : "Combat totals");
  left.AddClass("report-combat-chart");

  std::string note = "No room history recorded.";
  Element* plot = nullptr;
  if (n > 0) {
    plot = &ScreenPanel::Child(left, "report-plot");
    plot->SetStyle("flex-shrink", "0");
    _scope = &ScreenPanel::Text(*plot, "report-note", ScopeText() + " \u00B7 Cumulative damage");
    auto& legend = ScreenPanel::Child(*plot, "report-chart-legend");
    for (const auto& player : _report->Players) {
      const int id = player.PlayerId;
      const std::string name = PlayerName(player);
      auto& item = legend.Make<platform::ui::Button>();
      item.AddClass("report-legend-item");
      item.UserData() = id;
      item.SetTooltip("Hide " + name + " on the chart");
      auto& dot = ScreenPanel::Child(item, "report-legend-dot");
      dot.SetStyle("background-color", ReportColour(RunReportChart::PlayerColor(*_report, id)));
      item.Add(Kit::Text("report-small", name)).AddClass("report-legend-name");
      auto& value = item.Add(Kit::Text("report-legend-value", Number(player.Damage)));
      value.AddClass("t-num");
      // The label carries the player's id so that ScopeTotals can find it by class and rewrite its
      // figure when the scope changes.
      value.UserData() = id;
      item.Clicked = [this, &item, id, name] {
        if (_chart == nullptr) return;
        const bool shown = _chart->TogglePlayer(id);
        item.EnableClass("report-legend--hidden", !shown);
        item.SetTooltip((shown ? "Hide " : "Show ") + name + " on the chart");
      };
    }
    auto& scroll = plot->Make<ReportChartScroll>();
    _chartScroll = &scroll;
    auto chart =
        std::make_unique<RunReportChart>(*_report, [this](int index) { SelectCheckpoint(index); });
    // Kept as a plain pointer because the next line moves ownership into the scroller's content.
    _chart = chart.get();
    scroll.Content().Add(std::move(chart));
    _chart->AttachScroll(&scroll);
    // Carries a checkpoint that the view already holds into the newly built chart.
    _chart->Select(_checkpoint);
    note = std::string("Scroll horizontally through longer runs. ") +
           (game::MobileInputMode::Enabled() ? "Tap" : "Click") +
           " any room to inspect cumulative totals through that point. Select a mage in the "
           "legend to show or hide their line.";
  }
  left.Add(Kit::Text("report-note", note));
  _scopeTotals = &ScreenPanel::Child(left, "report-analysis-stats");
  // The legend was filled from player.Damage. This call replaces those figures with the scoped
  // ones, so it has to come after the legend is built.
  ScopeTotals();

  auto& right = Card(columns, "Damage sources");
  right.AddClass("report-combat-sources");

  PlayerPicker(*_contextBar, [this] {
    Sources(_sources, ScopedPlayers());
    ScopeTotals();
  });
  auto& navigation = ScreenPanel::Child(*_contextBar, "report-analysis-navigation");
  if (plot != nullptr)
    navigation.Add(Kit::Button("Chart", [this, plot] {
      // With the header inside the scrolled content the plot starts further down and needs its own
      // offset; otherwise the top of the scroller is enough.
      if (_header->Parent() == _content)
        ScrollIntoView(*plot);
      else
        _scroll->SetOffset(0.0f);
    }));
  navigation.Add(Kit::Button("Damage sources", [this, &right] { ScrollIntoView(right); }));
  if (plot != nullptr) {
    auto& reset = static_cast<KitButton&>(
        navigation.Add(Kit::Button(_report->Complete ? "Show whole run" : "Show recorded totals",
                                   [this] { SelectCheckpoint(-1); })));
    reset.SetName("report-reset-room");
    reset.SetEnabled(_checkpoint >= 0);
    _clearCheckpoint = &reset;
  }
  _sources = &ScreenPanel::Child(right, "report-sources");
  Sources(_sources, ScopedPlayers());
  if (_chart != nullptr) ResizeChart(_scroll->Layout().Height);
}

// Takes 72 pixels off the viewport, or 130 when the header is outside the scroller, then clamps. A
// viewport of 300 with the header outside gives 170, raised to 200, and a chart of 180; 600 with
// it inside gives 528, cut to 420, and a chart of 400.
void RunReportView::ResizeChart(float viewportHeight) {
  if (_chart == nullptr || _chartScroll == nullptr) return;
  // The negated test also rejects NaN. A height of 0 leaves the present size alone.
  if (!(viewportHeight > 0.0f) || !std::isfinite(viewportHeight)) return;
  const bool headerInScroll = _header->Parent() == _content;
  const float minimum = headerInScroll ? 180.0f : 200.0f;
  const float offset = headerInScroll ? -72.0f : -130.0f;
  const float height = std::clamp(viewportHeight + offset, minimum, 420.0f);
  _chart->SetViewportHeight(height - 20.0f);
  // The chart sizes its scroller to itself; the scroller keeps room for its bar.
  _chartScroll->SetStyle("height", presentation::UiPalette::Px(height));
  _chartScrollHeight = height;
}

// Index -1 stands for the whole run, so five checkpoints allow -1 to 4. Anything else returns
// false before any state changes. The null tests let it run without the combat widgets.
bool RunReportView::SelectCheckpoint(int index) {
  if (index < -1 || !_report || index >= static_cast<int>(_report->Checkpoints.size()))
    return false;
  // Stored first, because ScopedPlayers and ScopeText take no index and can follow the new choice
  // only through the view's state.
  _checkpoint = index;
  if (_chart != nullptr) _chart->Select(index);
  if (_scope != nullptr) _scope->SetText(ScopeText() + " \u00B7 Cumulative damage");
  if (_clearCheckpoint != nullptr) _clearCheckpoint->SetEnabled(index != -1);
  if (_sources != nullptr) Sources(_sources, ScopedPlayers());
  if (_scopeTotals != nullptr) ScopeTotals();
  return true;
}

void RunReportView::ScopeTotals() {
  if (_scopeTotals == nullptr) return;
  _scopeTotals->Clear();
  const auto scoped = ScopedPlayers();
  double damage = 0.0;
  double taken = 0.0;
  double kills = 0.0;
  double revives = 0.0;
  for (const auto* p : scoped) {
    if (_player != -1 && p->PlayerId != _player) continue;
    damage += p->Damage;
    taken += p->DamageTaken;
    kills += p->Kills;
    revives += p->Revives;
  }
  Metric(*_scopeTotals, "Damage dealt", Number(damage));
  Metric(*_scopeTotals, "Damage taken", Number(taken));
  Metric(*_scopeTotals, "Kills", Number(kills));
  Metric(*_scopeTotals, "Revives", Number(revives));
  // Unlike the totals above, this pass has no _player test, so picking one mage does not blank the
  // other legend figures. An id that is absent from the scope shows 0.
  ForEachBelow(*_content, [&scoped](Element& e) {
    if (!e.HasClass("report-legend-value")) return;
    double value = 0.0;
    for (const auto* p : scoped)
      if (p->PlayerId == TagOf(e)) value = p->Damage;
    e.SetText(Number(value));
  });
}

}  // namespace ui
