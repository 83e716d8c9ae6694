/*
 * Checks how a plan of nodes to learn grows, shrinks and turns into actions on the small tree.
 * Plan adds a target together with the unplanned nodes on its path, Check gives the same verdict
 * without changing the plan, Unplan and Prune drop nodes that have lost their connection, and
 * ConfirmActions puts the rest in an order that can be learned. Version rises by one for a call
 * that changes the plan and stays put otherwise, which the tests check beside the node list.
 */
#include "ui/screens/tree/TreePlan.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/screens/tree/TreeFixture.h"

namespace ui {
namespace {

using Ids = std::vector<std::int32_t>;
// The largest 32-bit int, so a refusal in a test that uses it has nothing to do with points.
constexpr int Budget = 2147483647;
constexpr sim::ClassId Pyro = sim::ClassId::Pyromancer;

// One row of the table: the learned and planned nodes to start from, one further call to Plan, and
// the expected verdict and plan.
struct PlanCase {
  const char* name;
  Ids learned;
  Ids planned;  // targets planned first, in order
  // Limits only the call under test, since the targets planned before it use Budget.
  int points;
  std::int32_t target;
  PlanRefusal refusal;
  Ids after;  // the plan's nodes afterwards
};

TEST(TreePlan, PlansAndRefusesByTable) {
  const auto tree = testing::SmallTree();
  // Points must cover the whole plan, not just the new path: with 1 and 2 planned, reaching 5 adds
  // 4 and 5, four nodes in all, so three points refuse and four accept. In the class row, 7 has no
  // class limit itself, but its path from 0 runs through 6, which has one.
  const std::vector<PlanCase> cases{
      {"path from the learned set", {0}, {}, Budget, 2, PlanRefusal::None, {1, 2}},
      {"two beyond a planned node adds only the new two",
       {0},
       {1},
       Budget,
       3,
       PlanRefusal::None,
       {1, 2, 3}},
      {"unknown id", {0}, {}, Budget, 99, PlanRefusal::Unknown, {}},
      {"already learned", {0, 1}, {}, Budget, 1, PlanRefusal::Learned, {}},
      {"nothing learned to start from", {}, {}, Budget, 1, PlanRefusal::NotConnected, {}},
      {"three points, two planned, a two-node path",
       {0},
       {1, 2},
       3,
       5,
       PlanRefusal::NoPoints,
       {1, 2}},
      {"four points accept it", {0}, {1, 2}, 4, 5, PlanRefusal::None, {1, 2, 4, 5}},
      {"the other class's node decides before a learned partner",
       {0, 9},
       {},
       Budget,
       7,
       PlanRefusal::ClassOnly,
       {}},
      {"a learned partner excludes", {7}, {}, Budget, 8, PlanRefusal::Excluded, {}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    TreePlan plan;
    for (std::int32_t id : c.planned)
      ASSERT_EQ(plan.Plan(*tree, c.learned, Budget, Pyro, id), PlanRefusal::None);
    const std::uint32_t version = plan.Version;
    EXPECT_EQ(plan.Plan(*tree, c.learned, c.points, Pyro, c.target), c.refusal);
    EXPECT_EQ(plan.Nodes(), c.after);
    // A refused call must leave the version alone as well as the nodes, or a graph that watches
    // the version would repaint for nothing.
    EXPECT_EQ(plan.Version, c.refusal == PlanRefusal::None ? version + 1 : version);
  }
}

TEST(TreePlan, ExcludedByAPlannedPartner) {
  // 7 and 8 exclude each other; with 7 learned, 8's path is refused, and a
  // planned 7 refuses 8 just the same.
  const auto tree = testing::SmallTree();
  TreePlan plan;
  const Ids learned{0, 6};
  ASSERT_EQ(plan.Plan(*tree, learned, Budget, sim::ClassId::Cryomancer, 7), PlanRefusal::None);
  // The 42 is left in the path on purpose, to show that Check empties its output when it refuses.
  std::vector<std::int32_t> path{42};
  EXPECT_EQ(plan.Check(*tree, learned, Budget, sim::ClassId::Cryomancer, 8, path),
            PlanRefusal::Excluded);
  EXPECT_TRUE(path.empty());
  // The partner counts although it is only planned, and the returned node is the one standing in
  // the way.
  ASSERT_NE(plan.ExcludedBy(*tree, learned, *tree->Get(8)), nullptr);
  EXPECT_EQ(plan.ExcludedBy(*tree, learned, *tree->Get(8))->Id, 7);
}

TEST(TreePlan, PlanningAPlannedNodeChangesNothing) {
  const auto tree = testing::SmallTree();
  TreePlan plan;
  const Ids learned{0};
  ASSERT_EQ(plan.Plan(*tree, learned, Budget, Pyro, 2), PlanRefusal::None);
  const std::uint32_t version = plan.Version;
  std::vector<std::int32_t> path{42};
  // Node 1 entered the plan on the way to 2, so there is nothing to add: the answer is None with
  // an empty path.
  EXPECT_EQ(plan.Check(*tree, learned, Budget, Pyro, 1, path), PlanRefusal::None);
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(plan.Plan(*tree, learned, Budget, Pyro, 1), PlanRefusal::None);
  EXPECT_EQ(plan.Version, version);
  EXPECT_EQ(plan.Nodes(), (Ids{1, 2}));
}

TEST(TreePlan, UnplanDropsWhatHungOnTheNode) {
  const auto tree = testing::SmallTree();
  const Ids learned{0};
  TreePlan plan;
  ASSERT_EQ(plan.Plan(*tree, learned, Budget, Pyro, 3), PlanRefusal::None);
  ASSERT_EQ(plan.Plan(*tree, learned, Budget, Pyro, 4), PlanRefusal::None);
  const std::uint32_t version = plan.Version;
  // Nodes 2 and 3 hang on 1 and go with it, while 4 is linked to the learned start and stays.
  // Three nodes leave in one version step.
  plan.Unplan(*tree, learned, 1);
  EXPECT_EQ(plan.Nodes(), (Ids{4}));
  EXPECT_EQ(plan.Version, version + 1);

  plan.Clear();
  ASSERT_EQ(plan.Plan(*tree, learned, Budget, Pyro, 3), PlanRefusal::None);
  // Removing the end of a chain leaves the nodes before it in place.
  plan.Unplan(*tree, learned, 3);
  EXPECT_EQ(plan.Nodes(), (Ids{1, 2}));
  const std::uint32_t before = plan.Version;
  plan.Unplan(*tree, learned, 9);  // not planned
  EXPECT_EQ(plan.Version, before);
}

TEST(TreePlan, KeystoneNeedsEveryNeighbour) {
  const auto tree = testing::SmallTree();
  const Ids learned{0};
  TreePlan plan;
  // The path to the keystone takes in both arms, because it needs 3 and 5 together, and the
  // keystone itself comes last.
  ASSERT_EQ(plan.Plan(*tree, learned, Budget, Pyro, 10), PlanRefusal::None);
  ASSERT_TRUE(plan.Contains(10));
  EXPECT_EQ(plan.Nodes().back(), 10);
  EXPECT_EQ(plan.Count(), 6);  // 1 2 3, 4 5, then the keystone
  // Unplanning one side of the ring leaves the keystone half-connected.
  plan.Unplan(*tree, learned, 4);
  // Without 4, node 5 is cut off. The keystone then lacks one of its two neighbours and goes too,
  // although 3 is still planned.
  EXPECT_EQ(plan.Nodes(), (Ids{1, 2, 3}));
}

TEST(TreePlan, PruneTrimsToPointsAndDropsLearned) {
  const auto tree = testing::SmallTree();
  TreePlan plan;
  ASSERT_EQ(plan.Plan(*tree, Ids{0}, Budget, Pyro, 3), PlanRefusal::None);
  ASSERT_EQ(plan.Plan(*tree, Ids{0}, Budget, Pyro, 5), PlanRefusal::None);

  TreePlan one = plan;
  // A single point keeps only node 1, which touches the learned start, so the trimmed plan is
  // still connected.
  one.Prune(*tree, Ids{0}, 1);
  EXPECT_EQ(one.Nodes(), (Ids{1}));

  TreePlan none = plan;
  // A negative number of points counts as none and empties the plan.
  none.Prune(*tree, Ids{0}, -3);
  EXPECT_EQ(none.Count(), 0);

  // The run learned 1 and 4: both leave the plan, the rest still connects.
  const std::uint32_t version = plan.Version;
  plan.Prune(*tree, Ids{0, 1, 4}, Budget);
  EXPECT_EQ(plan.Nodes(), (Ids{2, 3, 5}));
  EXPECT_EQ(plan.Version, version + 1);
  // Pruning a plan that already fits is no change, so it can be repeated without raising the
  // version.
  plan.Prune(*tree, Ids{0, 1, 4}, Budget);
  EXPECT_EQ(plan.Version, version + 1);
}

TEST(TreePlan, PruneDropsANodeWhosePartnerWasLearned) {
  const auto tree = testing::SmallTree();
  TreePlan plan;
  ASSERT_EQ(plan.Plan(*tree, Ids{0, 6}, Budget, sim::ClassId::Cryomancer, 7), PlanRefusal::None);
  // Node 8 was learned instead, and since 7 and 8 exclude each other, the planned 7 can no longer
  // be learned.
  plan.Prune(*tree, Ids{0, 6, 8}, Budget);
  EXPECT_EQ(plan.Count(), 0);
}

TEST(TreePlan, ConfirmPutsParentsFirstInSearchOrder) {
  const auto tree = testing::SmallTree();
  const Ids learned{0};
  TreePlan plan;
  ASSERT_EQ(plan.Plan(*tree, learned, Budget, Pyro, 5), PlanRefusal::None);  // 4 5
  ASSERT_EQ(plan.Plan(*tree, learned, Budget, Pyro, 3), PlanRefusal::None);  // 1 2 3
  // The plan holds 4 5 1 2 3 in the order it was made. The actions go outwards from the learned
  // set instead: 1 and 4 at one step, 2 and 5 at two, then 3, so no node is asked for before its
  // parent.
  const std::vector<sim::PlayerAction> actions = plan.ConfirmActions(*tree, learned);
  std::vector<int> ids;
  for (const sim::PlayerAction& a : actions) {
    EXPECT_EQ(a.Kind, sim::ActionKind::LearnNode);
    ids.push_back(a.Value);
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 4, 2, 5, 3}));
}

}  // namespace
}  // namespace ui
