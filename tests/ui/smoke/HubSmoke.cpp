// The hub in a real window with the waystone party panel open: the player
// arrives beside the waystone, the hub flow opens its panel, and hub-waystone.png is
// written once the panel's world document has painted. The picture must be
// neither one colour nor only the clear colour, and the panel's stretch of
// the screen must hold more than one colour. Then, with the touch preview on
// and the panel closed, hub-touch.png shows the hub's on-screen controls.
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/input/MobileInputMode.h"
#include "game/overlays/Overlays.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Application.h"
#include "platform/core/Objects.h"
#include "platform/render/Camera.h"
#include "platform/ui/WorldPanel.h"
#include "presentation/scene/GameSceneDressing.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"
#include "ui/touch/MobileControls.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

std::uint32_t Pixel(const std::vector<std::uint8_t>& png, int w, int x, int y) {
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  return (std::uint32_t{png[i]} << 16) | (std::uint32_t{png[i + 1]} << 8) | png[i + 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora hub smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    game::GameScenes::SetSceneDressing(presentation::DressGameScene);
    game::GameScenes::SetInterfaceDressing([](platform::GameObject& runner) {
      ui::AddHudView(runner);
      ui::AddHubView(runner);
    });
    game::GameScenes::Register(
        std::make_shared<const game::HubData>(game::HubCourtyard()),
        [](platform::GameObject& runner) { return game::PlayerInputSource::AddTo(runner); });
    game::GameScenes::AddStartUpHooks({});
    // As a host arrives back from hosting: beside the waystone, in its reach
    // (after the start-up's own reset of the launch state).
    platform::Application::AddLoadHook(platform::LoadHookTime::BeforeFirstScene,
                                       [] { game::RunLaunch::ArriveAtWaystone(); });
    platform::Capture::SetFrameRate(60);
    window.Start(std::string(game::SimRunner::HubSceneName));
    ui::HubView* view = nullptr;
    for (int f = 0; f < 5; ++f) window.Frame();
    // A step to the left brings the mage into the waystone's reach, which
    // opens its panel.
    window.PushKey(platform::Key::A, true);
    for (int f = 0; f < 40; ++f) {
      window.Frame();
      view = platform::Objects::FindFirst<ui::HubView>();
      if (view != nullptr && view->WaystoneShown()) break;
    }
    window.PushKey(platform::Key::A, false);
    for (int f = 0; f < 12; ++f) window.Frame();
    Check(view != nullptr && view->Built(), "the hub view is built");
    Check(view != nullptr && view->WaystoneShown(), "the waystone panel opens in its reach");
    window.CaptureNextFrame();
    window.Frame();
    const std::string path = out + "/hub-waystone.png";
    Check(
        platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels()),
        "hub-waystone.png is written");
    int w = 0, h = 0;
    std::vector<std::uint8_t> png;
    Check(platform::Capture::ReadPng(path, w, h, png), "hub-waystone.png reads back");
    if (!png.empty() && view != nullptr && view->WorldDocument() != nullptr) {
      std::set<std::uint32_t> all;
      for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) all.insert(Pixel(png, w, x, y));
      Check(all.size() > 16, "the picture has " + std::to_string(all.size()) + " colours");
      // The panel's stretch: its centre and corners through the camera.
      const platform::Camera* camera = platform::Cameras::Main();
      const platform::ui::Element* panel = view->WaystonePanel();
      std::set<std::uint32_t> inside;
      if (camera != nullptr && panel != nullptr) {
        const platform::Rect box = panel->Layout();
        for (float u = 0.1f; u < 1.0f; u += 0.1f)
          for (float v = 0.1f; v < 1.0f; v += 0.1f) {
            const platform::Vector3 s =
                camera->WorldToScreenPoint(view->WorldDocument()->PanelToWorld(
                    {box.X + box.Width * u, box.Y + box.Height * v}));
            const int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
            if (x >= 0 && y >= 0 && x < w && y < h) inside.insert(Pixel(png, w, x, y));
          }
      }
      Check(inside.size() > 2,
            "the waystone panel's stretch has " + std::to_string(inside.size()) + " colours");
      Check(view->WaystoneTitle()->Text() == "Waystone", "the panel reads \"Waystone\"");
    }

    // The touch preview in the hub: the hub view's controls, with the
    // waystone's interaction offered once its panel is closed.
    game::MobileInputMode::SetPreview(true);
    if (auto* runner = platform::Objects::FindFirst<game::SimRunner>())
      runner->Overlays().HubPanel = false;
    for (int f = 0; f < 6; ++f) window.Frame();
    const ui::MobileControls* controls = view != nullptr ? view->TouchControls() : nullptr;
    Check(controls != nullptr && controls->Shown(), "the hub shows the on-screen controls");
    Check(controls != nullptr && controls->Interaction().Tooltip() == "Party",
          "the interaction button offers the party");
    window.CaptureNextFrame();
    window.Frame();
    const std::string touchPath = out + "/hub-touch.png";
    Check(platform::Capture::WritePng(touchPath, window.Width(), window.Height(),
                                      window.CapturedPixels()),
          "hub-touch.png is written");
    game::MobileInputMode::Reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hub smoke: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", failures == 0 ? "hub smoke passed" : "hub smoke FAILED");
  return failures == 0 ? 0 : 1;
}
