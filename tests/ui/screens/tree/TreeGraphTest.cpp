/*
 * Exercises the tree's drawn graph: node layout, link drawing, what a refresh rewrites, zoom
 * limits, framing, and mouse and touch input. Tests that read resolved layout or styles host the
 * graph in a panel of known size, while the others build it bare and call its methods directly.
 * Refresh takes the state callback, the learned ids and the plan, and the counters LookWrites and
 * Repaints show how much work each call caused.
 */
#include "ui/screens/tree/TreeGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/assets/Assets.h"
#include "platform/render/Texture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Panel.h"
#include "platform/ui/paint/MeshWriter.h"
#include "platform/ui/paint/Painter.h"
#include "tests/ui/screens/tree/TreeFixture.h"

namespace ui {
namespace {

using K = sim::NodeKind;
using Ids = std::vector<std::int32_t>;

std::shared_ptr<const sim::SkillTree> TreeOf(std::vector<sim::SkillNode> nodes) {
  return std::make_shared<const sim::SkillTree>(std::move(nodes));
}

// A graph laid out in a fixed 1000 x 940 panel.
struct Hosted {
  // Constant pixel size makes one layout unit one pixel, so the tests can write expected positions
  // as plain numbers. The lambda runs at once because the settings are passed to the panel's
  // constructor.
  platform::ui::Panel panel{"tree", [] {
                              platform::ui::PanelSettings s;
                              s.Mode = platform::ui::PanelScale::ConstantPixelSize;
                              s.FixedSize = {1000.0f, 940.0f};
                              return s;
                            }()};
  // Not owned: the panel's root holds the graph once it is added.
  TreeGraph* graph = nullptr;

