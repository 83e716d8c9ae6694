// The element tree, its flags and user data, picking, timers and the
// layout-change notice.
#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "tests/platform/ui/UiFixture.h"

namespace velmora::testing {
namespace {

using namespace platform;
using namespace platform::ui;

std::vector<std::string> Names(const Element& e) {
  std::vector<std::string> names;
  for (const auto& child : e.Children()) names.push_back(child->Name());
  return names;
}

TEST_F(UiTest, ChildrenKeepTheirOrderThroughAddInsertAndRemove) {
  auto& host = Box(Root(), "host");
  Box(host, "a");
  Box(host, "c");
  host.Insert(1, std::make_unique<Element>("b"));
  host.Insert(0, std::make_unique<Element>("first"));
  EXPECT_THAT(Names(host), ::testing::ElementsAre("first", "a", "b", "c"));
  std::unique_ptr<Element> b = host.Remove(host.Child(2));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(b->OwnerPanel(), nullptr);
  EXPECT_THAT(Names(host), ::testing::ElementsAre("first", "a", "c"));
  EXPECT_EQ(host.Remove(*b), nullptr);  // not a child
  host.Add(std::move(b));
  EXPECT_THAT(Names(host), ::testing::ElementsAre("first", "a", "c", "b"));
  EXPECT_EQ(host.IndexOf(host.Child(3)), 3);
  EXPECT_EQ(host.Child(3).OwnerPanel(), &Ui);
  EXPECT_EQ(Root().Find("c"), &host.Child(2));
  EXPECT_EQ(host.Child(2).Path(), "Test/host/c");
  EXPECT_THROW(host.Insert(9, std::make_unique<Element>()), ArgumentError);
  EXPECT_THROW(host.Child(0).Add(host.RemoveFromParent()), ArgumentError);
}

TEST_F(UiTest, ClassesAndFlags) {
  auto& e = Box(Root(), "e", {"k-button", "k-button--main"});
  e.AddClass("k-button");  // once only
  EXPECT_THAT(e.Classes(), ::testing::ElementsAre("k-button", "k-button--main"));
  e.ToggleClass("slot--cooling");
  e.EnableClass("k-button--main", false);
  EXPECT_THAT(e.Classes(), ::testing::ElementsAre("k-button", "slot--cooling"));

  // A name longer than a string's own room, given from a text that is gone
  // by the time it is read, toggled off and on again, reads as given.
  e.AddClass(std::string("enemy-bar--elite-") + "long");
  e.RemoveClass("k-button");
  e.ToggleClass("enemy-bar--elite-long");
  e.ToggleClass(std::string(40, 'x'));
  e.ToggleClass("enemy-bar--elite-long");
  EXPECT_THAT(e.Classes(), ::testing::ElementsAre("slot--cooling", std::string(40, 'x'),
                                                  "enemy-bar--elite-long"));
  EXPECT_TRUE(e.HasClass("enemy-bar--elite-long"));
  EXPECT_FALSE(e.HasClass("enemy-bar--elite"));
  for (const std::string_view c : {"slot--cooling", "enemy-bar--elite-long"}) e.RemoveClass(c);
  e.RemoveClass(std::string(40, 'x'));
  e.AddClass("k-button");

  auto& child = Box(e, "child");
  EXPECT_TRUE(child.EnabledInHierarchy());
  e.SetEnabled(false);
  EXPECT_TRUE(child.EnabledSelf());
  EXPECT_FALSE(child.EnabledInHierarchy());
  EXPECT_EQ(child.States() & StateDisabled, StateDisabled);

  struct Rank {
    int Layer = 0;
  };
  e.UserData() = Rank{5};
  ASSERT_NE(std::any_cast<Rank>(&e.UserData()), nullptr);
  EXPECT_EQ(std::any_cast<Rank>(e.UserData()).Layer, 5);
}

TEST_F(UiTest, PickingSkipsIgnoringHiddenAndUndisplayedElements) {
  Sheet(
      ".card { width: 200px; height: 100px; } .over { position: absolute; left: 0; top: 0;"
      " width: 50px; height: 50px; }");
  auto& card = Box(Root(), "card", {"card"});
  auto& over = Box(card, "over", {"over"});
  Ui.Update(0.0f);
  EXPECT_EQ(Ui.Pick({10.0f, 10.0f}), &over);
  EXPECT_EQ(Ui.Pick({100.0f, 10.0f}), &card);
  over.SetPicking(PickingMode::Ignore);
  EXPECT_EQ(Ui.Pick({10.0f, 10.0f}), &card);  // what lies beneath
  over.SetPicking(PickingMode::Position);
  over.SetVisible(false);
  EXPECT_EQ(Ui.Pick({10.0f, 10.0f}), &card);
  over.SetVisible(true);
  over.SetStyle("display", "none");
  Ui.Update(0.0f);
  EXPECT_EQ(Ui.Pick({10.0f, 10.0f}), &card);
  EXPECT_EQ(Ui.Pick({500.0f, 500.0f}), &Root());
}

TEST_F(UiTest, PressingFocusesTheFocusableAncestorAndActiveLastsWhilePressed) {
  Sheet(".b { width: 100px; height: 40px; }");
  auto& field = Box(Root(), "field", {"b"});
  field.SetFocusable(true);
  auto& inner = Box(field, "inner");
  inner.SetStyleText("width: 10px; height: 10px");
  Ui.Update(0.0f);
  Ui.PointerMove({5.0f, 5.0f});
  Ui.PointerDown();
  EXPECT_EQ(Ui.Focused(), &field);
  EXPECT_EQ(inner.States() & (StateActive | StateHover), StateActive | StateHover);
  EXPECT_EQ(field.States() & (StateActive | StateFocus), StateActive | StateFocus);
  Ui.PointerUp();
  EXPECT_EQ(field.States() & StateActive, 0);
  // A removed element leaves the pointer's and the focus's books.
  std::unique_ptr<Element> gone = field.RemoveFromParent();
  EXPECT_EQ(Ui.Focused(), nullptr);
}

TEST_F(UiTest, TimersRunOnPanelTimeAndFlashAClass) {
  auto& slot = Box(Root(), "slot");
  // The views' short flash: a class added now and removed by a timer.
  slot.AddClass("motion-enter");
  slot.Schedule(0.016f, [&] { slot.RemoveClass("motion-enter"); });
  int later = 0;
  const int cancelled = slot.Schedule(0.01f, [&] { ++later; });
  slot.CancelTimer(cancelled);
  Ui.Update(0.01f);
  EXPECT_TRUE(slot.HasClass("motion-enter"));
  Ui.Update(0.006f);
  EXPECT_FALSE(slot.HasClass("motion-enter"));
  EXPECT_EQ(later, 0);
  EXPECT_FALSE(slot.HasTimers());

  // A detached element's timers wait for a panel; one destroyed drops them.
  auto loose = std::make_unique<Element>("loose");
  int ran = 0;
  loose->Schedule(0.0f, [&] { ++ran; });
  Ui.Update(1.0f);
  EXPECT_EQ(ran, 0);
  Element& attached = Root().Add(std::move(loose));
  Ui.Update(0.0f);
  EXPECT_EQ(ran, 1);
  attached.Schedule(0.5f, [&] { ++ran; });
  Root().Remove(attached).reset();
  Ui.Update(1.0f);
  EXPECT_EQ(ran, 1);
  // Work due in the same frame as an earlier one that destroys its element
  // is dropped.
  auto& a = Box(Root(), "a");
  auto& b = Box(Root(), "b");
  a.Schedule(0.1f, [&] { Root().Remove(b).reset(); });
  b.Schedule(0.1f, [&] { ++ran; });
  Ui.Update(0.1f);
  Ui.Update(0.1f);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Root().Find("b"), nullptr);
}

TEST_F(UiTest, LayoutChangesAreNotifiedOnce) {
  Sheet(".bar { height: 10px; width: 100px; } .bar--wide { width: 150px; }");
  auto& bar = Box(Root(), "bar", {"bar"});
  std::vector<std::pair<Rect, Rect>> seen;
  bar.OnLayoutChanged([&](Element&, Rect before, Rect after) { seen.emplace_back(before, after); });
  Ui.Update(0.0f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].second, (Rect{0.0f, 0.0f, 100.0f, 10.0f}));
  Ui.Update(0.0f);
  EXPECT_EQ(seen.size(), 1u);
  bar.AddClass("bar--wide");
  Ui.Update(0.0f);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].first, (Rect{0.0f, 0.0f, 100.0f, 10.0f}));
  EXPECT_EQ(seen[1].second, (Rect{0.0f, 0.0f, 150.0f, 10.0f}));
}

