/*
 * Checks the skill tree on two levels: small hand-built trees isolate one rule at a time, and the
 * game tree from Full() pins real node ids. Construction comes first, since links, starts and
 * names are what the queries read. Reachable then decides whether one node can be learned next,
 * and PathTo strings such steps together from the learned set to a target. NextStepToward is held
 * to the head of that same path. The queries take the learned ids as an argument, so the tree
 * holds no player progress.
 */
#include "sim/core/stats/SkillTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Ids = std::vector<std::int32_t>;

const SkillTree& Full() { return *SkillTree::Full(); }

// Fields not named here keep their defaults, so a node built this way carries no class or ability
// even when its kind is Start.
SkillNode Plain(std::int32_t id, NodeKind kind, std::string name, Ids neighbours) {
  return SkillNode{
      .Id = id, .Kind = kind, .Name = std::move(name), .Neighbours = std::move(neighbours)};
}

TEST(SkillNode, FactoriesNameTheNodeAfterItsClassOrAbility) {
  const SkillNode start = SkillNode::Start(3, ClassId::Cryomancer, {4});
  EXPECT_EQ(start.Kind, NodeKind::Start);
  EXPECT_EQ(start.Name, "Cryomancer");
  EXPECT_EQ(start.StartClass, ClassId::Cryomancer);
  EXPECT_EQ(start.Area, TreeArea::Hub);
  EXPECT_EQ(start.Layout, Vec2::Zero);
  EXPECT_THAT(start.Neighbours, ElementsAre(4));

  const SkillNode ability = SkillNode::ForAbility(9, AbilityId::FrostNova, {});
  EXPECT_EQ(ability.Kind, NodeKind::Ability);
  EXPECT_EQ(ability.Name, "FrostNova");
  EXPECT_EQ(ability.Ability, AbilityId::FrostNova);
  EXPECT_TRUE(ability.Modifiers.empty());
  EXPECT_EQ(ability.Rule, RuleId::None);
  EXPECT_EQ(ability.Text, "");
}

TEST(SkillTree, LinksAreSymmetricSortedAndOnce) {
  // The link 1-5 is declared from both ends and 5-9 only from 5. Construction must add the missing
  // back link to 9, drop the repeat, and sort, so 5 reads 1, 9 although it was given 9, 1.
  const SkillTree tree({Plain(5, NodeKind::Small, "a", {9, 1}), Plain(1, NodeKind::Small, "b", {5}),
                        Plain(9, NodeKind::Small, "c", {})});
  EXPECT_THAT(tree.Links(5), ElementsAre(1, 9));
  EXPECT_THAT(tree.Links(1), ElementsAre(5));
  EXPECT_THAT(tree.Links(9), ElementsAre(5));
  // An unknown id is an ordinary question with an empty or null answer, not an error.
  EXPECT_TRUE(tree.Links(2).empty());
  EXPECT_EQ(tree.Get(2), nullptr);
  EXPECT_EQ(tree.Get(9)->Name, "c");
  // Start reports a missing start as -1, while StartFor throws, so callers of StartFor need no
  // check for -1.
  EXPECT_EQ(tree.Start(), -1);
  EXPECT_THAT([&] { tree.StartFor(ClassId::Pyromancer); },
              ThrowsSim<InvalidOperationException>("The tree has no start."));
}

TEST(SkillTree, ConstructionRejectsDuplicatesAndUnknownLinks) {
  EXPECT_THAT(
      [] {
        SkillTree({Plain(1, NodeKind::Small, "a", {}), Plain(1, NodeKind::Small, "b", {})});
      },
      ThrowsSim<ArgumentException>("An item with the same key has already been added. Key: 1"));
  EXPECT_THAT(
      [] {
        // Ash's link to 1 is valid and only 7 is missing. The message gives the linking node by
        // name and the missing one by id.
        SkillTree(
            {Plain(1, NodeKind::Small, "Ember", {}), Plain(2, NodeKind::Small, "Ash", {1, 7})});
      },
      ThrowsSim<ArgumentException>("Node 'Ash' links to unknown node 7.", "nodes"));
}

