/*
 * Checks how a member's card hand is built: Eligible lists the cards that can improve the kit,
 * Weight rates them, and Draw moves weighted picks from that list into the hand. Roll and
 * Kits::DealHand run this from a generator seeded by run seed, player and a key, so a hand can be
 * repeated and leaves the world's generator alone. Reroll replaces a dealt hand once, and
 * CanReroll says whether that is possible. HandLevel and HandRerolled on the member carry the
 * state between these calls. The order of the eligible list and the number of draws both affect
 * the result, so both are pinned.
 */
#include "sim/core/stats/CardOffers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/RunSeeds.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/progression/Kits.h"

namespace sim {
namespace {

using A = AbilityId;
using F = FacetId;
using K = CardKind;
using Hand = std::array<Card, CardOffers::HandSize>;

// Facet slots go in pairs: 0 and 1 belong to the Bolt, 2 and 3 to the first Spellbook entry, 4 and
// 5 to the second, 6 and 7 to the third.
void SetSlot(RunPlayer& member, int slot, F facet, int tier) {
  member.Facets[static_cast<std::size_t>(slot)] = facet;
  member.FacetTiers[static_cast<std::size_t>(slot)] = tier;
}

// Three abilities and every slot at tier 3 except the given ones at tier 2:
// the only eligible cards are their tier-ups.
void FullKitBut(RunPlayer& member, std::vector<int> tierTwoSlots) {
  // All eight slots are rewritten on each call, so a member can be passed again with other slots.
  // The facets sit in ability order: slot 3, for example, is Firesweep on FlameWall.
  member.Spellbook = {A::FlameWall, A::Meteor, A::CinderOrbit};
  const std::array<F, 8> facets = {F::Fork,      F::Pierce,       F::Backdraft, F::Firesweep,
                                   F::Afterfall, F::ImpactCrater, F::Corona,    F::Slingshot};
  for (int slot = 0; slot < 8; ++slot)
    SetSlot(member, slot, facets[static_cast<std::size_t>(slot)], 3);
  for (const int slot : tierTwoSlots) member.FacetTiers[static_cast<std::size_t>(slot)] = 2;
}

// Each card is followed by "; ", the last one too, so pinned texts end with the separator.
std::string Text(const Hand& hand) {
  std::string text;
  for (const Card& card : hand) text += card.ToString() + "; ";
  return text;
}

TEST(Card, NoneIsAllZeroAndTextNamesEveryField) {
  EXPECT_EQ(Card::None, Card());
  EXPECT_EQ(Card::None.Kind, K::None);
  EXPECT_EQ(Card(K::TierUp, A::Meteor, F::Afterfall, 2).ToString(), "TierUp Meteor Afterfall 2");
  EXPECT_EQ(Card(K::NewAbility, A::ArcBeam, F::None, 0).ToString(), "NewAbility ArcBeam None 0");
  // A kind without a name prints as its number.
  EXPECT_EQ(Card(static_cast<K>(9), A::None, F::None, 0).ToString(), "9 None None 0");
  // The last field counts in comparisons: gold cards that differ only in amount are different
  // cards.
  EXPECT_NE(Card(K::Gold, A::None, F::None, 10), Card(K::Gold, A::None, F::None, 11));
  EXPECT_EQ(ToString(PickKind::UltimateFacet), "UltimateFacet");
}

TEST(CardOffers, SubSeedIsTheCardStreamOfTheRunSeeds) {
  EXPECT_EQ(CardOffers::Salt, RunSeeds::CardSalt);
  // The arguments after the run seed are the player id and the hand's key. Changing either one
  // must change the seed, or two seats or two hands would share their cards.
  EXPECT_EQ(CardOffers::SubSeed(12345, 2, 4),
            RunSeeds::Seed({RunSeeds::Word(RunSeeds::CardSalt), 12345, 2, 4}));
  EXPECT_NE(CardOffers::SubSeed(12345, 1, 4), CardOffers::SubSeed(12345, 2, 4));
  EXPECT_NE(CardOffers::SubSeed(12345, 1, 4), CardOffers::SubSeed(12345, 1, 5));
}

TEST(CardOffers, EligibleForAFreshPyromancer) {
  RunPlayer member;
  const std::vector<Card> cards = CardOffers::Eligible(member, true);
  // New abilities come first and the Bolt's facets after them. Draw walks this order, so moving an
  // entry changes which card a given seed deals.
  const std::vector<Card> expected = {
      {K::NewAbility, A::FlameWall, F::None, 0},    {K::NewAbility, A::Meteor, F::None, 0},
      {K::NewAbility, A::CinderOrbit, F::None, 0},  {K::NewAbility, A::FrostNova, F::None, 0},
      {K::NewAbility, A::GlacialField, F::None, 0}, {K::NewAbility, A::IceEffigy, F::None, 0},
      {K::NewAbility, A::ArcBeam, F::None, 0},      {K::NewAbility, A::LightningOrb, F::None, 0},
      {K::NewAbility, A::Thunderclap, F::None, 0},  {K::NewFacet, A::Bolt, F::Fork, 1},
      {K::NewFacet, A::Bolt, F::Pierce, 1},         {K::NewFacet, A::Bolt, F::Explosive, 1},
      {K::NewFacet, A::Bolt, F::Knockback, 1},      {K::NewFacet, A::Bolt, F::Homing, 1},
  };
  EXPECT_EQ(cards, expected);
  std::vector<int> weights;
  int total = 0;
  for (const Card& card : cards) {
    weights.push_back(CardOffers::Weight(card, Element::Fire));
    total += weights.back();
  }
  // New abilities weigh 6 in the member's own element and 4 otherwise, new facets 3: 3 x 6 + 6 x 4
  // + 5 x 3 = 57.
  EXPECT_THAT(weights, testing::ElementsAre(6, 6, 6, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3));
  EXPECT_EQ(total, 57);
  EXPECT_EQ(CardOffers::Weight(Card(K::TierUp, A::Bolt, F::Fork, 2), Element::Fire), 2);
  EXPECT_EQ(CardOffers::Weight(Card(K::Gold, A::None, F::None, 5), Element::Fire), 2);
}

TEST(CardOffers, EligibleSkipsWhatCannotImproveTheKit) {
  RunPlayer member;
  member.Spellbook = {A::FlameWall, A::FrostNova};
  // The Bolt's second slot is still free, so its other four facets remain eligible although Fork
  // is at its top tier.
  SetSlot(member, 0, F::Fork, 3);       // Bolt: tier 3, no tier-up
  SetSlot(member, 2, F::Backdraft, 1);  // FlameWall: one facet
  SetSlot(member, 4, F::EchoingNova, 2);
  SetSlot(member, 5, F::DeepFreeze, 1);  // FrostNova: two facets, no new ones
  // No free slot: no new abilities.
  const std::vector<Card> cards = CardOffers::Eligible(member, false);
  // Cards are grouped by ability, and within an ability tier-ups come before new facets. A tier-up
  // carries the tier it leads to, so Backdraft at 1 appears as 2.
  std::vector<Card> expected;
  for (const F facet : {F::Pierce, F::Explosive, F::Knockback, F::Homing})
    expected.emplace_back(K::NewFacet, A::Bolt, facet, 1);
  expected.emplace_back(K::TierUp, A::FlameWall, F::Backdraft, 2);
  // Takes the facet order from the catalog, because Eligible lists new facets in that same order.
  for (const FacetDef* facet : FacetCatalog::For(A::FlameWall))
    if (facet->Id != F::Backdraft) expected.emplace_back(K::NewFacet, A::FlameWall, facet->Id, 1);
  expected.emplace_back(K::TierUp, A::FrostNova, F::EchoingNova, 3);
  expected.emplace_back(K::TierUp, A::FrostNova, F::DeepFreeze, 2);
  EXPECT_EQ(cards, expected);

  // With a free slot the seven missing abilities lead.
  const std::vector<Card> withSlot = CardOffers::Eligible(member, true);
  // Nine abilities less the two in the Spellbook. FrostNova is one of the two, so GlacialField
  // moves up to index 2, behind Meteor and CinderOrbit.
  ASSERT_EQ(withSlot.size(), expected.size() + 7);
  EXPECT_EQ(withSlot[0], Card(K::NewAbility, A::Meteor, F::None, 0));
  EXPECT_EQ(withSlot[2], Card(K::NewAbility, A::GlacialField, F::None, 0));
}

TEST(CardOffers, DrawTakesTheFirstCardWhoseRunningWeightExceedsTheRoll) {
  const std::vector<Card> fresh = CardOffers::Eligible(RunPlayer(), true);  // weights total 57
  struct Case {
    std::uint32_t remainder;
    std::size_t index;
  };
  // The remainders sit at the edges of the running sums 6, 12, 18, 22 and so on up to 57. Roll 5
  // is below 6 and takes card 0, while 6 is not and takes card 1; 44 is the last roll below 45,
  // card 9.
  for (const Case c :
       {Case{0, 0}, Case{5, 0}, Case{6, 1}, Case{17, 2}, Case{18, 3}, Case{44, 9}, Case{56, 13}}) {
    SCOPED_TRACE(c.remainder);
    // A state whose next draw leaves that remainder.
    std::uint32_t state = 1;
    for (;; ++state) {
      // The draw is made on a copy, so state still holds the value from before it, ready for
      // Restore. The 57 must equal the total weight of the fresh list.
      std::uint32_t probe = state;
      if (SimRandom::NextUInt(probe) % 57u == c.remainder) break;
    }
    SimRandom rng(1);
    rng.Restore(state);
    std::vector<Card> eligible = fresh;
    Hand hand{};
    // With two entries counted as filled, Draw has room for one card and writes it at index 2.
    std::int32_t filled = 2;
    CardOffers::Draw(eligible, Element::Fire, rng, hand, filled);
    EXPECT_EQ(filled, 3);
    EXPECT_EQ(hand[2], fresh[c.index]);
    EXPECT_EQ(hand[0], Card::None);
    // The drawn card leaves the list, which keeps later draws from putting it into the same hand
    // twice.
    EXPECT_EQ(eligible.size(), fresh.size() - 1);
    EXPECT_FALSE(CardOffers::InHand(eligible, fresh[c.index]));
  }
}

TEST(CardOffers, DrawStopsAtAFullHandOrAnEmptyList) {
  SimRandom rng(7);
  const std::uint32_t before = rng.State();
  std::vector<Card> eligible = CardOffers::Eligible(RunPlayer(), true);
  Hand hand{};
  // A full hand must cost no random number: the generator state and the list of 14 stay as they
  // were. The empty list below is held to the same rule.
  std::int32_t filled = 3;
  CardOffers::Draw(eligible, Element::Fire, rng, hand, filled);
  EXPECT_EQ(rng.State(), before);
  EXPECT_EQ(eligible.size(), 14u);

  std::vector<Card> none;
  filled = 0;
  CardOffers::Draw(none, Element::Fire, rng, hand, filled);
  EXPECT_EQ(filled, 0);
  EXPECT_EQ(rng.State(), before);
}

// A fresh world with a seeded run and a Pyromancer at level 2 owing its card.
struct DealWorld {
  // The world's seed 99 is fixed and separate from the run seed, so hands may differ only through
  // the constructor's arguments.
  SimWorld World{nullptr, 99};
  RunPlayer* Member = nullptr;
  Hand Cards{};