// A style a layout handler writes is laid out in the same frame, once: a tip
// placed from its anchor's box stands there in the first frame, and a
// handler that moves its own element every pass gets one pass more, not a
// loop.
TEST_F(UiTest, StylesWrittenByLayoutHandlersAreLaidOutOnceMoreInTheSameFrame) {
  Sheet(
      ".anchor { position: absolute; left: 40px; top: 30px; width: 100px; height: 20px; }"
      ".tip { position: absolute; width: 60px; height: 10px; }"
      ".grows { width: 10px; height: 5px; }");
  auto& anchor = Box(Root(), "anchor", {"anchor"});
  auto& tip = Box(Root(), "tip", {"tip"});
  anchor.OnLayoutChanged([&](Element&, Rect, Rect box) {
    tip.SetStyle("left", box.X + box.Width);
    tip.SetStyle("top", box.Y + box.Height);
  });
  Ui.Update(0.0f);
  EXPECT_EQ(tip.Layout(), (Rect{140.0f, 50.0f, 60.0f, 10.0f}));

  auto& grows = Box(Root(), "grows", {"grows"});
  int heard = 0;
  grows.OnLayoutChanged([&](Element& e, Rect, Rect box) {
    ++heard;
    e.SetStyle("width", box.Width + 1.0f);
  });
  Ui.Update(0.0f);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(grows.Layout().Width, 11.0f);
  Ui.Update(0.0f);
  EXPECT_EQ(heard, 4);
  EXPECT_EQ(grows.Layout().Width, 13.0f);
  EXPECT_EQ(tip.Layout(), (Rect{140.0f, 50.0f, 60.0f, 10.0f}));
}

