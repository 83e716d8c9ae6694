/*
 * Checks the functions that turn a run, a member and a plan into node states, button labels and
 * reasons, without building any UI. The fixture holds a practice run over the small tree with only
 * the start node learned, and the tests rewrite the learned ids, class or plan in place and ask
 * again. The last test covers how tree areas map to regions, inks and style classes.
 */
#include "ui/screens/tree/TreeScreenModel.h"

#include <gtest/gtest.h>

#include <memory>

#include "presentation/kit/ElementPalette.h"
#include "sim/core/records/PracticeState.h"
#include "tests/ui/screens/tree/TreeFixture.h"
#include "ui/screens/tree/TreeRegions.h"

namespace ui {
namespace {

namespace M = TreeScreenModel;
using Ids = std::vector<std::int32_t>;

struct ModelFixture {
  // Must stay above the run, because members are initialised in declaration order and the run is
  // given this tree.
  std::shared_ptr<const sim::SkillTree> tree = testing::SmallTree();
  sim::RunState run{nullptr, tree};
  sim::RunPlayer member;
  TreePlan plan;

  ModelFixture() {
    // Practice lifts the limit on points, so the states below depend on links, class and
    // exclusions alone.
    run.Practice = std::make_unique<sim::PracticeState>();
    member.Learned = {0};
  }
  // Dereferences the lookup, so the id has to be one of the tree's 0 to 10.
  const sim::SkillNode& Node(std::int32_t id) const { return *tree->Get(id); }
  NodeState State(std::int32_t id) const { return M::StateOf(&run, member, Node(id), &plan); }
};

TEST(TreeScreenModel, Texts) {
  // A count of zero leaves the brackets out.
  EXPECT_EQ(M::ConfirmText(0), "Confirm");
  EXPECT_EQ(M::ConfirmText(2), "Confirm (2)");
  EXPECT_EQ(M::MissingPointsText(1), "Need 1 more point");
  EXPECT_EQ(M::MissingPointsText(2), "Need 2 more points");
  EXPECT_EQ(M::PointsPill(1), "1 point to spend");
  EXPECT_EQ(M::PointsPill(3), "3 points to spend");
  EXPECT_EQ(M::RefuseText(sim::RefuseReason::RunOver), "The run is over");
  EXPECT_EQ(M::RefuseText(sim::RefuseReason::KeystoneLocked), "Locked by another keystone");
  EXPECT_EQ(M::RefuseText(sim::RefuseReason::PickOrder), "Take your picks in level order");
  // A code without a text of its own is shown as its number.
  EXPECT_EQ(M::RefuseText(33), "33");
  EXPECT_EQ(M::PlanText(PlanRefusal::None), "");
  EXPECT_EQ(M::PlanText(PlanRefusal::NotConnected), "Not connected to your tree");
  EXPECT_EQ(M::PlanText(PlanRefusal::ClassOnly), "Another class's node");
  EXPECT_EQ(M::KindName(sim::NodeKind::Small), "Minor");
  EXPECT_EQ(M::KindName(sim::NodeKind::Notable), "Major");
  EXPECT_EQ(M::KindName(sim::NodeKind::Keystone), "Keystone");

  ModelFixture f;
  EXPECT_EQ(M::Label(f.Node(3)), "Major · Fire");
  // A start node is labelled with the class passed in, where other nodes show their area.
  EXPECT_EQ(M::Label(f.Node(0), sim::ClassId::Cryomancer), "Start · Cryomancer");
  f.member.Class = sim::ClassId::Stormcaller;
  f.member.Level = 7;
  EXPECT_EQ(M::Header(f.member), "Stormcaller · Level 7");
  EXPECT_EQ(M::BrowseHeader(f.member), "Stormcaller · Browsing");
  EXPECT_EQ(M::PathText(*f.tree, Ids{1, 2, 3}), "Node 1 » Node 2 » Node 3");
}

TEST(TreeScreenModel, NodeStates) {
  ModelFixture f;
  EXPECT_EQ(M::PlanPoints(&f.run, f.member), 2147483647);  // practice, 0 points
  EXPECT_EQ(f.State(0), NodeState::Learned);
  EXPECT_EQ(f.State(1), NodeState::Available);  // connected, practice spends freely
  EXPECT_EQ(f.State(2), NodeState::Reachable);  // not connected yet
  EXPECT_EQ(f.State(6), NodeState::Locked);     // a Cryomancer's node
  f.member.Learned = {};
  // The start node has a state of its own as long as it is not learned.
  EXPECT_EQ(f.State(0), NodeState::Start);

  f.member.Learned = {0};
  ASSERT_EQ(f.plan.Plan(*f.tree, f.member.Learned, M::PlanBudget, f.member.Class, 3),
            PlanRefusal::None);
  EXPECT_EQ(f.State(1), NodeState::Planned);
  // The keystone beside planned 3 stays locked; an ordinary node beside a
  // planned one becomes available.
  EXPECT_EQ(f.State(10), NodeState::Locked);
  f.plan.Clear();
  ASSERT_EQ(f.plan.Plan(*f.tree, f.member.Learned, M::PlanBudget, f.member.Class, 1),
            PlanRefusal::None);
  // With 1 planned, 2 is one step from the plan and becomes Available, while 3 is two steps away
  // and is only Reachable.
  EXPECT_EQ(f.State(2), NodeState::Available);
  EXPECT_EQ(f.State(3), NodeState::Reachable);

  // Without a plan, a learned exclusive partner locks the node.
  f.member.Learned = {0, 9};
  EXPECT_EQ(M::StateOf(&f.run, f.member, f.Node(7), nullptr), NodeState::Locked);
}

TEST(TreeScreenModel, ExclusionTexts) {
  ModelFixture f;
  f.member.Class = sim::ClassId::Cryomancer;
  f.member.Learned = {0, 6};
  // Names both partners of 7, since learning it would close off 8 and 9 alike.
  EXPECT_EQ(M::LockWarning(&f.run, f.member, f.Node(7), &f.plan),
            "Locks Node 8 and Node 9 for this run");
  ASSERT_EQ(f.plan.Plan(*f.tree, f.member.Learned, M::PlanBudget, f.member.Class, 7),
            PlanRefusal::None);
  EXPECT_EQ(f.State(8), NodeState::Excluded);
  // Node 7 is already planned against 8, so a warning that 8 would lock it has no place here.
  EXPECT_EQ(M::LockWarning(&f.run, f.member, f.Node(8), &f.plan), "");
  std::vector<std::int32_t> path;
  const PlanRefusal refusal =
      f.plan.Check(*f.tree, f.member.Learned, M::PlanBudget, f.member.Class, 8, path);
  ASSERT_EQ(refusal, PlanRefusal::Excluded);
  // A planned partner can still be taken back, so the text says how. Once 7 is learned the choice
  // is final, and the text below only names what locked the node.
  EXPECT_EQ(M::PlanText(refusal, *f.tree, f.plan, f.member.Learned, &f.Node(8), M::PlanBudget),
            "Remove Node 7 from your plan to unlock");

  f.plan.Clear();
  f.member.Learned = {0, 6, 7};
  EXPECT_EQ(M::PlanText(PlanRefusal::Excluded, *f.tree, f.plan, f.member.Learned, &f.Node(8),
                        M::PlanBudget),
            "Locked by Node 7");
  EXPECT_EQ(M::LockWarning(&f.run, f.member, f.Node(8), &f.plan), "");  // partner learned

  // Missing points with context: two planned, a two-node path, three points.
  f.member.Learned = {0};
  ASSERT_EQ(f.plan.Plan(*f.tree, f.member.Learned, M::PlanBudget, f.member.Class, 2),
            PlanRefusal::None);
  // Two planned nodes and the path 4, 5 cost four points; with three to spend, one is short.
  EXPECT_EQ(M::PlanText(PlanRefusal::NoPoints, *f.tree, f.plan, f.member.Learned, &f.Node(5), 3),
            "Need 1 more point");
}

TEST(TreeScreenModel, PreviewReasons) {
  ModelFixture f;
  // Without practice the member's points count again, and there are none.
  f.run.Practice.reset();
  EXPECT_EQ(M::Preview(&f.run, f.member, true, 99).Reason, "Unknown node");
  EXPECT_EQ(M::Preview(&f.run, f.member, true, 0).Reason, "Already learned");
  EXPECT_EQ(M::Preview(&f.run, f.member, true, 6).Reason, "Cryomancer only");
  f.run.Over = true;
  // An ended run is the reason given before the shortage of points that the same node shows
  // further down.
  EXPECT_EQ(M::Preview(&f.run, f.member, true, 2).Reason, "The run is over");
  f.run.Over = false;
  // The third argument says whether the player is up, and being down is also reported ahead of
  // missing points.
  EXPECT_EQ(M::Preview(&f.run, f.member, false, 2).Reason, "You are down");
  // Path and cost are filled in even when the node cannot be learned yet, so the price can be
  // shown next to the reason.
  const LearnPreview preview = M::Preview(&f.run, f.member, true, 2);
  EXPECT_EQ(preview.Path, (Ids{1, 2}));
  EXPECT_EQ(preview.Cost, 2);
  EXPECT_FALSE(preview.CanLearn);
  EXPECT_EQ(preview.Reason, "Need 2 more points");
  // One point buys only the first step of the path 1, 2, so a single action for node 1 results.
  const auto actions = M::LearnActions(preview, 1);
  ASSERT_EQ(actions.size(), 1U);
  EXPECT_EQ(actions[0], sim::PlayerAction::Learn(1));
}

TEST(TreeRegions, DrawnAsAndInks) {
  EXPECT_EQ(TreeRegions::Of(sim::TreeArea::Chill), TreeRegion::Chill);
  sim::SkillNode chill;
  chill.Area = sim::TreeArea::Chill;
  // The region a node belongs to and the one it is drawn as can differ: Chill is drawn as Frost
  // and Volatile as Plasma. Of gives the first, PaletteOf the second.
  EXPECT_EQ(TreeRegions::PaletteOf(chill), TreeRegion::Frost);
  EXPECT_EQ(TreeRegions::ClassOf(TreeRegions::PaletteOf(chill)), "node--frost");
  sim::SkillNode volatileNode;
  volatileNode.Area = sim::TreeArea::Volatile;
  EXPECT_EQ(TreeRegions::PaletteOf(volatileNode), TreeRegion::Plasma);
  // Asked for directly, the Volatile region has an ink of its own. A node in that area still gets
  // the Plasma ink, because it goes through PaletteOf.
  EXPECT_EQ(TreeRegions::Ink(TreeRegion::Volatile), presentation::UiPalette::VolatileInk);
  EXPECT_EQ(TreeRegions::Ink(TreeRegions::PaletteOf(volatileNode)),
            presentation::ElementPalette::Ink(sim::ReactedState::Plasma));
  // Hub and the raw area value 20 both fall back to Arcane.
  EXPECT_EQ(TreeRegions::Of(sim::TreeArea::Hub), TreeRegion::Arcane);
  EXPECT_EQ(TreeRegions::Of(static_cast<sim::TreeArea>(20)), TreeRegion::Arcane);
  EXPECT_EQ(TreeRegions::Ink(TreeRegions::Of(sim::TreeArea::Arcane)),
            presentation::UiPalette::Arcane);
  EXPECT_EQ(TreeRegions::ClassOf(TreeRegion::Volatile), "node--volatile");
}

}  // namespace
}  // namespace ui
