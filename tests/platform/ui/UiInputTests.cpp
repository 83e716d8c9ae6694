/*
 * Drives queued pointer, wheel, key and text input through several panels at once and checks which
 * element hears it. A test places elements, runs a frame so that they are laid out, queues events
 * and runs another frame, which steps the host and then delivers the queue in order. Delivery
 * offers a press to the screen panels from the top down and to a world panel where none of them
 * has an element. A captured pointer stays with its panel, and keys and text follow the focus left
 * by the latest press.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/WorldPanel.h"

using namespace platform;
using namespace platform::ui;
using Phase = UiInput::PointerPhase;

namespace {

// Two screen panels over a 1280 x 720 screen (y up for the queue, y down
// in the panels), the upper one drawn later by sort order.
class UiInputTest : public ::testing::Test {
 public:
  // Members are initialised in the order they are declared, so the host must come before the
  // panels, whose initialisers create game objects.
  Platform Host;
  ScreenPanel& Upper = Make("Upper", 10.0f);
  ScreenPanel& Lower = Make("Lower", 0.0f);
  std::vector<std::string> Heard;

  // UiInput is reached through static calls and is not owned by the fixture, so it is reset on
  // both sides of a test to keep queued events and held pointers from leaking into the next.
  void SetUp() override { UiInput::Reset(); }
  void TearDown() override { UiInput::Reset(); }

  // Touches no member of the fixture, which lets the member initialisers above call it while the
  // fixture is still being built.
  static ScreenPanel& Make(const std::string& name, float order) {
    return GameObject::Create(name).AddComponent<ScreenPanel>(
        name, PanelSettings{.Mode = PanelScale::ConstantPixelSize, .SortOrder = order});
  }
  // The parent takes ownership of the element; the returned reference is good for as long as the
  // element lives there.
  Element& Place(Element& parent, std::unique_ptr<Element> e, float x, float y, float w, float h) {
    e->SetStyleText("position: absolute; left: " + std::to_string(x) +
                    "px; top: " + std::to_string(y) + "px; width: " + std::to_string(w) +
                    "px; height: " + std::to_string(h) + "px");
    return parent.Add(std::move(e));
  }
  // A plain element of 100 x 40 that logs its clicks, with no control behind it. The listener
  // refers to the fixture and to the element itself, so both must outlive its last event.
  Element& Button(Element& parent, std::string name, float x, float y) {
    auto& b = Place(parent, std::make_unique<Element>(name), x, y, 100.0f, 40.0f);
    b.On(EventType::Click, [this, &b](Event&) { Heard.push_back("click " + b.Name()); });
    return b;
  }
  // Panel point (y down) to a queued screen point (y up).
  static Vector2 Screen(float x, float y) { return {x, 720.0f - y}; }
  // Only queues the two events; nothing is heard until the next Frame. A panel point at y 110 is
  // queued at 720 - 110 = 610.
  void Tap(int id, Vector2 panelPoint) {
    UiInput::QueuePointer(Phase::Down, id, Screen(panelPoint.x, panelPoint.y));
    UiInput::QueuePointer(Phase::Up, id, Screen(panelPoint.x, panelPoint.y));
  }
  // The step comes first so that elements placed or restyled since the last frame are laid out
  // before the events look for them.
  void Frame() {
    Host.Step(1.0 / 60.0);
    UiInput::Deliver(Cameras::Main());
  }
};

}  // namespace

TEST_F(UiInputTest, APressGoesToTheTopmostPanelWithAnElementThereElseFallsThrough) {
  Button(Upper.Root(), "top", 100.0f, 100.0f);
  Button(Lower.Root(), "under", 100.0f, 100.0f);
  Button(Lower.Root(), "beside", 300.0f, 100.0f);
  Frame();
  Tap(MousePointerId, {120.0f, 110.0f});
  // The upper panel's bare root lets this one through.
  Tap(MousePointerId, {320.0f, 110.0f});
  // Nothing under it: nobody hears it.
  Tap(MousePointerId, {900.0f, 600.0f});
  Frame();
  EXPECT_THAT(Heard, ::testing::ElementsAre("click top", "click beside"));
  // The upper panel drawn below now: the lower one's button is on top.
  PanelSettings s = Upper.Panel().Settings();
  // Settings are changed on a copy and take effect through SetSettings. At -5 the upper panel
  // falls below the lower one's 0, so the same point now finds the other button.
  s.SortOrder = -5.0f;
  Upper.Panel().SetSettings(s);
  Heard.clear();
  Tap(MousePointerId, {120.0f, 110.0f});
  Frame();
  EXPECT_THAT(Heard, ::testing::ElementsAre("click under"));
}

TEST_F(UiInputTest, AHeldFingerStaysWithItsPanelAndTwoFingersHoldTwoPanels) {
  auto& slider = Place(Upper.Root(), std::make_unique<SliderInt>(0, 100, 1, "volume"), 0.0f, 0.0f,
                       200.0f, 20.0f);
  auto& knob = Button(Lower.Root(), "knob", 500.0f, 500.0f);
  std::vector<std::string> moves;
  // The knob has to ask for the capture itself, whereas the slider takes its pointer with no help
  // from the test. Without this, finger 9's move would go to whatever lies under it.
  knob.On(EventType::PointerDown,
          [&](Event& e) { Lower.Panel().CapturePointer(e.PointerId, knob); });
  knob.On(EventType::PointerMove,
          [&](Event& e) { moves.push_back("knob " + std::to_string(e.PointerId)); });
  Frame();
  UiInput::QueuePointer(Phase::Down, 4, Screen(50.0f, 10.0f));
  UiInput::QueuePointer(Phase::Down, 9, Screen(520.0f, 510.0f));
  // Finger 4 slides over the lower panel's knob; finger 9 over the slider.
  UiInput::QueuePointer(Phase::Move, 4, Screen(150.0f, 510.0f));
  UiInput::QueuePointer(Phase::Move, 9, Screen(10.0f, 10.0f));
  Frame();
  auto& volume = static_cast<SliderInt&>(slider);
  // Finger 4 has left the slider's 20 pixel height but still drives it: x 150 of 200 is 75 on a
  // range of 0 to 100. The press at x 50 alone would have left 25.
  EXPECT_EQ(volume.Value(), 75);
  EXPECT_THAT(moves, ::testing::ElementsAre("knob 9"));
  EXPECT_EQ(Upper.Panel().Capturing(4), &slider);
  EXPECT_EQ(Lower.Panel().Capturing(9), &knob);
  UiInput::QueuePointer(Phase::Up, 4, Screen(150.0f, 510.0f));
  // A cancel must release the capture just as the lift of the other finger does.
  UiInput::QueuePointer(Phase::Cancel, 9, Screen(0.0f, 0.0f));
  Frame();
  EXPECT_EQ(Upper.Panel().Capturing(4), nullptr);
  EXPECT_EQ(Lower.Panel().Capturing(9), nullptr);
}

TEST_F(UiInputTest, KeysAndTextFollowThePressAndAPressElsewhereTakesFocus) {
  auto& name = static_cast<TextField&>(
      Place(Upper.Root(), std::make_unique<TextField>("name"), 0.0f, 0.0f, 200.0f, 30.0f));
  auto& code = static_cast<TextField&>(
      Place(Lower.Root(), std::make_unique<TextField>("code"), 0.0f, 100.0f, 200.0f, 30.0f));
  Frame();
  // Everything up to the next frame is delivered in one go, so the order of the queue decides
  // which field gets what: "Ada" less one character goes to the first field, and "K7" to the
  // second after its press.
  Tap(MousePointerId, {10.0f, 10.0f});
  UiInput::QueueText("Ada");
  UiInput::QueueKey(Key::Backspace, true);
  UiInput::QueueKey(Key::Backspace, false);
  Tap(MousePointerId, {10.0f, 110.0f});
  UiInput::QueueText("K7");
  Frame();
  EXPECT_EQ(name.Value(), "Ad");
  EXPECT_EQ(code.Value(), "K7");
  // Focus is held per panel, so a press in the lower panel has to clear the upper one's as well,
  // or two fields would be typing.
  EXPECT_EQ(Upper.Panel().Focused(), nullptr);
  // A press on nothing leaves no field typing.
  Tap(MousePointerId, {900.0f, 600.0f});
  UiInput::QueueText("x");
  Frame();
  EXPECT_EQ(code.Value(), "K7");
  EXPECT_EQ(Lower.Panel().Focused(), nullptr);
  // Tab reaches the topmost panel when nothing holds the keys.
  UiInput::QueueKey(Key::Tab, true);
  Frame();
  EXPECT_EQ(Upper.Panel().Focused(), &name);
}

TEST_F(UiInputTest, TheMouseHoversOnePanelAtATimeAndTheWheelScrollsWhatIsUnderIt) {
  auto& a = Button(Upper.Root(), "a", 0.0f, 0.0f);
  auto& b = Button(Lower.Root(), "b", 0.0f, 100.0f);
  auto& view = static_cast<ScrollView&>(
      Place(Lower.Root(), std::make_unique<ScrollView>("list"), 300.0f, 0.0f, 100.0f, 100.0f));
  // Content of 1000 in a view of 100 gives the wheel something to scroll.
  auto& tall = view.Content().Make<Element>("tall");
  tall.SetStyleText("height: 1000px");
  Frame();
  UiInput::QueuePointer(Phase::Move, MousePointerId, Screen(10.0f, 10.0f));
  Frame();
  EXPECT_NE(a.States() & StateHover, 0);
  UiInput::QueuePointer(Phase::Move, MousePointerId, Screen(10.0f, 110.0f));
  Frame();
  // The pointer is now over the other panel, so the one it left must be told to drop its hover.
  EXPECT_EQ(a.States() & StateHover, 0);
  EXPECT_NE(b.States() & StateHover, 0);
  UiInput::QueuePointer(Phase::Move, MousePointerId, Screen(350.0f, 50.0f));
  // The move, the wheel and the leave share one frame. The wheel acts at the position the move has
  // just set, before the leave takes the mouse away.
  UiInput::QueueWheel({0.0f, -1.0f});
  UiInput::QueueMouseLeave();
  Frame();
  EXPECT_GT(view.Offset(), 0.0f);
  EXPECT_EQ(b.States() & StateHover, 0);
}

TEST_F(UiInputTest, AWorldPanelTakesAPressThroughTheCameraUnlessTheScreenCoversIt) {
  GameObject::Create("Main Camera").AddComponent<Camera>();
  auto& object = GameObject::Create("Door");
  object.Transform().SetPosition({0.0f, 0.0f, 5.0f});
  auto& door = object.AddComponent<WorldPanel>("Door", Vector2{200.0f, 100.0f}, 100.0f);
  auto& open = Place(door.Root(), std::make_unique<Element>("open"), 0.0f, 0.0f, 200.0f, 100.0f);
  int opened = 0;
  open.On(EventType::Click, [&](Event&) { ++opened; });
  Frame();
  // Projecting the panel's centre gives a screen point with y up, as the queue expects, so it does
  // not go through Screen().
  const Vector3 centre = Cameras::Main()->WorldToScreenPoint(door.PanelToWorld({100.0f, 50.0f}));
  UiInput::QueuePointer(Phase::Down, MousePointerId, {centre.x, centre.y});
  UiInput::QueuePointer(Phase::Up, MousePointerId, {centre.x, centre.y});
  Frame();
  EXPECT_EQ(opened, 1);
  // A screen element over the same pixel takes it instead.
  auto& cover =
      Place(Upper.Root(), std::make_unique<Element>("cover"), 0.0f, 0.0f, 1280.0f, 720.0f);
  (void)cover;
  UiInput::QueuePointer(Phase::Down, MousePointerId, {centre.x, centre.y});
  UiInput::QueuePointer(Phase::Up, MousePointerId, {centre.x, centre.y});
  // The step lays the cover out before the queued press is delivered. The cover has no listener;
  // being under the pointer is enough to keep the press from the door.
  Frame();
  EXPECT_EQ(opened, 1);
}