TEST_F(UiTest, ThePanelScalesWithTheScreenAndReportsTheSafeArea) {
  Host.SetScreenSize(2560, 1440);
  Host.SetSafeArea({80.0f, 40.0f, 2400.0f, 1360.0f});
  ui::Panel hud("Hud", {.ReferenceResolution = {1280.0f, 720.0f}});
  EXPECT_EQ(hud.ScaleFactor(), 2.0f);
  EXPECT_EQ(hud.Size(), Vector2(1280.0f, 720.0f));
  // y up in pixels becomes y down in panel units.
  EXPECT_EQ(hud.SafeArea(), (Rect{40.0f, 20.0f, 1200.0f, 680.0f}));
  EXPECT_EQ(hud.ScreenToPanel({200.0f, 1440.0f}), Vector2(100.0f, 0.0f));
}

// The panel tells its listeners once, at the refresh that first sees the
// safe area or its size move and before that refresh lays out, so a style a
// listener sets is laid out in the same frame; a listener removed, or one
// that removes itself as it hears, hears nothing more.
TEST_F(UiTest, ThePanelTellsOfASafeAreaOrSizeChangeOnceBeforeItLaysOut) {
  Host.SetScreenSize(1280, 720);
  Host.SetSafeArea({0.0f, 0.0f, 1280.0f, 720.0f});
  ui::Panel hud("Hud", {.Mode = PanelScale::ConstantPixelSize});
  Element& inset = hud.Root().Make<Element>();
  inset.SetStyle("position", "absolute");
  std::vector<std::string> heard;
  const int fitter = hud.AddSafeAreaChanged([&] {
    heard.push_back("fitter");
    const Rect safe = hud.SafeArea();
    inset.SetStyle("left", std::to_string(safe.X) + "px");
    inset.SetStyle("width", std::to_string(safe.Width) + "px");
  });
  int once = 0;
  once = hud.AddSafeAreaChanged([&] {
    heard.push_back("once");
    hud.RemoveSafeAreaChanged(once);
  });
  struct Step {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Heard;
    // The inset's box after the refresh: left and width.
    float Left;
    float Width;
  };
  const std::vector<Step> steps{
      {"the first refresh", [] {}, {"fitter", "once"}, 0.0f, 1280.0f},
      {"nothing moved", [] {}, {}, 0.0f, 1280.0f},
      {"the safe area moved",
       [&] {
         Host.SetSafeArea({80.0f, 0.0f, 1120.0f, 720.0f});
       },
       {"fitter"},
       80.0f,
       1120.0f},
      {"the screen grew, the safe area kept",
       [&] { Host.SetScreenSize(1400, 720); },
       {"fitter"},
       80.0f,
       1120.0f},
      {"the fitter removed",
       [&] {
         hud.RemoveSafeAreaChanged(fitter);
         Host.SetSafeArea({100.0f, 0.0f, 1000.0f, 720.0f});
       },
       {},
       80.0f,
       1120.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    heard.clear();
    step.Change();
    const std::uint64_t passes = hud.LayoutPasses();
    hud.Refresh();
    EXPECT_EQ(heard, step.Heard);
    EXPECT_EQ(inset.Layout().X, step.Left);
    EXPECT_EQ(inset.Layout().Width, step.Width);
    // What a listener set is laid out in the refresh that told it.
    if (!step.Heard.empty()) {
      EXPECT_GE(hud.LayoutPasses(), passes + 1);
    }
  }
}

}  // namespace
}  // namespace velmora::testing
