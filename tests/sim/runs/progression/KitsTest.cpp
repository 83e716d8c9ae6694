#include "sim/runs/progression/Kits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/runs/RunState.h"
#include "sim/runs/progression/SkillTree.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using A = AbilityId;
using F = FacetId;

void SetSlot(RunPlayer& member, int slot, F facet, int tier) {
  member.Facets[static_cast<std::size_t>(slot)] = facet;
  member.FacetTiers[static_cast<std::size_t>(slot)] = tier;
}

// A start node and three learnable nodes.
SkillTree SmallTree() {
  return SkillTree({SkillNode::Start(1, ClassId::Pyromancer, {2}), SkillNode::ForAbility(2, A::FlameWall, {1, 3}),
                    SkillNode::ForAbility(3, A::Meteor, {2, 4}), SkillNode::ForAbility(4, A::FrostNova, {3})});
}

TEST(Kits, AbilityAtAndPositionFollowTheSpellbook) {
  RunPlayer member;
  member.Spellbook = {A::Meteor, A::ArcBeam};
  struct Case {
    int position;
    A ability;
  };
  for (const Case c : {Case{-1, A::None}, Case{0, A::Bolt}, Case{1, A::Meteor}, Case{2, A::ArcBeam}, Case{3, A::None},
                       Case{4, A::None}, Case{-2147483647 - 1, A::None}}) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(Kits::AbilityAt(member, c.position), c.ability);
  }
  EXPECT_EQ(Kits::Position(member, A::Bolt), 0);
  EXPECT_EQ(Kits::Position(member, A::Meteor), 1);
  EXPECT_EQ(Kits::Position(member, A::ArcBeam), 2);
  EXPECT_EQ(Kits::Position(member, A::FlameWall), -1);
  EXPECT_EQ(Kits::Position(member, A::None), -1);
}

TEST(Kits, TierReadsTheAbilitysOwnTwoSlots) {
  RunPlayer member;
  member.Spellbook = {A::FlameWall};
  SetSlot(member, 0, F::Fork, 2);
  SetSlot(member, 3, F::Backdraft, 3);
  EXPECT_EQ(Kits::Tier(member, A::Bolt, F::Fork), 2);
  EXPECT_EQ(Kits::Tier(member, A::FlameWall, F::Backdraft), 3);
  EXPECT_EQ(Kits::Tier(member, A::FlameWall, F::Fork), 0);  // held, but on another position
  EXPECT_EQ(Kits::Tier(member, A::Meteor, F::Afterfall), 0);  // ability not held
  EXPECT_EQ(Kits::Tier(member, A::FlameWall, F::None), 0);
  EXPECT_EQ(Kits::Tier(member, A::FlameWall, F::Firesweep), 0);

  // A spellbook longer than the kit's positions has no slots for the fourth.
  member.Spellbook = {A::FlameWall, A::Meteor, A::ArcBeam, A::FrostNova};
  member.Facets[7] = F::Firesweep;
  EXPECT_EQ(Kits::Tier(member, A::FrostNova, F::Firesweep), 0);
}

TEST(Kits, ElementOfTheBoltIsTheClassesAndOthersTheAbilitys) {
  RunPlayer member;
  member.Class = ClassId::Cryomancer;
  EXPECT_EQ(Kits::ElementOf(member, A::Bolt), Element::Frost);
  member.Class = ClassId::Stormcaller;
  EXPECT_EQ(Kits::ElementOf(member, A::Bolt), Element::Storm);
  EXPECT_EQ(Kits::ElementOf(member, A::FlameWall), Element::Fire);
  EXPECT_EQ(Kits::ElementOf(member, A::GlacialField), Element::Frost);
  EXPECT_THAT([&] { Kits::ElementOf(member, A::EmberPool); },
              ThrowsSim<ArgumentException>("No ability 'EmberPool' in the catalog.", "id"));
}

TEST(Kits, UltimatePicksOwed) {
  struct Case {
    int rewards;
    A ultimate;
    int facet;
    int owed;
  };
  const std::vector<Case> cases = {
      {0, A::None, 0, 0},        {1, A::None, 0, 1},    {2, A::None, 0, 2},         {3, A::None, 0, 2},
      {1, A::Inferno, 0, 0},     {2, A::Inferno, 0, 1}, {2, A::Inferno, 1, 0},      {2, A::Tempest, 2, 0},
      {0, A::Whiteout, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rewards) + " " + ToString(c.ultimate) + " " + std::to_string(c.facet));
    RunPlayer member;
    member.UltimateRewards = c.rewards;
    member.Ultimate = c.ultimate;
    member.UltimateFacet = c.facet;
    EXPECT_EQ(Kits::UltimatePicksOwed(member), c.owed);
  }
}

TEST(Kits, OwedPointsAreCappedByUnlearnedNonStartNodes) {
  const SkillTree tree = SmallTree();
  RunPlayer member;
  member.Learned = {1, 3};
  for (const auto& [points, owed] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {5, 2}}) {
    SCOPED_TRACE(points);
    member.Points = points;
    EXPECT_EQ(Kits::OwedPoints(member, tree), owed);
  }
  member.Learned = {1, 2, 3, 4};
  EXPECT_EQ(Kits::OwedPoints(member, tree), 0);
}

