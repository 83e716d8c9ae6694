// The kit's factories: classes, frame order, cues and tabs.
#include <gmock/gmock.h>

#include "tests/ui/kit/KitFixture.h"
#include "ui/kit/Kit.h"

namespace velmora::testing {
namespace {

using game::UiCue;
using platform::ui::Element;
using platform::ui::Event;
using platform::ui::EventType;
using ::testing::ElementsAre;

// Dispatches straight to the target without a pointer position, so these tests need no layout
// before clicking.
void Click(platform::ui::Panel& panel, Element& target) {
  Event click{.Type = EventType::Click, .Target = &target};
  panel.Dispatch(click);
}

TEST_F(KitTest, MainDangerButtonCarriesBothModifiersAndConfirms) {
  int clicks = 0;
  // The two flags are main and danger, in that order. Add returns a plain element, hence the cast
  // to reach Text and Cue.
  auto& button = static_cast<ui::KitButton&>(Root().Add(ui::Kit::Button(
      "Go", [&] { ++clicks; }, true, true)));
  EXPECT_THAT(ClassesOf(button), ElementsAre("k-button", "k-button--main", "k-button--danger"));
  EXPECT_FALSE(button.Focusable());
  EXPECT_EQ(button.Text(), "Go");
  // Edge, face, then the label last.
  ASSERT_EQ(button.ChildCount(), 3u);
  EXPECT_TRUE(button.Child(0).HasClass("k-edge"));
  EXPECT_TRUE(button.Child(1).HasClass("k-face"));
  EXPECT_THAT(ClassesOf(button.Child(2)), ElementsAre("k-button-text"));
  Click(Ui, button);
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(Cues, ElementsAre(UiCue::Confirm));

  // An empty callback is allowed: the click below must pass without calling anything.
  auto& plain = static_cast<ui::KitButton&>(Root().Add(ui::Kit::Button("Plain", {})));
  plain.Cue = UiCue::None;
  Click(Ui, plain);
  EXPECT_THAT(Cues, ElementsAre(UiCue::Confirm));  // None plays nothing
}

TEST_F(KitTest, HoverPlaysOncePerEntryAndNothingWhenDisabled) {
  Sheet(
      ".k-button { position: absolute; width: 100px; height: 40px; }"
      " #b { left: 0; top: 0; } #off { left: 200px; top: 0; }");
  auto& on = Root().Add(ui::Kit::Button("On", {}));
  // The sheet's #b and #off rules select by name, so without the names neither button would get
  // its place.
  on.SetName("b");
  auto& off = Root().Add(ui::Kit::Button("Off", {}));
  off.SetName("off");
  off.SetEnabled(false);
  // Layout must be current before the pointer moves. It puts the first button at x 0 to 100 and
  // the disabled one at 200 to 300, so 50 and 60 hit the first and 250 the other.
  Ui.Refresh();
  Ui.PointerMove({50.0f, 20.0f});
  Ui.PointerMove({60.0f, 25.0f});  // still inside: no new entry
  EXPECT_THAT(Cues, ElementsAre(UiCue::Hover));
  Ui.PointerMove({250.0f, 20.0f});  // onto the disabled one
  EXPECT_THAT(Cues, ElementsAre(UiCue::Hover));
  // Leaving and coming back counts as a new entry, so a second cue is due.
  Ui.PointerMove({50.0f, 20.0f});
  EXPECT_THAT(Cues, ElementsAre(UiCue::Hover, UiCue::Hover));
}

TEST_F(KitTest, TabsMarkTheCurrentPageAndPickTheClickedOne) {
  std::vector<ui::SettingsTab> picked;
  auto& bar = Root().Add(ui::MenuKit::Tabs(ui::SettingsTab::Controls,
                                           [&](ui::SettingsTab t) { picked.push_back(t); }));
  EXPECT_THAT(ClassesOf(bar), ElementsAre("m-tabs"));
  ASSERT_EQ(bar.ChildCount(), 5u);
  const char* names[] = {"Display", "Readability", "Controls", "Performance", "Audio"};
  for (std::size_t i = 0; i < 5; ++i) {
    // The class lists are compared whole and in order, so a stray or moved class fails too. The
    // current page, Controls at index 2, differs by a trailing "is-on".
    auto& tab = static_cast<ui::KitButton&>(bar.Child(i));
    EXPECT_EQ(tab.Text(), names[i]);
    if (i == 2)
      EXPECT_THAT(ClassesOf(tab), ElementsAre("k-button", "m-button", "m-tab", "is-on"));
    else
      EXPECT_THAT(ClassesOf(tab), ElementsAre("k-button", "m-button", "m-tab"));
    EXPECT_EQ(tab.HasClass("is-on"), i == 2) << names[i];
    EXPECT_TRUE(tab.HasClass("m-tab"));
    // The bar must be the last child, after the button's own edge, face and label.
    EXPECT_TRUE(tab.Child(tab.ChildCount() - 1).HasClass("m-tab-bar"));
  }
  // Index 4 is Audio. The callback receives the tab's value, and a tab plays Click where the main
  // button above plays Confirm.
  Click(Ui, bar.Child(4));
  EXPECT_THAT(picked, ElementsAre(ui::SettingsTab::Audio));
  EXPECT_THAT(Cues, ElementsAre(UiCue::Click));
}

TEST_F(KitTest, FramesPutTheEdgeUnderTheFaceBeforeEarlierChildren) {
  auto panel = ui::Kit::Panel("x");
  EXPECT_THAT(ClassesOf(*panel), ElementsAre("k-panel", "x"));
  ASSERT_EQ(panel->ChildCount(), 2u);
  EXPECT_THAT(ClassesOf(panel->Child(0)), ElementsAre("shape", "shape--fill", "k-edge"));
  EXPECT_THAT(ClassesOf(panel->Child(1)), ElementsAre("shape", "shape--fill", "k-face"));

  Element host;
  // Content is added before the frame on purpose: Framed has to insert edge and face at indices 0
  // and 1 and push it to 2, or the frame would come after the content.
  host.Make<Element>("content");
  ui::Kit::Framed(host, ui::ShapeKind::Hex);
  ASSERT_EQ(host.ChildCount(), 3u);
  EXPECT_TRUE(host.Child(0).HasClass("k-edge"));
  EXPECT_EQ(static_cast<ui::ShapeElement&>(host.Child(1)).Kind(), ui::ShapeKind::Hex);
  EXPECT_EQ(host.Child(2).Name(), "content");

  // An empty class name is skipped, here and in Classed below, so callers can pass "" for no extra
  // class.
  auto menu = ui::MenuKit::Panel("");
  EXPECT_THAT(ClassesOf(*menu), ElementsAre("k-panel", "m-panel", "motion"));
  Element e;
  ui::Kit::Classed(e, "a", "");
  EXPECT_THAT(ClassesOf(e), ElementsAre("a"));
}

TEST_F(KitTest, KeyCapsHexesAndLabels) {
  ui::KeyCap cap("F");
  EXPECT_THAT(ClassesOf(cap), ElementsAre("k-keycap"));
  ASSERT_EQ(cap.ChildCount(), 2u);  // a face and no edge
  EXPECT_THAT(ClassesOf(cap.Child(0)), ElementsAre("shape", "shape--fill", "k-face"));
  EXPECT_THAT(ClassesOf(cap.Child(1)), ElementsAre("k-keycap-text", "t-num"));
  cap.SetKey("Q");
  EXPECT_EQ(cap.Key(), "Q");

  auto hex = ui::Kit::Hex("hud-gold-hex", "12");
  EXPECT_THAT(ClassesOf(*hex), ElementsAre("k-hex", "hud-gold-hex"));
  EXPECT_EQ(static_cast<ui::ShapeElement&>(hex->Child(0)).Kind(), ui::ShapeKind::Hex);
  EXPECT_THAT(ClassesOf(hex->Child(1)), ElementsAre("k-hex-text", "t-num"));
  // The text ignores picking so that it does not become the pointer's target in place of the hex
  // around it.
  EXPECT_EQ(hex->Child(1).Picking(), platform::ui::PickingMode::Ignore);

  EXPECT_EQ(ui::Kit::Text("c", "t")->Picking(), platform::ui::PickingMode::Ignore);
  // Menu text differs from kit text here: it can still be picked by the pointer.
  EXPECT_EQ(ui::MenuKit::Text("c", "t")->Picking(), platform::ui::PickingMode::Position);
  EXPECT_THAT(ClassesOf(*ui::MenuKit::Title("T")), ElementsAre("m-title", "k-title", "t-display"));
}

TEST_F(KitTest, MotionEnterLastsSixteenMillisecondsAndPulseBreathes) {
  auto& e = Root().Make<Element>();
  ui::Motion::Enter(&e);
  // A null element is accepted and does nothing.
  ui::Motion::Enter(nullptr);
  EXPECT_TRUE(e.HasClass("motion-enter"));
  Ui.Update(0.010f);
  EXPECT_TRUE(e.HasClass("motion-enter"));
  // The two steps add up to 20 ms, past the 16 ms limit; after the first 10 ms the class still had
  // to be there.
  Ui.Update(0.010f);
  EXPECT_FALSE(e.HasClass("motion-enter"));
  // The three values fit a sine wave with a period of 1.6: it starts at the middle, peaks a
  // quarter of the way in at 0.4, and is back at 0.5 after 1.6.
  EXPECT_FLOAT_EQ(ui::Motion::Pulse(0.0f), 0.5f);
  EXPECT_NEAR(ui::Motion::Pulse(0.4f), 1.0f, 1e-6f);
  EXPECT_NEAR(ui::Motion::Pulse(1.6f), 0.5f, 1e-5f);
}

TEST_F(KitTest, TheKitSheetParsesWithoutFaults) {
  // Apart from the sheet loading there is no expectation here; faults are left to the strict mode
  // that the fixture turns on. The panel gives the rules something to match during Refresh.
  UseKitSheet();
  Root().Add(ui::Kit::Panel("x"));
  Ui.Refresh();
}

}  // namespace
}  // namespace velmora::testing
