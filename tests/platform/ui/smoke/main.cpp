// Draws interface panels in a real window: a world panel standing behind a
// box (drawn in the transparent pass, hidden where the box is nearer), and
// a screen panel with turned and scaled elements. Checks a 3.3 core
// context, no GL error, the world panel's card on screen where the camera
// sees it, and a turned badge painted as turned; writes a PNG.
//   velmora_ui_smoke [--frames N] [--out PATH]
#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/WorldPanel.h"
#include "platform/ui/paint/Painter.h"

namespace {

using namespace platform;
using namespace platform::ui;

// Returns true only once the whole image is on disk. `rgba` must hold at least w * h * 4 bytes,
// top row first; nothing here checks its size.
bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a failure in a png_ call below
  // resumes inside this branch, which frees both structs and closes the file. What was already
  // written stays at `path`.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Row y begins y * w * 4 bytes in: at a width of 1280, row 2 begins at byte 10240. The casts do
  // the multiplication in size_t rather than int.
  for (int y = 0; y < h; ++y)
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered bytes, so a full disk may show up only here; its result therefore
  // decides the return value.
  return std::fclose(file) == 0;
}

// Returns 1 so that main can print a reason and leave with a failing exit code in a single
// statement.
int Fail(const std::string& why) {
  std::fprintf(stderr, "ui smoke: FAIL: %s\n", why.c_str());
  return 1;
}

// Both panels share this sheet. The badge checks at the end of main are worked out from .badge:
// 120 px square at (120, 120) and turned 45 degrees, so its centre is (180, 180). Changing its
// place, size, turn or colour means changing those samples too.
const char* Sheet = R"(
.card { width: 100%; height: 100%; background-color: rgba(18, 26, 44, 0.88);
        border-width: 4px; border-color: #d9a441; border-radius: 18px;
        padding: 14px; flex-direction: row; align-items: center; }
