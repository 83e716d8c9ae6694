// The developer overlay in a real window: the performance box over the
// render test scene. Checks no GL error, then that the screenshot shows the
// box where it was placed: its dark fill in the padding, light text pixels
// inside, 12 pixels from the top and right edges.
//   velmora_devgui_smoke [--frames N] [--out PATH]
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/devgui/DevGui.h"
#include "tests/platform/render/scene/TestScene.h"

namespace {

constexpr float FontSize = 14.0f;

// The box as the game's readout draws it, with this frame's figures.
class PerformanceBox final : public platform::Component {
 public:
  std::string Text = "Performance  (F3)\n0 fps  0.0 ms";
  platform::Rect Box;

 protected:
  void OnGui() override {
    const float dt = platform::Time::UnscaledDeltaTime();
    char line[64];
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms", dt > 0.0f ? 1.0f / dt : 0.0f,
                  dt * 1000.0f);
    Text = std::string("Performance  (F3)\n") + line;
    const platform::Vector2 size = platform::DevGui::BoxSize(Text, FontSize);
    Box = {static_cast<float>(platform::Screen::Width()) - 12.0f - size.x, 12.0f, size.x, size.y};
    platform::DevGui::Box("Performance", {Box.X, Box.Y}, Text, FontSize);
  }
};

int Fail(const std::string& why) {
  std::fprintf(stderr, "devgui smoke: FAIL: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 30;
  std::string out = "devgui-smoke.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora overlay smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    velmora::testing::BuildTestScene();
    auto& readout = platform::GameObject::Create("Readout").AddComponent<PerformanceBox>();
    for (int f = 0; f < frames; ++f) {
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
      const auto errors = window.TakeGlErrors();
      if (!errors.empty())
        return Fail("GL error 0x" + std::to_string(errors.front()) + " in frame " +
                    std::to_string(f));
    }
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int width = window.Width();
    if (!platform::Capture::WritePng(out, width, window.Height(), rgba))
      return Fail("cannot write " + out);

    const platform::Rect box = readout.Box;
    if (box.Width <= 12.0f || box.XMax() != static_cast<float>(width) - 12.0f || box.Y != 12.0f)
      return Fail("the box is not 12 pixels from the top and right edges");
    auto pixel = [&](float x, float y) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                             4;
      return std::array<int, 3>{rgba[at], rgba[at + 1], rgba[at + 2]};
    };
    // The fill in the left padding, down the box's middle: dark whatever is behind.
    for (float y = box.Y + 3.0f; y < box.YMax() - 3.0f; y += 4.0f)
      for (const int c : pixel(box.X + 3.0f, y))
        if (c > 80) return Fail("the box's fill does not show in its padding");
    int light = 0;
    for (float y = box.Y + 4.0f; y < box.YMax() - 4.0f; y += 1.0f)
      for (float x = box.X + 6.0f; x < box.XMax() - 6.0f; x += 1.0f)
        if (pixel(x, y)[0] > 180) ++light;
    if (light < 150) return Fail("the box's text is not drawn (" + std::to_string(light) + ")");
    std::printf(
        "box %.0f x %.0f at (%.0f, %.0f), %d light text pixels\n\"%s\"\nscreenshot %s\nOK\n",
        box.Width, box.Height, box.X, box.Y, light, readout.Text.c_str(), out.c_str());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}
