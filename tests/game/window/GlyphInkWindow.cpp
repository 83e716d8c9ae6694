// Every character the game's texts can show, in each face of the game's
// font at every font size its style sheets use, drawn by the real renderer
// in a window under the game's own registration: a glyph that lays out with
// an advance and an ink box must put ink on the screen. Each face and size
// is drawn on the game's panel at the window's scale and, inside an element
// scaled down as a shrunk screen is, at 0.667 of the desktop's, then on a
// panel standing in the world (as the waystone's does) at half a screen
// pixel to its own; the table prints face, size, scale, glyphs checked and
// glyphs dropped, and any dropped glyph fails. Needs a display server (run
// it under xvfb-run).
//   velmora_glyph_ink_window --out FOLDER [--width W --height H] [--phone]
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/text/RichText.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/WorldPanel.h"
#include "platform/ui/style/StyleSheet.h"
#include "tests/game/window/LayoutCheck.h"
#include "tests/game/window/WindowPlay.h"
#include "tools/velmora/GameRegistration.h"

namespace ui {
// Each interface library's style sheets, as its views register them.
void RegisterKitStyles();
void RegisterHudStyles();
void RegisterSkillTextStyles();
void RegisterOverlayStyles();
void RegisterScreenStyles();
void RegisterReportStyles();
void RegisterHubStyles();
void RegisterMenuStyles();
void RegisterTouchStyles();
void RegisterUiKitStyles();
}  // namespace ui

namespace {

using namespace window_play;

// The desktop's smaller window (1280 x 720) against the game's reference.
constexpr float SmallDesktopScale = 720.0f / 1080.0f;
// The world panel's units to a metre.
constexpr float WorldPixels = 100.0f;

// Every font size the interface's style sheets give, in panel units.
std::set<int> SheetFontSizes() {
  for (void (*registerStyles)() :
       {ui::RegisterKitStyles, ui::RegisterHudStyles, ui::RegisterSkillTextStyles,
        ui::RegisterOverlayStyles, ui::RegisterScreenStyles, ui::RegisterReportStyles,
        ui::RegisterHubStyles, ui::RegisterMenuStyles, ui::RegisterTouchStyles,
        ui::RegisterUiKitStyles})
    registerStyles();
  std::set<int> sizes;
  for (const std::string& name : platform::Assets::Names(platform::AssetKind::StyleSheet)) {
    const auto sheet = platform::ui::StyleSheet::Load(name);
    if (!sheet) continue;
    for (const auto& rule : sheet->Rules())
      for (const auto& d : rule.Declarations)
        if (d.Property == "font-size" && d.Value.ends_with("px"))
          sizes.insert(static_cast<int>(std::lround(std::stof(d.Value))));
  }
  return sizes;
}

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

// One label a character, each in a cell of its own, absolutely placed on
// `root` (`room` wide in its units) under a scale of `shrink`.
platform::ui::Element& FillGrid(platform::ui::Element& root, int size, bool bold, float shrink,
                                float room) {
  root.Clear();
  auto& grid = root.Add(std::make_unique<platform::ui::Element>("Grid"));
  for (const char* side : {"left", "top", "right", "bottom"}) grid.SetStyle(side, "0px");
  grid.SetStyle("position", "absolute");
  grid.SetStyle("transform-origin", "0px 0px");
  grid.SetStyle("scale", std::to_string(shrink));
  const float cell = std::ceil(static_cast<float>(size) * 1.5f) + 3.0f;
  const int across = std::max(1, static_cast<int>((room / shrink - 8.0f) / cell));
  int n = 0;
  for (const char32_t c : platform::GlyphAtlas::GameCharacters) {
    if (c == U' ') continue;
    // Cells start off the pixel grid by a different fraction each, as
    // letters along a line do.
    const float x = 4.0f + static_cast<float>(n % across) * cell + 0.37f * (n % 3);
    const float y = 4.0f + static_cast<float>(n / across) * cell + 0.29f * (n % 5);
    auto& label = grid.Add(std::make_unique<platform::ui::Label>(Utf8(c), "Glyph"));
    label.SetStyle("position", "absolute");
    label.SetStyle("left", std::to_string(x) + "px");
    label.SetStyle("top", std::to_string(y) + "px");
    label.SetStyle("font-size", std::to_string(size) + "px");
    label.SetStyle("font-weight", bold ? "bold" : "normal");
    label.SetStyle("color", platform::Colors::White);
    ++n;
  }
  return grid;
}

// Draws the frame and checks every glyph of `grid` in it.
template <typename Map>
layout_check::GlyphRow DrawAndCheck(platform::Window& window, platform::GlyphAtlas& atlas,
                                    const platform::ui::Element& grid, bool bold, int size,
                                    float scale, Map toWindow) {
  window.CaptureNextFrame();
  window.Frame();
  layout_check::GlyphRow row;
  row.Face = bold ? "DejaVu Sans Bold" : "DejaVu Sans";
  row.Size = size;
  row.Scale = scale;
  for (const auto& child : grid.Children()) {
    std::u32string code;
    platform::DecodeUtf8(child->Text(), code);
    const float advance = atlas.Get(code.front(), bold).Advance;
    layout_check::CheckGlyphInk(*child, advance, toWindow, window.CapturedPixels(), window.Width(),
                                window.Height(), row);
  }
  return row;
}

void Picture(platform::Window& window, const std::string& path) {
  Check(platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels()),
        path + " is written");
}

