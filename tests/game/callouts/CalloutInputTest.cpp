/*
 * Feeds scripted mouse and key frames to the callout input and checks which pings reach the
 * runner, when the wheel opens and when the pointer is claimed. Frame sets a manual clock and then
 * runs the scripted input, so hold times and cool-downs depend on the numbers in the test and not
 * on real time. A fake runner on the same game object collects the pings and can refuse them or
 * report open overlays.
 */
#include "game/callouts/CalloutInput.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/callouts/CalloutRunner.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/input/PlayerControls.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/game/input/KeyMouseScript.h"

namespace game {
namespace {

using platform::Key;
using platform::MouseButton;
using sim::Callout;

sim::Vec2 At(int x, int y) { return {sim::SimScalar(x), sim::SimScalar(y)}; }

// The callout side of a runner: it takes pings while accepting, and its
// screens and overlays can be opened.
class FakeRunner final : public platform::Component, public CalloutRunner {
 public:
  // A refused ping is not recorded, and the false return tells the caller that nothing was queued.
  bool QueuePing(const sim::PlayerAction& action) override {
    if (!Accepting) return false;
    Pings.push_back(action);
    return true;
  }
  bool OverlaysBlockInput() const override { return Blocks; }
  bool AnyOverlay() const override { return Any; }
  bool ScreenOpen() const override { return Screen; }

  std::vector<sim::PlayerAction> Pings;
  bool Accepting = true;
  bool Blocks = false;
  bool Any = false;
  bool Screen = false;
};

// The runner's object with the local input and its callouts, on a manual
// clock, with the ground point under every screen point at (3, 4).
class CalloutInputTest : public testing::Test {
 protected:
  static constexpr platform::Vector2 kClick{400.0f, 300.0f};

  void SetUp() override {
    Backend = std::make_unique<platform::Platform>();
    // The script works on the backend, so it is created after it and released before it in
    // TearDown.
    Script = std::make_unique<test::KeyMouseScript>(*Backend);
    platform::GameObject& object = platform::GameObject::Create("Runner");
    Runner = &object.AddComponent<FakeRunner>();
    Input = &object.AddComponent<LocalPlayerInput>(PlayerControls::Default(), 0.0f);
    object.AddComponent<CalloutInput>();
    Script->Frames();
    Callouts = object.GetComponent<CalloutInput>();
    ASSERT_NE(Callouts, nullptr);
    Callouts->Clock = [this] { return Now; };
    Callouts->GroundHook = [](platform::Vector2, sim::Vec2& point) {
      point = At(3, 4);
      return true;
    };
    // Every test starts with Alt held and the pointer at kClick, so a plain press is already a
    // callout gesture.
    Script->Down(Key::LeftAlt).Point(kClick).Frames();
  }
  void TearDown() override {
    Script.reset();
    Backend.reset();
    // The touch preview is process-wide and would otherwise carry over into later tests.
    MobileInputMode::Reset();
  }

  // One frame at the given clock.
  void Frame(double now) {
    Now = now;
    Script->Frames();
  }
  static sim::PlayerAction PingOf(Callout callout) {
    return sim::PlayerAction::Ping(callout, At(3, 4));
  }

