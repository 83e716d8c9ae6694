// The title card over its animated backdrop in a real window, as the game
// shows it on its first hub frames: the hub scene with its runner, the HUD's
// interface panel and the menu view. Checks that the frame is neither
// uniform nor only the clear colour, and writes it as a PNG.
//   velmora_ui_menu_smoke [--frames N] [--out PATH]
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Objects.h"
#include "presentation/scene/GameSceneDressing.h"
#include "ui/hudview/HudView.h"
#include "ui/menu/MenuView.h"

int main(int argc, char** argv) {
  int frames = 90;
  std::string out = "menu-title.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora title card",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    game::GameScenes::SetSceneDressing(presentation::DressGameScene);
    game::GameScenes::SetInterfaceDressing([](platform::GameObject& runner) {
      ui::AddHudView(runner);
      ui::AddMenuView(runner);
    });
    game::GameScenes::Register(
        std::make_shared<const game::HubData>(game::HubCourtyard()),
        [](platform::GameObject& runner) { return game::PlayerInputSource::AddTo(runner); });
    const std::vector<std::string> arguments;
    game::GameScenes::AddStartUpHooks(arguments);
    ui::MenuView::AddStartUpHooks();
    window.Start(std::string(game::SimRunner::HubSceneName));
    for (int f = 0; f < frames; ++f) {
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    const ui::MenuView* view = platform::Objects::FindFirst<ui::MenuView>();
    if (view == nullptr || view->Menu() == nullptr || view->Menu()->Page() != game::MenuPage::Title)
      throw std::runtime_error("the hub does not show the title card");
    const auto& pixels = window.CapturedPixels();
    if (pixels.empty()) throw std::runtime_error("no frame was captured");
    // Distinct colours over a coarse grid: more than the clear colour alone.
    std::set<std::array<int, 3>> colours;
    for (int y = 0; y < window.Height(); y += 8)
      for (int x = 0; x < window.Width(); x += 8) {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(window.Width()) +
             static_cast<std::size_t>(x)) *
            4;
        colours.insert({pixels[i], pixels[i + 1], pixels[i + 2]});
      }
    std::printf("distinct colours on the grid: %zu\n", colours.size());
    if (colours.size() < 16) throw std::runtime_error("the frame is nearly uniform");
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(), pixels)) {
      std::fprintf(stderr, "menu smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "menu smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
