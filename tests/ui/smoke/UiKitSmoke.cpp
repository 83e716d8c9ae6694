// The style guide in a real window: opens the "UiKit" scene, shows each
// page in turn and writes it as a PNG, after loose checks that the page
// drew something over the page colour and that its title is lit; then the
// pages turn under the arrow keys a person presses, as the game's style
// guide option sets them up.
//   velmora_ui_uikit_smoke [--frames N] [--out FOLDER]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "ui/guide/GuidePages.h"
#include "ui/guide/UiKitView.h"

int main(int argc, char** argv) {
  int frames = 6;
  std::string out = ".";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora style guide",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    ui::UiKitView::RegisterScene();
    platform::Scenes::Load(ui::UiKitView::SceneName);
    window.Frame();
    auto* guide = platform::Objects::FindFirst<ui::UiKitView>();
    if (guide == nullptr || guide->GuideRoot() == nullptr) throw std::runtime_error("no guide");
    if (guide->Pages().size() != ui::UiKitView::PageCount)
      throw std::runtime_error("the guide has not 17 pages");
    for (int page = 0; page < ui::UiKitView::PageCount; ++page) {
      guide->Show(page);
      for (int f = 0; f < frames; ++f) {
        if (f == frames - 1) window.CaptureNextFrame();
        window.Frame();
      }
      const auto& pixels = window.CapturedPixels();
      const int w = window.Width();
      const int h = window.Height();
      // Loose checks: more than the page colour is drawn, and the title
      // (top left) holds light text.
      std::set<int> colours;
      int lit = 0;
      for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) {
          const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                 static_cast<std::size_t>(x)) *
                                4;
          colours.insert((pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | (pixels[i + 2] >> 4));
          if (y < 70 && x < 500 && pixels[i] > 180 && pixels[i + 1] > 170) ++lit;
        }
      char name[32];
      std::snprintf(name, sizeof name, "uikit-%02d.png", page + 1);
      std::printf("%s: %zu colours, %d lit title samples\n", name, colours.size(), lit);
      if (colours.size() < 3 || lit < 5)
        throw std::runtime_error(std::string(name) + " drew too little");
      if (!platform::Capture::WritePng(out + "/" + name, w, h, pixels)) {
        std::fprintf(stderr, "uikit smoke: cannot write %s\n", name);
        return 1;
      }
    }
    // The keys: right shows page 2, left twice wraps to the last page.
    guide->Show(0);
    auto& pages = platform::GameObject::Create("Style Guide Pages").AddComponent<ui::GuidePages>();
    const auto press = [&](platform::Key key) {
      window.PushKey(key, true);
      window.Frame();
      window.PushKey(key, false);
      window.Frame();
    };
    const auto shown = [&] {
      int at = -1;
      for (std::size_t i = 0; i < guide->Pages().size(); ++i)
        if (guide->Pages()[i]->Layout().Width > 0.0f) at = at == -1 ? static_cast<int>(i) : -2;
      return at;
    };
    press(platform::Key::RightArrow);
    const int second = shown();
    press(platform::Key::LeftArrow);
    press(platform::Key::LeftArrow);
    const int last = shown();
    std::printf("the right arrow shows page %d, the left arrow twice page %d\n", second + 1,
                last + 1);
    if (second != 1 || pages.Page() != ui::UiKitView::PageCount - 1 ||
        last != ui::UiKitView::PageCount - 1)
      throw std::runtime_error("the arrow keys do not turn the pages");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "uikit smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
