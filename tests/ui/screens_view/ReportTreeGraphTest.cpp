// The run report's learned tree drawn by the tree screen's graph: learned
// nodes lit, the rest locked, the class on the start node, and the graph's
// clicks reaching the report's description line.
#include <gtest/gtest.h>

#include <string>

#include "net/recording/RunReport.h"
#include "platform/backend/headless/Platform.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/reports/RunReportTree.h"
#include "ui/screens/ReportTreeGraph.h"
#include "ui/screens/tree/TreeGraph.h"

namespace {

TEST(ReportTreeGraph, LightsTheLearnedNodesAndLocksTheRest) {
  platform::Platform host;
  const auto& full = *sim::SkillTree::Full();
  const std::int32_t start = full.Start();
  const sim::SkillNode* first = full.Get(start);
  ASSERT_NE(first, nullptr);
  ASSERT_FALSE(first->Neighbours.empty());
  // A direct neighbour of the start node, so the two learned nodes are joined in the tree.
  const std::int32_t learned = first->Neighbours.front();
  net::RunReportBuild build;
  build.TreeRevision = net::RunReportBuild::CurrentTreeRevision;
  build.LearnedNodes = {start, learned};

  // The factory passed last supplies the graph, which is then fetched as the tree's first child.
  ui::RunReportTree tree(&build, 0, nullptr, nullptr, nullptr, ui::MakeReportTreeGraph);
  auto* graph = dynamic_cast<ui::TreeGraph*>(tree.Children().front().get());
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->StartClass(), sim::ClassId::Pyromancer);
  EXPECT_TRUE(graph->NodeElement(learned)->HasClass("node--learned"));
  EXPECT_FALSE(graph->NodeElement(start)->HasClass("node--locked"));
  int locked = 0;
  for (const sim::SkillNode& node : full.Nodes()) {
    // Start nodes of any class are skipped, so the locked state is asserted for ordinary nodes
    // only.
    if (node.Id == start || node.Id == learned || node.Kind == sim::NodeKind::Start) continue;
    EXPECT_TRUE(graph->NodeElement(node.Id)->HasClass("node--locked")) << node.Id;
    ++locked;
  }
  // Without this count the loop could pass having checked no node.
  EXPECT_GT(locked, 0);

  ASSERT_TRUE(graph->Clicked);
  graph->Clicked(learned);
  const std::string text = tree.Description().Text();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: for a node named Ember the text must open with "Ember · Learned" and a line break, and
  // whatever follows is free.
  EXPECT_EQ(text.rfind(full.Get(learned)->Name + " \u00B7 Learned\n", 0), 0u) << text;
}

}  // namespace
