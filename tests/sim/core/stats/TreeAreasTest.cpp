/*
 * Pins the fixed facts about each tree area: its display name, its element, pair or status, its
 * parents, and its weight for a bot theme. Leads follows the parent links upward, so it also
 * connects areas that are more than one link apart. The last test ties the cluster list to the
 * game's skill tree, so the two have to change together.
 */
#include "sim/core/stats/TreeAreas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "sim/core/stats/SkillTree.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using A = TreeArea;
using E = sim::Element;

TEST(TreeAreas, Names) {
  EXPECT_EQ(TreeAreas::Name(A::Hub), "Hub");
  // Numbers outside the areas 0 to 19 fall back to the hub's name, so Name has an answer for a bad
  // value.
  EXPECT_EQ(TreeAreas::Name(TreeArea{20}), "Hub");
  EXPECT_EQ(TreeAreas::Name(TreeArea{-1}), "Hub");
  EXPECT_EQ(TreeAreas::Name(A::Projectile), "Projectiles");
  EXPECT_EQ(TreeAreas::Name(A::Zone), "Zones");
  EXPECT_EQ(TreeAreas::Name(A::Burst), "Bursts");
  EXPECT_EQ(TreeAreas::Name(A::Sustained), "Summons and channels");
  EXPECT_EQ(TreeAreas::Name(A::Volatile), "Volatile");
  EXPECT_EQ(TreeAreas::Name(A::Mobility), "Mobility");
}

TEST(TreeAreas, ElementPairAndStatusOfEachArea) {
  EXPECT_EQ(TreeAreas::ElementOf(A::Storm), E::Storm);
  EXPECT_EQ(TreeAreas::ElementOf(A::Steam), E::None);
  // The order within a pair counts, as std::pair compares first with first: Fire comes before
  // Storm. An area that isn't a pair gives None twice.
  EXPECT_EQ(TreeAreas::PairOf(A::Plasma), std::make_pair(E::Fire, E::Storm));
  EXPECT_EQ(TreeAreas::PairOf(A::Blizzard), std::make_pair(E::Frost, E::Storm));
  EXPECT_EQ(TreeAreas::PairOf(A::Fire), std::make_pair(E::None, E::None));
  // By meaning, not by position.
  EXPECT_EQ(TreeAreas::StatusOf(A::Shock), StatusKind::Shocked);
  EXPECT_EQ(TreeAreas::StatusOf(A::Volatile), StatusKind::Volatile);
  EXPECT_EQ(TreeAreas::StatusOf(A::Brittle), StatusKind::Brittle);
  EXPECT_EQ(TreeAreas::StatusOf(A::Steam), StatusKind::None);
}

TEST(TreeAreas, ParentsAndLeads) {
  EXPECT_TRUE(TreeAreas::ParentsOf(A::Fire).empty());
  EXPECT_THAT(TreeAreas::ParentsOf(A::Steam), ElementsAre(A::Fire, A::Frost));
  EXPECT_THAT(TreeAreas::ParentsOf(A::Blind), ElementsAre(A::Steam));
  // Equal addresses from two calls show that the list is shared storage, not built anew for each
  // call.
  EXPECT_EQ(TreeAreas::ParentsOf(A::Burn).data(), TreeAreas::ParentsOf(A::Burn).data());

  std::vector<A> fromFire;
  for (int a = 0; a <= 19; ++a)
    if (TreeAreas::Leads(A::Fire, TreeArea{a})) fromFire.push_back(TreeArea{a});
  // Blind appears through Steam, whose parents are Fire and Frost, and Fire itself is included
  // because an area leads to itself. The result follows the loop, so it is in numeric order.
  EXPECT_THAT(fromFire, ElementsAre(A::Fire, A::Steam, A::Plasma, A::Burn, A::Blind, A::Volatile));
  EXPECT_TRUE(TreeAreas::Leads(A::Frost, A::Brittle));
  EXPECT_FALSE(TreeAreas::Leads(A::Fire, A::Brittle));
  // Leading runs from parent to child only: Steam leads to Blind, not the reverse.
  EXPECT_FALSE(TreeAreas::Leads(A::Blind, A::Steam));
  EXPECT_TRUE(TreeAreas::Leads(A::Steam, A::Blind));
  EXPECT_TRUE(TreeAreas::Leads(A::Hub, A::Hub));
}

TEST(TreeAreas, Weights) {
  EXPECT_EQ(TreeAreas::Weight(A::Fire, BotTheme::SingleTarget), 2);
  EXPECT_EQ(TreeAreas::Weight(A::Fire, BotTheme::AreaClear), 3);
  EXPECT_EQ(TreeAreas::Weight(A::Fire, BotTheme::None), 0);
  EXPECT_EQ(TreeAreas::Weight(A::Hub, BotTheme::Support), 0);
  EXPECT_EQ(TreeAreas::Weight(A::Survival, BotTheme::Support), 3);
  EXPECT_EQ(TreeAreas::Weight(A::Brittle, BotTheme::CrowdControl), 2);
  EXPECT_EQ(TreeAreas::Weight(A::Chill, BotTheme::SingleTarget), 0);
  // An unknown theme weighs 0, like None, and so do areas such as Hub and Zone in the cases here.
  EXPECT_EQ(TreeAreas::Weight(A::Volatile, BotTheme{5}), 0);
  EXPECT_EQ(TreeAreas::Weight(A::Zone, BotTheme::AreaClear), 0);
}

TEST(TreeAreas, ClustersAreTheAreasWithAKeystone) {
  EXPECT_THAT(TreeAreas::Clusters(),
              ElementsAre(A::Fire, A::Frost, A::Storm, A::Steam, A::Blizzard, A::Plasma, A::Burn,
                          A::Chill, A::Shock, A::Blind, A::Brittle, A::Volatile, A::Arcane,
                          A::Survival, A::Mobility));
  const SkillTree& tree = *SkillTree::Full();
  for (A cluster : TreeAreas::Clusters()) {
    SCOPED_TRACE(TreeAreas::Name(cluster));
    // A missing keystone must stop the test here, since the next line dereferences it.
    ASSERT_NE(tree.KeystoneOf(cluster), nullptr);
    EXPECT_EQ(tree.KeystoneOf(cluster)->Area, cluster);
  }
  // These four areas hold no keystone, so adding them to Clusters() would break the loop above.
  for (A form : {A::Projectile, A::Zone, A::Burst, A::Sustained})
    EXPECT_EQ(tree.KeystoneOf(form), nullptr);
}

}  // namespace
}  // namespace sim
