/*
 * Shows one mage's learned skill nodes on a graph supplied by an installed maker, and describes
 * the node last pointed at or clicked. The constructor collects the learned ids, builds the graph
 * and lights its nodes, then connects clicks and hovering to Inspect. The first layout with a
 * measurable graph fits the whole tree.
 */
#include "ui/reports/RunReportTree.h"

#include <utility>

#include "presentation/kit/UiPalette.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/kit/Kit.h"
#include "ui/skilltext/SkillText.h"

namespace ui {

using platform::ui::Element;

namespace {

// A static inside the function is created on first use, so a maker can be installed at any point
// of start-up.
RunReportTree::GraphMaker& InstalledMaker() {
  static RunReportTree::GraphMaker maker;
  return maker;
}

}  // namespace

void RunReportTree::SetGraphMaker(GraphMaker maker) { InstalledMaker() = std::move(maker); }

const RunReportTree::GraphMaker& RunReportTree::Maker() { return InstalledMaker(); }

RunReportTree::RunReportTree(const net::RunReportBuild* build, int classId,
                             const AbilityIcons* abilities, const RunIcons* icons,
                             std::shared_ptr<const sim::StatSheet> sheet,
                             const GraphMaker& makeGraph)
    : _sheet(std::move(sheet)) {
  AddClass("report-tree");
  const std::vector<std::int32_t> learned =
      build != nullptr ? build->CurrentLearnedNodes() : std::vector<std::int32_t>{};
  _learned.insert(learned.begin(), learned.end());
  // The start node is the first in recorded order, which the sorted set loses: for 40, 12, 7 the
  // start is 40, though the set begins with 7.
  _start = learned.empty() ? -1 : learned.front();

  _graph = makeGraph(*sim::SkillTree::Full(), abilities, icons);
  Element& view = Add(_graph->TakeView());
  view.SetStyleText(
      "left: 0px; top: 0px; right: 0px; bottom: 0px; flex-grow: 1; flex-shrink: 0; "
      "min-height: 180px");
  _graph->ShowStartClass(static_cast<sim::ClassId>(classId));
  _description = &static_cast<platform::ui::Label&>(Add(Kit::Text("report-note", Hint)));
  _description->SetPicking(platform::ui::PickingMode::Ignore);
  _graph->Refresh([this](int id) { return _learned.contains(id); },
                  std::vector<int>(learned.begin(), learned.end()));
  _graph->Clicked = [this](int id) { Inspect(id); };
  _graph->Hovered = [this](int id) {
    // Leaving a node keeps its description on screen.
    if (id != -1) Inspect(id);
  };
  view.OnLayoutChanged([this](Element&, platform::Rect, platform::Rect) {
    // Fits only once, so later size changes don't undo the reader's own panning and zooming.
    if (_fitted) return;
    const platform::Rect content = _graph->ContentRect();
    if (!(content.Width > 0.0f && content.Height > 0.0f)) return;
    _fitted = true;
    FitWholeTree();
  });
}

void RunReportTree::FitLearned() { _graph->Frame(_learned, _start); }

void RunReportTree::FitWholeTree() {
  const platform::Rect content = _graph->ContentRect();
  _graph->ZoomBy(0.001f, {content.X + content.Width * 0.5f, content.Y + content.Height * 0.5f});
}

void RunReportTree::Inspect(int nodeId) {
  const sim::SkillNode* node = sim::SkillTree::Full()->Get(nodeId);
  if (node == nullptr) return;
  _description->SetText(
      node->Name + (_learned.contains(nodeId) ? " \u00B7 Learned\n" : " \u00B7 Not learned\n") +
      SkillText::Node(*node, _sheet.get(), -1).Text);
}

}  // namespace ui
