// Inline styles written as typed values: the same answer as their text, over
// the sheets, through transitions, inheritance and later shorthands.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/ui/paint/Painter.h"
#include "platform/ui/style/StyleProperties.h"
#include "tests/platform/ui/UiFixture.h"

namespace velmora::testing {
namespace {

using namespace platform;
using namespace platform::ui;

TEST_F(UiTest, ATypedValueResolvesAsItsText) {
  struct Case {
    const char* Property;
    const char* Text;
    std::function<void(Element&)> Typed;
  };
  const Case cases[] = {
      {"left", "12.5px", [](Element& e) { e.SetStyle("left", Length::Px(12.5f)); }},
      {"top", "7px", [](Element& e) { e.SetStyle("top", 7.0f); }},
      {"width", "40%", [](Element& e) { e.SetStyle("width", Length::Percent(40.0f)); }},
      {"height", "auto", [](Element& e) { e.SetStyle("height", Length::Auto()); }},
      {"opacity", "0.25", [](Element& e) { e.SetStyle("opacity", 0.25f); }},
      {"rotate", "90deg", [](Element& e) { e.SetStyle("rotate", 90.0f); }},
      {"color", "#ff800040",
       [](Element& e) { e.SetStyle("color", Hex(0xff8000, 64.0f / 255.0f)); }},
      {"background-color", "#102030",
       [](Element& e) { e.SetStyle("background-color", Hex(0x102030)); }},
      {"translate", "3px -4px",
       [](Element& e) {
         e.SetStyle("translate", Vector2{3.0f, -4.0f});
       }},
      {"scale", "0.5 2",
       [](Element& e) {
         e.SetStyle("scale", Vector2{0.5f, 2.0f});
       }},
      {"display", "none", [](Element& e) { e.SetStyle("display", Display::None); }},
      {"visibility", "hidden", [](Element& e) { e.SetStyle("visibility", Visibility::Hidden); }},
      {"position", "absolute", [](Element& e) { e.SetStyle("position", Position::Absolute); }},
  };
  Sheet(".box { width: 10px; height: 10px; opacity: 0.5; color: #000000; }");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Property);
    // Side by side in one place, so their layouts can be compared too.
    auto& left = Box(Root(), "a");
    auto& right = Box(Root(), "b");
    for (Element* holder : {&left, &right})
      holder->SetStyleText("position: absolute; width: 200px");
    auto& byText = Box(left, "text", {"box"});
    auto& byValue = Box(right, "value", {"box"});
    // Once before the first restyle, once after it (written straight in).
    for (int pass = 0; pass < 2; ++pass) {
      byText.SetStyle(c.Property, c.Text);
      c.Typed(byValue);
      Ui.Update(0.0f);
      const PropertyDef& def = *FindProperty(c.Property);
      EXPECT_EQ(ReadValue(def, byValue.Resolved()), ReadValue(def, byText.Resolved()));
      EXPECT_EQ(byValue.Layout(), byText.Layout());
      byText.ClearStyle(c.Property);
      byValue.ClearStyle(c.Property);
      Ui.Update(0.0f);
      EXPECT_EQ(ReadValue(def, byValue.Resolved()), ReadValue(def, byText.Resolved()));
    }
    left.RemoveFromParent();
    right.RemoveFromParent();
  }
}

TEST_F(UiTest, AWriteStraightIntoTheStyleMatchesAFullRestyleAndMovesTheLayout) {
  Sheet(".bar { width: 100px; height: 8px; } .bar.wide { height: 9px; }");
  auto& bar = Box(Root(), "bar", {"bar"});
  int restyles = 0;
  bar.OnStyleResolved([&](Element&) { ++restyles; });
  Ui.Update(0.0f);
  ASSERT_EQ(restyles, 1);
  bar.SetStyle("width", 30.0f);
  bar.SetStyle("translate", Vector2{5.0f, 0.0f});
  Ui.Update(0.0f);
  EXPECT_EQ(bar.Layout().Width, 30.0f);
  EXPECT_EQ(bar.Resolved().Translate, (Vector2{5.0f, 0.0f}));
  EXPECT_EQ(restyles, 2);  // heard once, as a restyle would be
  // The same value again changes nothing and is not heard.
  bar.SetStyle("width", 30.0f);
  Ui.Update(0.0f);
  EXPECT_EQ(restyles, 2);
  // A full restyle (a class) gives the same answer.
  bar.AddClass("wide");
  Ui.Update(0.0f);
  EXPECT_EQ(bar.Layout().Width, 30.0f);
  EXPECT_EQ(bar.Layout().Height, 9.0f);
  EXPECT_EQ(bar.Resolved().Translate, (Vector2{5.0f, 0.0f}));
}

