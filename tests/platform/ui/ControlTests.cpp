#include <gtest/gtest.h>

#include "platform/render/ScreenOverlay.h"
#include "platform/sys/Clipboard.h"
#include "platform/ui/Controls.h"
#include "tests/platform/ui/UiFixture.h"

using platform::Key;
using platform::Vector2;
namespace Clipboard = platform::Clipboard;
using namespace platform::ui;
using platform::OverlayFrame;
using platform::OverlayItem;
using platform::Rect;

namespace velmora::testing {
namespace {

TEST_F(UiTest, ATextFieldOfMaximumLengthSixRefusesTheSeventhAndCutsAPaste) {
  auto& field = Root().Make<TextField>("name");
  field.SetMaxLength(6);
  Ui.Update(0.0f);
  Ui.Focus(&field);
  Ui.TextInput("abcdef");
  Ui.TextInput("g");
  EXPECT_EQ(field.Value(), "abcdef");
  EXPECT_EQ(field.Text(), "abcdef");

  // A paste that would pass the limit keeps the first characters that fit.
  Ui.KeyDown(Key::A, false, /*control=*/true);
  Ui.KeyDown(Key::Backspace);
  Clipboard::SetText("123456789");
  Ui.KeyDown(Key::V, false, true);
  EXPECT_EQ(field.Value(), "123456");
  // Characters, not bytes.
  field.SetValue("");
  Ui.TextInput("ééééééé");
  EXPECT_EQ(field.Value(), "éééééé");
}

TEST_F(UiTest, CopyAndPasteGoThroughTheClipboard) {
  auto& from = Root().Make<TextField>("from");
  auto& to = Root().Make<TextField>("to");
  from.SetValue("hello world");
  Ui.Update(0.0f);
  Ui.Focus(&from);
  from.Select(0, 5);
  Ui.KeyDown(Key::C, false, true);
  EXPECT_EQ(Clipboard::Text(), "hello");
  Ui.Focus(&to);
  Ui.KeyDown(Key::V, false, true);
  Ui.KeyDown(Key::V, false, true);
  EXPECT_EQ(to.Value(), "hellohello");
  // Cut takes the selection out.
  Ui.Focus(&from);
  from.Select(5, 11);
  Ui.KeyDown(Key::X, false, true);
  EXPECT_EQ(from.Value(), "hello");
  EXPECT_EQ(Clipboard::Text(), " world");
  // A provider (a window's) takes over while installed.
  std::string system = "from the system";
  Clipboard::Install(
      {.Get = [&] { return system; }, .Set = [&](std::string_view t) { system.assign(t); }});
  to.SetValue("");
  to.Paste();
  EXPECT_EQ(to.Value(), "from the system");
  Clipboard::Install({});
  EXPECT_EQ(Clipboard::Text(), " world");
}

TEST_F(UiTest, TheIntegerSliderClampsToItsRangeAndStepsByItsStep) {
  auto& slider = Root().Make<SliderInt>(0, 100, 5, "volume");
  slider.SetStyleText("width: 200px; height: 20px");
  Ui.Update(0.0f);
  struct Case {
    int Set;
    int Shown;
  };
  for (Case c : {Case{-20, 0}, {130, 100}, {42, 40}, {43, 45}, {100, 100}, {7, 5}}) {
    slider.SetValue(c.Set);
    EXPECT_EQ(slider.Value(), c.Shown) << c.Set;
  }
  // A range that is not a whole number of steps stops at the last step.
  SliderInt odd(0, 10, 4);
  odd.SetValue(10);
  EXPECT_EQ(odd.Value(), 8);
  // Dragging holds the pointer: past the end is the end.
  Ui.PointerDown(1, {100.0f, 10.0f});
  EXPECT_EQ(slider.Value(), 50);
  Ui.PointerMove(1, {900.0f, 300.0f});
  EXPECT_EQ(slider.Value(), 100);
  Ui.PointerUp(1, {900.0f, 300.0f});
  Ui.Focus(&slider);
  Ui.KeyDown(Key::LeftArrow);
  EXPECT_EQ(slider.Value(), 95);
}

// The value shows: the fill runs from the left to the handle, and the
// handle stands on the value, a value's width further at 79 than at 50.
TEST_F(UiTest, TheIntegerSliderPaintsItsFillAndHandleAtItsValue) {
  auto& slider = Root().Make<SliderInt>(0, 100, 1, "volume");
  slider.SetStyleText(
      "position: absolute; left: 40px; top: 10px; width: 200px; height: 20px;"
      " --slider-fill: #f2a93b; --slider-handle: #ffd58a");
  Ui.Update(0.0f);
  for (int value : {50, 79, 0}) {
    SCOPED_TRACE(value);
    slider.SetValue(value);
    OverlayFrame frame;
    Ui.PaintOverlay(frame, 1280, 720);
    float fillRight = -1e9f, handleLeft = 1e9f, handleRight = -1e9f;
    for (const OverlayItem& item : frame.Items())
      for (const auto& v : frame.VerticesOf(item)) {
        if (v.Tint.a < 1.0f) continue;  // the fringe
        if (v.Tint == Hex(0xf2a93b)) fillRight = std::max(fillRight, v.Position.x);
        if (v.Tint == Hex(0xffd58a)) {
          handleLeft = std::min(handleLeft, v.Position.x);
          handleRight = std::max(handleRight, v.Position.x);
        }
      }
    // The handle's centre: where a press sets the value.
    const float centre = 40.0f + 2.0f * static_cast<float>(value);
    EXPECT_NEAR(slider.HandleX() + 40.0f, centre, 0.01f);
    EXPECT_NEAR((handleLeft + handleRight) * 0.5f, centre, 0.2f);
    EXPECT_NEAR(handleRight - handleLeft, 26.0f, 0.2f);
    if (value > 0) {
      EXPECT_NEAR(fillRight, centre + 8.0f, 0.2f);
    }
    // A press where the handle is keeps the value.
    Ui.PointerDown(1, {centre, 20.0f});
    Ui.PointerUp(1, {centre, 20.0f});
    EXPECT_EQ(slider.Value(), value);
  }
}

TEST_F(UiTest, ADropDownOpensOverOtherElementsAndClosesOnAnOutsideClick) {
  auto& field =
      Root().Make<DropdownField>(std::vector<std::string>{"Low", "High", "Ultra"}, "quality");
  field.SetStyleText("width: 120px; height: 30px");
  auto& below = Root().Make<Button>("Below", "below");
  below.SetStyleText("width: 120px; height: 60px");
  int belowClicks = 0;
  below.Clicked = [&] { ++belowClicks; };
  Ui.Update(0.0f);
  auto click = [&](float x, float y) {
    Ui.PointerMove({x, y});
    Ui.PointerDown();
    Ui.PointerUp();
  };
  click(10.0f, 10.0f);
  ASSERT_TRUE(field.IsOpen());
  Ui.Update(0.0f);
  // The second entry lies over the button below the field.
  Element* second = &field.Popup()->Child(0).Child(1);
  EXPECT_EQ(second->Text(), "High");
  EXPECT_GE(second->Layout().Y, 30.0f);
  const float y = second->Layout().Y + second->Layout().Height * 0.5f;
  EXPECT_TRUE(below.Layout().Contains(10.0f, y));
  EXPECT_EQ(Ui.Pick({10.0f, y}), second);
  click(10.0f, y);
  EXPECT_FALSE(field.IsOpen());
  EXPECT_EQ(field.Index(), 1);
  EXPECT_EQ(field.Text(), "High");
  EXPECT_EQ(belowClicks, 0);

  // Open again, click outside: closed, nothing chosen, nothing under it hit.
  click(10.0f, 10.0f);
  ASSERT_TRUE(field.IsOpen());
  Ui.Update(0.0f);
  click(600.0f, 400.0f);
  EXPECT_FALSE(field.IsOpen());
  EXPECT_EQ(field.Index(), 1);
  EXPECT_EQ(Root().ChildCount(), 2u);
}

TEST_F(UiTest, AButtonClicksAndAToggleFlips) {
  auto& button = Root().Make<Button>("Go", "go");
  button.SetStyleText("width: 50px; height: 20px");
  auto& toggle = Root().Make<Toggle>("Music", "music");
  toggle.SetStyleText("width: 50px; height: 20px");
  Ui.Update(0.0f);
  int clicks = 0;
  button.Clicked = [&] { ++clicks; };
  bool heard = false;
  toggle.ValueChanged = [&](bool on) { heard = on; };
  for (Vector2 p : {Vector2{5, 5}, Vector2{5, 25}}) {
    Ui.PointerDown(MousePointerId, p);
    Ui.PointerUp(MousePointerId, p);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(toggle.Value());
  EXPECT_TRUE(heard);
  EXPECT_NE(toggle.States() & StateChecked, 0);
  button.SetEnabled(false);
  Ui.PointerDown(MousePointerId, {5, 5});
  Ui.PointerUp(MousePointerId, {5, 5});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(UiTest, AScrollViewClipsItsContentAndScrollsByTheWheel) {
  auto& view = Root().Make<ScrollView>("list");
  view.SetStyleText("width: 200px; height: 100px");
  for (int i = 0; i < 10; ++i) {
    auto& row = view.Content().Make<Element>("row" + std::to_string(i));
    row.SetStyleText("height: 30px; background-color: #303030");
  }
  Ui.Update(0.0f);
  EXPECT_EQ(view.MaxOffset(), 200.0f);
  // Row 4 (120 to 150) lies below the view: neither picked nor drawn but
  // clipped to the view.
  EXPECT_EQ(Ui.Pick({10.0f, 130.0f}), &Root());
  OverlayFrame frame;
  Ui.PaintOverlay(frame, 1280, 720);
  ASSERT_EQ(frame.Items().size(), 10u);
  for (const OverlayItem& item : frame.Items()) EXPECT_EQ(item.Clip, (Rect{0, 0, 200, 100}));

  // Two notches down: 40 units, row 1 now at the top.
  Ui.Wheel({10.0f, 10.0f}, {0.0f, -2.0f});
  Ui.Update(0.0f);
  EXPECT_EQ(view.Offset(), 40.0f);
  EXPECT_EQ(Ui.Pick({10.0f, 5.0f}), view.Content().Find("row1"));
  EXPECT_EQ(view.Content().Find("row4")->Layout().Y, 80.0f);
  // Never past either end.
  Ui.Wheel({10.0f, 10.0f}, {0.0f, -50.0f});
  EXPECT_EQ(view.Offset(), 200.0f);
  Ui.Wheel({10.0f, 10.0f}, {0.0f, 50.0f});
  EXPECT_EQ(view.Offset(), 0.0f);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(UiTest, ARadioGroupChoosesOneAndAFoldoutHidesItsContent) {
  auto& group = Root().Make<RadioButtonGroup>(std::vector<std::string>{"A", "B", "C"}, "group");
  for (std::size_t i = 0; i < 3; ++i) group.Child(i).SetStyleText("width: 40px; height: 20px");
  auto& fold = Root().Make<Foldout>("More", "more");
  fold.Header().SetStyleText("width: 40px; height: 20px");
  fold.Content().Make<Element>("inside").SetStyleText("width: 40px; height: 20px");
  Ui.Update(0.0f);
  Ui.PointerDown(MousePointerId, {5.0f, 25.0f});
  Ui.PointerUp(MousePointerId, {5.0f, 25.0f});
  EXPECT_EQ(group.Index(), 1);
  EXPECT_TRUE(group.Child(1).Checked());
  group.SetIndex(2);
  EXPECT_FALSE(group.Child(1).Checked());
  EXPECT_TRUE(group.Child(2).Checked());

  EXPECT_FALSE(fold.Open());
  EXPECT_EQ(fold.Content().Layout().Height, 0.0f);
  const Rect header = fold.Header().Layout();
  Ui.PointerDown(MousePointerId, {header.X + 5.0f, header.Y + 5.0f});
  Ui.PointerUp(MousePointerId, {header.X + 5.0f, header.Y + 5.0f});
  Ui.Update(0.0f);
  EXPECT_TRUE(fold.Open());
  EXPECT_EQ(fold.Content().Layout().Height, 20.0f);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(UiTest, ATooltipShowsAfterTheMouseRestsAndGoesWhenItLeaves) {
  auto& slot = Box(Root(), "slot");
  slot.SetStyleText("width: 50px; height: 50px");
  slot.SetTooltip("Fireball");
  auto& icon = Box(slot, "icon");
  icon.SetStyleText("width: 20px; height: 20px");
  Ui.Update(0.0f);
  Ui.PointerMove({5.0f, 5.0f});  // over the icon, which has none of its own
  Ui.Update(0.3f);
  EXPECT_EQ(Ui.ShownTooltip(), nullptr);
  Ui.Update(0.3f);
  ASSERT_NE(Ui.ShownTooltip(), nullptr);
  EXPECT_EQ(Ui.ShownTooltip()->Text(), "Fireball");
  EXPECT_TRUE(Ui.ShownTooltip()->HasClass("k-tooltip"));
  // It takes no pointer: the slot stays under the mouse.
  const Rect tip = Ui.ShownTooltip()->Layout();
  EXPECT_EQ(tip.X, 17.0f);
  EXPECT_EQ(tip.Y, 21.0f);
  EXPECT_EQ(Ui.Pick({tip.X + 1.0f, tip.Y + 1.0f}), &slot);
  Ui.PointerMove({30.0f, 30.0f});  // still the slot
  EXPECT_NE(Ui.ShownTooltip(), nullptr);
  Ui.PointerMove({300.0f, 300.0f});
  EXPECT_EQ(Ui.ShownTooltip(), nullptr);
  EXPECT_EQ(Root().ChildCount(), 1u);
  // A removed owner takes its tooltip with it at the next update.
  Ui.PointerMove({5.0f, 5.0f});
  Ui.Update(1.0f);
  ASSERT_NE(Ui.ShownTooltip(), nullptr);
  std::unique_ptr<Element> gone = slot.RemoveFromParent();
  Ui.Update(0.0f);
  EXPECT_EQ(Ui.ShownTooltip(), nullptr);
  EXPECT_EQ(Root().ChildCount(), 0u);
}

// A panel with only a maximum height: the view takes what its rows ask
// while they fit, and shrinks to scroll them once the panel is full, its
// neighbours keeping their own height.
TEST_F(UiTest, AnUnsizedScrollViewAsksForItsContentUpToItsPanelsLimit) {
  struct Case {
    int Rows;
    float ViewHeight;
    float MaxOffset;
  };
  for (const Case& c : {Case{3, 90.0f, 0.0f}, Case{10, 160.0f, 140.0f}}) {
    SCOPED_TRACE(c.Rows);
    Root().Clear();
    auto& panel = Root().Make<Element>("panel");
    panel.SetStyleText("position: absolute; left: 0; top: 0; width: 200px; max-height: 200px");
    auto& title = panel.Make<Label>("Title", "title");
    title.SetStyleText("height: 20px; flex-shrink: 0");
    auto& view = panel.Make<ScrollView>("list");
    view.SetStyleText("flex-shrink: 1");
    for (int i = 0; i < c.Rows; ++i)
      view.Content().Make<Element>("row" + std::to_string(i)).SetStyleText("height: 30px");
    auto& close = panel.Make<Button>("Close", "close");
    close.SetStyleText("height: 20px; flex-shrink: 0");
    Ui.Update(0.0f);
    EXPECT_EQ(view.Layout().Height, c.ViewHeight);
    EXPECT_EQ(view.Layout().Width, 200.0f);
    EXPECT_EQ(view.MaxOffset(), c.MaxOffset);
    EXPECT_EQ(close.Layout().Y, 20.0f + c.ViewHeight);
    EXPECT_EQ(close.Layout().Height, 20.0f);
  }
}

// Tab onto a button below the view's edge scrolls it into sight.
TEST_F(UiTest, FocusMovingIntoAScrollViewBringsTheFocusedRowIntoSight) {
  auto& view = Root().Make<ScrollView>("list");
  view.SetStyleText("width: 200px; height: 100px");
  for (int i = 0; i < 6; ++i)
    view.Content().Make<Button>("Row", "row" + std::to_string(i)).SetStyleText("height: 30px");
  for (int i = 0; i < 6; ++i) view.Content().Child(static_cast<std::size_t>(i)).SetFocusable(true);
  Ui.Update(0.0f);
  Ui.Focus(view.Content().Find("row4"));
  Ui.Update(0.0f);
  EXPECT_EQ(view.Offset(), 50.0f);
  EXPECT_EQ(view.Content().Find("row4")->Layout().YMax(), 100.0f);
  Ui.Focus(view.Content().Find("row0"));
  Ui.Update(0.0f);
  EXPECT_EQ(view.Offset(), 0.0f);
}

}  // namespace
}  // namespace velmora::testing
