// SDL events reach the platform's devices once, in drawable pixels with the
// origin at the bottom left.
#include <gtest/gtest.h>

#include "platform/backend/sdl_gl/SdlInput.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/input/Touchscreen.h"

namespace {

using namespace platform;

// A window of 640 x 360 drawn at twice the density.
const SdlInput::Surface Dense{640, 360, 1280, 720};

// InputSystem's state is shared between tests, so a key or touch left down by one would reach the
// next; hence the reset on both sides. An event given to Queue shows on the devices after the next
// InputSystem::Update, which also begins a new frame for the pressed and released checks.
class SdlEvents : public ::testing::Test {
 protected:
  void SetUp() override { InputSystem::Reset(); }
  void TearDown() override { InputSystem::Reset(); }
  // The event is zeroed first, so fields not set here are 0. Inside the fixture this function
  // hides the platform's Key type, so the tests write platform::Key where the plain name would
  // find the function.
  static SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
  }
};

// The last case has no matching key and must map to None, while the keypad's Enter shares
// Key::Enter.
TEST_F(SdlEvents, ScancodesNameTheirKeys) {
  const std::pair<SDL_Scancode, platform::Key> cases[] = {
      {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_Z, Key::Z},
      {SDL_SCANCODE_1, Key::Digit1},
      {SDL_SCANCODE_0, Key::Digit0},
      {SDL_SCANCODE_F1, Key::F1},
      {SDL_SCANCODE_F12, Key::F12},
      {SDL_SCANCODE_LGUI, Key::LeftMeta},
      {SDL_SCANCODE_KP_ENTER, Key::Enter},
      {SDL_SCANCODE_GRAVE, Key::Backquote},
      {SDL_SCANCODE_F13, Key::None},
  };
  for (auto [code, key] : cases) EXPECT_EQ(SdlInput::KeyOf(code), key) << code;
}

TEST_F(SdlEvents, KeysPressOnceAndRepeatsAreDropped) {
  EXPECT_TRUE(SdlInput::Queue(Key(SDL_KEYDOWN, SDL_SCANCODE_W), Dense));
  InputSystem::Update();
  EXPECT_TRUE(Keyboard::Current().WasPressedThisFrame(platform::Key::W));
  // Queue still returns true for a repeat, although it causes no second press.
  EXPECT_TRUE(SdlInput::Queue(Key(SDL_KEYDOWN, SDL_SCANCODE_W, 1), Dense));
  InputSystem::Update();
  EXPECT_TRUE(Keyboard::Current().IsPressed(platform::Key::W));
  EXPECT_FALSE(Keyboard::Current().WasPressedThisFrame(platform::Key::W));
  SdlInput::Queue(Key(SDL_KEYUP, SDL_SCANCODE_W), Dense);
  InputSystem::Update();
  EXPECT_TRUE(Keyboard::Current().WasReleasedThisFrame(platform::Key::W));
}

TEST_F(SdlEvents, MouseMovesInDrawablePixelsFromTheBottomLeft) {
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.x = 100;
  press.button.y = 60;
  SdlInput::Queue(press, Dense);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  // A flipped wheel reports the opposite sign, so 1.5 is expected as -1.5.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  SdlInput::Queue(wheel, Dense);
  InputSystem::Update();
  const Mouse& mouse = Mouse::Current();
  // At twice the density x is 100 * 2 = 200; y, which SDL counts down from the top, is (360 - 60)
  // * 2 = 600.
  EXPECT_EQ(mouse.Position().Vector(), Vector2(200.0f, 600.0f));
  EXPECT_TRUE(mouse.Button(MouseButton::Right).IsPressed());
  EXPECT_EQ(mouse.Scroll().Vector(), Vector2(0.0f, -1.5f));

  // The mouse SDL makes up from a touch moves nothing.
  SDL_Event fake{};
  fake.type = SDL_MOUSEMOTION;
  fake.motion.which = SDL_TOUCH_MOUSEID;
  fake.motion.x = 5;
  SdlInput::Queue(fake, Dense);
  InputSystem::Update();
  // Had the made-up event counted, its (5, 0) would have put the mouse at (10, 720).
  EXPECT_EQ(mouse.Position().Vector(), Vector2(200.0f, 600.0f));
}