TEST_F(UiTest, ATypedValueOfATransitioningPropertyStartsTheTransition) {
  Sheet(".fade { opacity: 0; transition: opacity 0.2s linear; }");
  auto& fader = Box(Root(), "fader", {"fade"});
  Ui.Update(0.0f);
  fader.SetStyle("opacity", 1.0f);
  Ui.Update(0.1f);
  EXPECT_FLOAT_EQ(fader.Resolved().Opacity, 0.5f);
  Ui.Update(0.1f);
  EXPECT_EQ(fader.Resolved().Opacity, 1.0f);
}

TEST_F(UiTest, ATypedInheritedValueReachesTheChildren) {
  auto& card = Box(Root(), "card");
  auto& text = card.Make<Label>("hp");
  Ui.Update(0.0f);
  card.SetStyle("color", Hex(0x00ff00));
  Ui.Update(0.0f);
  EXPECT_EQ(text.Resolved().TextColor, Hex(0x00ff00));
}

TEST_F(UiTest, TheLastInlineValueWinsOverALaterShorthandText) {
  auto& box = Box(Root(), "box");
  box.SetStyle("margin-left", 5.0f);
  box.SetStyle("margin", "1px");
  Ui.Update(0.0f);
  EXPECT_EQ(box.Resolved().Margin.Left, Length::Px(1.0f));
  // Written again after the shorthand, the typed value goes last and wins.
  box.SetStyle("margin-left", 5.0f);
  Ui.Update(0.0f);
  EXPECT_EQ(box.Resolved().Margin.Left, Length::Px(5.0f));
  EXPECT_EQ(box.Resolved().Margin.Top, Length::Px(1.0f));
}

// A view writing one property's text every frame: each new value (spaced,
// a keyword, a shorthand over it, a var()) lands as the same declarations
// written out at once would.
TEST_F(UiTest, AStyleTextWrittenOverAndOverFollowsEachValueAsItsDeclarationsDo) {
  Sheet(".box { width: 10px; height: 10px; }");
  auto& byValue = Box(Root(), "value", {"box"});
  auto& byDeclarations = Box(Root(), "declarations", {"box"});
  const std::pair<const char*, const char*> steps[] = {
      {"opacity", "0.25"},    {"opacity", " 0.75 "},  {"translate", "3px -4px"},
      {"translate", "none"},  {"scale", "2"},         {"display", "none"},
      {"display", "flex"},    {"margin-left", "7px"}, {"margin", "2px"},
      {"margin-left", "4px"}, {"--half", "0.5"},      {"opacity", "var(--half)"},
      {"opacity", "1"},       {"width", "30px"},      {"width", "50%"},
  };
  std::string declarations;
  for (const auto& [property, text] : steps) {
    SCOPED_TRACE(std::string(property) + ": " + text);
    byValue.SetStyle(property, text);
    declarations += std::string(property) + ": " + text + "; ";
    byDeclarations.SetStyleText(declarations);
    Ui.Update(0.0f);
    const ResolvedStyle& got = byValue.Resolved();
    const ResolvedStyle& want = byDeclarations.Resolved();
    EXPECT_EQ(got.Opacity, want.Opacity);
    EXPECT_EQ(got.Translate, want.Translate);
    EXPECT_EQ(got.Scale, want.Scale);
    EXPECT_EQ(got.DisplayMode, want.DisplayMode);
    EXPECT_EQ(got.Margin.Left, want.Margin.Left);
    EXPECT_EQ(got.Margin.Top, want.Margin.Top);
    EXPECT_EQ(byValue.Layout().Width, byDeclarations.Layout().Width);
  }
  EXPECT_EQ(byValue.Resolved().Opacity, 1.0f);
  EXPECT_EQ(byValue.Resolved().Margin.Left, Length::Px(4.0f));
  EXPECT_EQ(byValue.Resolved().Margin.Top, Length::Px(2.0f));
}

