// The game's touch mode in a real window, under the game's own registration
// with "Touch controls" on and a simulated safe area, driven only by SDL
// finger events: the hub's on-screen controls and a walk with the stick,
// then a solo run: the attack aimed by drag (its footprint on the ground)
// and let go in the cancel zone, and the ping button's callout surface. Each
// step is a PNG in the output folder. Needs a display server (run it under xvfb-run).
//   velmora_touch_test --out FOLDER
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/ui/Panel.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tools/velmora/GameRegistration.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"
#include "ui/touch/MobileControls.h"
#include "ui/touch/MobilePointerControl.h"

namespace {

int failures = 0;

void Check(bool ok, std::string_view what) {
  std::printf("%s %.*s\n", ok ? "ok  " : "FAIL", static_cast<int>(what.size()), what.data());
  if (!ok) ++failures;
}

// Fingers as a touch screen sends them, at an element's centre in pixels.
class Fingers {
 public:
  explicit Fingers(platform::Window& window) : _window(window) {}

  static platform::Vector2 PixelOf(const platform::ui::Element& e) {
    const platform::Rect r = e.Layout();
    const platform::Vector2 c =
        e.PanelTransform().Apply({r.X + r.Width * 0.5f, r.Y + r.Height * 0.5f});
    const float k = e.OwnerPanel() != nullptr ? e.OwnerPanel()->ScaleFactor() : 1.0f;
    return {c.x * k, static_cast<float>(platform::Screen::Height()) - c.y * k};
  }
  void Down(int finger, platform::Vector2 at) {
    _window.PushFinger(platform::TouchPhase::Began, finger, at, 0.6f);
    Frames(2);
  }
  // In steps, a frame each, as a finger slides.
  void Slide(int finger, platform::Vector2 from, platform::Vector2 to, int steps = 6) {
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      _window.PushFinger(platform::TouchPhase::Moved, finger,
                         {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, 0.6f);
      Frames(1);
    }
  }
  void Up(int finger, platform::Vector2 at) {
    _window.PushFinger(platform::TouchPhase::Ended, finger, at, 0.0f);
    Frames(2);
  }
  void Tap(int finger, platform::Vector2 at) {
    Down(finger, at);
    Up(finger, at);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _window.Frame();
  }

 private:
  platform::Window& _window;
};

void Capture(platform::Window& window, const std::string& path) {
  window.CaptureNextFrame();
  window.Frame();
  Check(platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels()),
        path + " is written");
}

game::SimRunner* Runner() { return platform::Objects::FindFirst<game::SimRunner>(); }

float LocalX() {
  game::SimRunner* runner = Runner();
  if (runner == nullptr || runner->Loop() == nullptr) return 0.0f;
  const sim::PlayerState* me = runner->Loop()->World().FindPlayer(runner->PlayerId());
  return me != nullptr ? sim::ToSingle(me->Position.X) : 0.0f;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--out") out = argv[i + 1];
  try {
    platform::Window window(
        {.Title = "Velmora", .Width = 1280, .Height = 720, .ShaderDirectory = VELMORA_SHADER_DIR});
    velmora_tool::RegisterGame(
        {.Arguments = {}, .Window = true, .HubView = true, .Touch = game::TouchControls::On});
    window.Start(std::string(game::SimRunner::HubSceneName));
    // A phone's bars and rounded corners: 48 px at the sides, 24 above and below.
    const auto safe = [] {
      platform::Screen::SetSafeArea(
          platform::Rect{48.0f, 24.0f, static_cast<float>(platform::Screen::Width()) - 96.0f,
                         static_cast<float>(platform::Screen::Height()) - 48.0f});
    };
    safe();
    Fingers fingers(window);
    fingers.Frames(40);
    // The title's "Enter", tapped where it stands in a 1280 x 720 window.
    fingers.Tap(9, {640.0f, 322.0f});
    fingers.Frames(40);
    safe();
    Check(game::MobileInputMode::Enabled(), "the registration's touch choice turns touch mode on");

    // 1. The hub hosts the controls; the stick walks.
    const auto* hub = platform::Objects::FindFirst<ui::HubView>();
    const ui::MobileControls* controls = hub != nullptr ? hub->TouchControls() : nullptr;
    Check(controls != nullptr && controls->Shown(), "the hub shows the on-screen controls");
    if (controls != nullptr) {
      const platform::Vector2 stick = Fingers::PixelOf(controls->Stick());
      const float before = LocalX();
      fingers.Down(1, stick);
      fingers.Slide(1, stick, {stick.x + 90.0f, stick.y});
      fingers.Frames(30);
      Capture(window, out + "/touch-hub.png");
      fingers.Up(1, {stick.x + 90.0f, stick.y});
      Check(LocalX() > before + 0.5f, "the stick walks the player to the right (" +
                                          std::to_string(before) + " to " +
                                          std::to_string(LocalX()) + ")");
    }

    // 2. A solo run of seed 4 (set up as the road test does).
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueClass(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueNew(4);
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    fingers.Frames(60);
    safe();

    const auto* hud = platform::Objects::FindFirst<ui::HudView>();
    ui::MobileControls* run = hud != nullptr ? hud->TouchControls() : nullptr;
    Check(run != nullptr && run->Shown(), "the run shows the on-screen controls");
    if (run != nullptr) {
      Capture(window, out + "/touch-run.png");

      // 3. The attack aimed by drag (a run starts with no skill in the
      // slots), its footprint on the ground mid-drag, then let go in the
      // cancel zone.
      const platform::Vector2 skill = Fingers::PixelOf(run->AttackControl());
      const platform::Vector2 aim{skill.x - 260.0f, skill.y + 120.0f};
      fingers.Down(2, skill);
      fingers.Slide(2, skill, aim, 8);
      fingers.Frames(4);
      Check(run->Aiming(), "dragging the attack aims it");
      Capture(window, out + "/touch-aim.png");
      const platform::Vector2 cancel = Fingers::PixelOf(run->CancelZone());
      fingers.Slide(2, aim, cancel, 6);
      Capture(window, out + "/touch-cancel.png");
      fingers.Up(2, cancel);
      fingers.Frames(4);
      Check(!run->Aiming(), "letting go in the cancel zone ends the aim");

      // 4. The ping button arms the callout surface.
      const platform::Vector2 ping = Fingers::PixelOf(run->PingButton());
      fingers.Tap(3, ping);
      fingers.Frames(2);
      Check(run->PingArmed(), "tapping ping arms the callout surface");
      Capture(window, out + "/touch-ping.png");
      fingers.Tap(3, {640.0f, 420.0f});
      fingers.Frames(4);
      Check(!run->PingArmed(), "a tap on the surface sends the ping and disarms it");
    }
    game::MobileInputMode::Reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "touch test: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", failures == 0 ? "touch test passed" : "touch test FAILED");
  return failures == 0 ? 0 : 1;
}