TEST_F(SdlEvents, FingersBecomeTouches) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 7;
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.25f;
  SdlInput::Queue(down, Dense);
  InputSystem::Update();
  const Touch* touch = Touchscreen::Current().FindTouch(7);
  ASSERT_NE(touch, nullptr);
  EXPECT_EQ(touch->Phase, TouchPhase::Began);
  // Finger coordinates run from 0 to 1 with y downwards: 0.25 * 1280 = 320 and (1 - 0.25) * 720 =
  // 540.
  EXPECT_EQ(touch->Position, Vector2(320.0f, 540.0f));

  SDL_Event up = down;
  up.type = SDL_FINGERUP;
  SdlInput::Queue(up, Dense);
  InputSystem::Update();
  // Looked up afresh after the update; a touch that has ended must still be found in that frame.
  touch = Touchscreen::Current().FindTouch(7);
  ASSERT_NE(touch, nullptr);
  EXPECT_EQ(touch->Phase, TouchPhase::Ended);
}

TEST_F(SdlEvents, TwoFingersKeepTheirIdsAndPressureAndATouchCountsAsTheLastPress) {
  const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y, float pressure) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = pressure;
    return e;
  };
  SdlInput::Queue(Key(SDL_KEYDOWN, SDL_SCANCODE_W), Dense);
  InputSystem::Update();
  EXPECT_FALSE(InputSystem::TouchedLast());
  SdlInput::Queue(finger(SDL_FINGERDOWN, 3, 0.1f, 0.9f, 0.5f), Dense);
  SdlInput::Queue(finger(SDL_FINGERDOWN, 4, 0.9f, 0.5f, 0.0f), Dense);
  InputSystem::Update();
  EXPECT_TRUE(InputSystem::TouchedLast());
  SdlInput::Queue(finger(SDL_FINGERMOTION, 3, 0.2f, 0.8f, 0.75f), Dense);
  InputSystem::Update();
  const Touch* first = Touchscreen::Current().FindTouch(3);
  const Touch* second = Touchscreen::Current().FindTouch(4);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Phase, TouchPhase::Moved);
  // The new place is 0.2 * 1280 = 256 and (1 - 0.8) * 720 = 144, while the start stays at 128 and
  // 72. The y values get a tolerance because 0.8 and 0.9 are not exact in a float.
  EXPECT_FLOAT_EQ(first->Position.x, 256.0f);
  EXPECT_NEAR(first->Position.y, 144.0f, 1e-3f);
  EXPECT_FLOAT_EQ(first->StartPosition.x, 128.0f);
  EXPECT_NEAR(first->StartPosition.y, 72.0f, 1e-3f);
  EXPECT_FLOAT_EQ(first->Pressure, 0.75f);
  // No event came for finger 4 before this update, so it is Stationary while finger 3 has Moved.
  EXPECT_EQ(second->Phase, TouchPhase::Stationary);
  EXPECT_FLOAT_EQ(second->Pressure, 1.0f) << "a screen without pressure reports 0";
  // The mouse SDL makes of a touch is no mouse press.
  SDL_Event synthetic{};
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_LEFT;
  SdlInput::Queue(synthetic, Dense);
  InputSystem::Update();
  EXPECT_TRUE(InputSystem::TouchedLast());
  SDL_Event click = synthetic;
  // Only the source differs from the ignored event, so the changed outcome rests on this field
  // alone.
  click.button.which = 0;
  SdlInput::Queue(click, Dense);
  InputSystem::Update();
  EXPECT_FALSE(InputSystem::TouchedLast());
}

// The false result tells the caller that the event was not taken as input, unlike a dropped key
// repeat, which returns true.
TEST_F(SdlEvents, OtherEventsAreNotInput) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(SdlInput::Queue(quit, Dense));
}

}  // namespace
