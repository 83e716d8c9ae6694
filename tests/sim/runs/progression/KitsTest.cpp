/*
 * Tests the rules of a run member's kit: which abilities and facets it holds, which picks it is
 * owed and in what order, and what a card or a direct edit changes. The tests lean on one layout:
 * Bolt sits at position 0 without a spellbook entry, spellbook entry i sits at position i + 1, and
 * position p owns facet slots 2p and 2p + 1. Counters on the member feed the level schedule, which
 * decides the next pick. Pure queries run on a bare RunPlayer, while DealHand, Apply and Set need
 * the world that KitWorld builds.
 */
#include "sim/runs/progression/Kits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <array>
#include <memory>

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using A = AbilityId;
using F = FacetId;

// Writes facet and tier together because the two arrays are parallel. The slot is not range
// checked, so callers must keep it in 0 to 7.
void SetSlot(RunPlayer& member, int slot, F facet, int tier) {
  member.Facets[static_cast<std::size_t>(slot)] = facet;
  member.FacetTiers[static_cast<std::size_t>(slot)] = tier;
}

// A start node and three learnable nodes.
SkillTree SmallTree() {
  // The nodes form a chain 1-2-3-4, with each link listed at both ends. A member who has learned
  // only node 1 can therefore spend at most three points.
  return SkillTree({SkillNode::Start(1, ClassId::Pyromancer, {2}),
                    SkillNode::ForAbility(2, A::FlameWall, {1, 3}),
                    SkillNode::ForAbility(3, A::Meteor, {2, 4}),
                    SkillNode::ForAbility(4, A::FrostNova, {3})});
}

TEST(Kits, AbilityAtAndPositionFollowTheSpellbook) {
  RunPlayer member;
  member.Spellbook = {A::Meteor, A::ArcBeam};
  struct Case {
    int position;
    A ability;
  };
  // The last case is the smallest int, on which a plain position - 1 would overflow. It is spelled
  // as a subtraction because 2147483648 does not fit an int.
  for (const Case c : {Case{-1, A::None}, Case{0, A::Bolt}, Case{1, A::Meteor}, Case{2, A::ArcBeam},
                       Case{3, A::None}, Case{4, A::None}, Case{-2147483647 - 1, A::None}}) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(sim::KitsQueries::AbilityAt(member, c.position), c.ability);
  }
  EXPECT_EQ(sim::KitsQueries::Position(member, A::Bolt), 0);
  EXPECT_EQ(sim::KitsQueries::Position(member, A::Meteor), 1);
  EXPECT_EQ(sim::KitsQueries::Position(member, A::ArcBeam), 2);
  EXPECT_EQ(sim::KitsQueries::Position(member, A::FlameWall), -1);
  EXPECT_EQ(sim::KitsQueries::Position(member, A::None), -1);
}

TEST(Kits, TierReadsTheAbilitysOwnTwoSlots) {
  RunPlayer member;
  member.Spellbook = {A::FlameWall};
  // Slot 0 is in Bolt's pair (0, 1). FlameWall is at position 1 and owns (2, 3), so its facet in
  // slot 3 is found only if both slots are searched.
  SetSlot(member, 0, F::Fork, 2);
  SetSlot(member, 3, F::Backdraft, 3);
  EXPECT_EQ(sim::KitsQueries::Tier(member, A::Bolt, F::Fork), 2);
  EXPECT_EQ(sim::KitsQueries::Tier(member, A::FlameWall, F::Backdraft), 3);
  EXPECT_EQ(sim::KitsQueries::Tier(member, A::FlameWall, F::Fork),
            0);  // held, but on another position
  EXPECT_EQ(sim::KitsQueries::Tier(member, A::Meteor, F::Afterfall), 0);  // ability not held
  EXPECT_EQ(sim::KitsQueries::Tier(member, A::FlameWall, F::None), 0);
  EXPECT_EQ(sim::KitsQueries::Tier(member, A::FlameWall, F::Firesweep), 0);

  // A spellbook longer than the kit's positions has no slots for the fourth.
  member.Spellbook = {A::FlameWall, A::Meteor, A::ArcBeam, A::FrostNova};
  // FrostNova would be at position 4 and need slots 8 and 9, but the arrays end at slot 7, which
  // belongs to position 3.
  member.Facets[7] = F::Firesweep;
  EXPECT_EQ(sim::KitsQueries::Tier(member, A::FrostNova, F::Firesweep), 0);
}

