/*
 * Checks what a draft card shows (tag, name, overline, description and facet slots) and which tags
 * a skill row carries. Cards are built by hand and mostly read without a run member, so the texts
 * must cope with a null one. Tag lists are compared as ordered vectors, which makes their sort
 * order part of the contract. The last test follows such a list into UI elements, whose labels and
 * style classes it reads back.
 */
#include <gtest/gtest.h>

#include "Sheets.h"
#include "platform/ui/Element.h"
#include "sim/core/RunState.h"
#include "ui/skilltext/CardText.h"
#include "ui/skilltext/SkillTags.h"
#include "ui/skilltext/SkillText.h"

namespace {

using namespace skilltext_test;
using sim::AbilityId;
using sim::Card;
using sim::CardKind;
using sim::FacetId;
using ui::SkillTag;
namespace C = ui::CardText;

TEST(CardText, TagsNamesAndOverlines) {
  // The last argument depends on the kind: for gold it is the amount, for a facet card the tier.
  const Card gold(CardKind::Gold, AbilityId::None, FacetId::None, 40);
  const Card tierUp(CardKind::TierUp, AbilityId::Bolt, FacetId::EyeOfTheStorm, 2);
  const Card fresh(CardKind::NewAbility, AbilityId::GlacialField, FacetId::None, 0);
  EXPECT_EQ(C::Tag(gold), "Boon");
  EXPECT_EQ(C::Tag(tierUp), "Facet upgrade");
  EXPECT_EQ(C::Name(gold), "Gold");
  // A facet card takes its name from the facet and its overline from the ability, so both are
  // needed to place it.
  EXPECT_EQ(C::Name(tierUp), "Eye of the Storm");
  EXPECT_EQ(C::Name(fresh), "Glacial Field");
  EXPECT_EQ(C::Overline(tierUp), "Bolt");
  EXPECT_EQ(C::Overline(gold), "");
  EXPECT_EQ(C::Description(nullptr, gold), "Gain 40 gold.");
  EXPECT_EQ(C::Description(nullptr, Card(CardKind::Heal, AbilityId::None, FacetId::None, 0)),
            "Restore 30% of your max health.");
  EXPECT_EQ(C::Description(nullptr, Card(CardKind::Might, AbilityId::None, FacetId::None, 0)),
            "+3% damage for the rest of the run.");
  // Comparing with the SkillText result, and not with a literal, ties the card to the plain
  // ability text without repeating its wording here.
  EXPECT_EQ(C::Description(nullptr, fresh),
            ui::SkillText::Ability(AbilityId::GlacialField, nullptr, -1, sim::Element::None).Text);
  EXPECT_EQ(C::FacetName(FacetId::RollingBoulder), "Rolling Boulder");
  EXPECT_EQ(C::FacetName(FacetId::ImbueFrost), "Imbue Frost");
  // Both values are halves once scaled, 12.5 and 13.5, and both go to the even neighbour. Rounding
  // halves up would fail the first line, and cutting them off would fail the second.
  EXPECT_EQ(C::Percent(0.125f), "12%");
  EXPECT_EQ(C::Percent(0.135f), "14%");
}

TEST(CardText, FacetSlotsPreviewThePick) {
  using S = C::SlotState;
  sim::RunPlayer member;
  member.Class = sim::ClassId::Stormcaller;
  member.Facets[0] = FacetId::Fork;
  member.FacetTiers[0] = 1;
  // The member is a parameter so that one case can pass null. The lambda reads the object at call
  // time, so the later edits to member count.
  const auto slots = [&](const sim::RunPlayer* m, CardKind kind, FacetId facet, int tier) {
    return C::Slots(m, Card(kind, AbilityId::Bolt, facet, tier));
  };
  // A tier-up rewrites the slot that already holds the facet and shows both tiers. The extra
  // parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(slots(&member, CardKind::TierUp, FacetId::Fork, 2),
            (std::vector<C::FacetSlot>{{"Fork I \u2192 II", S::Gaining}, {"Empty", S::Empty}}));
  // A new facet is previewed in the first free slot, after the one already held.
  EXPECT_EQ(slots(&member, CardKind::NewFacet, FacetId::Pierce, 1),
            (std::vector<C::FacetSlot>{{"Fork I", S::Held}, {"Pierce I", S::Gaining}}));
  // A null member counts as one with two empty slots.
  EXPECT_EQ(slots(nullptr, CardKind::NewFacet, FacetId::Pierce, 1),
            (std::vector<C::FacetSlot>{{"Pierce I", S::Gaining}, {"Empty", S::Empty}}));
  // With both slots taken there is no room for a preview: the held facets are listed unchanged and
  // Pierce does not appear.
  member.Facets[1] = FacetId::Explosive;
  member.FacetTiers[1] = 3;
  EXPECT_EQ(slots(&member, CardKind::NewFacet, FacetId::Pierce, 1),
            (std::vector<C::FacetSlot>{{"Fork I", S::Held}, {"Explosive III", S::Held}}));
  // A card that is not about a facet has no slot row at all, which differs from a row of two empty
  // slots.
  EXPECT_TRUE(C::Slots(&member, Card(CardKind::Gold, AbilityId::None, FacetId::None, 5)).empty());
}