int main(int argc, char** argv) {
  const layout_check::Options options = layout_check::ParseOptions(argc, argv);
  const std::string tag = options.Tag();
  try {
    platform::Window window({.Title = "Velmora glyphs",
                             .Width = options.Width,
                             .Height = options.Height,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    velmora_tool::RegisterGame({.Arguments = {}, .Window = true});
    window.Start();
    if (options.Phone) layout_check::PhoneNotch();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground(platform::Colors::Black);
    // The game's panel as its screens have it: its scale follows the window.
    auto& screen =
        platform::GameObject::Create("Glyphs").AddComponent<platform::ui::ScreenPanel>("Glyphs");
    platform::ui::Panel& panel = screen.Panel();
    const float k = panel.ScaleFactor();
    const std::set<int> sizes = SheetFontSizes();
    Check(sizes.size() > 4 && *sizes.begin() <= 10,
          "the style sheets give the interface's font sizes (" + std::to_string(sizes.size()) +
              ", from " + std::to_string(sizes.empty() ? 0 : *sizes.begin()) + " px)");
    std::vector<float> scales{1.0f};
    if (std::abs(k - SmallDesktopScale) > 0.01f) scales.push_back(SmallDesktopScale / k);
    platform::GlyphAtlas& atlas = panel.Atlas();
    const platform::Vector2 room = panel.Size();
    layout_check::GlyphTable table;
    int pictures = 0;
    for (const bool bold : {false, true})
      for (const int size : sizes)
        for (const float shrink : scales) {
          const auto& grid = FillGrid(panel.Root(), size, bold, shrink, room.x);
          const float scale = k * shrink;
          table.Rows.push_back(DrawAndCheck(window, atlas, grid, bold, size, scale,
                                            [k](platform::Vector2 p) { return p * k; }));
          // The smallest size of each face and scale, to look at.
          if (size == *sizes.begin()) {
            char name[96];
            std::snprintf(name, sizeof name, "/glyphs-%s-%dpx-%.3f-%s.png",
                          bold ? "bold" : "regular", size, scale, tag.c_str());
            Picture(window, options.Out + name);
            ++pictures;
          }
        }
    panel.Root().Clear();
    // Text standing in the world (the waystone's panel) at half a screen
    // pixel to its own, as the hub's camera sees the waystone's.
    auto& stand = platform::GameObject::Create("World Glyphs");
    auto& world = stand.AddComponent<platform::ui::WorldPanel>(
        "World Glyphs", platform::Vector2{room.x * k * 2.0f, room.y * k * 2.0f}, WorldPixels);
    const float depth = static_cast<float>(window.Height()) * 0.5f /
                        (0.5f * WorldPixels * std::tan(camera.FieldOfView() * 0.5f * 0.0174533f));
    stand.Transform().SetPosition(camera.Transform().Position() +
                                  camera.Transform().Forward() * depth);
    stand.Transform().SetRotation(camera.Transform().Rotation());
    const float height = static_cast<float>(window.Height());
    const auto onScreen = [&](platform::Vector2 p) {
      const platform::Vector3 s = camera.WorldToScreenPoint(world.PanelToWorld(p));
      return platform::Vector2{s.x, height - s.y};
    };
    const float worldScale = (onScreen({101.0f, 100.0f}) - onScreen({100.0f, 100.0f})).x;
    for (const bool bold : {false, true})
      for (const int size : sizes) {
        const auto& grid = FillGrid(world.Root(), size, bold, 1.0f, room.x * k * 2.0f);
        table.Rows.push_back(DrawAndCheck(window, atlas, grid, bold, size, worldScale, onScreen));
        table.Rows.back().Face += " (world)";
        if (size == *sizes.begin()) {
          Picture(window,
                  options.Out + "/glyphs-world-" + (bold ? "bold-" : "regular-") + tag + ".png");
          ++pictures;
        }
      }
    Check(pictures == 2 * static_cast<int>(scales.size()) + 2,
          "each face and scale has its picture");
    table.Print();
    Check(table.Dropped() == 0, "every glyph with an advance and ink draws ink (" +
                                    std::to_string(table.Dropped()) + " dropped)");
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    return 1;
  }
}