  explicit Hosted(std::shared_ptr<const sim::SkillTree> tree) {
    // The raw pointer has to be taken before the move, which leaves the unique_ptr null. The
    // refresh at the end lays the graph out, so tests can read positions and the minimum zoom
    // straight away.
    auto owned = std::make_unique<TreeGraph>(std::move(tree), nullptr);
    graph = owned.get();
    graph->SetStyleText("position: absolute; left: 0; top: 0; width: 1000px; height: 940px;");
    panel.Root().Add(std::move(owned));
    panel.Refresh();
  }
};

TEST(TreeGraph, EmptyTreeFallsBackToTheStandardContent) {
  TreeGraph graph(TreeOf({}), nullptr);
  EXPECT_EQ(graph.Bounds(), (platform::Rect{0.0f, 0.0f, 1000.0f, 940.0f}));
  EXPECT_EQ(graph.Spacing(), 60.0f);
  EXPECT_EQ(graph.ContentRect(), (platform::Rect{0.0f, 0.0f, 1000.0f, 940.0f}));
  EXPECT_EQ(graph.Zoom, 1.0f);
  EXPECT_EQ(graph.MinZoom, 0.45f);  // no layout yet: only the transform is written
}

TEST(TreeGraph, NodesSitAtTheirLayoutBySize) {
  // The layout point is the node's centre, so the left edge is 100 minus half the size: 100 - 7 =
  // 93 for a Small and 100 - 22.5 = 77.5 for a Keystone. The centre's y is 200, which puts the top
  // edge 100 further on.
  for (const auto& [kind, left, size] : std::vector<std::tuple<K, float, float>>{
           {K::Small, 93.0f, 14.0f}, {K::Keystone, 77.5f, 45.0f}}) {
    Hosted hosted(TreeOf({testing::TreeNode(1, kind, {}, 100, 200)}));
    platform::ui::Element* node = hosted.graph->NodeElement(1);
    ASSERT_NE(node, nullptr);
    const platform::Rect r = node->Layout();
    EXPECT_FLOAT_EQ(r.X, left);
    EXPECT_FLOAT_EQ(r.Y, left + 100.0f);
    EXPECT_FLOAT_EQ(r.Width, size);
    EXPECT_FLOAT_EQ(r.Height, size);
    // Child order matters here: the shape is the first child and the lock the last.
    auto* shape = dynamic_cast<ShapeElement*>(&node->Child(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Kind(), kind == K::Keystone ? ShapeKind::Octagon : ShapeKind::Hex);
    const auto& lock = node->Child(node->ChildCount() - 1);
    EXPECT_TRUE(lock.HasClass("node-lock"));
    EXPECT_EQ(lock.Text(), kind == K::Keystone ? "" : "\u00D7");
    EXPECT_TRUE(node->HasClass("node--fire"));
  }
}

TEST(TreeGraph, TouchingNodesDrawNoLink) {
  // Distances are between centres, and a Small alone covers 7 px of them. At 20 px the two nodes
  // leave no room for a line, at 40 px they do.
  for (const auto& [apart, drawn] : std::vector<std::pair<int, bool>>{{20, false}, {40, true}}) {
    TreeGraph graph(TreeOf({testing::TreeNode(1, K::Small, {2}, 100, 100),
                            testing::TreeNode(2, K::Ability, {}, 100 + apart, 100)}),
                    nullptr);
    platform::ui::MeshWriter mesh;
    platform::ui::Painter painter(mesh);
    // Drawing into a bare mesh needs no panel, and a vertex count of zero means that no line was
    // emitted at all.
    graph.DrawLines(painter);
    EXPECT_EQ(mesh.VertexCount() > 0, drawn) << apart;
  }
}

TEST(TreeGraph, ALearnedListChangedInPlaceRedrawsTheLinks) {
  const auto tree = testing::SmallTree();
  Hosted hosted(tree);
  TreeGraph& graph = *hosted.graph;
  const auto stateOf = [](const sim::SkillNode&) { return NodeState::Reachable; };
  // One list, rewritten where it lies: same address, same length.
  std::vector<std::int32_t> learned{0};
  graph.Refresh(stateOf, {}, learned, nullptr);
  const int repaints = graph.Repaints();
  // A check of the list's address or length would miss this write, so the graph has to compare the
  // ids themselves.
  learned[0] = 1;
  graph.Refresh(stateOf, {}, learned, nullptr);
  EXPECT_EQ(graph.Repaints(), repaints + 1);
  // The same ids again must not repaint, which shows that the graph remembers the new contents and
  // does not simply redraw on each call.
  graph.Refresh(stateOf, {}, learned, nullptr);
  EXPECT_EQ(graph.Repaints(), repaints + 1);
}

TEST(TreeGraph, RefreshTouchesOnlyWhatChanged) {
  const auto tree = testing::SmallTree();
  Hosted hosted(tree);
  TreeGraph& graph = *hosted.graph;
  TreePlan plan;
  const Ids learned{0};
  // Plans nodes 1 and 2. The budget is the largest 32-bit int, so points cannot be a reason to
  // refuse.
  ASSERT_EQ(plan.Plan(*tree, learned, 2147483647, sim::ClassId::Pyromancer, 2), PlanRefusal::None);
  // Captures the plan by reference, so after Unplan the same callback reports node 1 as Reachable.
  const auto stateOf = [&](const sim::SkillNode& n) {
    if (n.Id == 0) return NodeState::Learned;
    return plan.Contains(n.Id) ? NodeState::Planned : NodeState::Reachable;
  };
  graph.Refresh(stateOf, {}, learned, &plan);
  EXPECT_TRUE(graph.NodeElement(1)->HasClass("node--planned"));
  // Planned and unlearned are set side by side: a planned node still counts as unlearned, and only
  // a learned one drops that class.
  EXPECT_TRUE(graph.NodeElement(1)->HasClass("node--unlearned"));
  EXPECT_TRUE(graph.NodeElement(0)->HasClass("node--learned"));
  EXPECT_FALSE(graph.NodeElement(0)->HasClass("node--unlearned"));
  const int writes = graph.LookWrites();
  const int repaints = graph.Repaints();
  // The first refresh writes the look of every node once and repaints the links once. The later
  // checks count from here.
  EXPECT_EQ(writes, graph.NodeCount());
  EXPECT_EQ(repaints, 1);

  graph.Refresh(stateOf, {}, learned, &plan);
  EXPECT_EQ(graph.LookWrites(), writes);
  EXPECT_EQ(graph.Repaints(), repaints);

  // A new plan version is enough to repaint the links, while no node's state has changed and so no
  // look is written.
  ++plan.Version;
  graph.Refresh(stateOf, {}, learned, &plan);
  EXPECT_EQ(graph.Repaints(), repaints + 1);
  EXPECT_EQ(graph.LookWrites(), writes);

  // A node that stops being planned loses its pulse.
  graph.Pulse(0.4f);
  // The scale is read from resolved styles, so the panel must be refreshed after the pulse and
  // again after the plan changes.
  hosted.panel.Refresh();
  EXPECT_GT(graph.NodeElement(1)->Resolved().Scale.x, 1.05f);
  plan.Unplan(*tree, learned, 1);
  graph.Refresh(stateOf, {}, learned, &plan);
  hosted.panel.Refresh();
  EXPECT_FLOAT_EQ(graph.NodeElement(1)->Resolved().Scale.x, 1.0f);
  EXPECT_TRUE(graph.NodeElement(1)->HasClass("node--reachable"));
  // Two writes, not one: node 2 is reached only through 1, so unplanning 1 drops both and both
  // change their look.
  EXPECT_EQ(graph.LookWrites(), writes + 2);
}

TEST(TreeGraph, MinimumZoomFitsTheTreeAboveTheInset) {
  // Bounds 952 x 892: 24 px margins all round in a 1000 x 940 view.
  Hosted hosted(TreeOf(
      {testing::TreeNode(1, K::Small, {}, 31, 31), testing::TreeNode(2, K::Small, {}, 969, 909)}));
  TreeGraph& g = *hosted.graph;
  // A Small reaches 7 px from its centre, so the bounds run from 31 - 7 = 24 to 969 + 7 = 976
  // across, and from 24 to 909 + 7 = 916 down.
  EXPECT_FLOAT_EQ(g.Bounds().Width, 952.0f);
  EXPECT_FLOAT_EQ(g.Bounds().Height, 892.0f);
  EXPECT_FLOAT_EQ(g.MinZoom, 1.0f);
  g.SetBottomInset(100.0f);
  // The inset is taken off twice: 940 - 2 * 100 = 740, less 48 px of margins leaves 692, and 692 /
  // 892 is about 0.776.
  EXPECT_FLOAT_EQ(g.MinZoom, (740.0f - 48.0f) / 892.0f);
  g.SetBottomInset(900.0f);  // counts as a third of the height
  EXPECT_FLOAT_EQ(g.MinZoom, (940.0f - 2.0f * 940.0f / 3.0f - 48.0f) / 892.0f);

  g.SetBottomInset(0.0f);
  // Forty steps of 1.1 multiply the zoom by about 45, far beyond the upper limit, so the result is
  // the limit itself.
  for (int i = 0; i < 40; ++i) g.ZoomBy(1.1f, {500.0f, 470.0f});
  EXPECT_FLOAT_EQ(g.Zoom, 2.5f);
  for (int i = 0; i < 40; ++i) g.ZoomBy(0.9f, {100.0f, 100.0f});
  EXPECT_FLOAT_EQ(g.Zoom, g.MinZoom);
  // The pointer at 100, 100 no longer steers the offset once the zoom is at its minimum.
  EXPECT_FLOAT_EQ(g.Offset().x, 500.0f - 500.0f * g.Zoom);  // the whole tree centred
}

TEST(TreeGraph, FrameWithNothingCentresTheStandardContent) {
  Hosted hosted(testing::SmallTree());
  TreeGraph& g = *hosted.graph;
  // No ids and an id that is not in the tree leave nothing to frame. The fallback is the 1000 x
  // 940 content, whose centre 500, 470 must land on the centre of the view.
  g.Frame(Ids{}, 99);
  EXPECT_FLOAT_EQ(g.Zoom, std::max(g.MinZoom, 1.0f));
  EXPECT_FLOAT_EQ(g.Offset().x, 500.0f - 500.0f * g.Zoom);
  EXPECT_FLOAT_EQ(g.Offset().y, 470.0f - 470.0f * g.Zoom);
}

TEST(TreeGraph, PressesHitOutlinesWithGrace) {
  // A Notable (36 px) hexagon: its flat sides are 36 * 0.866 / 2 from the centre.
  TreeGraph graph(TreeOf({testing::TreeNode(1, K::Notable, {}, 500, 470),
                          testing::TreeNode(2, K::Small, {}, 560, 470),
                          testing::TreeNode(3, K::Small, {}, 580, 470)}),
                  nullptr);
  // The side lies near x = 515.6. The grace reaches a press 5 px beyond it but not one 13 px
  // beyond, and the next hexagon starts only near 553.9, so it cannot catch the second press.
  const float side = 500.0f + 18.0f * ShapeElement::HexWidthPerHeight;
  EXPECT_EQ(graph.NodeAt({side + 5.0f, 470.0f}, TreeGraph::HitGrace), 1);
  EXPECT_EQ(graph.NodeAt({side + 13.0f, 470.0f}, TreeGraph::HitGrace), -1);
  EXPECT_EQ(graph.NodeAt({570.0f, 470.0f}, TreeGraph::HitGrace), 2);  // equal distance: lower id

  std::vector<std::int32_t> clicks;
  int background = 0;
  graph.Clicked = [&](std::int32_t id) { clicks.push_back(id); };
  graph.BackgroundClicked = [&] { ++background; };
  // A node reports its click on the press, with no release needed. The background waits for the
  // release, because the press may turn into a pan.
  graph.MousePress(0, 0, {side + 5.0f, 470.0f});
  EXPECT_EQ(clicks, (Ids{1}));
  // Pairs of drag length and expected background clicks: 9 px still counts as a click, 10 px is a
  // drag.
  for (const auto& [drag, clicked] : std::vector<std::pair<float, int>>{{9.0f, 1}, {10.0f, 0}}) {
    background = 0;
    graph.MousePress(0, 0, {200.0f, 200.0f});
    graph.MouseMove(0, {200.0f + drag, 200.0f});
    graph.MouseRelease(0);
    EXPECT_EQ(background, clicked) << drag;
  }
}

TEST(TreeGraph, APinchTapsNothing) {
  TreeGraph graph(testing::SmallTree(), nullptr);
  int clicks = 0, background = 0;
  graph.Clicked = [&](std::int32_t) { ++clicks; };
  graph.BackgroundClicked = [&] { ++background; };

  // The finger comes down on the start node, and the click is reported when it lifts.
  ASSERT_TRUE(graph.BeginTouchNavigation(1, {500.0f, 470.0f}, 0));
  graph.EndTouchNavigation(1);
  EXPECT_EQ(clicks, 1);  // a plain tap

  ASSERT_TRUE(graph.BeginTouchNavigation(1, {500.0f, 470.0f}, 0));
  ASSERT_TRUE(graph.BeginTouchNavigation(2, {600.0f, 470.0f}, 1));
  EXPECT_FALSE(graph.BeginTouchNavigation(3, {700.0f, 470.0f}, 2));  // a third finger
  graph.MoveTouchNavigation(2, {650.0f, 470.0f});
  // The first finger never moved and still rests on the start node, yet lifting it reports no
  // click, because a second finger had joined.
  graph.EndTouchNavigation(2);
  graph.EndTouchNavigation(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(background, 0);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(TreeGraph, GlowAndMissingArt) {
  auto texture = std::dynamic_pointer_cast<platform::Texture2D>(
      platform::Assets::Find<platform::Texture>(TreeGraph::Glow()));
  ASSERT_NE(texture, nullptr);
  const auto alpha = [&](int x, int y) {
    // Rows are 64 pixels of four bytes, and the + 3 picks alpha. Pixel 32, 4 is read from byte (4
    // * 64 + 32) * 4 + 3 = 1155.
    return texture
        ->Pixels()[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4 + 3];
  };
  // With an even width there is no single middle pixel, so the four around the centre must share
  // the peak value.
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{31, 31}, {32, 31}, {31, 32}, {32, 32}})
    EXPECT_EQ(alpha(x, y), 62);
  EXPECT_EQ(alpha(0, 0), 0);
  // Half the width is 32 px and 85 % of it is 27.2, so a pixel 28 rows above the centre is just
  // outside the glow.
  EXPECT_EQ(alpha(32, 32 - 28), 0);  // past 85 % of the half width

  // Without an icon table the start node shows no icon, and the class is kept.
  TreeGraph graph(testing::SmallTree(), nullptr);
  graph.ShowStartClass(sim::ClassId::Stormcaller);
  EXPECT_EQ(graph.StartClass(), sim::ClassId::Stormcaller);
  const platform::ui::Element* start = graph.NodeElement(0);
  bool slot = false;
  for (const auto& child : start->Children()) slot = slot || child->HasClass("node-icon");
  EXPECT_TRUE(slot);  // start nodes keep their icon slot
}

}  // namespace
}  // namespace ui