.title { font-size: 54px; color: #f3e6c8; margin-left: 16px; }
.icon { width: 96px; height: 96px; }
.badge { position: absolute; left: 120px; top: 120px; width: 120px; height: 120px;
         background-color: #e0672c; rotate: 45deg; }
.badge-text { font-size: 28px; color: #ffffff; }
.cluster { position: absolute; right: 40px; bottom: 40px; width: 220px; height: 70px;
           flex-direction: row; justify-content: space-between;
           scale: 1.5; transform-origin: 100% 100%; }
.key { width: 64px; height: 64px; background-color: #2d6fb0; border-radius: 10px;
       border-width: 2px; border-color: #bcd8f2; }
.tilted { position: absolute; left: 420px; top: 60px; font-size: 40px; color: #9fe0a0;
          rotate: -12deg; }
)";

// Draws a six-sided shape about the centre of the 96 px icon. Corners are 60 degrees apart
// starting at -90 degrees, so the first is (48, 48 - 40) = (48, 8), the top one, as y runs down.
// Radius 40 plus half the 5 px line is 42.5, which stays within the icon's 48.
void PaintHex(Painter& p) {
  const Vector2 c{48.0f, 48.0f};
  p.BeginPath();
  for (int i = 0; i < 6; ++i) {
    const float a = 1.0471976f * static_cast<float>(i) - 1.5707963f;
    const Vector2 at = c + Vector2{std::cos(a), std::sin(a)} * 40.0f;
    i == 0 ? p.MoveTo(at) : p.LineTo(at);
  }
  // Joins the sixth corner to the first; without it the stroke would lack one side and the round
  // join at the top.
  p.ClosePath();
  p.FillColor = {0.85f, 0.38f, 0.17f, 1.0f};
  // Filled before stroking, so the inner half of the line lies over the fill's edge. Both calls
  // use the one path built above.
  p.Fill();
  p.StrokeColor = {0.95f, 0.80f, 0.45f, 1.0f};
  p.LineWidth = 5.0f;
  p.Join = LineJoin::Round;
  p.Stroke();
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 30;
  std::string out = "ui-smoke.png";
  // Arguments are read in pairs: a flag left without a value at the end is ignored, and so is an
  // unknown pair.
  for (int i = 1; i + 1 < argc; i += 2) {
    // atoi gives 0 for text that is not a number, which is raised to 2, so at least one frame runs
    // before the captured one.
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    Window window({.Title = "Velmora interface smoke",
                   .Width = 1280,
                   .Height = 720,
                   .ShaderDirectory = VELMORA_SHADER_DIR});
    // Major and minor make one number to compare: 3.3 gives 33 and passes, 3.2 gives 32 and fails.
    if (window.ContextMajor() * 10 + window.ContextMinor() < 33 || !window.CoreProfile())
      return Fail("no 3.3 core context");
    const Color background{0.05f, 0.06f, 0.09f, 1.0f};
    auto& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
    camera.SetBackground(background);
    auto& sun = GameObject::Create("Sun").AddComponent<Light>(LightType::Directional);
    sun.Transform().SetRotation(Euler(50.0f, -30.0f, 0.0f));
    auto sheet = StyleSheet::Parse("smoke.uss", Sheet);

    // A stone block nearer than the sign's right end.
    auto& block = GameObject::Create("Block");
    block.Transform().SetPosition({1.35f, -0.9f, 5.0f});
    auto stone = std::make_shared<Material>("Velmora/Lit", "Stone");
    stone->SetColor("_Color", {0.55f, 0.5f, 0.44f, 1.0f});
    block.AddComponent<MeshRenderer>(MeshBuilders::Box({0.9f, 0.9f, 0.9f}), stone);

    // What the world shows without the interface.
    window.CaptureNextFrame();
    window.Frame();
    // Taken after the camera, sun and block exist but before either panel does, so a later
    // difference at a pixel comes from the interface. It is held as a copy because the final
    // picture is read through the same call.
    const std::vector<std::uint8_t> bare = window.CapturedPixels();

    auto& signObject = GameObject::Create("Sign");
    signObject.Transform().SetPosition({-0.2f, 0.1f, 6.0f});
    signObject.Transform().SetRotation(Euler(0.0f, 18.0f, 0.0f));
    auto& sign = signObject.AddComponent<WorldPanel>("Sign", Vector2{360.0f, 140.0f}, 100.0f);
    sign.Panel().AddStyleSheet(sheet);
    auto& card = sign.Root().Make<Element>("card");
    card.AddClass("card");
    auto& icon = card.Make<Element>("icon");
    icon.AddClass("icon");
    icon.OnPaint(PaintHex);
    card.Make<Label>("FORGE", "title").AddClass("title");

    // The badge checks below use the sheet's pixel positions directly as screen pixels, which
    // holds only while this panel keeps a constant pixel size.
    auto& hud = GameObject::Create("Hud").AddComponent<ScreenPanel>(
        "Hud", PanelSettings{.Mode = PanelScale::ConstantPixelSize});
    hud.Panel().AddStyleSheet(sheet);
    auto& badge = hud.Root().Make<Element>("badge");
    badge.AddClass("badge");
    badge.Make<Label>("ULT", "badge-text").AddClass("badge-text");
    auto& cluster = hud.Root().Make<Element>("cluster");
    cluster.AddClass("cluster");
    for (const char* name : {"q", "e", "r"}) cluster.Make<Element>(name).AddClass("key");
    hud.Root().Make<Label>("Turned text", "tilted").AddClass("tilted");

    for (int f = 0; f < frames; ++f) {
      // The request must come before the frame it applies to; with 30 frames it is made at f = 29.
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
      // Errors are taken after each frame, so the message can name the frame that raised them.
      const auto errors = window.TakeGlErrors();
      if (!errors.empty())
        return Fail("GL error 0x" + std::to_string(errors.front()) + " in frame " +
                    std::to_string(f));
    }
    const std::vector<std::uint8_t>& pixels = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    // Written ahead of the pixel checks, so a failed check still leaves a picture to look at.
    if (!WritePng(out, w, h, pixels)) return Fail("cannot write " + out);
    // Screen pixels with y up, as the camera gives them.
    auto sample = [&](const std::vector<std::uint8_t>& image, float x, float y) {
      const int px = std::clamp(static_cast<int>(x), 0, w - 1);
      // The image's rows run down while y runs up: y = 620 in a height of 720 reads row 99.
      // Clamping makes a point off the screen read the nearest edge pixel.
      const int py = std::clamp(h - 1 - static_cast<int>(y), 0, h - 1);
      const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                             static_cast<std::size_t>(px)) *
                            4;
      return std::array<int, 3>{image[i], image[i + 1], image[i + 2]};
    };
    auto at = [&](float x, float y) { return sample(pixels, x, y); };
    auto clear = [&](float x, float y) { return sample(bare, x, y); };
    // Every channel must lie within the tolerance, limit included; one channel beyond it makes the
    // colours differ.
    auto near = [](std::array<int, 3> a, std::array<int, 3> b, int tolerance) {
      for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return false;
      return true;
    };
    // The card is drawn on the panel's plane: inside the border, near its
    // left end (the block hides the right end), it is not the clear colour.
    const Vector3 inside = camera.WorldToScreenPoint(sign.PanelToWorld({150.0f, 120.0f}));
    // The card is translucent, so its colour depends on what is behind it. The check therefore
    // asks for a change of more than 6 in some channel against the bare frame, not for a fixed
    // colour.
    if (near(at(inside.x, inside.y), clear(inside.x, inside.y), 6))
      return Fail("the world panel is not drawn");
    // The panel's y runs down from its top edge, so -30 is a point above the card, at half its
    // width of 360.
    const Vector3 outside = camera.WorldToScreenPoint(sign.PanelToWorld({180.0f, -30.0f}));
    if (!near(at(outside.x, outside.y), clear(outside.x, outside.y), 2))
      return Fail("the world panel spills past its top edge");
    // The badge turned 45 degrees about its centre (180, 180 from the top):
    // its tip straight above the centre is orange, its unturned corner not.
    const std::array<int, 3> orange{0xe0, 0x67, 0x2c};
    // Half the turned square's diagonal is 60 * 1.414, about 85, so the tip is near 95 from the
    // top; 100 is about 5 px inside it.
    if (!near(at(180.0f, 720.0f - 100.0f), orange, 24))
      return Fail("the turned badge's top tip is not painted");
    // (125, 125) would be inside an unturned badge. Turned, the badge reaches only where the
    // distances across and down from its centre add up to about 85, and here they make 55 + 55 =
    // 110.
    if (near(at(125.0f, 720.0f - 125.0f), orange, 24))
      return Fail("the badge's unturned corner is painted");
    std::printf("screenshot %s\nOK\n", out.c_str());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}