  DealWorld(std::int32_t runSeed, std::int32_t playerId) {
    World.Run = std::make_unique<RunState>(nullptr, SkillTree::Full());
    World.Run->RunSeed = runSeed;
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = playerId;
    member->Level = 2;
    member->PendingCards = 1;
    // The address is read before the move into Players, which then owns the member.
    Member = member.get();
    World.Run->Players.push_back(std::move(member));
  }
  // Deals into Cards rather than the member's own Hand, while HandLevel and HandRerolled are still
  // written on the member.
  void Deal() { Kits::DealHand(World, *World.Run, *Member, Cards); }
};

TEST(CardOffers, AHandForASeedIsTheSameOnTwoFreshWorlds) {
  DealWorld first(12345, 1);
  DealWorld second(12345, 1);
  first.Deal();
  second.Deal();
  EXPECT_EQ(first.Cards, second.Cards);
  EXPECT_EQ(first.Member->HandLevel, 2);
  EXPECT_FALSE(first.Member->HandRerolled);
  // Pinned: the salt, the hash, the eligible order and the draw all feed it.
  EXPECT_EQ(Text(first.Cards),
            "NewAbility Thunderclap None 0; NewFacet Bolt Knockback 1; NewAbility Meteor None 0; ");

  // The world's own generator is not touched.
  EXPECT_EQ(first.World.RandomState(), SimWorld(nullptr, 99).RandomState());

  // Three distinct cards.
  EXPECT_NE(first.Cards[0], first.Cards[1]);
  EXPECT_NE(first.Cards[0], first.Cards[2]);
  EXPECT_NE(first.Cards[1], first.Cards[2]);

  // Dealt into the member's own hand, the cards are the same.
  DealWorld held(12345, 1);
  // The overload without a hand argument writes to Member->Hand.
  Kits::DealHand(held.World, *held.World.Run, *held.Member);
  EXPECT_TRUE(std::equal(held.Member->Hand.begin(), held.Member->Hand.end(), first.Cards.begin()));
  EXPECT_TRUE(CardOffers::CanReroll(*held.Member));
  CardOffers::Reroll(12345, *held.Member);
  EXPECT_TRUE(held.Member->HandRerolled);
  EXPECT_FALSE(CardOffers::CanReroll(*held.Member));

  // Same run seed, other player id: the id alone is enough to give another hand.
  DealWorld otherSeat(12345, 2);
  otherSeat.Deal();
  EXPECT_NE(otherSeat.Cards, first.Cards);
  EXPECT_EQ(
      Text(otherSeat.Cards),
      "NewAbility CinderOrbit None 0; NewFacet Bolt Pierce 1; NewAbility GlacialField None 0; ");
}

TEST(CardOffers, RollLeavesEmptyEntriesWhenFewCardsAreEligible) {
  RunPlayer member;
  FullKitBut(member, {3});
  Hand hand;
  // Filled with gold so that an entry Roll failed to clear would show up. Only slot 3 can rise,
  // from tier 2 to 3, so one card is dealt and the other two entries become None.
  hand.fill(Card(K::Gold, A::None, F::None, 1));
  CardOffers::Roll(5, 1, 2, member, hand);
  EXPECT_EQ(hand, (Hand{Card(K::TierUp, A::FlameWall, F::Firesweep, 3), Card::None, Card::None}));

  FullKitBut(member, {});
  CardOffers::Roll(5, 1, 2, member, hand);
  EXPECT_EQ(hand, (Hand{Card::None, Card::None, Card::None}));
}

TEST(CardOffers, RerollDealsUnseenCardsWhileThreeExist) {
  // Fourteen cards are eligible and three are shown, so eleven unseen ones remain for the reroll.
  // The list includes a negative run seed.
  for (const int seed : {1, 2, 3, 12345, -7}) {
    SCOPED_TRACE(seed);
    DealWorld world(seed, 1);
    world.Deal();
    // A copy, because Reroll overwrites the same array.
    const Hand shown = world.Cards;
    ASSERT_TRUE(CardOffers::CanReroll(*world.Member, world.Cards));
    CardOffers::Reroll(seed, *world.Member, world.Cards);
    for (const Card& card : world.Cards) {
      EXPECT_NE(card, Card::None);
      EXPECT_FALSE(CardOffers::InHand(shown, card)) << card.ToString();
    }
    EXPECT_TRUE(world.Member->HandRerolled);
    EXPECT_EQ(world.Member->HandLevel, 2);
    // The key is 3 while HandLevel stays 2, so a rerolled hand has a key other than its level.
    EXPECT_EQ(world.Member->HandKey(), 3);
    // The one reroll is spent.
    EXPECT_FALSE(CardOffers::CanReroll(*world.Member, world.Cards));
  }
}

TEST(CardOffers, RerollWithOneUnseenCardRefillsFromTheShownCards) {
  RunPlayer member;
  member.PlayerId = 1;
  FullKitBut(member, {1, 3, 4, 6});  // four tier-ups
  const std::vector<Card> eligible = CardOffers::Eligible(member, false);
  ASSERT_EQ(eligible.size(), 4u);
  // Leaves eligible[1] as the only unseen card. It must be dealt first, and the two remaining
  // entries come from the shown cards without repeating one.
  Hand hand{eligible[0], eligible[2], eligible[3]};
  member.HandLevel = 2;
  CardOffers::Reroll(77, member, hand);
  EXPECT_EQ(hand[0], eligible[1]);
  EXPECT_NE(hand[1], hand[2]);
  for (const int i : {1, 2}) {
    EXPECT_TRUE(hand[static_cast<std::size_t>(i)] == eligible[0] ||
                hand[static_cast<std::size_t>(i)] == eligible[2] ||
                hand[static_cast<std::size_t>(i)] == eligible[3]);
  }
}

TEST(CardOffers, CanReroll) {
  RunPlayer member;
  FullKitBut(member, {1, 3, 4, 6});
  const std::vector<Card> eligible = CardOffers::Eligible(member, false);
  Hand hand{eligible[0], eligible[1], eligible[2]};
  // HandLevel is still 0 here, which stands for no dealt hand, whatever the array holds.
  EXPECT_FALSE(CardOffers::CanReroll(member, hand));  // no hand dealt
  member.HandLevel = 2;
  EXPECT_TRUE(CardOffers::CanReroll(member, hand));
  member.HandRerolled = true;
  EXPECT_FALSE(CardOffers::CanReroll(member, hand));

  // Every eligible card already in the hand.
  member.HandRerolled = false;
  FullKitBut(member, {1, 3, 4});
  const std::vector<Card> three = CardOffers::Eligible(member, false);
  // The three eligible cards in another order: what counts is whether a card is in the hand, not
  // where.
  Hand all{three[2], three[0], three[1]};
  EXPECT_FALSE(CardOffers::CanReroll(member, all));

  // After a pick the next hand may be rerolled again.
  DealWorld world(9, 1);
  world.Deal();
  CardOffers::Reroll(9, *world.Member, world.Cards);
  world.Member->Level = 4;  // the card of level 2 picked, level 4 owed
  // Stands in for the pick by hand. HandRerolled is still true from the reroll above, and it is
  // the next deal that clears it.
  world.Member->HandLevel = 0;
  world.Deal();
  EXPECT_EQ(world.Member->HandLevel, 4);
  EXPECT_TRUE(CardOffers::CanReroll(*world.Member, world.Cards));
}

}  // namespace
}  // namespace sim
