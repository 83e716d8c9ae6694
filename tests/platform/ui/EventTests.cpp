/*
 * Drives a UI panel with synthetic pointer and key calls and checks which elements hear the
 * resulting events, in what order and with what state left behind. Each test builds a small
 * element tree, runs Ui.Update(0.0f) so that styles become boxes, registers handlers, then
 * presses, moves or tabs. Handlers record what they hear in Heard or in locals, and the
 * expectations compare those records with the dispatch order. Coordinates rely on the root
 * stacking its children from the top: two 50 by 20 boxes cover y 0 to 20 and 20 to 40.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "tests/platform/core/LogCapture.h"

using platform::Key;
using namespace platform::ui;
using velmora::testing::UiTest;

namespace {

class EventTest : public UiTest {
 public:
  // Shared by the handlers of one test in call order; a test that sends a second event clears it
  // first.
  std::vector<std::string> Heard;

  // Logs "name:phase" for `type` on both phases.
  void Listen(Element& e, EventType type) {
    // Two registrations per element, so the target logs "target" twice: at the target the event's
    // phase reads AtTarget for both handlers, whichever phase each was registered for.
    for (EventPhase phase : {EventPhase::TrickleDown, EventPhase::BubbleUp})
      e.On(
          type,
          [this, &e](Event& ev) {
            const char* p = ev.Phase == EventPhase::TrickleDown ? "trickle"
                            : ev.Phase == EventPhase::AtTarget  ? "target"
                                                                : "bubble";
            Heard.push_back(e.Name() + ":" + p);
          },
          phase);
  }
  // The style gives the box its size only at the next Ui.Update, so a test must update before it
  // aims a pointer at the element.
  Element& Sized(Element& parent, std::string name, std::string_view style) {
    auto& e = Box(parent, std::move(name));
    e.SetStyleText(style);
    return e;
  }
};

}  // namespace

TEST_F(EventTest, AClickTricklesFromTheRootThenReachesTheTargetThenBubbles) {
  auto& outer = Sized(Root(), "outer", "width: 200px; height: 100px");
  auto& button = Sized(outer, "button", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  Listen(Root(), EventType::PointerDown);
  Listen(outer, EventType::PointerDown);
  Listen(button, EventType::PointerDown);
  Ui.PointerDown(MousePointerId, {10.0f, 10.0f});
  EXPECT_THAT(Heard, ::testing::ElementsAre("Test:trickle", "outer:trickle", "button:target",
                                            "button:target", "outer:bubble", "Test:bubble"));

  // Stopped at the button: its parent never hears the bubble.
  Heard.clear();
  // Added after Listen's two handlers, so both target entries are still logged; what disappears is
  // the bubble through outer and the root.
  button.On(EventType::PointerDown, [](Event& e) { e.StopPropagation(); });
  Ui.PointerDown(MousePointerId, {10.0f, 10.0f});
  EXPECT_THAT(Heard, ::testing::ElementsAre("Test:trickle", "outer:trickle", "button:target",
                                            "button:target"));
}

TEST_F(EventTest, AClickNeedsTheUpOverThePressedElement) {
  auto& button = Sized(Root(), "button", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  int clicks = 0;
  button.On(EventType::Click, [&](Event&) { ++clicks; });
  Ui.PointerDown(MousePointerId, {10.0f, 10.0f});
  Ui.PointerUp(MousePointerId, {12.0f, 12.0f});
  Ui.PointerDown(MousePointerId, {10.0f, 10.0f});
  // Far outside the 50 by 20 box, so this release adds no click. The earlier one moved two units
  // but stayed over the button, hence a count of 1.
  Ui.PointerUp(MousePointerId, {300.0f, 300.0f});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, AFingerThatSlidesOffKeepsItsCaptureUntilItLifts) {
  auto& button = Sized(Root(), "button", "width: 50px; height: 20px");
  auto& other = Sized(Root(), "other", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  // The capture is taken inside the press, under the pressing pointer's own id, so it is in place
  // before the first move.
  button.On(EventType::PointerDown, [&](Event& e) { Ui.CapturePointer(e.PointerId, button); });
  std::vector<std::string> moves;
  for (Element* e : {&button, &other})
    e->On(EventType::PointerMove, [&moves, e](Event&) { moves.push_back(e->Name()); });
  int lost = 0;
  button.On(EventType::PointerCaptureLost, [&](Event&) { ++lost; });
  const int finger = 7;
  Ui.PointerDown(finger, {10.0f, 10.0f});
  // y 30 falls in the second box, so without the capture this move would go to `other`.
  Ui.PointerMove(finger, {10.0f, 30.0f});  // over `other`
  EXPECT_EQ(Ui.Capturing(finger), &button);
  EXPECT_THAT(moves, ::testing::ElementsAre("button"));
  EXPECT_NE(button.States() & StateActive, 0);
  Ui.PointerUp(finger, {10.0f, 30.0f});
  EXPECT_EQ(Ui.Capturing(finger), nullptr);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(button.States() & StateActive, 0);
}

TEST_F(EventTest, RemovingACapturedElementRaisesCaptureLostAndFreesThePointer) {
  auto& button = Sized(Root(), "button", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  std::vector<std::string> heard;
  // The id is logged to show that the event names the pointer that was lost. Capture loss must
  // come before the detach notice, so "lost 3" precedes "left".
  button.On(EventType::PointerCaptureLost,
            [&](Event& e) { heard.push_back("lost " + std::to_string(e.PointerId)); });
  button.On(EventType::DetachFromPanel, [&](Event&) { heard.push_back("left"); });
  Ui.PointerDown(3, {10.0f, 10.0f});
  Ui.CapturePointer(3, button);
  // Holding the returned pointer keeps the button alive, so the later silence comes from its
  // removal and not from its destruction.
  std::unique_ptr<Element> gone = button.RemoveFromParent();
  EXPECT_THAT(heard, ::testing::ElementsAre("lost 3", "left"));
  EXPECT_EQ(Ui.Capturing(3), nullptr);
  Ui.PointerMove(3, {10.0f, 10.0f});  // nothing left to reach
  Ui.PointerUp(3, {10.0f, 10.0f});
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(EventTest, TwoFingersCaptureTwoElementsAtOnce) {
  auto& left = Sized(Root(), "left", "width: 50px; height: 20px");
  auto& right = Sized(Root(), "right", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  std::vector<std::string> moves;
  for (Element* e : {&left, &right}) {
    // The loop variable is captured by value; a reference to it would dangle once the loop ends.
    e->On(EventType::PointerDown, [this, e](Event& ev) { Ui.CapturePointer(ev.PointerId, *e); });
    e->On(EventType::PointerMove,
          [&moves, e](Event& ev) { moves.push_back(e->Name() + std::to_string(ev.PointerId)); });
  }
  Ui.PointerDown(1, {10.0f, 10.0f});
  Ui.PointerDown(2, {10.0f, 30.0f});
  EXPECT_EQ(Ui.Capturing(1), &left);
  EXPECT_EQ(Ui.Capturing(2), &right);
  // Both moves go to a point outside both boxes, so only each finger's own capture can route them:
  // finger 1 gives "left1" and finger 2 gives "right2".
  Ui.PointerMove(1, {400.0f, 400.0f});
  Ui.PointerMove(2, {400.0f, 400.0f});
  EXPECT_THAT(moves, ::testing::ElementsAre("left1", "right2"));
  // Lifting one finger must release that finger's capture alone; right stays captured and active.
  Ui.PointerUp(1, {400.0f, 400.0f});
  EXPECT_EQ(Ui.Capturing(2), &right);
  EXPECT_NE(right.States() & StateActive, 0);
}

TEST_F(EventTest, EnterAndLeaveFollowThePointer) {
  auto& a = Sized(Root(), "a", "width: 50px; height: 20px");
  auto& b = Sized(Root(), "b", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  for (Element* e : {&a, &b}) {
    e->On(EventType::PointerEnter, [this, e](Event&) { Heard.push_back("enter " + e->Name()); });
    e->On(EventType::PointerLeave, [this, e](Event&) { Heard.push_back("leave " + e->Name()); });
  }
  Ui.PointerMove({10.0f, 10.0f});
  Ui.PointerMove({10.0f, 30.0f});
  // The pointer leaves the panel altogether, which ends the hover on b without another element
  // being entered.
  Ui.PointerLeave();
  EXPECT_THAT(Heard, ::testing::ElementsAre("enter a", "leave a", "enter b", "leave b"));
}

TEST_F(EventTest, AThrowingHandlerIsLoggedAndTheNextRuns) {
  auto& button = Sized(Root(), "button", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  platform::LogCapture log;
  button.On(EventType::Click, [](Event&) { throw std::runtime_error("boom"); });
  int after = 0;
  button.On(EventType::Click, [&](Event&) { ++after; });
  // Reached by bubbling, so the expected 2 is the button's second handler plus this one: the
  // exception stops neither the element's remaining handlers nor the propagation.
  Root().On(EventType::Click, [&](Event&) { ++after; });
  Ui.PointerDown(MousePointerId, {5.0f, 5.0f});
  Ui.PointerUp(MousePointerId, {5.0f, 5.0f});
  EXPECT_EQ(after, 2);
  ASSERT_EQ(log.Lines(platform::LogLevel::Error).size(), 1u);
  EXPECT_EQ(log.Lines(platform::LogLevel::Error)[0], "[UI] A Test/button handler threw: boom");
}

TEST_F(EventTest, AnElementRemovedDuringDispatchHearsNothingMore) {
  auto& outer = Sized(Root(), "outer", "width: 200px; height: 100px");
  auto& button = Sized(outer, "button", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  // Owns the subtree once it is removed, so during the first press outer and button still exist
  // and stay silent only because they left the tree.
  std::unique_ptr<Element> kept;
  int later = 0;
  // The root's trickle handler removes the subtree: neither hears the click.
  Root().On(
      EventType::PointerDown, [&](Event&) { kept = outer.RemoveFromParent(); },
      EventPhase::TrickleDown);
  outer.On(
      EventType::PointerDown, [&](Event&) { ++later; }, EventPhase::TrickleDown);
  button.On(EventType::PointerDown, [&](Event&) { ++later; });
  int rootBubble = 0;
  // The root is still in the tree, so it hears its bubble even though the target was removed on
  // the way down.
  Root().On(EventType::PointerDown, [&](Event&) { ++rootBubble; });
  Ui.PointerDown(MousePointerId, {5.0f, 5.0f});
  EXPECT_EQ(later, 0);
  EXPECT_EQ(rootBubble, 1);
  // Destroyed in its own handler: the rest of its handlers are skipped.
  auto& doomed = Sized(Root(), "doomed", "width: 50px; height: 20px");
  Ui.Update(0.0f);
  // The returned owner is discarded, which destroys the element while its own handler runs;
  // `doomed` must not be used after this press.
  doomed.On(EventType::PointerDown, [&](Event&) { doomed.RemoveFromParent(); });
  doomed.On(EventType::PointerDown, [&](Event&) { ++later; });
  Ui.PointerDown(MousePointerId, {5.0f, 5.0f});
  EXPECT_EQ(later, 0);
}

TEST_F(EventTest, TabMovesFocusInTreeOrderUnlessThePanelTurnsKeysOff) {
  auto& a = Box(Root(), "a");
  auto& group = Box(Root(), "group");
  auto& b = Box(group, "b");
  auto& skipped = Box(group, "skipped");
  auto& c = Box(Root(), "c");
  for (Element* e : {&a, &b, &skipped, &c}) e->SetFocusable(true);
  // Focusable but disabled, so Tab has to pass over it.
  skipped.SetEnabled(false);
  Ui.Update(0.0f);
  std::vector<Element*> seen;
  for (int i = 0; i < 4; ++i) {
    Ui.KeyDown(Key::Tab);
    seen.push_back(Ui.Focused());
  }
  // The first Tab starts with nothing focused and lands on a; the fourth wraps from c back to a.
  // The group is not focusable itself, yet its child b takes its turn in tree order.
  EXPECT_THAT(seen, ::testing::ElementsAre(&a, &b, &c, &a));
  Ui.KeyDown(Key::Tab, /*shift=*/true);
  EXPECT_EQ(Ui.Focused(), &c);
  // Keys reach the focused element first; stopping Tab keeps focus.
  int keys = 0;
  c.On(EventType::KeyDown, [&](Event& e) {
    ++keys;
    if (e.KeyCode == Key::Tab) e.StopPropagation();
  });
  Ui.KeyDown(Key::Tab);
  EXPECT_EQ(Ui.Focused(), &c);
  EXPECT_EQ(keys, 1);
  // Focus moves off c first, because c's handler stops Tab by itself; on a, only the navigation
  // switch can keep the focus in place.
  Ui.Focus(&a);
  Ui.SetKeyNavigation(false);
  Ui.KeyDown(Key::Tab);
  EXPECT_EQ(Ui.Focused(), &a);
}
