/*
 * Feeds simulated input to a RebindOperation and checks which control ends up on the binding.
 * Listen prepares an operation with shared filters and counting callbacks, the test starts it, and
 * Step then delivers input and moves time on. A matching press is picked first and written to the
 * binding once the 0.1 s wait has passed, so a cancel in between leaves the binding alone.
 */
#include "platform/input/RebindOperation.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Platform.h"
#include "platform/input/ActionAsset.h"
#include "platform/input/Control.h"
#include "tests/platform/input/PlayerControls.h"

namespace platform {
namespace {

class RebindOperationTest : public testing::Test {
 protected:
  // Set up the way the controls page rebinds a row.
  std::unique_ptr<RebindOperation> Listen(const char* action, int index) {
    // Returned unstarted, so a test can still change callbacks, press keys or cancel before Start.
    auto operation = std::make_unique<RebindOperation>(_player.GetAction(action), index);
    operation->WithControlsHavingToMatch("<Keyboard>")
        .WithControlsHavingToMatch("<Mouse>")
        .WithControlsExcluding("<Pointer>/position")
        .WithControlsExcluding("<Pointer>/delta")
        .WithControlsExcluding("<Mouse>/scroll")
        .OnMatchWaitForAnother(0.1f)
        .OnComplete([this](RebindOperation&) { ++_completed; })
        .OnCancel([this](RebindOperation&) { ++_canceled; });
    // Left out for the "Cancel" action, whose row must be able to take Escape as its new key.
    if (std::string(action) != "Cancel") operation->WithCancelingThrough("<Keyboard>/escape");
    return operation;
  }

  Platform _platform;
  ActionAsset _controls = PlayerControls();
  // Refers into _controls, so it has to be declared after it.
  ActionMap& _player = _controls.GetMap("Player");
  int _completed = 0;
  int _canceled = 0;
};

TEST_F(RebindOperationTest, TheFirstMatchingPressBindsAfterAShortWait) {
  auto operation = Listen("SlotQ", 0);
  operation->Start();
  _platform.TouchBegin(2, {5.0f, 5.0f});  // a touchscreen press is filtered out
  _platform.MouseMove({40.0f, 40.0f});    // and so is pointer motion
  _platform.Wheel({0.0f, 1.0f});
  _platform.Step(0.016);
  EXPECT_EQ(operation->Selected(), nullptr);

  _platform.KeyDown(Key::G);
  _platform.Step(0.016);
  _platform.KeyDown(Key::H);  // a later press during the wait does not replace it
  _platform.Step(0.05);
  _platform.Step(0.04);
  EXPECT_FALSE(operation->Completed()) << "0.09 s into the 0.1 s wait";
  // The wait counts from the end of the Step that picked G: 0.05 + 0.04 + 0.02 = 0.11 s. Were that
  // Step's own 0.016 s included, the check above would already see 0.106 s and fail.
  _platform.Step(0.02);
  EXPECT_TRUE(operation->Completed());
  EXPECT_EQ(_completed, 1);
  EXPECT_EQ(_player.GetAction("SlotQ").BindingAt(0).EffectivePath(), "<Keyboard>/g");
  EXPECT_EQ(_player.GetAction("SlotQ").BindingDisplayString(0), "G");
  _platform.KeyDown(Key::J);
  _platform.Step(0.2);
  EXPECT_EQ(_completed, 1) << "a finished operation listens no more";
}

TEST_F(RebindOperationTest, AMouseButtonBindsAMovementPart) {
  // Index 3 is the "left" part. The display string is asked for at index 0, the composite, which
  // joins its parts.
  auto operation = Listen("Move", 3);
  operation->Start();
  _platform.MouseDown(MouseButton::Back);
  _platform.Step(0.016);
  _platform.Step(0.2);
  EXPECT_EQ(_player.GetAction("Move").BindingAt(3).EffectivePath(), "<Mouse>/backButton");
  EXPECT_EQ(_player.GetAction("Move").BindingDisplayString(0), "W/S/Back/D");
}

TEST_F(RebindOperationTest, EscapeCancelsAndLeavesTheBindingAsItWas) {
  auto operation = Listen("Dash", 0);
  operation->Start();
  _platform.KeyDown(Key::K);
  _platform.Step(0.016);
  _platform.KeyDown(Key::Escape);  // within the wait
  _platform.Step(0.016);
  EXPECT_TRUE(operation->Canceled());
  EXPECT_FALSE(operation->Completed());
  EXPECT_EQ(_canceled, 1);
  EXPECT_EQ(_completed, 0);
  EXPECT_EQ(_player.GetAction("Dash").BindingAt(0).EffectivePath(), "<Keyboard>/space");
  // The path alone could not tell a missing override from one that repeats the default.
  EXPECT_FALSE(_player.GetAction("Dash").BindingAt(0).OverridePath.has_value());
}

TEST_F(RebindOperationTest, WithoutACancellingControlEscapeCanItselfBeBound) {
  auto operation = Listen("Cancel", 0);
  operation->Start();
  _platform.KeyDown(Key::Escape);
  _platform.Step(0.016);
  _platform.Step(0.2);
  // The path below equals the default, so this is the check that shows Escape was taken.
  EXPECT_TRUE(operation->Completed());
  EXPECT_EQ(_player.GetAction("Cancel").BindingAt(0).EffectivePath(), "<Keyboard>/escape");
}

TEST_F(RebindOperationTest, AKeyHeldBeforeTheStartIsNotTaken) {
  // G stays down throughout, yet a press has to begin after Start to count.
  _platform.KeyDown(Key::G);
  _platform.Step(0.016);
  auto operation = Listen("SlotE", 0);
  operation->Start();
  _platform.Step(0.2);
  EXPECT_EQ(operation->Selected(), nullptr);
}

TEST_F(RebindOperationTest, CallbacksMayEndTheOperationAndCancellingBeforeTheStartStillAnswers) {
  std::unique_ptr<RebindOperation> operation = Listen("SlotE", 0);
  // Destroys the operation from inside its own callback, so nothing in it may be used once the
  // callback returns.
  operation->OnComplete([&](RebindOperation&) { operation.reset(); });
  operation->Start();
  _platform.KeyDown(Key::Z);
  _platform.Step(0.016);
  _platform.Step(0.2);
  EXPECT_EQ(operation, nullptr);
  EXPECT_EQ(_player.GetAction("SlotE").BindingAt(0).EffectivePath(), "<Keyboard>/z");

  auto waiting = Listen("SlotQ", 0);
  waiting->Cancel();
  // Exactly one: the operation destroyed above did not report a cancel as well.
  EXPECT_EQ(_canceled, 1);
  waiting->Start();
  EXPECT_FALSE(waiting->Started()) << "a cancelled operation does not start";
}

}  // namespace
}  // namespace platform
