/*
 * Drives one skill tooltip through its Show calls on a test panel and reads back the text, classes
 * and display of its parts. The fixture loads the style sheets and builds the tooltip, and each
 * test then shows one kind of content after another on that same tooltip. The order of calls
 * within a test matters, because many checks are that a part filled by one call is emptied or
 * hidden by the next.
 */
#include <gtest/gtest.h>

#include "Sheets.h"
#include "sim/core/RunState.h"
#include "tests/ui/kit/KitFixture.h"
#include "ui/skilltext/SkillText.h"
#include "ui/skilltext/SkillTooltip.h"

namespace {

using namespace skilltext_test;
using platform::ui::Display;
using platform::ui::Element;
using sim::AbilityId;

// Fixture that holds a tooltip under the panel's root. Tip points into the element tree, which
// owns the tooltip, so it is not deleted here.
class SkillTooltipTest : public velmora::testing::KitTest {
 public:
  SkillTooltipTest() {
    UseKitSheet();
    // The skill text styles are registered before the sheet is asked for by name on the next line.
    // That line is checked because Shown depends on the display values the sheets resolve to.
    ui::RegisterSkillTextStyles();
    EXPECT_TRUE(Ui.AddStyleSheet("styles/SkillText"));
    Tip = &Root().Make<ui::SkillTooltip>();
  }
  bool Shown(const Element& e) {
    // Resolved styles are brought up to date first. Without this a check made straight after a
    // Show or Hide call could read the display from before it.
    Ui.Refresh();
    return e.Resolved().DisplayMode == Display::Flex;
  }
  ui::SkillTooltip* Tip = nullptr;
};

// Gives a Cryomancer two held Bolt facets, Pierce at tier 1 and Knockback at tier 3, so that both
// the first row and a following one can be checked.
void MakeFrost(sim::RunPlayer& member) {
  member.Class = sim::ClassId::Cryomancer;
  member.Facets[0] = sim::FacetId::Pierce;
  member.FacetTiers[0] = 1;
  member.Facets[1] = sim::FacetId::Knockback;
  member.FacetTiers[1] = 3;
}

TEST_F(SkillTooltipTest, HiddenUntilShownAndBuiltInOrder) {
  // Nothing has been shown yet, so the tooltip must start out hidden.
  EXPECT_FALSE(Shown(*Tip));
  EXPECT_TRUE(Tip->HasClass("hud-skill-tip"));
  EXPECT_TRUE(Tip->Card().HasClass("k-tooltip"));
  EXPECT_TRUE(Tip->Name().HasClass("hud-skill-tip-name"));
  EXPECT_TRUE(Tip->Cooldown().HasClass("hud-skill-tip-cooldown"));
  Tip->ShowDash(nullptr, 2);
  EXPECT_TRUE(Shown(*Tip));
  EXPECT_TRUE(Shown(Tip->Tags()));
  EXPECT_EQ(Tip->Name().Text(), "Dash");
  EXPECT_EQ(Tip->Tags().Child(0).Text(), "MOVEMENT");
  // The row is compared with what DashRow returns, so this checks only that it reaches the
  // tooltip. Its wording is tested with the templates.
  EXPECT_EQ(Tip->Cooldown().Text(), ui::SkillText::DashRow(nullptr, 2));
  EXPECT_FALSE(Shown(Tip->Keywords()));
  EXPECT_FALSE(Shown(Tip->Extra()));
  Tip->Hide();
  EXPECT_FALSE(Shown(*Tip));
}

TEST_F(SkillTooltipTest, AFrostMembersBoltIsFrostWithItsFacetsAndKeywords) {
  sim::RunPlayer member;
  MakeFrost(member);
  // Fire is passed on purpose. The member's class is Cryomancer, and the texts below must be
  // Frost, so a member's class wins over the element argument.
  Tip->ShowAbility(AbilityId::Bolt, 0, nullptr, 0, &member, sim::Element::Fire);
  EXPECT_EQ(Tip->Name().Text(), "Bolt");
  EXPECT_EQ(Tip->Body().Text(),
            "Fires a Frost bolt, dealing 20 Frost dmg to the first enemy it hits and applying "
            "Chill.");
  EXPECT_EQ(Tip->Keywords().Text(), "Chill: 20% slow.");
  EXPECT_EQ(Tip->Cooldown().Text(), "Cooldown\u00A00.8\u00A0s");
  EXPECT_TRUE(Shown(Tip->Facets()));
  ASSERT_EQ(Tip->Facets().ChildCount(), 2u);
  const Element& first = Tip->Facets().Child(0);
  const Element& second = Tip->Facets().Child(1);
  // Only rows after the first carry the "following" class.
  EXPECT_FALSE(first.HasClass("skill-tip-facet--following"));
  EXPECT_TRUE(second.HasClass("skill-tip-facet--following"));
  // In a facet row child 0 is the heading, holding the name and then the tier, and child 1 is the
  // effect text. Tier 3 is written as "Tier III".
  EXPECT_EQ(first.Child(0).Child(0).Text(), "Pierce");
  EXPECT_EQ(second.Child(0).Child(1).Text(), "Tier III");
  EXPECT_EQ(second.Child(1).Text(),
            ui::SkillText::Facet(sim::FacetId::Knockback, 3, nullptr, 0, sim::Element::Frost).Text);

  // The same tooltip is reused, so the facets, tags, cooldown and keywords of the Bolt must all be
  // gone.
  Tip->ShowEmpty("Pick an ability at the kit bench.");
  EXPECT_EQ(Tip->Facets().ChildCount(), 0u);
  EXPECT_FALSE(Shown(Tip->Facets()));
  EXPECT_EQ(Tip->Name().Text(), "Empty");
  EXPECT_EQ(Tip->Tags().ChildCount(), 0u);
  EXPECT_FALSE(Shown(Tip->Tags()));
  EXPECT_FALSE(Shown(Tip->Cooldown()));
  EXPECT_FALSE(Shown(Tip->Keywords()));
}

TEST_F(SkillTooltipTest, UltimatesAndItems) {
  // With a null row the cooldown falls back to the ultimate's own text, "Charges from kills".
  Tip->ShowUltimate(AbilityId::Tempest, nullptr, 1, "Icons/tempest", nullptr, 2);
  EXPECT_EQ(Tip->Cooldown().Text(), "Charges from kills");
  EXPECT_EQ(Tip->Extra().Text(),
            ui::SkillText::UltimateFacetSegment(AbilityId::Tempest, 1, nullptr, 2));
  EXPECT_TRUE(Shown(Tip->Extra()));
  EXPECT_TRUE(Shown(Tip->Icon()));
  const std::string row = "Ready";
  // A given row replaces that text, and an empty icon name hides the icon that the call before had
  // shown.
  Tip->ShowUltimate(AbilityId::Tempest, nullptr, 1, "", &row, 2);
  EXPECT_EQ(Tip->Cooldown().Text(), "Ready");
  EXPECT_FALSE(Shown(Tip->Icon()));

  // An item has one muted tag and neither cooldown nor extra text, so what the ultimate left
  // behind must be hidden.
  Tip->ShowItem("Phantom Veil II", "Boots", "20% chance to dodge a hit.");
  EXPECT_EQ(Tip->Name().Text(), "Phantom Veil II");
  ASSERT_EQ(Tip->Tags().ChildCount(), 1u);
  EXPECT_TRUE(Tip->Tags().Child(0).HasClass("k-muted"));
  EXPECT_EQ(Tip->Tags().Child(0).Text(), "Boots");
  EXPECT_FALSE(Shown(Tip->Extra()));
  EXPECT_FALSE(Shown(Tip->Cooldown()));
  // A text that names no status has no keywords; Fireball's Burn has one line.
  Tip->ShowAbility(AbilityId::FrostNova, 1, nullptr, 0, nullptr, sim::Element::None);
  EXPECT_FALSE(Shown(Tip->Keywords()));
  Tip->ShowAbility(AbilityId::Fireball, 1, nullptr, 0, nullptr, sim::Element::None);
  EXPECT_TRUE(Shown(Tip->Keywords()));
}

}  // namespace
