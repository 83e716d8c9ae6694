// A pass restyles only what changed and lays out again only what changed
// and what that moves: after every kind of change, the rectangles and text
// runs it keeps are, to the bit, those a restyle and a layout of the whole
// tree give.
#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/style/StyleTypes.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/LayoutShot.h"

namespace velmora::testing {
namespace {

using namespace platform;
using namespace platform::ui;

// Rows, columns, wrapping, growth, percentages of the parent's content box
// (sizes and padding), absolute insets, limits, centring, inherited font
// sizes and text that wraps.
constexpr std::string_view kSheet =
    ".row { flex-direction: row; } .wrap { flex-wrap: wrap; } .grow { flex-grow: 1; }"
    " .half { width: 50%; } .pad { padding: 6%; } .edge { border-width: 3px; margin: 4px; }"
    " .abs { position: absolute; right: 10px; bottom: 5%; }"
    " .fixed { width: 120px; height: 40px; } .hide { display: none; }"
    " .big { font-size: 30px; } .narrow { max-width: 90px; min-height: 12px; }"
    " .center { justify-content: center; align-items: center; }"
    " .pin { position: absolute; left: 0; top: 0; } .shell .leaf { margin-left: 7px; }";

constexpr std::string_view kClasses[] = {"row",    "wrap",   "grow",  "half", "pad",
                                         "edge",   "abs",    "fixed", "hide", "big",
                                         "narrow", "center", "shell", "leaf"};
constexpr std::string_view kTexts[] = {"", "7", "1,204", "Frozen",
                                       "a longer line that wraps twice"};

class KeptLayout : public UiTest {
 public:
  std::vector<Element*> All;

  void Build() {
    Sheet(kSheet);
    auto& top = Box(Root(), "top", {"row", "pad"});
    auto& side = Box(top, "side", {"edge", "narrow"});
    auto& main = Box(top, "main", {"grow", "shell"});
    auto& grid = Box(main, "grid", {"row", "wrap", "pad"});
    for (int i = 0; i < 6; ++i) {
      auto& cell = Box(grid, "cell" + std::to_string(i), {"fixed"});
      cell.Make<Label>(kTexts[static_cast<std::size_t>(i) % std::size(kTexts)], "text");
    }
    auto& tag = Box(main, "tag", {"abs", "pad"});
    tag.Make<Label>("12", "count").AddClass("leaf");
    Box(main, "pin", {"pin", "fixed", "pad"}).Make<Label>("3", "mark");
    side.Make<Label>("Frozen", "name");
    // A view sized by its absolutely placed content.
    side.Make<ScrollView>("scroll").Content().Make<Label>("1,204", "line");
    Collect(Root());
  }

  void Collect(Element& e) {
    All.push_back(&e);
    for (const auto& child : e.Children()) Collect(*child);
  }

  // The kept pass, then a whole one: the second must change nothing.
  void ExpectKeptIsWhole(const std::string& after) {
    Ui.Update(0.0f);
    const auto kept = velmora_testing::LayoutShot::Of(Root());
    Ui.ForgetLayout();
    Ui.Update(0.0f);
    EXPECT_TRUE(kept == velmora_testing::LayoutShot::Of(Root())) << "after " << after;
    // A sheet added restyles every element: the restyle of what changed
    // alone must have left the same.
    const auto none = StyleSheet::Parse("none.uss", "");
    Ui.AddStyleSheet(none);
    Ui.Update(0.0f);
    EXPECT_TRUE(kept == velmora_testing::LayoutShot::Of(Root())) << "restyled after " << after;
    Ui.RemoveStyleSheet(*none);
    Ui.Update(0.0f);
  }
};

TEST_F(KeptLayout, EachKindOfChangeLaysOutWhatAWholePassWould) {
  Build();
  Ui.Update(0.0f);
  auto find = [&](std::string_view name) -> Element& { return *Root().Find(name); };
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      // The main column narrows from its right: the pin keeps its box, and
      // its padding, a share of the column's width, moves its mark.
      {"a narrower main", [&] { find("top").SetStyle("padding-right", Length::Px(200.0f)); }},
      {"a wider top", [&] { find("top").SetStyle("padding-left", Length::Px(30.0f)); }},
      {"an inherited font size", [&] { find("main").AddClass("big"); }},
      {"a descendant rule", [&] { find("main").RemoveClass("shell"); }},
      {"a deep text", [&] { find("cell4").Child(0).SetText("9,999,999 over three lines of it"); }},
      {"a hidden cell", [&] { find("cell1").SetStyle("display", Display::None); }},
      {"a typed width", [&] { find("side").SetStyle("width", Length::Px(200.0f)); }},
      {"a percentage width", [&] { find("side").SetStyle("width", Length::Percent(30.0f)); }},
      {"a paint-only move",
       [&] {
         find("grid").SetStyle("translate", Vector2{5.0f, 2.0f});
       }},
      {"a cell moved", [&] { find("side").Add(find("grid").Remove(find("cell2"))); }},
      {"a cell added",
       [&] {
         Box(find("grid"), "cell6", {"fixed", "grow"});
       }},
      {"a cell removed", [&] { find("grid").Remove(find("cell0")); }},
      {"the panel's size", [&] { Host.SetScreenSize(900, 600); }},
      {"a shown cell", [&] { find("cell1").SetStyle("display", Display::Flex); }},
  };
  for (const auto& [name, change] : changes) {
    change();
    ExpectKeptIsWhole(name);
  }
}

// Random changes of every kind, many at once or one at a time, in fixed
// sequences.
class KeptLayoutSequence : public KeptLayout, public ::testing::WithParamInterface<int> {};

TEST_P(KeptLayoutSequence, RandomChangesKeepWhatAWholePassGives) {
  Build();
  Ui.Update(0.0f);
  std::mt19937 random(static_cast<std::uint32_t>(GetParam()));
  auto pick = [&](std::size_t n) {
    return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
  };
  int added = 0;
  for (int step = 0; step < 500; ++step) {
    const int count = 1 + static_cast<int>(pick(3));
    std::string did;
    for (int c = 0; c < count; ++c) {
      Element& e = *All[1 + pick(All.size() - 1)];
      did += e.Name() + ":";
      switch (pick(7)) {
        case 0:
          e.ToggleClass(kClasses[pick(std::size(kClasses))]);
          did += "class ";
          break;
        case 1:
          e.SetText(kTexts[pick(std::size(kTexts))]);
          did += "text ";
          break;
        case 2:
          e.SetStyle("width", Length::Px(static_cast<float>(20 + pick(200))));
          did += "width ";
          break;
        case 3:
          e.ClearStyle("width");
          did += "clear ";
          break;
        case 4:
          e.SetStyle("display", pick(2) == 0 ? Display::None : Display::Flex);
          did += "display ";
          break;
        case 5:
          All.push_back(
              &Box(e, "new" + std::to_string(++added), {kClasses[pick(std::size(kClasses))]}));
          did += "add ";
          break;
        default:
          Host.SetScreenSize(800 + static_cast<int>(pick(4)) * 160, 600);
          did += "size ";
          break;
      }
    }
    ExpectKeptIsWhole("step " + std::to_string(step) + ": " + did);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeptLayoutSequence, ::testing::Values(1, 2, 158));

}  // namespace
}  // namespace velmora::testing
