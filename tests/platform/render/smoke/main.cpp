// Renders the render test scene in a real window for a fixed number of
// frames, then checks: a 3.3 core context, no GL error, and a screenshot
// PNG (read back from the file) that is neither uniform nor only what an
// empty scene draws, and that shows the test panel's boxes and title where
// the panel laid them out. Prints the mean frame time.
//   velmora_render_smoke [--frames N] [--out PATH]
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/Camera.h"
#include "tests/platform/render/scene/TestPanel.h"
#include "tests/platform/render/scene/TestScene.h"

namespace {

// The test panel's boxes show their fills at their centres, over the world,
// and its title puts light pixels on the card inside the title's rectangle.
// The rectangles are the panel's own (one pixel a unit at 1280 x 720).
std::string CheckPanel(const std::vector<std::uint8_t>& rgba, int width) {
  auto* screen = platform::Objects::FindFirst<platform::ui::ScreenPanel>();
  if (screen == nullptr) return "no test panel";
  auto pixel = [&](float x, float y) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           4;
    return std::array<int, 3>{rgba[at], rgba[at + 1], rgba[at + 2]};
  };
  const float k = screen->Panel().ScaleFactor();
  for (const char* name : {"first", "mid", "end"}) {
    const platform::ui::Element* box = screen->Root().Find(name);
    const platform::Rect r = box->Layout();
    const platform::Color fill = box->Resolved().BackgroundColor;
    const auto got = pixel((r.X + r.Width * 0.5f) * k, (r.Y + r.Height * 0.5f) * k);
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(got[c] - static_cast<int>(fill[static_cast<int>(c)] * 255.0f + 0.5f)) > 2)
        return std::string("box '") + name + "' does not show its fill at its centre";
  }
  const platform::Rect title = screen->Root().Find("title")->Layout();
  int light = 0;
  for (float y = title.Y; y < title.YMax(); y += 1.0f)
    for (float x = title.X; x < title.XMax(); x += 1.0f)
      if (pixel(x * k, y * k)[0] > 200) ++light;
  if (light < 100) return "the panel's title is not drawn";
  return {};
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "render smoke: FAIL: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 60;
  std::string out = "render-smoke.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora render smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    std::printf("context %d.%d %s, renderer %s\n", window.ContextMajor(), window.ContextMinor(),
                window.CoreProfile() ? "core" : "compatibility", window.Renderer().c_str());
    if (window.ContextMajor() * 10 + window.ContextMinor() < 33 || !window.CoreProfile())
      return Fail("no 3.3 core context");

    // What an empty scene shows: the clear colour after post-processing.
    auto& empty = platform::GameObject::Create("Main Camera");
    empty.AddComponent<platform::Camera>().SetBackground({0.05f, 0.06f, 0.09f, 1.0f});
    window.CaptureNextFrame();
    window.Frame();
    const std::vector<std::uint8_t> clear = window.CapturedPixels();
    platform::Destroy(empty);

    velmora::testing::BuildTestScene();
    double total = 0.0;
    int timed = 0;
    for (int f = 0; f < frames; ++f) {
      const auto start = std::chrono::steady_clock::now();
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
      const auto errors = window.TakeGlErrors();
      if (!errors.empty())
        return Fail("GL error 0x" + std::to_string(errors.front()) + " in frame " +
                    std::to_string(f));
      const auto end = std::chrono::steady_clock::now();
      if (f >= 2) {  // the first frames compile and upload
        total += std::chrono::duration<double, std::milli>(end - start).count();
        ++timed;
      }
    }
    const std::vector<std::uint8_t>& pixels = window.CapturedPixels();
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(), pixels))
      return Fail("cannot write " + out);

    int w = 0, h = 0;
    std::vector<std::uint8_t> png;
    if (!platform::Capture::ReadPng(out, w, h, png)) return Fail("cannot read " + out + " back");
    if (w != window.Width() || h != window.Height() || png.size() != clear.size())
      return Fail("screenshot size differs from the window");
    std::set<std::uint32_t> colours;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < png.size(); i += 4) {
      colours.insert(static_cast<std::uint32_t>(png[i]) << 16 |
                     static_cast<std::uint32_t>(png[i + 1]) << 8 | png[i + 2]);
      int delta = 0;
      for (std::size_t c = 0; c < 3; ++c) delta += std::abs(png[i + c] - clear[i + c]);
      if (delta > 12) ++differing;
    }
    const double share = static_cast<double>(differing) / static_cast<double>(png.size() / 4);
    std::printf("%zu colours, %.1f%% of pixels differ from the empty scene\n", colours.size(),
                share * 100.0);
    if (colours.size() < 2) return Fail("the screenshot is uniform");
    if (share < 0.05) return Fail("the screenshot shows little but the clear colour");
    if (const std::string panel = CheckPanel(png, w); !panel.empty()) return Fail(panel);
    std::printf("frame time %.2f ms mean over %d frames at %dx%d\nscreenshot %s\nOK\n",
                total / timed, timed, window.Width(), window.Height(), out.c_str());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}
