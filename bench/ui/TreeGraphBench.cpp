// TreeGraph::Refresh on the game's full tree: a frame with unchanged inputs
// (no class written, no repaint), and a frame after a plan change (the node
// looks that changed plus the link layer painted again).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/ui/paint/MeshWriter.h"
#include "platform/ui/paint/Painter.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/screens/tree/TreeGraph.h"
#include "ui/screens/tree/TreePlan.h"

namespace {

struct FullTree {
  std::shared_ptr<const sim::SkillTree> tree = sim::SkillTree::Full();
  ui::TreeGraph graph{tree, nullptr};
  ui::TreePlan plan;
  std::vector<std::int32_t> learned{tree->StartFor(sim::ClassId::Pyromancer)};
  ui::TreeGraph::StateFunction stateOf = [this](const sim::SkillNode& node) {
    if (node.Id == learned[0]) return ui::NodeState::Learned;
    return plan.Contains(node.Id) ? ui::NodeState::Planned : ui::NodeState::Reachable;
  };

  FullTree() {
    // A plan three links out, as a player would hold it.
    for (const sim::SkillNode& node : tree->Nodes()) {
      std::vector<std::int32_t> path;
      if (plan.Check(*tree, learned, 2147483647, sim::ClassId::Pyromancer, node.Id, path) ==
              ui::PlanRefusal::None &&
          path.size() == 3) {
        plan.Plan(*tree, learned, 2147483647, sim::ClassId::Pyromancer, node.Id);
        break;
      }
    }
    graph.Refresh(stateOf, {}, learned, &plan);
  }
};

void BM_RefreshUnchanged(benchmark::State& state) {
  FullTree f;
  const int writes = f.graph.LookWrites();
  const int repaints = f.graph.Repaints();
  for (auto _ : state) f.graph.Refresh(f.stateOf, {}, f.learned, &f.plan);
  state.counters["nodes"] = f.graph.NodeCount();
  state.counters["style_writes"] = f.graph.LookWrites() - writes;
  state.counters["repaints"] = f.graph.Repaints() - repaints;
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond);

void BM_RefreshAfterPlanChange(benchmark::State& state) {
  FullTree f;
  platform::ui::MeshWriter mesh;
  const std::int32_t last = f.plan.Nodes().back();
  bool planned = true;
  for (auto _ : state) {
    // Unplan and plan the last node again, each a change of the plan.
    if (planned)
      f.plan.Unplan(*f.tree, f.learned, last);
    else
      f.plan.Plan(*f.tree, f.learned, 2147483647, sim::ClassId::Pyromancer, last);
    planned = !planned;
    f.graph.Refresh(f.stateOf, {}, f.learned, &f.plan);
    mesh.Clear();
    platform::ui::Painter painter(mesh);
    f.graph.DrawLines(painter);
    benchmark::DoNotOptimize(mesh.VertexCount());
  }
  state.counters["vertices"] = mesh.VertexCount();
}
BENCHMARK(BM_RefreshAfterPlanChange)->Unit(benchmark::kMicrosecond);

}  // namespace
