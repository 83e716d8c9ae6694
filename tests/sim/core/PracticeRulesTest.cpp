/*
 * Checks the static practice rules, which take what they need as arguments and keep no state
 * between calls. The skill link check works on a six-node tree and a list of learned ids, and the
 * spawn check on a bare enum value. The effect query reads the effect list of a practice world
 * that the test fills by hand. The last test asks the world queries on a world without practice,
 * where they give neutral answers instead of failing.
 */
#include "sim/core/PracticeRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/sim/runs/practice/PracticeFixture.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

SkillNode Node(std::int32_t id, NodeKind kind, std::vector<std::int32_t> neighbours) {
  SkillNode node;
  node.Id = id;
  node.Kind = kind;
  node.Name = "n" + std::to_string(id);
  node.Neighbours = std::move(neighbours);
  return node;
}

// 1 (start) - 2 - 3 - 4, 2 - 5, and keystone 6 linked to both 3 and 5.
SkillTree Tree() {
  // The links are stored as given and not mirrored here, so each one is written at both ends: 3
  // lists 6 and 6 lists 3.
  std::vector<SkillNode> nodes{SkillNode::Start(1, ClassId::Pyromancer, {2}),
                               Node(2, NodeKind::Small, {1, 3, 5}),
                               Node(3, NodeKind::Small, {2, 4, 6}),
                               Node(4, NodeKind::Small, {3}),
                               Node(5, NodeKind::Small, {2, 6}),
                               Node(6, NodeKind::Keystone, {3, 5})};
  return SkillTree(std::move(nodes));
}

TEST(PracticeRules, StaysConnectedFollowsTheLinksFromTheStart) {
  const SkillTree tree = Tree();
  struct Case {
    const char* Name;
    std::vector<std::int32_t> Learned;
    std::int32_t Removed;
    bool Connected;
  };
  // Reachability alone does not decide the keystone case. Without 5, node 6 is still reached by
  // 1-2-3-6, yet the answer is false because only one of its two links is left. Removing 4 leaves
  // both 3 and 5 learned, so 6 stays.
  const std::vector<Case> cases{
      {"a leaf", {1, 2, 3, 4}, 4, true},
      {"a node holding up a leaf", {1, 2, 3, 4}, 3, false},
      {"the start node", {1, 2}, 1, false},
      {"a node not learned", {1, 2, 3}, 5, true},
      {"the keystone's second link", {1, 2, 3, 5, 6}, 5, false},
      {"a loop keeps the keystone", {1, 2, 3, 5, 6, 4}, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PracticeRules::StaysConnected(tree, c.Learned, c.Removed, 1), c.Connected);
  }
}

TEST(PracticeRules, SpawnableKindsAreTheEightRegularOnes) {
  // The loop starts at -1, so a value below the first kind must be refused too.
  for (int k = -1; k <= 17; ++k) {
    SCOPED_TRACE(k);
    const bool expected =
        k == 0 || k == 2 || k == 3 || k == 5 || k == 7 || k == 8 || k == 14 || k == 15;
    EXPECT_EQ(PracticeRules::Spawnable(static_cast<EnemyKind>(k)), expected);
  }
}

TEST(PracticeRules, OwnEffectAliveIgnoresProjectilesOthersAndTheDead) {
  sim_testing::PracticeWorld p = sim_testing::MakePractice({sim_testing::At(0, 0)});
  SimWorld& world = p.World();
  auto add = [&](int owner, AbilityId source, sim::Body body, bool dead) {
    auto effect = std::make_shared<EffectState>();
    effect->Id = world.NextId();
    effect->OwnerId = owner;
    effect->Source = source;
    effect->Body = body;
    effect->Dead = dead;
    world.Effects.push_back(effect);
  };
  // These three effects each miss the later match by one property: body, owner or the dead flag.
  // The false answer therefore covers the three filters together.
  add(1, AbilityId::FlameWall, sim::Body::Projectile, false);
  add(2, AbilityId::FlameWall, sim::Body::Zone, false);
  add(1, AbilityId::FlameWall, sim::Body::Zone, true);
  EXPECT_FALSE(PracticeRules::OwnEffectAlive(world, 1, AbilityId::FlameWall));
  add(1, AbilityId::FlameWall, sim::Body::Zone, false);
  EXPECT_TRUE(PracticeRules::OwnEffectAlive(world, 1, AbilityId::FlameWall));
  // The live zone of owner 1 is still in the list, so only the differing source makes this false.
  EXPECT_FALSE(PracticeRules::OwnEffectAlive(world, 1, AbilityId::Meteor));
}

TEST(PracticeRules, QueriesAnswerOutsidePracticeToo) {
  SimWorld world(nullptr, 1);
  EXPECT_FALSE(PracticeRules::NoCooldowns(world));
  EXPECT_EQ(PracticeRules::Alive(world), 0);
  EXPECT_EQ(PracticeRules::Meter(world, 1), nullptr);
  EXPECT_EQ(PracticeRules::Of(world), nullptr);
}

}  // namespace
}  // namespace sim