  std::unique_ptr<platform::Platform> Backend;
  std::unique_ptr<test::KeyMouseScript> Script;
  FakeRunner* Runner = nullptr;
  LocalPlayerInput* Input = nullptr;
  CalloutInput* Callouts = nullptr;
  double Now = 10.0;
};

TEST_F(CalloutInputTest, AQuickClickPingsTheGroundUnderIt) {
  Script->Press();
  Frame(10.0);
  EXPECT_TRUE(Callouts->Active());
  EXPECT_FALSE(Callouts->WheelOpen());
  EXPECT_TRUE(Callouts->ClaimsPointer());
  // The pointer moves about 8.5 px, less than the 10 px drag that opens the wheel, and the release
  // comes after 0.1 s, so this still counts as a click.
  Script->Point(kClick + platform::Vector2(6.0f, -6.0f)).Lift();
  Frame(10.1);
  ASSERT_EQ(Runner->Pings.size(), 1u);
  EXPECT_EQ(Runner->Pings[0], PingOf(Callout::Ping));
  EXPECT_FALSE(Callouts->Active());
  // The claim lasts through the release's frame and ends at the next.
  EXPECT_TRUE(Callouts->ClaimsPointer());
  Frame(10.2);
  EXPECT_FALSE(Callouts->ClaimsPointer());
}

TEST_F(CalloutInputTest, HoldingOpensTheWheelAndTheReleasePicksAWedge) {
  struct Case {
    platform::Vector2 Offset;
    Callout Sent;
  };
  // Offsets from the press point and the callout each must pick. On the exact diagonal (50, 50)
  // the tie goes to Rally, not Attack. Distance decides the dead zone: (24, 32) is exactly 40 px
  // away and stays a ping, while 40.5 px already picks a wedge.
  const Case cases[] = {
      {{0.0f, 50.0f}, Callout::Rally},
      {{-50.0f, 0.0f}, Callout::Careful},
      {{50.0f, 50.0f}, Callout::Rally},
      {{0.0f, -50.0f}, Callout::Retreat},
      {{50.0f, -10.0f}, Callout::Attack},
      {{10.0f, 10.0f}, Callout::Ping},
      // The dead zone holds its rim: 40 px is still the plain ping.
      {{40.0f, 0.0f}, Callout::Ping},
      {{24.0f, 32.0f}, Callout::Ping},
      {{40.5f, 0.0f}, Callout::Attack},
  };
  double now = 10.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Offset.x) + "," + std::to_string(c.Offset.y));
    Runner->Pings.clear();
    Script->Point(kClick).Press();
    Frame(now);
    // The hold limit lies between these two frames: closed after 0.19 s, open after 0.25 s.
    Frame(now + 0.19);
    EXPECT_FALSE(Callouts->WheelOpen());
    Frame(now + 0.25);
    EXPECT_TRUE(Callouts->WheelOpen());
    // The wheel stays centred on the press point, so the offsets below are measured from there.
    EXPECT_EQ(Callouts->WheelOrigin(), kClick);
    Script->Point(kClick + c.Offset);
    Frame(now + 0.3);
    EXPECT_EQ(Callouts->Highlighted(), c.Sent);
    Script->Lift();
    Frame(now + 0.4);
    ASSERT_EQ(Runner->Pings.size(), 1u);
    EXPECT_EQ(Runner->Pings[0], PingOf(c.Sent));
    now += 2.0;  // past the cool-down
  }
}

// Only 0.01 s has passed, so it is the distance and not the hold time that opens the wheel.
TEST_F(CalloutInputTest, ADragOfTenPixelsOpensTheWheelAtOnce) {
  Script->Press();
  Frame(10.0);
  Script->Point(kClick + platform::Vector2(0.0f, 10.0f));
  Frame(10.01);
  EXPECT_TRUE(Callouts->WheelOpen());
}

TEST_F(CalloutInputTest, ASecondCalloutWithinASecondIsSwallowed) {
  Script->Click();
  Frame(10.0);
  ASSERT_EQ(Runner->Pings.size(), 1u);
  EXPECT_TRUE(Callouts->Cooling());
  Script->Press();
  // At 0.9 s after the ping the press is still claimed, so it does not fall through to other
  // input, but no gesture starts and its release sends nothing.
  Frame(10.9);
  EXPECT_TRUE(Callouts->ClaimsPointer());
  EXPECT_FALSE(Callouts->Active());
  Script->Lift();
  Frame(10.95);
  EXPECT_EQ(Runner->Pings.size(), 1u);
  // Cooling is asked without running a frame, so it must read the clock itself. The cool-down is
  // over at exactly one second.
  Now = 11.0;
  EXPECT_FALSE(Callouts->Cooling());
  Script->Click();
  Frame(11.0);
  EXPECT_EQ(Runner->Pings.size(), 2u);
}

// The cool-down starts only when a ping is accepted, so a second click 0.1 s after a refusal goes
// through.
TEST_F(CalloutInputTest, ARefusedPingStartsNoCooldown) {
  Runner->Accepting = false;
  Script->Click();
  Frame(10.0);
  EXPECT_FALSE(Callouts->Cooling());
  Runner->Accepting = true;
  Script->Click();
  Frame(10.1);
  EXPECT_EQ(Runner->Pings.size(), 1u);
}

TEST_F(CalloutInputTest, EscapeClosesAnOpenWheelAndIsUsedUp) {
  // With the wheel still closed, Escape does not cancel.
  Script->Press();
  Frame(10.0);
  Script->Tap(Key::Escape);
  Frame(10.05);
  EXPECT_TRUE(Callouts->Active());
  EXPECT_FALSE(Callouts->EscapeConsumed());
  // The gesture survived the early Escape, and after 0.3 s of holding the wheel opens.
  Frame(10.3);
  ASSERT_TRUE(Callouts->WheelOpen());
  Script->Tap(Key::Escape);
  Frame(10.35);
  EXPECT_FALSE(Callouts->Active());
  EXPECT_TRUE(Callouts->EscapeConsumed());
  // The consumed flag lasts for one frame, so a later Escape is free for others again.
  Frame(10.4);
  EXPECT_FALSE(Callouts->EscapeConsumed());
  Script->Lift();
  Frame(10.5);
  EXPECT_TRUE(Runner->Pings.empty());
}