TEST(SkillTree, StartForFallsBackToTheFirstStart) {
  const SkillTree tree({Plain(4, NodeKind::Small, "x", {}),
                        SkillNode::Start(7, ClassId::Stormcaller, {4}),
                        SkillNode::Start(8, ClassId::Cryomancer, {4})});
  EXPECT_EQ(tree.Start(), 7);
  EXPECT_EQ(tree.StartFor(ClassId::Cryomancer), 8);
  EXPECT_EQ(tree.StartFor(ClassId::Stormcaller), 7);
  // No node here starts a Pyromancer, so the answer is 7, the same as Start().
  EXPECT_EQ(tree.StartFor(ClassId::Pyromancer), 7);
}

TEST(SkillTree, EveryClassStartsAtNodeZeroOfTheGameTree) {
  EXPECT_EQ(Full().Start(), 0);
  for (ClassId cls : {ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller}) {
    SCOPED_TRACE(ToString(cls));
    EXPECT_EQ(Full().StartFor(cls), 0);
  }
}

TEST(SkillTree, ReachableNeedsALearnedLinkAndKeystonesTheirWholeRing) {
  struct Case {
    std::int32_t id;
    Ids learned;
    bool reachable;
  };
  // An ordinary node needs one learned neighbour, so 1 opens from 0. A keystone needs its full
  // ring: 7 stays shut with 1 to 5 learned and opens once 6 joins them. The reversed list without
  // 0 shows that neither the order of the ids nor a learned start matters to the check.
  const std::vector<Case> cases = {
      {1, {0}, true},
      {0, {0}, false},  // its own state is not looked at
      {2, {0}, false},
      {43, {0, 1, 2, 3, 4}, true},  // the Burn entry hangs off node 4
      {7, {0, 1, 2, 3, 4, 5}, false},
      {7, {0, 1, 2, 3, 4, 5, 6}, true},
      {7, {6, 5, 4, 3, 2, 1}, true},
      {49, {43, 44, 45, 46, 47}, false},
      {106, {105}, false},
      {-1, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Full().Reachable(c.id, c.learned), c.reachable);
  }
}

TEST(SkillTree, KeystoneWithoutLinksIsNeverReachable) {
  // "Every link is learned" holds trivially for an empty ring, so a keystone without links has to
  // be refused explicitly or it would be free to take.
  const SkillTree tree({Plain(1, NodeKind::Keystone, "lone", {})});
  EXPECT_FALSE(tree.Reachable(1, Ids{}));
  EXPECT_TRUE(tree.PathTo(1, Ids{0}).empty());
}