// A view that moves, fades or tints an element every frame, or repaints
// its vector content, changes no element's place: the frame paints it as
// written and lays nothing out, while the pointer still finds what moved
// under it. A value that does move things lays out as before.
TEST_F(UiTest, PaintingAloneChangesLayNothingOutAndThePointerFollowsWhatMoved) {
  Sheet(".chip { position: absolute; left: 0px; top: 0px; width: 20px; height: 20px; }");
  auto& chip = Box(Root(), "chip", {"chip"});
  auto& label = chip.Make<Label>("7");
  int painted = 0;
  chip.OnPaint([&painted](Painter&) { ++painted; });
  platform::OverlayFrame frame;
  const auto paint = [&] {
    frame.Clear();
    Ui.PaintOverlay(frame, 1280, 720);
    const auto items = frame.Items();
    const auto box = std::find_if(items.begin(), items.end(), [](const platform::OverlayItem& i) {
      return i.Kind == platform::OverlayKind::Box && i.Path == "Test/chip";
    });
    return box != items.end() ? *box : platform::OverlayItem{};
  };
  Ui.PointerMove({300.0f, 300.0f});
  Ui.Update(0.0f);
  paint();
  const std::uint64_t passes = Ui.LayoutPasses();
  ASSERT_EQ(painted, 1);
  for (int frameIndex = 1; frameIndex <= 3; ++frameIndex) {
    const float step = static_cast<float>(frameIndex);
    chip.SetStyle("translate", Vector2{step * 15.0f, 0.0f});
    chip.SetStyle("opacity", 1.0f - step * 0.1f);
    chip.SetStyle("rotate", step * 90.0f);
    chip.SetStyle("scale", Vector2{1.0f, 1.0f + step});
    chip.SetStyle("background-color", Hex(0x102030 * static_cast<unsigned>(frameIndex)));
    chip.SetStyle("border-color", Hex(0x405060));
    label.SetStyle("color", Hex(0x00ff00 + static_cast<unsigned>(frameIndex)));
    label.SetStyle("visibility", frameIndex == 2 ? Visibility::Hidden : Visibility::Visible);
    chip.MarkDirtyRepaint();
    Ui.Update(1.0f / 60.0f);
    const platform::OverlayItem box = paint();
    EXPECT_EQ(Ui.LayoutPasses(), passes) << "frame " << frameIndex;
    EXPECT_EQ(painted, 1 + frameIndex);
    EXPECT_FLOAT_EQ(box.Box.Fill.a, 1.0f - step * 0.1f);
    EXPECT_EQ(box.Transform.Apply({0.0f, 0.0f}), chip.PanelTransform().Apply({0.0f, 0.0f}));
    EXPECT_EQ(label.Resolved().TextColor, Hex(0x00ff00 + static_cast<unsigned>(frameIndex)));
  }
  // Moved under the resting pointer by a translate alone, the chip is hovered.
  ASSERT_EQ(chip.States() & StateHover, 0);
  chip.SetStyle("rotate", 0.0f);
  chip.SetStyle("scale", Vector2{1.0f, 1.0f});
  chip.SetStyle("translate", Vector2{290.0f, 290.0f});
  Ui.Update(0.0f);
  EXPECT_EQ(chip.States() & StateHover, StateHover);
  // A size lays out.
  const std::uint64_t before = Ui.LayoutPasses();
  chip.SetStyle("width", 30.0f);
  Ui.Update(0.0f);
  EXPECT_GT(Ui.LayoutPasses(), before);
  EXPECT_EQ(chip.Layout().Width, 30.0f);
}

TEST_F(UiTest, ATypedValueOfAnUnknownPropertyOrAnotherKindThrows) {
  auto& box = Box(Root(), "box");
  EXPECT_THROW(box.SetStyle("wobble", 1.0f), ArgumentError);
  EXPECT_THROW(box.SetStyle("color", 1.0f), ArgumentError);
  EXPECT_THROW(box.SetStyle("opacity", Hex(0xffffff)), ArgumentError);
  EXPECT_THROW(box.SetStyle("visibility", Display::None), ArgumentError);
  EXPECT_THROW(box.SetStyle("transition", StyleValue{}), ArgumentError);
}

}  // namespace
}  // namespace velmora::testing
