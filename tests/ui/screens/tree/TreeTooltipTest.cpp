/*
 * Takes one tooltip through show, add a skill, show again and hide, on a bare panel. State carries
 * over between the steps, so their order matters: the second Show has to clear the skill added
 * after the first. Visibility is read from resolved style, so each check follows a Refresh.
 */
#include "ui/screens/tree/TreeTooltip.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Panel.h"

namespace ui {
namespace {

bool Hidden(const platform::ui::Element& e) {
  return e.Resolved().DisplayMode == platform::ui::Display::None;
}

TEST(TreeTooltip, ShowsOnlyTheLinesItIsGiven) {
  platform::ui::Panel panel;
  auto& tip = panel.Root().Make<TreeTooltip>();
  tip.SetStyle("position", "absolute");
  panel.Refresh();
  EXPECT_TRUE(Hidden(tip));

  const std::string name = "Cinder Heart", kind = "MAJOR · FIRE", effect = "+10% Fire damage";
  const std::string empty;
  const std::vector<SkillTag> tags{};
  // A missing line may come as null or as a pointer to an empty string; either way its label must
  // stay hidden.
  tip.Show(&name, &kind, &effect, nullptr, &empty, nullptr, nullptr, {40.0f, 50.0f}, nullptr,
           nullptr, nullptr, nullptr);
  panel.Refresh();
  EXPECT_FALSE(Hidden(tip));
  EXPECT_EQ(tip.Name().Text(), name);
  EXPECT_FALSE(Hidden(tip.Kind()));  // no tag row: the kind line shows
  EXPECT_FALSE(Hidden(tip.Effect()));
  for (const platform::ui::Label* line : {&tip.Price(), &tip.Cost(), &tip.Reason(), &tip.Warning()})
    EXPECT_TRUE(Hidden(*line));
  EXPECT_FLOAT_EQ(tip.Layout().X, 40.0f);

  tip.AddSkill("Fire Bolt", "", "Hurls a bolt.", nullptr);
  ASSERT_EQ(tip.Skills().ChildCount(), 2U);
  const auto& row = tip.Skills().Child(0);
  EXPECT_TRUE(row.Child(row.ChildCount() - 1).HasClass("tree-tooltip-skill-name--flush"));
  panel.Refresh();
  EXPECT_FALSE(Hidden(tip.Skills()));

  // The tag list is empty but not null, and that is enough to hide the kind line though its text
  // is passed again.
  tip.Show(&name, &kind, &effect, nullptr, nullptr, nullptr, nullptr, {0.0f, 0.0f}, nullptr, &tags,
           nullptr, nullptr);
  panel.Refresh();
  EXPECT_TRUE(Hidden(tip.Kind()));  // a tag row replaces the kind line
  EXPECT_EQ(tip.Skills().ChildCount(), 0U);
  EXPECT_TRUE(Hidden(tip.Skills()));
  tip.Hide();
  panel.Refresh();
  EXPECT_TRUE(Hidden(tip));
}

}  // namespace
}  // namespace ui