TEST(SkillTree, PathsOnTheGameTree) {
  struct Case {
    std::int32_t target;
    Ids learned;
    Ids path;
  };
  // Paths leave out what is learned and end with the target. For a keystone they first gather the
  // rest of its ring: from 0 the path to 7 is 1 to 6 and then 7, but with 1 to 6 learned it is 7
  // alone. An empty path covers a learned target, an unreachable one and an empty learned set,
  // which gives the search nowhere to begin.
  const std::vector<Case> cases = {
      {4, {0}, {1, 2, 3, 4}},
      {43, {0}, {1, 2, 3, 4, 43}},  // never through keystone 7
      {7, {0}, {1, 2, 3, 4, 5, 6, 7}},
      {70, {0}, {1, 6, 65, 64, 66, 67, 68, 69, 70}},  // 65 and 69 are as near; 65 comes first
      {28, {0}, {22, 23, 24, 25, 26, 27, 28}},
      {7, {0, 1, 2, 3, 4, 5, 6}, {7}},
      {4, {0, 1, 2, 3, 4}, {}},  // learned already
      {7, {0, 1, 7}, {}},
      {106, {0}, {}},
      {4, {}, {}},
      {7, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_THAT(Full().PathTo(c.target, c.learned), ElementsAreArray(c.path));
    // Callers that want one step get -1 where the path is empty.
    EXPECT_EQ(Full().NextStepToward(c.target, c.learned), c.path.empty() ? -1 : c.path.front());
  }
}

TEST(SkillTree, PathSeedsFromTheWholeLearnedSet) {
  // From Fire and Frost rings both, Steam's entry 65 is one step from 6.
  EXPECT_THAT(Full().PathTo(64, Ids{0, 8, 9, 1, 6}), ElementsAre(65, 64));
  // A learned id unknown to the tree is harmless.
  EXPECT_THAT(Full().PathTo(2, Ids{500, 0}), ElementsAre(1, 2));
}

TEST(SkillTree, PathToAKeystoneFailsWhenPartOfItsRingIsOutOfReach) {
  // 3's only ways in are through 2 and 4, both behind the keystone here.
  const SkillTree tree(
      {Plain(0, NodeKind::Start, "s", {1}), Plain(1, NodeKind::Small, "r1", {2, 9}),
       Plain(2, NodeKind::Keystone, "gate", {1, 3}), Plain(3, NodeKind::Small, "r2", {2, 9}),
       Plain(9, NodeKind::Keystone, "k", {1, 3})});
  // Keystone 9 needs both 1 and 3. Node 1 is one step away, but 3 links only to keystones 2 and 9,
  // and a route may not pass through a keystone. The answer is no path at all, not the part that
  // could be learned.
  EXPECT_TRUE(tree.PathTo(9, Ids{0}).empty());
  EXPECT_EQ(tree.NextStepToward(9, Ids{0}), -1);
  EXPECT_THAT(tree.PathTo(1, Ids{0}), ElementsAre(1));
}

TEST(SkillTree, ForkNodesAreOnlyEverTargets) {
  const SkillTree tree({Plain(0, NodeKind::Start, "s", {1, 2}), Plain(1, NodeKind::Fork, "f", {3}),
                        Plain(2, NodeKind::Small, "a", {4}), Plain(4, NodeKind::Small, "b", {3}),
                        Plain(3, NodeKind::Small, "t", {})});
  // The route 0-1-3 is shorter but crosses the fork, so the path takes 2, 4, 3. Asking for the
  // fork itself still works.
  EXPECT_THAT(tree.PathTo(3, Ids{0}), ElementsAre(2, 4, 3));
  EXPECT_THAT(tree.PathTo(1, Ids{0}), ElementsAre(1));
}

TEST(SkillTree, FindSkipsSharedNames) {
  // A shared name gives null like an unknown one, so a caller can't be handed an arbitrary node
  // out of several.
  EXPECT_EQ(Full().Find("Max Health"), nullptr);
  ASSERT_NE(Full().Find("Pyre Heart"), nullptr);
  EXPECT_EQ(Full().Find("Pyre Heart")->Id, 7);
  // Null must be caught before it turns into a std::string, because building one from a null
  // pointer is undefined behaviour.
  EXPECT_EQ(Full().Find(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(Full().Find("No Such Node"), nullptr);
  EXPECT_EQ(Full().Find(std::string("Star Core"))->Id, 84);
}

TEST(SkillTree, KeystoneOfEachCluster) {
  EXPECT_EQ(Full().KeystoneOf(TreeArea::Hub), nullptr);
  EXPECT_EQ(Full().KeystoneOf(TreeArea::Projectile), nullptr);
  EXPECT_EQ(Full().KeystoneOf(TreeArea::Fire)->Id, 7);
  EXPECT_EQ(Full().KeystoneOf(TreeArea::Steam)->Id, 70);
  // Mobility stands last in TreeAreas::Clusters() yet its keystone is 42, below Steam's 70, so an
  // id can't be worked out from a cluster's place in that list.
  EXPECT_EQ(Full().KeystoneOf(TreeArea::Mobility)->Id, 42);
  EXPECT_EQ(Full().KeystoneOf(TreeArea::Brittle)->Id, 105);
}

}  // namespace
}  // namespace sim