TEST(SkillTags, KindsElementsBodiesAndFacetRules) {
  using V = std::vector<SkillTag>;
  // Naming the vector type picks the overload that takes rules directly; the last checks of this
  // test use the one that takes a sheet.
  EXPECT_EQ(ui::SkillTags::For(AbilityId::Bolt, std::vector<sim::RuleId>{}),
            (V{SkillTag::Basic, SkillTag::Projectile}));
  EXPECT_EQ(ui::SkillTags::For(AbilityId::ArcBeam, std::vector<sim::RuleId>{}),
            (V{SkillTag::Ability, SkillTag::Storm, SkillTag::Channel, SkillTag::Area}));
  // The rule swaps tags as well as adding them: Channel goes, Burst and Delayed come in its place,
  // and Area stays last.
  EXPECT_EQ(
      ui::SkillTags::For(AbilityId::ArcBeam, std::vector<sim::RuleId>{sim::RuleId::Thunderlance}),
      (V{SkillTag::Ability, SkillTag::Storm, SkillTag::Burst, SkillTag::Delayed, SkillTag::Area}));
  // Meteor is already a delayed burst: Backdraft's Burst is listed once.
  EXPECT_EQ(
      ui::SkillTags::For(AbilityId::Meteor,
                         std::vector<sim::RuleId>{sim::RuleId::Backdraft, sim::RuleId::Backdraft}),
      (V{SkillTag::Ability, SkillTag::Fire, SkillTag::Burst, SkillTag::Delayed, SkillTag::Area}));
  // A projectile with a radius but no splash is not an area.
  EXPECT_EQ(ui::SkillTags::For(AbilityId::ArcLightning, std::vector<sim::RuleId>{}),
            (V{SkillTag::Ability, SkillTag::Storm, SkillTag::Projectile, SkillTag::Chain}));
  EXPECT_EQ(ui::SkillTags::For(AbilityId::Tempest, std::vector<sim::RuleId>{}).front(),
            SkillTag::Ultimate);
  // Recast sorts before Chain and Area.
  const V orbit =
      ui::SkillTags::For(AbilityId::CinderOrbit, std::vector<sim::RuleId>{sim::RuleId::Slingshot});
  EXPECT_EQ(orbit, (V{SkillTag::Ability, SkillTag::Fire, SkillTag::Duration, SkillTag::Recast,
                      SkillTag::Area}));
  // From a sheet: only the ability's own facet rules the sheet holds count.
  const sim::StatSheet lance = Sheet({}, {sim::RuleId::Thunderlance, sim::RuleId::Slingshot});
  // The sheet also holds Slingshot, which adds Recast to CinderOrbit above. It must leave ArcBeam
  // alone, so the result equals the one for Thunderlance by itself.
  EXPECT_EQ(
      ui::SkillTags::For(AbilityId::ArcBeam, &lance),
      ui::SkillTags::For(AbilityId::ArcBeam, std::vector<sim::RuleId>{sim::RuleId::Thunderlance}));
  // The cast gives the null a pointer type, which selects the sheet overload. A missing sheet then
  // counts as no rules.
  EXPECT_EQ(ui::SkillTags::For(AbilityId::ArcBeam, static_cast<const sim::StatSheet*>(nullptr)),
            ui::SkillTags::For(AbilityId::ArcBeam, std::vector<sim::RuleId>{}));
}

TEST(SkillTags, FillLabelsTheRowAndHidesItWhenEmpty) {
  platform::ui::Element row;
  const std::vector<SkillTag> tags{SkillTag::Basic, SkillTag::Frost, SkillTag::Knockback};
  ui::SkillTags::Fill(row, &tags);
  // Stops the test on a wrong count, before the lines below index into the children.
  ASSERT_EQ(row.ChildCount(), 3u);
  EXPECT_EQ(row.Child(0).Text(), "BASIC");
  EXPECT_TRUE(row.Child(0).HasClass("skill-tag--type"));
  EXPECT_TRUE(row.Child(1).HasClass("skill-tag--frost"));
  EXPECT_EQ(row.Child(2).Text(), "KNOCKBACK");
  // The whole class list is compared to show that Knockback gets only the base class, while type
  // and element tags carry an extra one.
  EXPECT_EQ(row.Child(2).Classes(), std::vector<std::string>{"skill-tag"});
  const std::vector<SkillTag> none;
  // The same row is filled again, so this also shows that the earlier tags are removed and not
  // appended to.
  ui::SkillTags::Fill(row, &none);
  EXPECT_EQ(row.ChildCount(), 0u);
}

}  // namespace