TEST(Kits, ElementOfTheBoltIsTheClassesAndOthersTheAbilitys) {
  RunPlayer member;
  member.Class = ClassId::Cryomancer;
  EXPECT_EQ(sim::KitsQueries::ElementOf(member, A::Bolt), Element::Frost);
  member.Class = ClassId::Stormcaller;
  EXPECT_EQ(sim::KitsQueries::ElementOf(member, A::Bolt), Element::Storm);
  EXPECT_EQ(sim::KitsQueries::ElementOf(member, A::FlameWall), Element::Fire);
  EXPECT_EQ(sim::KitsQueries::ElementOf(member, A::GlacialField), Element::Frost);
  EXPECT_THAT([&] { sim::KitsQueries::ElementOf(member, A::EmberPool); },
              ThrowsSim<ArgumentException>("No ability 'EmberPool' in the catalog.", "id"));
}

TEST(Kits, UltimatePicksOwed) {
  struct Case {
    int rewards;
    A ultimate;
    int facet;
    int owed;
  };
  // The expected count is the rewards, capped at 2, less one for a chosen ultimate and one for a
  // chosen facet, and not below 0. Two rewards with Inferno and no facet owe 2 - 1 = 1; an
  // ultimate held with 0 rewards owes 0, not -1.
  const std::vector<Case> cases = {
      {0, A::None, 0, 0},    {1, A::None, 0, 1},    {2, A::None, 0, 2},
      {3, A::None, 0, 2},    {1, A::Inferno, 0, 0}, {2, A::Inferno, 0, 1},
      {2, A::Inferno, 1, 0}, {2, A::Tempest, 2, 0}, {0, A::Whiteout, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rewards) + " " + ToString(c.ultimate) + " " +
                 std::to_string(c.facet));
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
  // Node 1 is the start node and does not count towards the cap. Nodes 2 and 4 are still open, so
  // 5 points give only 2 owed.
  member.Learned = {1, 3};
  for (const auto& [points, owed] :
       std::vector<std::pair<int, int>>{{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {5, 2}}) {
    SCOPED_TRACE(points);
    member.Points = points;
    EXPECT_EQ(Kits::OwedPoints(member, tree), owed);
  }
  // Points still holds 5 from the last pass of the loop, so the 0 comes from the full tree and not
  // from a lack of points.
  member.Learned = {1, 2, 3, 4};
  EXPECT_EQ(Kits::OwedPoints(member, tree), 0);
}

TEST(Kits, KitCardsLeft) {
  RunPlayer fresh;
  // Each of the three open positions is worth 7 cards, one to learn the ability and 2 x 3 facet
  // tiers, which makes 21. Bolt needs no learning card and adds its 6 tiers.
  EXPECT_EQ(Kits::KitCardsLeft(fresh), 27);

  RunPlayer partial;
  partial.Spellbook = {A::FlameWall};
  SetSlot(partial, 2, F::Backdraft, 2);
  // Pierce at tier 3 finishes slot 1, and the empty slot 0 leaves 3. Backdraft at tier 2 leaves 1,
  // and the empty slot 3 leaves 3. The two open positions add 14.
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
  // An even level listed here gives a point in place of its card. With these three, 14 is the last
  // card level, and every level from 15 to 20 gives a point.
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
  // The expected level is the pending-th card level counting down from the member's level. At
  // level 12 with 10 and 12 overflowed, two owed cards belong to 8 and 6, so the answer is 6. A
  // result of 0 means that no card is owed.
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
  // The same downward count over point levels. At level 5 these are 5 and 3, so a third owed point
  // has no level of its own and reports 1, which ranks it before the first card at level 2. At
  // level 10 with 10 overflowed the order is 10, then 9.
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
  // Each result counts the owed points whose level is below that of the next card. At level 5 with
  // one card owed, the card is of level 4 and the points of 5 and 3, so one goes first. At level 6
  // the card is of level 6 and the points rank 5, 3 and 1, so all three do. An owed ultimate turns
  // what would be 1 into 0.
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

TEST(Kits, NextPickOffersUltimatesFirstThenTheOldestLevel) {
  const SkillTree tree = SmallTree();
  struct Case {
    const char* name;
    int level;
    int pending;
    int points;
    int rewards;
    A ultimate;
    PickKind expected;
  };
  // Once no ultimate pick is due, the lower of the next card level and the next point level wins.
  // A level-2 member has no point level yet, so its point ranks as 1 and beats the card of level
  // 2.
  const std::vector<Case> cases = {
      {"a new member owes nothing", 1, 0, 0, 0, A::None, PickKind::None},
      {"card of level 2 before the point of level 3", 4, 2, 1, 0, A::None, PickKind::Card},
      {"after that card, the point of level 3 before the card of level 4", 4, 1, 1, 0, A::None,
       PickKind::Point},
      {"a point beyond the point levels reached comes first", 2, 1, 1, 0, A::None, PickKind::Point},
      {"cards only", 6, 3, 0, 0, A::None, PickKind::Card},
      {"points only", 5, 0, 2, 0, A::None, PickKind::Point},
      {"the ultimate before everything", 4, 2, 1, 2, A::None, PickKind::Ultimate},
      {"then its facet", 4, 2, 1, 2, A::Inferno, PickKind::UltimateFacet},
      {"one reward: no facet owed", 4, 2, 1, 1, A::Inferno, PickKind::Card},
      {"points the tree cannot take are not owed", 5, 0, 0, 0, A::None, PickKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunPlayer member;
    member.Level = c.level;
    member.PendingCards = c.pending;
    member.Points = c.points;
    member.UltimateRewards = c.rewards;
    member.Ultimate = c.ultimate;
    member.Learned = {1};
    EXPECT_EQ(Kits::NextPick(member, tree), c.expected);
    // UltimatePick must agree with NextPick while an ultimate pick is due, and give None
    // otherwise, even if a card or point is owed.
    const PickKind ultimate =
        c.expected == PickKind::Ultimate || c.expected == PickKind::UltimateFacet ? c.expected
                                                                                  : PickKind::None;
    EXPECT_EQ(Kits::UltimatePick(member), ultimate);
  }
}

// A world with a run over the small tree and one Pyromancer member, player 1.
struct KitWorld {
  SimWorld World{nullptr, 1};
  RunPlayer* Member = nullptr;
  PlayerState* Avatar = nullptr;

  KitWorld() {
    World.Run = std::make_unique<RunState>(nullptr, std::make_shared<const SkillTree>(SmallTree()));
    // DealHandRollsTheOldestOwedCardOnce repeats this seed in its own rolls, so the two must
    // change together.
    World.Run->RunSeed = 4242;
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = 1;
    member->Learned = {1};
    // The raw pointer is taken before the move. Moving the unique_ptr passes on ownership but
    // leaves the RunPlayer at the same address, so Member stays valid while World owns it.
    Member = member.get();
    World.Run->Players.push_back(std::move(member));
    // The id must equal the PlayerId above, as world queries find the run member by player id.
    Avatar = &World.AddPlayer(1, Vec2(SimScalar(3), SimScalar(-2)), A::Bolt, A::None);
  }
};

TEST(Kits, PendingCountsCardsUltimatePicksAndPoints) {
  RunPlayer member;
  SimWorld hub(nullptr, 1);
  EXPECT_EQ(Kits::Pending(hub, member), 0);
  member.PendingCards = 2;
  member.UltimateRewards = 2;
  member.Points = 5;
  // Without a run there is no tree to spend points in.
  EXPECT_EQ(Kits::Pending(hub, member), 4);

  KitWorld run;
  EXPECT_EQ(Kits::Pending(run.World, *run.Member), 0);
  run.Member->PendingCards = 2;
  run.Member->UltimateRewards = 2;
  run.Member->Points = 5;
  // Three nodes are open, so only 3 of the 5 points count, which makes 7. The hub above leaves the
  // points out and stays at 4.
  EXPECT_EQ(Kits::Pending(run.World, *run.Member), 2 + 2 + 3);
}

TEST(Kits, WorldTierAndElementFindTheRunMember) {
  KitWorld run;
  SetSlot(*run.Member, 1, F::Pierce, 2);
  // The world overload looks the member up by player id. An unknown id and a world without a run
  // both read as tier 0 instead of failing.
  EXPECT_EQ(sim::KitsQueries::Tier(run.World, 1, A::Bolt, F::Pierce), 2);
  EXPECT_EQ(sim::KitsQueries::Tier(run.World, 2, A::Bolt, F::Pierce), 0);
  SimWorld hub(nullptr, 1);
  EXPECT_EQ(sim::KitsQueries::Tier(hub, 1, A::Bolt, F::Pierce), 0);

  const AbilityDef& bolt = AbilityCatalog::Get(A::Bolt);
  const AbilityDef& lance = AbilityCatalog::Get(A::IceLance);
  run.Member->Class = ClassId::Stormcaller;
  // The hub class differs from the run class, so the check below can tell which of the two decided
  // Bolt's element.
  run.Avatar->HubClass = static_cast<int>(ClassId::Cryomancer);
  EXPECT_EQ(sim::KitsQueries::ElementOf(run.World, *run.Avatar, bolt),
            Element::Storm);  // the run class wins
  EXPECT_EQ(sim::KitsQueries::ElementOf(run.World, *run.Avatar, lance), lance.Element);

  PlayerState& guest = hub.AddPlayer(1, Vec2::Zero, A::Bolt, A::None);
  guest.HubClass = static_cast<int>(ClassId::Cryomancer);
  EXPECT_EQ(sim::KitsQueries::ElementOf(hub, guest, bolt), Element::Frost);
  guest.HubClass = PlayerState::NoClass;
  EXPECT_EQ(sim::KitsQueries::ElementOf(hub, guest, bolt), Element::None);
  EXPECT_EQ(sim::KitsQueries::ElementOf(hub, guest, lance), lance.Element);
}

TEST(Kits, DealHandRollsTheOldestOwedCardOnce) {
  KitWorld run;
  RunPlayer& member = *run.Member;
  std::array<Card, 3> hand{};
  member.Level = 4;
  member.PendingCards = 2;
  // HandLevel records the level the hand was dealt for. Two cards owed at level 4 belong to levels
  // 2 and 4, so level 2 is dealt first.
  Kits::DealHand(run.World, *run.World.Run, member, hand);
  EXPECT_EQ(member.HandLevel, 2);
  EXPECT_FALSE(member.HandRerolled);
  std::array<Card, 3> expected{};
  // The same seed, player, level and kit give the same cards, so a separate roll can serve as the
  // expected hand. The kit must not change between the two calls.
  CardOffers::Roll(4242, 1, 2, member, expected);
  EXPECT_EQ(hand, expected);
  EXPECT_NE(hand[0], Card::None);

  // The shown hand stays, rerolled or not.
  CardOffers::Reroll(4242, member, hand);
  const std::array<Card, 3> rerolled = hand;
  // Level 2 is still the oldest owed card and equals HandLevel, so nothing may be dealt. A new
  // roll here would undo the reroll.
  Kits::DealHand(run.World, *run.World.Run, member, hand);
  EXPECT_EQ(hand, rerolled);
  EXPECT_TRUE(member.HandRerolled);

  // A pick: the next owed level gets a fresh hand.
  member.PendingCards = 1;
  // The next card level is now 4 and no longer matches HandLevel 2, which is what triggers the new
  // roll and clears the reroll mark.
  Kits::DealHand(run.World, *run.World.Run, member, hand);
  EXPECT_EQ(member.HandLevel, 4);
  EXPECT_FALSE(member.HandRerolled);
  CardOffers::Roll(4242, 1, 4, member, expected);
  EXPECT_EQ(hand, expected);

  // Nothing owed: the hand is cleared.
  member.PendingCards = 0;
  Kits::DealHand(run.World, *run.World.Run, member, hand);
  EXPECT_EQ(member.HandLevel, 0);
  EXPECT_FALSE(member.HandRerolled);
  EXPECT_EQ(hand, (std::array<Card, 3>{Card::None, Card::None, Card::None}));
}

TEST(Kits, ApplyChangesTheKitAndRefreshes) {
  struct Case {
    const char* name;
    Card card;
    std::vector<A> spellbook;
    std::array<F, 8> facets;
    std::array<int, 8> tiers;
  };
  // The member starts with FlameWall; Bolt holds Fork 1 in slot 0; FlameWall
  // holds Backdraft 1 and Firesweep 2.
  const std::array<F, 8> startFacets{F::Fork, F::None, F::Backdraft, F::Firesweep};
  const std::array<int, 8> startTiers{1, 0, 1, 2};
  // A card that does not fit the kit is dropped without an error: FiringLine finds slots 2 and 3
  // taken, and Afterfall is for an ability that is not held. Set throws on such edits, so the two
  // are not interchangeable. Homing goes to slot 1, the first empty one in Bolt's pair.
  const std::vector<Case> cases = {
      {"new ability",
       {CardKind::NewAbility, A::Meteor, F::None, 0},
       {A::FlameWall, A::Meteor},
       startFacets,
       startTiers},
      {"new facet into the first empty slot",
       {CardKind::NewFacet, A::Bolt, F::Homing, 1},
       {A::FlameWall},
       {F::Fork, F::Homing, F::Backdraft, F::Firesweep},
       {1, 1, 1, 2}},
      {"new facet with both slots taken",
       {CardKind::NewFacet, A::FlameWall, F::FiringLine, 1},
       {A::FlameWall},
       startFacets,
       startTiers},
      {"new facet for an ability not held",
       {CardKind::NewFacet, A::Meteor, F::Afterfall, 1},
       {A::FlameWall},
       startFacets,
       startTiers},
      {"tier up",
       {CardKind::TierUp, A::FlameWall, F::Firesweep, 3},
       {A::FlameWall},
       startFacets,
       {1, 0, 1, 3}},
      {"tier up of a facet not held",
       {CardKind::TierUp, A::FlameWall, F::FiringLine, 2},
       {A::FlameWall},
       startFacets,
       startTiers},
      {"heal", {CardKind::Heal, A::None, F::None, 0}, {A::FlameWall}, startFacets, startTiers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitWorld run;
    RunPlayer& member = *run.Member;
    member.Spellbook = {A::FlameWall};
    member.Facets = startFacets;
    member.FacetTiers = startTiers;
    Kits::Apply(run.World, member, *run.Avatar, c.card);
    EXPECT_EQ(member.Spellbook, c.spellbook);
    EXPECT_EQ(member.Facets, c.facets);
    EXPECT_EQ(member.FacetTiers, c.tiers);
    // Always refreshed: the facets' rules are on the new sheet.
    EXPECT_NE(member.Sheet, StatSheet::Neutral());
    // Fork is in slot 0 in the expected facets of every case, so this holds even for Heal and for
    // cards that change nothing.
    EXPECT_TRUE(member.Sheet->Has(RuleId::Fork));
    // Only a new ability is put into a free slot, which announces it.
    if (c.card.Kind == CardKind::NewAbility) {
      // Stops the test before Events[0] is read from an empty list. Meteor is at spellbook
      // position 2 but lands in avatar slot 1, because FlameWall was written to the spellbook only
      // and never equipped.
      ASSERT_EQ(run.World.Events.size(), 1u);
      EXPECT_EQ(run.World.Events[0].Type, SimEventType::AbilityEquipped);
      EXPECT_EQ(run.Avatar->Slots[1], A::Meteor);
    } else {
      EXPECT_TRUE(run.World.Events.empty());
    }
  }
}

TEST(Kits, ApplyGoldAndMight) {
  KitWorld run;
  RunPlayer& member = *run.Member;
  member.Gold = 40;
  Kits::Apply(run.World, member, *run.Avatar, Card(CardKind::Gold, A::None, F::None, 25));
  EXPECT_EQ(member.Gold, 65);
  ASSERT_EQ(run.World.Events.size(), 1u);
  EXPECT_EQ(run.World.Events[0], (SimEvent{.Type = SimEventType::GoldGained,
                                           .Subject = 1,
                                           .Other = 0,
                                           .Position = run.Avatar->Position,
                                           .Amount = SimScalar(25)}));

  Kits::Apply(run.World, member, *run.Avatar, Card(CardKind::Might, A::None, F::None, 0));
  Kits::Apply(run.World, member, *run.Avatar, Card(CardKind::Might, A::None, F::None, 0));
  EXPECT_EQ(member.MightStacks, 2);
  // Raw values have 32 fractional bits, so 4294967296 is 1 and 128849019 is 0.03 rounded to the
  // nearest step. Two stacks add up to 1.06 and do not compound to 1.0609.
  EXPECT_EQ(Builds::SheetFor(run.World, 1).Value(StatId::Damage, 1).Raw,
            4294967296 + 2 * 128849019);
}

TEST(Kits, SetLearnsSetsAndClearsFacets) {
  KitWorld run;
  RunPlayer& member = *run.Member;
  PlayerState& avatar = *run.Avatar;
  // Stale facets in the slots of position 1 are cleared by the learn.
  SetSlot(member, 2, F::Afterfall, 2);
  SetSlot(member, 3, F::Corona, 1);
  // Without a facet, tier 1 learns the ability and tier 0 removes it. The spellbook is empty, so
  // FlameWall takes position 1 and slots 2 and 3, where it would otherwise inherit Afterfall and
  // Corona.
  Kits::Set(run.World, member, avatar, A::FlameWall, F::None, 1);
  EXPECT_EQ(member.Spellbook, (std::vector<A>{A::FlameWall}));
  EXPECT_EQ(member.Facets[2], F::None);
  EXPECT_EQ(member.Facets[3], F::None);
  EXPECT_EQ(member.FacetTiers[2], 0);

  // Firesweep takes slot 2 and Backdraft slot 3, so the pair is full by the third call. That call
  // still works because a held facet is raised in place.
  Kits::Set(run.World, member, avatar, A::FlameWall, F::Firesweep, 2);
  Kits::Set(run.World, member, avatar, A::FlameWall, F::Backdraft, 1);
  Kits::Set(run.World, member, avatar, A::FlameWall, F::Firesweep, 3);  // the held slot, raised
  EXPECT_EQ(sim::KitsQueries::Tier(member, A::FlameWall, F::Firesweep), 3);
  EXPECT_EQ(member.Facets[3], F::Backdraft);
  EXPECT_TRUE(member.Sheet->Has(RuleId::Firesweep));

  // Tier 0 with a facet clears just that facet. Backdraft stays in slot 3 and does not move into
  // the gap.
  Kits::Set(run.World, member, avatar, A::FlameWall, F::Firesweep, 0);  // cleared
  EXPECT_EQ(member.Facets[2], F::None);
  EXPECT_EQ(member.FacetTiers[2], 0);
  EXPECT_FALSE(member.Sheet->Has(RuleId::Firesweep));

  Kits::Set(run.World, member, avatar, A::Bolt, F::Fork, 2);
  EXPECT_EQ(member.Facets[0], F::Fork);
}

TEST(Kits, SetRemovingTheFirstOfThreeMovesTheLaterFacetsDown) {
  KitWorld run;
  RunPlayer& member = *run.Member;
  PlayerState& avatar = *run.Avatar;
  member.Spellbook = {A::FlameWall, A::Meteor, A::FrostNova};
  const std::array<F, 8> facets{F::Fork,      F::None,         F::Backdraft,   F::Firesweep,
                                F::Afterfall, F::ImpactCrater, F::EchoingNova, F::DeepFreeze};
  member.Facets = facets;
  member.FacetTiers = {1, 0, 1, 2, 3, 1, 2, 3};
  avatar.Slots = {A::Bolt, A::FlameWall, A::Meteor, A::None};
  auto held = std::make_shared<EffectState>();
  held->OwnerId = 1;
  // HoldSlot is an index into the avatar's Slots, not a spellbook position: slot 1 is FlameWall
  // and slot 2 is Meteor.
  held->HoldSlot = 1;
  auto other = std::make_shared<EffectState>();
  other->OwnerId = 1;
  other->HoldSlot = 2;
  run.World.Effects = {held, other};

  // Removing position 1 moves each later pair down by two: slots 4 and 5 go to 2 and 3, slots 6
  // and 7 go to 4 and 5, and the last pair is emptied. Tiers travel with their facets. Without the
  // move, Meteor, now at position 1, would read FlameWall's old slots.
  Kits::Set(run.World, member, avatar, A::FlameWall, F::None, 0);
  EXPECT_EQ(member.Spellbook, (std::vector<A>{A::Meteor, A::FrostNova}));
  EXPECT_EQ(member.Facets, (std::array<F, 8>{F::Fork, F::None, F::Afterfall, F::ImpactCrater,
                                             F::EchoingNova, F::DeepFreeze, F::None, F::None}));
  EXPECT_EQ(member.FacetTiers, (std::array<int, 8>{1, 0, 3, 1, 2, 3, 0, 0}));
  // Effects held from the removed ability's slot let go.
  EXPECT_EQ(held->HoldSlot, -1);
  EXPECT_EQ(other->HoldSlot, 2);
}

TEST(Kits, SetRemovalEndsAChannelOfThatAbilityOnly) {
  // ArcBeam is in avatar slot 1, so the same removal runs once with the channel in its slot and
  // once with the channel in Meteor's.
  for (const int channelSlot : {1, 2}) {
    SCOPED_TRACE(channelSlot);
    KitWorld run;
    RunPlayer& member = *run.Member;
    PlayerState& avatar = *run.Avatar;
    member.Spellbook = {A::ArcBeam, A::Meteor};
    avatar.Slots = {A::Bolt, A::ArcBeam, A::Meteor, A::None};
    auto beam = std::make_shared<EffectState>();
    beam->OwnerId = 1;
    run.World.AddEffect(beam);
    avatar.ChannelEffectId = beam->Id;
    avatar.ChannelSlot = channelSlot;
    Kits::Set(run.World, member, avatar, A::ArcBeam, F::None, 0);
    const bool ended = channelSlot == 1;
    // Ending a channel takes three changes together: the avatar drops the effect id to 0, the
    // effect is marked dead, and its reason becomes Released.
    EXPECT_EQ(avatar.ChannelEffectId, ended ? 0 : beam->Id);
    EXPECT_EQ(beam->Dead, ended);
    EXPECT_EQ(beam->EndReason, ended ? EndReason::Released : EndReason::None);
  }
}

TEST(Kits, SetRefusesBrokenEditsBeforeWriting) {
  KitWorld run;
  RunPlayer& member = *run.Member;
  PlayerState& avatar = *run.Avatar;
  member.Spellbook = {A::FlameWall, A::Meteor, A::FrostNova};
  SetSlot(member, 2, F::Backdraft, 1);
  SetSlot(member, 3, F::Firesweep, 1);
  const auto before = member.Facets;
  EXPECT_THAT(
      [&] { Kits::Set(run.World, member, avatar, A::ArcBeam, F::None, 1); },
      ThrowsSim<ArgumentOutOfRangeException>("the kit holds three abilities already", "ability"));
  EXPECT_THAT([&] { Kits::Set(run.World, member, avatar, A::ArcBeam, F::Magnetic, 1); },
              ThrowsSim<ArgumentOutOfRangeException>("the ability is not held", "ability"));
  EXPECT_THAT([&] { Kits::Set(run.World, member, avatar, A::FlameWall, F::FiringLine, 1); },
              ThrowsSim<ArgumentOutOfRangeException>("no free facet slot", "facet"));
  EXPECT_THAT([&] { Kits::Set(run.World, member, avatar, A::ArcBeam, F::None, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("the ability is not held", "ability"));
  // Position finds Bolt at 0, but removal needs a spellbook entry, so Bolt counts as not held and
  // cannot be removed.
  EXPECT_THAT([&] { Kits::Set(run.World, member, avatar, A::Bolt, F::None, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("the ability is not held", "ability"));
  EXPECT_EQ(member.Spellbook.size(), 3u);
  EXPECT_EQ(member.Facets, before);
  // The member still has the neutral sheet it started with, so no refused edit got as far as the
  // refresh.
  EXPECT_EQ(member.Sheet, StatSheet::Neutral());
}

}  // namespace
}  // namespace sim