TEST(Kits, KitCardsLeft) {
  RunPlayer fresh;
  EXPECT_EQ(Kits::KitCardsLeft(fresh), 27);

  RunPlayer partial;
  partial.Spellbook = {A::FlameWall};
  SetSlot(partial, 2, F::Backdraft, 2);
  SetSlot(partial, 1, F::Pierce, 3);
  // 21 - 7, Bolt 3 + 0, FlameWall 1 + 3.
  EXPECT_EQ(Kits::KitCardsLeft(partial), 21);

  RunPlayer full;
  full.Spellbook = {A::FlameWall, A::Meteor, A::ArcBeam};
  for (int slot = 0; slot < 8; ++slot) SetSlot(full, slot, F::Fork, 3);
  EXPECT_EQ(Kits::KitCardsLeft(full), 0);

  // An empty slot counts tier 0 whatever tier it carries.
  SetSlot(full, 7, F::None, 3);
  EXPECT_EQ(Kits::KitCardsLeft(full), 3);
}

TEST(Kits, LevelScheduleForLevelsOneToTwenty) {
  RunPlayer plain;
  RunPlayer overflowed;
  overflowed.OverflowLevels = {16, 18, 20};
  for (int level = 1; level <= 20; ++level) {
    SCOPED_TRACE(level);
    const bool even = level % 2 == 0;
    EXPECT_EQ(Kits::IsCardLevel(plain, level), even);
    EXPECT_EQ(Kits::IsPointLevel(plain, level), !even && level > 2);
    EXPECT_EQ(Kits::IsCardLevel(overflowed, level), even && level < 16);
    EXPECT_EQ(Kits::IsPointLevel(overflowed, level), (!even && level > 2) || (even && level >= 16));
    // No level is both; level 1 is neither.
    EXPECT_FALSE(Kits::IsCardLevel(overflowed, level) && Kits::IsPointLevel(overflowed, level));
  }
  EXPECT_FALSE(Kits::IsCardLevel(plain, 1) || Kits::IsPointLevel(plain, 1));
}

TEST(Kits, NextCardLevelIsTheOldestOwedCard) {
  struct Case {
    const char* name;
    int level;
    int pending;
    std::vector<int> overflow;
    int expected;
  };
  const std::vector<Case> cases = {
      {"none owed", 4, 0, {}, 0},
      {"two owed at level 4", 4, 2, {}, 2},
      {"one owed at level 4", 4, 1, {}, 4},
      {"odd level", 5, 1, {}, 4},
      {"overflow levels are skipped", 12, 2, {10, 12}, 6},
      {"all card levels owed", 20, 7, {16, 18, 20}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunPlayer member;
    member.Level = c.level;
    member.PendingCards = c.pending;
    member.OverflowLevels = c.overflow;
    EXPECT_EQ(Kits::NextCardLevel(member), c.expected);
  }
}

TEST(Kits, NextPointLevelIsTheOldestOwedPoint) {
  struct Case {
    const char* name;
    int level;
    int owed;
    std::vector<int> overflow;
    int expected;
  };
  const std::vector<Case> cases = {
      {"none owed", 5, 0, {}, 0},
      {"one of level 5", 5, 1, {}, 5},
      {"two of level 5", 5, 2, {}, 3},
      {"more than the point levels reached", 5, 3, {}, 1},
      {"a level-1 member with a granted point", 1, 1, {}, 1},
      {"an overflow level counts", 10, 1, {10}, 10},
      {"then the odd levels below it", 10, 2, {10}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunPlayer member;
    member.Level = c.level;
    member.OverflowLevels = c.overflow;
    EXPECT_EQ(Kits::NextPointLevel(member, c.owed), c.expected);
  }
}

TEST(Kits, PointsBeforeNextCard) {
  const SkillTree tree = SmallTree();
  struct Case {
    const char* name;
    int level;
    int pending;
    int points;
    int rewards;
    int expected;
  };
  const std::vector<Case> cases = {
      {"a new member owes nothing", 1, 0, 0, 0, 0},
      {"card of level 2 comes before the point of level 3", 4, 2, 1, 0, 0},
      {"point of level 3 comes before the card of level 4", 4, 1, 1, 0, 1},
      {"points only", 5, 0, 2, 0, 2},
      {"point of level 3 only before the card of level 4", 5, 1, 2, 0, 1},
      {"a granted point ranks first", 6, 1, 3, 0, 3},
      {"an owed ultimate comes first", 4, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunPlayer member;
    member.Level = c.level;
    member.PendingCards = c.pending;
    member.Points = c.points;
    member.UltimateRewards = c.rewards;
    member.Learned = {1};
    EXPECT_EQ(Kits::PointsBeforeNextCard(member, tree), c.expected);
  }
}

}  // namespace
}  // namespace sim
