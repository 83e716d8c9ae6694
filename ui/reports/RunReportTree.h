#pragma once
// The passive skill tree as one mage had learned it at the end of the run,
// read-only: learned nodes lit, the rest locked, the class on its start
// node, a description line for the node under the pointer or last chosen,
// and two framings. The tree is drawn by the skill tree screen's graph,
// reached through the narrow Graph interface below; the report offers the
// tree only once a graph maker is installed (SetGraphMaker).
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "net/recording/RunReport.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "sim/core/ids/ClassId.h"
#include "ui/kit/IconCatalogs.h"

namespace sim {
class SkillTree;
class StatSheet;
}  // namespace sim

namespace ui {

class RunReportTree : public platform::ui::Element {
 public:
  // What this view needs of the tree screen's graph element.
  class Graph {
   public:
    virtual ~Graph() = default;
    // The element drawn, handed over once; the graph goes before it.
    virtual std::unique_ptr<platform::ui::Element> TakeView() = 0;
    virtual void ShowStartClass(sim::ClassId cls) = 0;
    // Every node lit or locked by learned(id); no plan, no path preview.
    virtual void Refresh(const std::function<bool(int)>& learned,
                         const std::vector<int>& learnedNodes) = 0;
    // Frames the nodes and the start node and keeps following that frame.
    virtual void Frame(const std::set<int>& nodes, int start) = 0;
    // Clamped to the graph's smallest zoom, where it centres the whole tree.
    virtual void ZoomBy(float factor, platform::Vector2 around) = 0;
    virtual platform::Rect ContentRect() const = 0;
    // A node clicked, and the pointer moving onto a node (-1: off every node).
    std::function<void(int)> Clicked;
    std::function<void(int)> Hovered;
  };
  using GraphMaker = std::function<std::unique_ptr<Graph>(
      const sim::SkillTree& tree, const AbilityIcons* abilities, const RunIcons* icons)>;

  static constexpr std::string_view Hint =
      "Drag to pan \u00B7 Scroll to zoom \u00B7 Select a node to inspect. This tree is read-only.";

  // A null build is an empty build.
  RunReportTree(const net::RunReportBuild* build, int classId, const AbilityIcons* abilities,
                const RunIcons* icons, std::shared_ptr<const sim::StatSheet> sheet,
                const GraphMaker& makeGraph);

  void FitLearned();
  void FitWholeTree();
  // The description line for a node; an unknown id changes nothing.
  void Inspect(int nodeId);

  const std::set<int>& Learned() const noexcept { return _learned; }
  int Start() const noexcept { return _start; }
  platform::ui::Label& Description() const noexcept { return *_description; }
  Graph& TreeGraph() const noexcept { return *_graph; }
  bool Fitted() const noexcept { return _fitted; }

  // The graph the report's tree overlays use; none until the tree screen's
  // graph is installed, and then the builds tab offers the tree.
  static void SetGraphMaker(GraphMaker maker);
  static const GraphMaker& Maker();

 private:
  std::unique_ptr<Graph> _graph;
  std::set<int> _learned;
  int _start = -1;
  std::shared_ptr<const sim::StatSheet> _sheet;
  platform::ui::Label* _description = nullptr;
  bool _fitted = false;
};

}  // namespace ui
