// A restyle reuses the cascade's storage and each element's own (its lists,
// texts and custom properties); what it resolves must be what a fresh
// cascade over a fresh tree resolves, under the game's own sheets.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/ui/hud/HudFixture.h"
#include "tests/ui/kit/SameElements.h"

namespace velmora::testing {
namespace {

using platform::ui::Element;
using platform::ui::ResolvedStyle;

// An element with classes of the HUD's and the kit's rules, a child with
// its own, and an inline style over both.
struct Case {
  std::vector<std::string_view> Classes;
  std::vector<std::string_view> ChildClasses;
  std::string_view Inline;
  std::string_view ChildInline;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases{
      {{"hud-xp"}, {"party-bar"}, "--bar-fill: #102030", "--shape-fill: var(--bar-fill, #fff)"},
      {{"room-chip-body"}, {"k-face"}, "", "text-shadow: 1px 2px 3px rgba(0, 0, 0, 0.5)"},
      {{"room-chip-body"}, {"k-edge"}, "--shape-cut: 3", "width: calc-free; height: 12px"},
      {{"party-row", "party-row--fire", "party-row--down"}, {"party-down"}, "", ""},
      {{"boss-stagger", "boss-stagger--stunned", "boss-stagger--closed"}, {}, "", ""},
      {{"k-button", "motion"},
       {"k-edge"},
       "transition: opacity 0.2s, translate 0.1s ease-in 0.05s",
       "transition-property: opacity, background-color; transition-duration: 1s, 2s"},
      {{"k-tooltip"}, {"k-face"}, "--shape-fill: rgba(1, 2, 3, 0.5)", "opacity: 0.5"},
      {{"hud-gain--door", "k-title"}, {}, "text-shadow: #000 0 1px", ""},
  };
  return cases;
}

// Builds the table's tree under `root`, every class and inline style on.
void Build(Element& root) {
  for (const Case& c : Cases()) {
    auto& e = root.Make<Element>();
    for (std::string_view name : c.Classes) e.AddClass(name);
    e.SetStyleText(c.Inline);
    auto& child = e.Make<platform::ui::Label>("x");
    for (std::string_view name : c.ChildClasses) child.AddClass(name);
    child.SetStyleText(c.ChildInline);
  }
}

TEST_F(HudTest, ARestyleInKeptStorageResolvesWhatAFreshCascadeDoes) {
  Host.SetStrict(false);  // one case's inline width is a fault, reported and skipped
  Build(Root());
  // Each round turns a different mix of classes and inline styles off and
  // on, so the kept lists, texts and custom maps are written over by other
  // values (and other elements') before the last round turns all back on.
  for (int round = 0; round < 6; ++round) {
    const bool last = round == 5;
    for (std::size_t i = 0; i < Cases().size(); ++i) {
      const Case& c = Cases()[i];
      Element& e = Root().Child(i);
      Element& child = e.Child(0);
      for (std::size_t k = 0; k < c.Classes.size(); ++k)
        e.EnableClass(c.Classes[k], last || (round + i + k) % 2 == 0);
      for (std::size_t k = 0; k < c.ChildClasses.size(); ++k)
        child.EnableClass(c.ChildClasses[k], last || (round + i + k) % 3 != 0);
      e.SetStyleText(last || (round + i) % 2 == 1 ? c.Inline : "");
      child.SetStyleText(last || (round + i) % 3 == 1 ? c.ChildInline : "");
    }
    Ui.Update(0.0f);
    Ui.Update(5.0f);  // past every transition
    Ui.Update(0.0f);
  }

  platform::ui::Panel fresh{"Fresh", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  ASSERT_TRUE(fresh.AddStyleSheet("styles/Kit"));
  ASSERT_TRUE(fresh.AddStyleSheet("styles/Hud"));
  Build(fresh.Root());
  fresh.Update(0.0f);

  ExpectSameTree(Root(), fresh.Root(), "root");
  // The table reaches what the kept storage holds: custom maps, their var()s,
  // transition lists and a shadow read from rgba().
  const ResolvedStyle& xpBar = Root().Child(0).Child(0).Resolved();
  ASSERT_NE(xpBar.Custom, nullptr);
  EXPECT_EQ(xpBar.Custom->at("--shape-fill"), "#102030");
  EXPECT_EQ(Root().Child(1).Child(0).Resolved().Shadow.Colour.a, 0.5f);
  EXPECT_EQ(Root().Child(5).Resolved().TransitionProperty,
            (std::vector<std::string>{"opacity", "translate"}));
  EXPECT_EQ(Root().Child(5).Child(0).Resolved().TransitionDuration,
            (std::vector<float>{1.0f, 2.0f}));
}

}  // namespace
}  // namespace velmora::testing
