/*
 * Pins down KitSpec, a value that describes a kit: ordered entries of an ability with tiered
 * facets, plus an ultimate and the number of its chosen option, where 0 means none. The tests
 * build kits by hand and compare whole values, so the order of entries and facets counts. They
 * follow a kit from a run member into a spec, and from there to a level, to the actions that teach
 * it and to a preview with one more card. Add and AddFirst accept whatever they are given; the
 * limits show up in With.
 */
#include "sim/runs/progression/KitSpec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "sim/core/RunState.h"
#include "tests/support/KitEntries.h"

namespace sim {
namespace {

using A = AbilityId;
using F = FacetId;
using sim_testing::MakeEntry;

// The doubled Bolt and the Fireball both stay in, so a caller that needs a legal kit has to check
// it first.
TEST(KitSpec, AddAppendsAndAddFirstInsertsUnchecked) {
  KitSpec kit = KitSpec::Empty();
  EXPECT_TRUE(kit.Entries.empty());
  EXPECT_EQ(kit.Ultimate, A::None);
  EXPECT_EQ(kit.UltimateFacet, 0);
  kit.Add(MakeEntry(A::FlameWall));
  kit.Add(MakeEntry(A::Fireball));  // not draftable: Add does not check
  kit.AddFirst(MakeEntry(A::Bolt));
  kit.AddFirst(MakeEntry(A::Bolt));
  ASSERT_EQ(kit.Entries.size(), 4u);
  EXPECT_EQ(kit.Entries[0].Ability, A::Bolt);
  EXPECT_EQ(kit.Entries[1].Ability, A::Bolt);
  EXPECT_EQ(kit.Entries[2].Ability, A::FlameWall);
  EXPECT_EQ(kit.Entries[3].Ability, A::Fireball);
}

// The expected levels follow 1 + 2 * max(picks, tree nodes), where each ability except the Bolt is
// one pick and each facet adds its tier. Two abilities with tiers 2 and 1 make 5 picks, so level
// 11; with 7 tree nodes the nodes win and give 15. The Bolt with tiers 3 and 2 also makes 5 picks,
// since the Bolt itself is free.
TEST(KitSpec, LevelForCountsAbilitiesAndTiers) {
  struct Case {
    const char* name;
    std::vector<KitSpec::Entry> entries;
    int treeNodes;
    int level;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 0, 1},
      {"two abilities, tiers 2 and 1",
       {MakeEntry(A::FlameWall, {{F::Backdraft, 2}}), MakeEntry(A::Meteor, {{F::Afterfall, 1}})},
       0,
       11},
      {"tree nodes outnumber the kit",
       {MakeEntry(A::FlameWall, {{F::Backdraft, 2}}), MakeEntry(A::Meteor, {{F::Afterfall, 1}})},
       7,
       15},
      {"tree nodes fewer than the kit", {MakeEntry(A::FlameWall, {{F::Backdraft, 2}})}, 2, 7},
      {"the Bolt counts only its tiers",
       {MakeEntry(A::Bolt, {{F::Fork, 3}, {F::Pierce, 2}})},
       0,
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitSpec kit;
    kit.Entries = c.entries;
    EXPECT_EQ(kit.LevelFor(c.treeNodes), c.level);
    // Level() takes no node count, so it can only be compared with the cases that have none.
    if (c.treeNodes == 0) {
      EXPECT_EQ(kit.Level(), c.level);
    }
  }
}

// A SetKit value of 1 learns the ability; a facet is packed as its number times four plus its
// tier, so Backdraft at tier 2 is 5 * 4 + 2 = 22. The Bolt gets no learning action, only its
// facets. Each ability comes before its own facets, and the ultimate before its option.
TEST(KitSpec, ActionsLearnEachAbilityThenItsFacetsThenTheUltimate) {
  KitSpec kit;
  kit.Add(MakeEntry(A::Bolt, {{F::Fork, 2}}));
  kit.Add(MakeEntry(A::FlameWall, {{F::Backdraft, 2}, {F::Firesweep, 3}}));
  kit.Add(MakeEntry(A::Meteor));
  kit.Ultimate = A::Inferno;
  kit.UltimateFacet = 2;
  const std::vector<PlayerAction> expected = {
      PlayerAction(ActionKind::SetKit, 1 * 4 + 2, A::Bolt),
      PlayerAction(ActionKind::SetKit, 1, A::FlameWall),
      PlayerAction(ActionKind::SetKit, 5 * 4 + 2, A::FlameWall),
      PlayerAction(ActionKind::SetKit, 6 * 4 + 3, A::FlameWall),
      PlayerAction(ActionKind::SetKit, 1, A::Meteor),
      PlayerAction(ActionKind::ChooseUltimate, 0, A::Inferno),
      PlayerAction(ActionKind::ChooseUltimateFacet, 2, A::None),
  };
  EXPECT_EQ(kit.Actions(), expected);

  // No facet option: no facet action; no ultimate: none at all.
  kit.UltimateFacet = 0;
  EXPECT_EQ(kit.Actions().back(), PlayerAction(ActionKind::ChooseUltimate, 0, A::Inferno));
  kit.Ultimate = A::None;
  // One action for the Bolt's facet, three for FlameWall and one for Meteor remain. The ultimate's
  // option is still 0 here, so it adds nothing.
  EXPECT_EQ(kit.Actions().size(), 5u);
  EXPECT_TRUE(KitSpec::Empty().Actions().empty());
}

TEST(KitSpec, ActionsPackAnOutOfRangeTierAsMinusOne) {
  KitSpec kit;
  kit.Add(MakeEntry(A::FlameWall, {{F::Backdraft, 4}, {F::Firesweep, 0}}));
  // The facet is pushed directly because MakeEntry takes facets and tiers in pairs. The missing
  // tier must come out as a refused value, not be read from beyond the end of the tiers.
  KitSpec::Entry ragged(A::Meteor);  // a facet without its tier
  ragged.Facets.push_back(F::Afterfall);
  kit.Add(ragged);
  const std::vector<PlayerAction> actions = kit.Actions();
  ASSERT_EQ(actions.size(), 5u);
  // Tier 4 does not fit beside a factor of four: 5 * 4 + 4 is 24, the same number as Firesweep at
  // tier 0 on the next line. Packing it as -1 keeps one facet from being taken for another.
  EXPECT_EQ(actions[1].Value, -1);
  EXPECT_EQ(actions[2].Value, 6 * 4 + 0);
  EXPECT_EQ(actions[4].Value, -1);
}

// A member keeps two facet slots per ability in flat arrays: 0 and 1 for the Bolt, then 2 and 3
// for the first spell and 4 and 5 for the second. The spec lists only the filled slots, so
// FlameWall's lone facet in slot 5 becomes its first.
TEST(KitSpec, OfCopiesHeldFacetsInSlotOrderAndSkipsAFacetlessBolt) {
  RunPlayer member;
  member.Spellbook = {A::Meteor, A::FlameWall};
  member.Facets[2] = F::ImpactCrater;  // Meteor, first slot
  member.FacetTiers[2] = 2;
  member.Facets[5] = F::Backdraft;  // FlameWall, second slot only
  member.FacetTiers[5] = 3;
  member.Ultimate = A::Whiteout;
  member.UltimateFacet = 1;

  KitSpec expected;
  expected.Add(MakeEntry(A::Meteor, {{F::ImpactCrater, 2}}));
  expected.Add(MakeEntry(A::FlameWall, {{F::Backdraft, 3}}));
  expected.Ultimate = A::Whiteout;
  expected.UltimateFacet = 1;
  EXPECT_EQ(KitSpec::Of(member), expected);

  // One filled Bolt slot is enough to bring the Bolt entry into the spec, ahead of the spells even
  // though it was set last.
  member.Facets[1] = F::Pierce;
  member.FacetTiers[1] = 1;
  expected.AddFirst(MakeEntry(A::Bolt, {{F::Pierce, 1}}));
  EXPECT_EQ(KitSpec::Of(member), expected);
}

TEST(KitSpec, OfAFreshMemberIsEmpty) {
  RunPlayer member;
  EXPECT_EQ(KitSpec::Of(member), KitSpec::Empty());
}

// With returns a copy, and a card that cannot apply gives back an equal kit instead of an error.
// Every case must also keep the ultimate and its option.
TEST(KitSpec, WithPreviewsAPick) {
  KitSpec kit;
  kit.Add(MakeEntry(A::FlameWall, {{F::Backdraft, 1}}));
  kit.Add(MakeEntry(A::Meteor, {{F::Afterfall, 2}, {F::ImpactCrater, 1}}));
  kit.Ultimate = A::Inferno;
  kit.UltimateFacet = 1;
  const auto entries = [](std::initializer_list<KitSpec::Entry> list) {
    return std::vector<KitSpec::Entry>(list);
  };
  struct Case {
    const char* name;
    Card card;
    std::vector<KitSpec::Entry> expected;
  };
  // The last field of a facet card is its tier. Meteor already holds two facets, which is the
  // limit, so a third changes nothing. The cases that expect no change hold a copy of the entries
  // made before any preview ran.
  const std::vector<Case> cases = {
      {"a new ability is appended",
       {CardKind::NewAbility, A::ArcBeam, F::None, 0},
       entries({MakeEntry(A::FlameWall, {{F::Backdraft, 1}}),
                MakeEntry(A::Meteor, {{F::Afterfall, 2}, {F::ImpactCrater, 1}}),
                MakeEntry(A::ArcBeam)})},
      {"an ability already held", {CardKind::NewAbility, A::Meteor, F::None, 0}, kit.Entries},
      {"the Bolt is never a new ability", {CardKind::NewAbility, A::Bolt, F::None, 0}, kit.Entries},
      {"a new facet",
       {CardKind::NewFacet, A::FlameWall, F::Firesweep, 1},
       entries({MakeEntry(A::FlameWall, {{F::Backdraft, 1}, {F::Firesweep, 1}}),
                MakeEntry(A::Meteor, {{F::Afterfall, 2}, {F::ImpactCrater, 1}})})},
      {"a third facet is dropped", {CardKind::NewFacet, A::Meteor, F::Concussion, 1}, kit.Entries},
      {"a tier-up",
       {CardKind::TierUp, A::Meteor, F::ImpactCrater, 2},
       entries({MakeEntry(A::FlameWall, {{F::Backdraft, 1}}),
                MakeEntry(A::Meteor, {{F::Afterfall, 2}, {F::ImpactCrater, 2}})})},
      {"a facet of an ability not in the kit",
       {CardKind::NewFacet, A::ArcBeam, F::Magnetic, 1},
       kit.Entries},
      {"a Bolt facet creates the Bolt entry first",
       {CardKind::NewFacet, A::Bolt, F::Fork, 1},
       entries({MakeEntry(A::Bolt, {{F::Fork, 1}}), MakeEntry(A::FlameWall, {{F::Backdraft, 1}}),
                MakeEntry(A::Meteor, {{F::Afterfall, 2}, {F::ImpactCrater, 1}})})},
      {"a fallback card", {CardKind::Gold, A::None, F::None, 50}, kit.Entries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KitSpec preview = kit.With(c.card);
    EXPECT_EQ(preview.Entries, c.expected);
    EXPECT_EQ(preview.Ultimate, A::Inferno);
    EXPECT_EQ(preview.UltimateFacet, 1);
  }
  EXPECT_EQ(kit.Entries.size(), 2u);  // the original is untouched
}

// Three abilities beside the Bolt fill the kit, so four entries are the most here. With FrostNova
// popped, the Bolt and two abilities remain and ArcBeam fits, although three entries are already
// held.
TEST(KitSpec, WithANewAbilityOnAFullKitIsAnUnchangedCopy) {
  KitSpec kit;
  kit.Add(MakeEntry(A::Bolt, {{F::Fork, 1}}));
  kit.Add(MakeEntry(A::FlameWall));
  kit.Add(MakeEntry(A::Meteor));
  kit.Add(MakeEntry(A::FrostNova));
  EXPECT_EQ(kit.With(Card(CardKind::NewAbility, A::ArcBeam, F::None, 0)), kit);
  // The Bolt entry does not count toward the three.
  kit.Entries.pop_back();
  EXPECT_EQ(kit.With(Card(CardKind::NewAbility, A::ArcBeam, F::None, 0)).Entries.back().Ability,
            A::ArcBeam);
}

}  // namespace
}  // namespace sim