// The press is only 0.1 s old and the wheel still closed, so unlike Escape a right click cancels
// at this stage too.
TEST_F(CalloutInputTest, ARightClickCancelsAndTheLaterReleaseSendsNothing) {
  Script->Press();
  Frame(10.0);
  Script->Click(MouseButton::Right);
  Frame(10.1);
  EXPECT_FALSE(Callouts->Active());
  Script->Lift();
  Frame(10.2);
  EXPECT_TRUE(Runner->Pings.empty());
}

TEST_F(CalloutInputTest, AnOpenPanelOrScreenCancelsTheWheelSilently) {
  // Pointers to the three flags let one loop test each blocker alone; the flag is cleared again at
  // the end of its round.
  bool FakeRunner::*const blocks[] = {&FakeRunner::Blocks, &FakeRunner::Any, &FakeRunner::Screen};
  double now = 10.0;
  for (bool FakeRunner::*block : blocks) {
    Runner->*block = false;
    Script->Press();
    Frame(now);
    Frame(now + 0.3);
    ASSERT_TRUE(Callouts->WheelOpen());
    Runner->*block = true;
    Frame(now + 0.4);
    EXPECT_FALSE(Callouts->Active());
    // While blocked, a click claims the pointer and starts nothing.
    Script->Lift().Press();
    Frame(now + 0.5);
    EXPECT_TRUE(Callouts->ClaimsPointer());
    EXPECT_FALSE(Callouts->Active());
    // The release comes while the runner is still blocked, so the next round starts with the
    // button up.
    Script->Lift();
    Frame(now + 0.6);
    Runner->*block = false;
    now += 2.0;
  }
  EXPECT_TRUE(Runner->Pings.empty());
}

TEST_F(CalloutInputTest, AClickOverTheInterfaceOrWithoutGroundIsSwallowed) {
  Callouts->OverUiHook = [](platform::Vector2) { return true; };
  Script->Press();
  Frame(10.0);
  EXPECT_TRUE(Callouts->ClaimsPointer());
  EXPECT_FALSE(Callouts->Active());
  Script->Lift();
  Frame(10.1);
  // With the interface hook cleared, only the missing ground can stop the next click.
  Callouts->OverUiHook = nullptr;
  Callouts->GroundHook = [](platform::Vector2, sim::Vec2&) { return false; };
  Script->Click();
  Frame(10.2);
  EXPECT_TRUE(Runner->Pings.empty());
}

TEST_F(CalloutInputTest, WithoutAltOrUnderTouchControlNothingIsClaimed) {
  Script->Up(Key::LeftAlt).Press();
  Frame(10.0);
  EXPECT_FALSE(Callouts->ClaimsPointer());
  EXPECT_FALSE(Callouts->Active());
  // The button is released before Alt goes down again, so the press under touch control is a new
  // one.
  Script->Lift().Down(Key::LeftAlt);
  Frame(10.1);
  MobileInputMode::SetPreview(true);
  Script->Press();
  Frame(10.2);
  EXPECT_FALSE(Callouts->ClaimsPointer());
  Script->Lift();
  Frame(10.3);
  EXPECT_TRUE(Runner->Pings.empty());
}

TEST_F(CalloutInputTest, LosingFocusEndsTheGesture) {
  bool focused = true;
  // The hook reads the local variable by reference, so changing it takes effect at the next frame.
  Callouts->FocusedHook = [&focused] { return focused; };
  Script->Press();
  Frame(10.0);
  focused = false;
  Frame(10.1);
  EXPECT_FALSE(Callouts->Active());
  // Focus is back before the release, which shows that the gesture was ended and not just paused.
  focused = true;
  Script->Lift();
  Frame(10.2);
  EXPECT_TRUE(Runner->Pings.empty());
}

// A hook that returns true has taken the ping, and the runner must not receive it a second time.
TEST_F(CalloutInputTest, TheQueueHookTakesThePingInsteadOfTheRunner) {
  std::vector<sim::PlayerAction> hooked;
  Callouts->QueueHook = [&hooked](const sim::PlayerAction& action) {
    hooked.push_back(action);
    return true;
  };
  Script->Click();
  Frame(10.0);
  EXPECT_EQ(hooked, std::vector<sim::PlayerAction>{PingOf(Callout::Ping)});
  EXPECT_TRUE(Runner->Pings.empty());
}

}  // namespace
}  // namespace game
