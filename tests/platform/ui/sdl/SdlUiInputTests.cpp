// The real backend's events reach the interface's panels: SDL events made
// by hand, no window needed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/backend/sdl_gl/SdlUiInput.h"
#include "platform/core/GameObject.h"
#include "platform/sys/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/UiInput.h"

using namespace platform;
using namespace platform::ui;

namespace {

// A window of 640 x 360 drawn at twice the density on a 1280 x 720 screen.
const SdlInput::Surface Dense{640, 360, 1280, 720};

class SdlUiEvents : public ::testing::Test {
 public:
  Platform Host;
  ScreenPanel& Hud = GameObject::Create("Hud").AddComponent<ScreenPanel>(
      "Hud", PanelSettings{.Mode = PanelScale::ConstantPixelSize});
  std::vector<std::string> Heard;

  void SetUp() override { UiInput::Reset(); }
  void TearDown() override { UiInput::Reset(); }

  static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                          Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE,
                            Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
  }
  void Frame(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) SdlUiInput::Queue(e, Dense);
    Host.Step(1.0 / 60.0);
    UiInput::Deliver(nullptr);
  }
};

}  // namespace

TEST_F(SdlUiEvents, AClickInWindowCoordinatesLandsOnThePanelsButton) {
  // Drawable pixels (100..200, 40..80) from the top: window (50..100, 20..40).
  auto& ok = Hud.Root().Make<Element>("ok");
  ok.SetStyleText("position: absolute; left: 100px; top: 40px; width: 100px; height: 40px");
  ok.On(EventType::Click, [&](Event& e) { Heard.push_back("click " + std::to_string(e.Button)); });
  ok.On(EventType::PointerDown, [&](Event& e) {
    Heard.push_back("at " + std::to_string(static_cast<int>(e.Position.x)) + "," +
                    std::to_string(static_cast<int>(e.Position.y)));
  });
  Frame({});
  Frame({Button(SDL_MOUSEBUTTONDOWN, 60, 30), Button(SDL_MOUSEBUTTONUP, 60, 30),
         // SDL's copies of a touch, and a right click outside.
         Button(SDL_MOUSEBUTTONDOWN, 60, 30, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
         Button(SDL_MOUSEBUTTONUP, 60, 30, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
         Button(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_RIGHT)});
  EXPECT_THAT(Heard, ::testing::ElementsAre("at 120,60", "click 0"));
}

TEST_F(SdlUiEvents, FingersTakeTheirOwnIdsAndTextAndKeysReachTheFocusedField) {
  EXPECT_NE(SdlUiInput::PointerIdOf(0), MousePointerId);
  EXPECT_NE(SdlUiInput::PointerIdOf(0), SdlUiInput::PointerIdOf(1));
  auto& field = Hud.Root().Make<TextField>("name");
  field.SetStyleText("position: absolute; left: 0px; top: 0px; width: 640px; height: 72px");
  Frame({});
  // A finger at a tenth of the way down the window lands in the field.
  Frame({Finger(SDL_FINGERDOWN, 0, 0.25f, 0.05f), Finger(SDL_FINGERUP, 0, 0.25f, 0.05f),
         Typed("Mira"), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE),
         KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 1),
         KeyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)});
  EXPECT_EQ(Hud.Panel().Focused(), &field);
  EXPECT_EQ(field.Value(), "Mi");  // the repeat erased one more
  // Control with a letter is a shortcut, not typing.
  field.SelectAll();
  Frame({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LCTRL)});
  EXPECT_EQ(field.Value(), "");
  EXPECT_EQ(Clipboard::Text(), "Mi");
}
