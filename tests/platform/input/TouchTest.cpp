/*
 * Checks the touches the touchscreen reports, both those simulated from the mouse and those sent
 * straight through the headless platform. A test sends pointer events, and Step turns them into a
 * frame whose phases, positions and press edges are then read. A touch that ends or is cancelled
 * stays listed for that one frame, so its last phase can be seen before it goes.
 */
#include "platform/input/Touchscreen.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/input/ActionAsset.h"
#include "platform/input/Mouse.h"
#include "platform/input/TouchSimulation.h"

namespace platform {
namespace {

class TouchTest : public testing::Test {
 protected:
  const Touch& Only() {
    const auto touches = Touchscreen::Current().Touches();
    EXPECT_EQ(touches.size(), 1u);
    return touches[0];
  }
  Platform _platform;
};

TEST_F(TouchTest, ASimulatedTouchFollowsTheMouseThroughEveryPhase) {
  TouchSimulation::Enable();
  ActionAsset asset;
  ActionMap& map = asset.AddMap("Touch");
  Action& press = map.AddAction("Press");
  press.AddBinding("<Touchscreen>/press");
  Action& point = map.AddAction("Point", ActionType::Value);
  point.AddBinding("<Touchscreen>/position");
  map.Enable();
  const Touchscreen& screen = Touchscreen::Current();

  _platform.MouseMove({100.0f, 200.0f});
  _platform.Step(0.016);
  EXPECT_TRUE(screen.Touches().empty()) << "moving without the button is no touch";

  _platform.MouseDown();
  _platform.Step(0.016);
  EXPECT_EQ(Only().Id, TouchSimulation::TouchId);
  EXPECT_EQ(Only().Phase, TouchPhase::Began);
  EXPECT_EQ(Only().Position, Vector2(100.0f, 200.0f));
  // The touch begins in the second Step: 2 * 0.016 = 0.032.
  EXPECT_DOUBLE_EQ(Only().StartTime, 0.032);
  EXPECT_TRUE(press.WasPressedThisFrame());
  EXPECT_EQ(point.ReadVector2(), Vector2(100.0f, 200.0f));
  // The touchscreen becomes the current pointer although the mouse caused the touch.
  EXPECT_EQ(&Pointer::Current(), &screen);
  EXPECT_TRUE(Mouse::Current().Button(MouseButton::Left).IsPressed()) << "the mouse keeps working";

  _platform.MouseMove({110.0f, 205.0f});
  _platform.Step(0.016);
  EXPECT_EQ(Only().Phase, TouchPhase::Moved);
  // Measured from the previous frame, (110 - 100, 205 - 200), while StartPosition stays where the
  // touch began.
  EXPECT_EQ(Only().Delta, Vector2(10.0f, 5.0f));
  EXPECT_EQ(Only().StartPosition, Vector2(100.0f, 200.0f));
  EXPECT_EQ(screen.Delta().Vector(), Vector2(10.0f, 5.0f));
  EXPECT_FALSE(press.WasPressedThisFrame());
  EXPECT_TRUE(press.IsPressed());

  // A frame without input turns Moved into Stationary and sets the delta back to zero.
  _platform.Step(0.016);
  EXPECT_EQ(Only().Phase, TouchPhase::Stationary);
  EXPECT_EQ(Only().Delta, Vector2(0.0f));

  _platform.MouseUp();
  _platform.Step(0.016);
  EXPECT_EQ(Only().Phase, TouchPhase::Ended);
  EXPECT_TRUE(press.WasReleasedThisFrame());

  _platform.Step(0.016);
  EXPECT_TRUE(screen.Touches().empty());
}

TEST_F(TouchTest, DisablingTheSimulationCancelsATouchThatIsDown) {
  TouchSimulation::Enable();
  _platform.MouseDown();
  _platform.Step(0.016);
  // The button is still down here, so the touch closes as Canceled, not Ended.
  TouchSimulation::Disable();
  _platform.Step(0.016);
  EXPECT_EQ(Only().Phase, TouchPhase::Canceled);
  _platform.MouseUp();
  // A new press is needed for the last check: the old touch would be gone by now in either case.
  _platform.MouseDown();
  _platform.Step(0.016);
  EXPECT_TRUE(Touchscreen::Current().Touches().empty()) << "off, the mouse makes no touch";
}

TEST_F(TouchTest, ThePrimaryTouchIsTheOldestOneStillDown) {
  const Touchscreen& screen = Touchscreen::Current();
  // Finger 7 begins first, so it is primary although 3 is the lower id.
  _platform.TouchBegin(7, {10.0f, 10.0f});
  _platform.TouchBegin(3, {90.0f, 90.0f});
  _platform.Step(0.016);
  ASSERT_EQ(screen.Touches().size(), 2u);
  EXPECT_EQ(screen.Position().Vector(), Vector2(10.0f, 10.0f));

  _platform.TouchEnd(7, {12.0f, 10.0f});
  _platform.TouchMove(3, {95.0f, 90.0f});
  _platform.Step(0.016);
  EXPECT_EQ(screen.FindTouch(7)->Phase, TouchPhase::Ended);
  // Finger 3 takes over in the same frame in which 7 ends, so the position is its own and not 7's
  // last one, (12, 10).
  EXPECT_EQ(screen.Position().Vector(), Vector2(95.0f, 90.0f));
  EXPECT_TRUE(screen.Press().IsPressed());
  EXPECT_FALSE(screen.Press().WasReleasedThisFrame()) << "another finger is still down";

  _platform.TouchCancel(3, {95.0f, 90.0f});
  _platform.TouchMove(9, {1.0f, 1.0f});  // a finger that never began is ignored
  _platform.Step(0.016);
  EXPECT_EQ(screen.FindTouch(3)->Phase, TouchPhase::Canceled);
  EXPECT_EQ(screen.FindTouch(9), nullptr);
  // The last finger has left, and a cancel counts as a release just as an end does.
  EXPECT_TRUE(screen.Press().WasReleasedThisFrame());
}

}  // namespace
}  // namespace platform
