/*
 * Pins the exact text that the skill text functions return for abilities, the dash, cooldowns,
 * statuses, tree nodes and facets. The functions are called directly, with no panel or window, and
 * the tests share no state. Where a stat sheet, a rule or a count moves a number off its base, the
 * expected text keeps the base and puts the changed value after it in coloured brackets.
 * Non-breaking spaces are part of the expected strings, so a plain space in their place fails a
 * test.
 */
#include <gtest/gtest.h>

#include "Sheets.h"
#include "sim/core/RunState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/skilltext/SkillText.h"

namespace {

using namespace skilltext_test;
using sim::AbilityId;
namespace T = ui::SkillText;

TEST(SkillTemplates, TheBoltIsWordedByItsCastersElement) {
  // With no element the text falls back to "your element" and names all three statuses, since none
  // can be picked yet.
  EXPECT_EQ(T::Ability(AbilityId::Bolt, nullptr, 0, sim::Element::None).Text,
            "Fires a bolt of your element, dealing 20 dmg of that element to the first enemy it "
            "hits and applying its status (Burn, Chill or Shock).");
  // A known element changes three things at once: the bolt's name, the damage type and the single
  // status. The damage stays 20.
  EXPECT_EQ(T::Ability(AbilityId::Bolt, nullptr, 0, sim::Element::Frost).Text,
            "Fires a Frost bolt, dealing 20 Frost dmg to the first enemy it hits and applying "
            "Chill.");
  EXPECT_EQ(T::Ability(AbilityId::Bolt, nullptr, 0, sim::Element::Storm).Text,
            "Fires a Storm bolt, dealing 20 Storm dmg to the first enemy it hits and applying "
            "Shock.");
}

TEST(SkillTemplates, AbilitiesResolveTheirDefinitionsNumbers) {
  struct Case {
    AbilityId Id;
    const char* Text;
  };
  // The last two rows fix the empty result: an ability with nothing to say gives an empty string,
  // not a placeholder.
  const Case cases[] = {
      {AbilityId::FrostNova, "Deals 120 Frost dmg to enemies within 4\u00A0m of you."},
      {AbilityId::GlacialField,
       "Creates a 5\u00A0m radius frost zone at the aim for 6\u00A0s, dealing 21 Frost dmg/s to "
       "enemies inside."},
      {AbilityId::ArcBeam,
       "Channels an 8\u00A0m beam for up to 3\u00A0s, dealing 75 Storm dmg/s to enemies it "
       "touches. "
       "The beam turns toward your aim at 90°/s. You can't move or attack while channelling. "
       "Recast or dash to end it early."},
      {AbilityId::EmberTrail, "The line of fire Ember Treads leaves behind a dash."},
      {AbilityId::StormTreads, ""},
      {AbilityId::None, ""},
  };
  // Slot -1 stands for no slot. The ability's name is streamed so that a failing row can be told
  // from the others.
  for (const Case& c : cases)
    EXPECT_EQ(T::Ability(c.Id, nullptr, -1, sim::Element::None).Text, c.Text)
        << sim::ToString(c.Id);
}

TEST(SkillTemplates, DashRowCountsChargesAgainstTheBaseTwo) {
  // A count equal to the base of 2 is written plainly, with no brackets.
  EXPECT_EQ(T::DashRow(nullptr, 2), "Recharge\u00A05\u00A0s \u00B7 2\u00A0charges");
  // The base 2 stays in front and the real count follows in brackets. The noun agrees with the
  // real count, so 1 gives "charge" although the text also shows a 2.
  EXPECT_EQ(T::DashRow(nullptr, 1), std::string("Recharge\u00A05\u00A0s \u00B7 2") + Nb + Ember +
                                        "(1)</color>" + Nb + "charge");
  EXPECT_EQ(T::DashRow(nullptr, 3), std::string("Recharge\u00A05\u00A0s \u00B7 2") + Nb + Ember +
                                        "(3)</color>" + Nb + "charges");
  EXPECT_EQ(T::Dash(nullptr).Text,
            "Dashes 3.6\u00A0m. You can't be hurt for the first 0.2\u00A0s.");
}

TEST(SkillTemplates, CooldownRowsAndTheComboShare) {
  // An increase of 1 means 100% more recovery, so the 12 s cooldown is divided by 2 and the row
  // below shows (6).
  const sim::StatSheet quick = Sheet({sim::Modifier::Increased(sim::StatId::CooldownRecovery, 1)});
  EXPECT_EQ(T::CooldownRow(AbilityId::FrostNova, nullptr, 1), "Cooldown\u00A012\u00A0s");
  EXPECT_EQ(T::CooldownRow(AbilityId::FrostNova, &quick, 1),
            std::string("Cooldown\u00A012") + Nb + Ember + "(6)</color>" + Nb + "s");
  // The basic slot 0 ignores the combo share; no slot (-1) takes it.
  EXPECT_EQ(T::CooldownRow(AbilityId::Bolt, nullptr, 0, 100, sim::Element::Fire),
            "Cooldown\u00A00.8\u00A0s");
  // The same call as above but for the slot: a share of 100 now halves the 0.8 s to 0.4 s.
  EXPECT_EQ(T::CooldownRow(AbilityId::Bolt, nullptr, -1, 100, sim::Element::Fire),
            std::string("Cooldown\u00A00.8") + Nb + Ember + "(0.4)</color>" + Nb + "s");
  // An ability without a cooldown row gives an empty string, which is not the same as a row
  // showing zero.
  EXPECT_EQ(T::CooldownRow(AbilityId::StormTreads, nullptr, 1), "");
  EXPECT_EQ(T::UltimateRow(), "Charges from kills");
}

// Keywords are looked up in finished text, so a word that merely contains a status name must not
// bring in its line.
TEST(SkillTemplates, StatusKeywordsMatchWholeWordsOnly) {
  // These are the full keyword lines, with the status name in front and a full stop at the end.
  // T::Status, checked further down, returns only the words between them.
  const std::string burn = "Burn: Burns for 10% of the hit's dmg per second for 3\u00A0s.";
  const std::string chill = "Chill: 20% slow.";
  const std::string shock =
      "Shock: Deals 10% of the hit to up to 3 nearby enemies chosen at random.";
  struct Case {
    const char* Text;
    std::string Lines;
  };
  // "Burning" and "Shocked" match nothing, while the full stop after "Burn." does not hinder a
  // match. The third row shows that lines come out in the fixed order Burn, Chill, Shock, not in
  // the order of the text, with a line break between them and none at the end.
  const Case cases[] = {
      {"Burning and Shocked enemies", ""},
      {"applying Burn.", burn},
      {"Shock or Chill, then Burn", burn + "\n" + chill + "\n" + shock},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(T::StatusKeywords(c.Text, nullptr), c.Lines) << c.Text;
  // The sheet carries no modifiers, only the rule, so the change from 3 to 5 enemies comes from
  // Conduction alone.
  const sim::StatSheet conduction = Sheet({}, {sim::RuleId::Conduction});
  EXPECT_EQ(T::Status(sim::StatusKind::Shocked, &conduction),
            std::string("Deals 10% of the hit to up to 3") + Nb + Ember + "(5)</color>" +
                " nearby enemies chosen at random");
  // A status without a template gives an empty string.
  EXPECT_EQ(T::Status(sim::StatusKind::Blind, nullptr), "");
}

TEST(SkillTemplates, NodesRulesAndUltimateFacets) {
  sim::SkillNode keystone;
  keystone.Kind = sim::NodeKind::Keystone;
  keystone.Rule = sim::RuleId::Quickening;
  keystone.Text = "own text";
  // A keystone's rule template wins over the node's own text, so "own text" must not appear here.
  EXPECT_EQ(T::Node(keystone, nullptr, 3).Text,
            "Casting your ultimate hastens all your cooldown by 50% of their full cooldown.");
  keystone.Rule = sim::RuleId::Precision;  // no template: the node's own text
  EXPECT_EQ(T::Node(keystone, nullptr, -1).Text, "own text");
  // A small node with the same rule does not take the rule's template. Its own text is unset, so
  // the result is empty.
  sim::SkillNode small;
  small.Kind = sim::NodeKind::Small;
  small.Rule = sim::RuleId::Quickening;
  EXPECT_EQ(T::Node(small, nullptr, -1).Text, "");

  // Facet indexes start at 0, so 2 is the third facet and 3 is past the end, which gives an empty
  // name.
  EXPECT_EQ(T::UltimateFacetName(AbilityId::Tempest, 2), "Stormline");
  EXPECT_EQ(T::UltimateFacetName(AbilityId::Tempest, 3), "");
  // The last argument is the tier held. Tier 2 puts the middle of the three values in bold and
  // dims the two beside it.
  EXPECT_EQ(T::UltimateFacetEffect(AbilityId::Tempest, 2, nullptr, 2).Text,
            std::string("Strikes the farthest enemy in range. The 4\u00A0m wide lightning line "
                        "deals a separate hit of ") +
                Dim + "12</color> / <b>18</b> / " + Dim + "24</color> Storm dmg to enemies on it.");
  // A segment is the name with its tier numeral in bold, a line break, then the effect. At tier 1
  // the first value, 4, is the bold one.
  EXPECT_EQ(T::UltimateFacetSegment(AbilityId::Whiteout, 2, nullptr, 1),
            std::string("<b>Glacial Draw I</b>\nPulls enemies toward its center at 3\u00A0m/s. "
                        "Freezes enemies for <b>4</b> / ") +
                Dim + "4.5</color> / " + Dim + "5</color>\u00A0s, once per cast.");
  // Tier 0 has no numeral, but the space before it stays. The 20 characters are 3 for the opening
  // tag, 13 for the name with its space and 4 for the closing tag.
  EXPECT_EQ(T::UltimateFacetSegment(AbilityId::Whiteout, 2, nullptr, 0).substr(0, 20),
            "<b>Glacial Draw </b>");
  EXPECT_EQ(T::UltimateFacetSegment(AbilityId::Inferno, 0, nullptr, 1), "");
}

TEST(SkillTemplates, HeldFacetsSkipEmptyPlacesAndUnheldTiers) {
  sim::RunPlayer member;
  member.Class = sim::ClassId::Cryomancer;
  member.Facets[0] = sim::FacetId::Pierce;  // the Bolt's places
  // Place 0 names a facet, but tier 0 means it is not held, so it must be left out.
  member.FacetTiers[0] = 0;
  member.Facets[1] = sim::FacetId::Knockback;
  member.FacetTiers[1] = 2;
  const auto held = T::HeldFacets(&member, AbilityId::Bolt, nullptr, 0);
  // The list is packed: the facet from place 1 comes out at index 0.
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].Facet, sim::FacetId::Knockback);
  EXPECT_EQ(held[0].Tier, 2);
  // HeldFacets is given no element, yet the text is the Frost one, so the element comes from the
  // member's Cryomancer class.
  EXPECT_EQ(held[0].Text,
            T::Facet(sim::FacetId::Knockback, 2, nullptr, 0, sim::Element::Frost).Text);
  EXPECT_TRUE(T::HeldFacets(nullptr, AbilityId::Bolt, nullptr, 0).empty());
  // Meteor has no facets on this member, and the Bolt's must not leak into its list.
  EXPECT_TRUE(T::HeldFacets(&member, AbilityId::Meteor, nullptr, 0).empty());

  sim::PlayerState player;
  player.Slots = {AbilityId::Bolt, AbilityId::FrostNova, AbilityId::None, AbilityId::None};
  // SlotOf gives the index in Slots, and -1 both for an ability that is not slotted and for a null
  // player.
  EXPECT_EQ(T::SlotOf(&player, AbilityId::FrostNova), 1);
  EXPECT_EQ(T::SlotOf(&player, AbilityId::Meteor), -1);
  EXPECT_EQ(T::SlotOf(nullptr, AbilityId::Bolt), -1);
}

}  // namespace
