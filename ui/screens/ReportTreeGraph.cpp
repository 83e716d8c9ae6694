/*
 * Adapts a TreeGraph to the run report's Graph interface. The adapter builds the drawn graph,
 * hands its ownership to the report through TakeView and goes on steering it through a raw
 * pointer, while clicks and hovers come back through the adapter's own callbacks.
 */
#include "ui/screens/ReportTreeGraph.h"

#include <cstdint>
#include <vector>

#include "sim/core/stats/SkillTree.h"
#include "ui/screens/tree/NodeState.h"
#include "ui/screens/tree/TreeGraph.h"

namespace ui {

namespace {

class ReportGraph final : public RunReportTree::Graph {
 public:
  // Aliasing an empty shared_ptr gives a pointer with no reference count, so nothing is deleted
  // when it goes.
  ReportGraph(const sim::SkillTree& tree, const RunIcons* icons)
      // The tree is the catalogue's and outlives every report, so the graph
      // holds it without owning it.
      : _owned(std::make_unique<TreeGraph>(
            std::shared_ptr<const sim::SkillTree>(std::shared_ptr<const sim::SkillTree>{}, &tree),
            icons)),
        _graph(_owned.get()) {
    _graph->Clicked = [this](std::int32_t id) {
      if (Clicked) Clicked(id);
    };
    _graph->Hovered = [this](std::int32_t id) {
      if (Hovered) Hovered(id);
    };
  }
  // The drawn graph outlives this; it must not call back into it.
  ~ReportGraph() override {
    _graph->Clicked = nullptr;
    _graph->Hovered = nullptr;
  }
  ReportGraph(const ReportGraph&) = delete;
  ReportGraph& operator=(const ReportGraph&) = delete;

  // Moves the element out once; a second call returns null. _graph keeps working because the heap
  // object itself does not move.
  std::unique_ptr<platform::ui::Element> TakeView() override { return std::move(_owned); }
  void ShowStartClass(sim::ClassId cls) override { _graph->ShowStartClass(cls); }
  void Refresh(const std::function<bool(int)>& learned,
               const std::vector<int>& learnedNodes) override {
    _learned.assign(learnedNodes.begin(), learnedNodes.end());
    _graph->Refresh(
        [&learned](const sim::SkillNode& node) {
          // The start node is tested first, so it keeps its own look even when the report lists it
          // as learned.
          if (node.Kind == sim::NodeKind::Start) return NodeState::Start;
          return learned(node.Id) ? NodeState::Learned : NodeState::Locked;
        },
        {}, _learned, nullptr);
  }
  void Frame(const std::set<int>& nodes, int start) override {
    _frame.assign(nodes.begin(), nodes.end());
    _graph->Frame(_frame, start);
  }
  void ZoomBy(float factor, platform::Vector2 around) override { _graph->ZoomBy(factor, around); }
  platform::Rect ContentRect() const override { return _graph->ContentRect(); }

 private:
  // Declared before _graph, which is initialised from it.
  std::unique_ptr<TreeGraph> _owned;
  TreeGraph* _graph;
  std::vector<std::int32_t> _learned;
  std::vector<std::int32_t> _frame;
};

}  // namespace

std::unique_ptr<RunReportTree::Graph> MakeReportTreeGraph(const sim::SkillTree& tree,
                                                          const AbilityIcons*,
                                                          const RunIcons* icons) {
  return std::make_unique<ReportGraph>(tree, icons);
}

void InstallReportTreeGraph() {
  // A maker set earlier stays, so repeated calls change nothing.
  if (!RunReportTree::Maker()) RunReportTree::SetGraphMaker(MakeReportTreeGraph);
}

}  // namespace ui
