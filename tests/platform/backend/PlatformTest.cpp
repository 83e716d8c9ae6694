/*
 * Sets screen size, cut-outs, key presses and strictness on a headless platform, then checks what
 * the static classes such as Screen, Keyboard, Layers and Scenes report. Those classes read the
 * platform that is alive at the time, so each test builds its own on the stack before using them.
 * A key press waits for Step, which also starts the application if nothing else has. Letting the
 * platform go out of scope quits the application and returns the screen to its defaults for the
 * next one.
 */
#include "platform/backend/headless/Platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Layers.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/ActionAsset.h"
#include "platform/input/Keyboard.h"
#include "tests/platform/core/Probe.h"

namespace platform {
namespace {

TEST(HeadlessPlatform, OneAtATime) {
  Platform platform;
  // The first platform is still alive, so the constructor has to throw. A successor can be built
  // only after the earlier one is destroyed, hence the inner block in the next test.
  EXPECT_THROW(Platform second, Error);
}

TEST(HeadlessPlatform, TheScreenIsWhateverTheTestSetsAndAFreshPlatformForgetsIt) {
  {
    Platform platform;
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0.0f, 0.0f, 1280.0f, 720.0f}));
    EXPECT_TRUE(Screen::Cutouts().empty());

    platform.SetScreenSize(2400, 1080);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0.0f, 0.0f, 2400.0f, 1080.0f}))
        << "an unset safe area follows the screen";
    platform.SetSafeArea(Rect{96.0f, 0.0f, 2208.0f, 1048.0f});
    platform.SetCutouts({Rect{0.0f, 480.0f, 80.0f, 120.0f}});
    platform.SetPlatformKind(PlatformKind::Android);
    EXPECT_EQ(Screen::SafeArea(), (Rect{96.0f, 0.0f, 2208.0f, 1048.0f}));
    ASSERT_EQ(Screen::Cutouts().size(), 1u);
    EXPECT_EQ(Screen::Cutouts()[0], (Rect{0.0f, 480.0f, 80.0f, 120.0f}));
    // The address is compared because a list rebuilt with equal rectangles would pass a comparison
    // by value.
    const Rect* storage = Screen::Cutouts().data();
    platform.Step(0.016);
    EXPECT_EQ(Screen::Cutouts().data(), storage) << "unchanged cut-outs keep their storage";
    EXPECT_TRUE(Application::IsMobile());
    EXPECT_THROW(platform.SetScreenSize(0, 1080), ArgumentError);
  }
  Platform platform;
  EXPECT_EQ(Screen::Width(), 1280);
  EXPECT_TRUE(Screen::Cutouts().empty());
  EXPECT_FALSE(Application::IsMobile());
}

TEST(HeadlessPlatform, StrictModeFailsOnEveryKindOfUnknownName) {
  Platform platform;
  Scenes::Register("Hub", [] {});
  ActionAsset asset;
  ActionMap& map = asset.AddMap("Player");
  map.AddAction("Dash");
  struct Case {
    const char* Name;
    // Holding the lookup as a callable lets the loop run the same call twice, first lenient and
    // then strict.
    std::function<void()> LookUp;
    const char* Message;
  };
  const Case cases[] = {
      {"scene", [] { Scenes::Load("Hbu"); }, "Unknown scene 'Hbu'."},
      {"layer", [] { Layers::Find("Uii"); }, "Unknown layer 'Uii'."},
      {"action map", [&] { asset.FindMap("Plyer"); }, "Unknown action map 'Plyer'."},
      {"action", [&] { map.FindAction("Dahs"); }, "Unknown action 'Player/Dahs'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    platform.SetStrict(false);
    EXPECT_NO_THROW(c.LookUp());
    platform.SetStrict(true);
    try {
      c.LookUp();
      // Reached only when the strict lookup returns normally; the catch then checks the exact
      // wording, including the map name in front of the action.
      ADD_FAILURE() << "no failure";
    } catch (const UnknownNameError& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
  // Strict mode is still on from the last case, so this shows that registered names pass under it.
  EXPECT_NO_THROW(Scenes::Load("Hub"));
  EXPECT_EQ(Layers::Find("UI"), 1);
}

TEST(HeadlessPlatform, SteppingStartsTheApplicationAndInputLandsAtTheNextFrame) {
  Platform platform;
  EXPECT_FALSE(platform.Playing());
  platform.KeyDown(Key::Q);
  EXPECT_FALSE(Keyboard::Current().IsPressed(Key::Q)) << "not before the frame";
  // The queued press lands in frame 1. By frame 3 the key is still held but no longer newly
  // pressed.
  platform.Step(0.016, 3);
  EXPECT_TRUE(platform.Playing());
  EXPECT_EQ(Time::FrameCount(), 3);
  EXPECT_TRUE(Keyboard::Current().IsPressed(Key::Q));
  EXPECT_FALSE(Keyboard::Current().WasPressedThisFrame(Key::Q));
  EXPECT_EQ(Keyboard::Current().PressedKeys(), std::vector<Key>{Key::Q});
  EXPECT_THROW(platform.KeyDown(Key::None), ArgumentError);
}

TEST(HeadlessPlatform, EndingThePlatformQuitsTheApplication) {
  Probe::TakeJournal();
  {
    Platform platform;
    platform.Start();
    Spawn("Last");
    platform.Step(0.016);
    // Drops the creation and frame hooks, so that what remains afterwards comes from the
    // platform's destructor alone.
    Probe::TakeJournal();
  }
  EXPECT_EQ(Probe::TakeJournal(),
            (std::vector<std::string>{"Last.quit", "Last.disable", "Last.destroy"}));
}

}  // namespace
}  // namespace platform
