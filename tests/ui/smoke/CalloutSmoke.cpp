// The callouts in a real window: the five glyphs, the wheel with Attack lit,
// a wheel whose centre cools, a key prompt, and the cursor highlight with
// its halo and pulse; the combat cursor installed as the hardware cursor.
// Checks that the wheel's pixels are not one colour, that the window's
// cursor has its hotspot at the dart's tip, and writes a PNG.
//   velmora_ui_callout_smoke [--frames N] [--out PATH]
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Cursor.h"
#include "platform/render/Material.h"
#include "platform/render/shaders/EffectShaders.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/kit/pings/PingLook.h"
#include "presentation/rooms/PingGrounds.h"
#include "ui/kit/Kit.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/CalloutIcon.h"
#include "ui/overlays/CalloutLook.h"
#include "ui/overlays/CalloutWheel.h"
#include "ui/overlays/CursorHighlight.h"
#include "ui/overlays/GameCursor.h"
#include "ui/overlays/KeyPrompt.h"

namespace ui {
// Declared here so that main can call it. It runs before the panel asks for "styles/Kit", and main
// stops if that sheet is not found.
void RegisterKitStyles();
}

namespace {

using platform::ui::Element;

// Places the parts that the kit sheet does not position for this scene. The stage fills the window
// and is absolute, so the pixel positions given to the wheels, the prompt and the cursor highlight
// count from the window's top left corner.
const char* Layout = R"(
.stage { position: absolute; left: 0; top: 0; right: 0; bottom: 0; }
.glyphs { position: absolute; left: 40px; top: 40px; flex-direction: row; }
.glyph { width: 56px; height: 56px; margin-right: 16px; background-color: #1a191e; }
.callout-label { font-size: 15px; color: #a99f8e; }
.interact-prompt { position: absolute; flex-direction: row; align-items: center; padding: 6px 10px;
                   --shape-fill: #18171c; --shape-edge: #6f665a; --shape-edge-width: 1.5; }
.prompt-label { font-size: 16px; color: #f3ece0; margin-left: 8px; }
)";

}  // namespace

// Returns 0 when each check holds and the PNG is written, and 1 otherwise. Failed checks are
// thrown as exceptions and end in the one handler at the bottom.
int main(int argc, char** argv) {
  int frames = 20;
  std::string out = "callouts.png";
  // Options are read as pairs of name and value, hence the step of 2. A last name without a value
  // is never reached, because i + 1 must still be inside argv.
  for (int i = 1; i + 1 < argc; i += 2) {
    // atoi gives 0 for text that is not a number, and the lower bound turns that into 2 frames. At
    // least one frame is therefore drawn before the captured one.
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora callouts",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    // The cursor's assets and its start-up hook are set up before the window starts. The check
    // after the frame loop needs an installed cursor.
    ui::GameCursor::RegisterCursorAssets();
    ui::GameCursor::AddStartUpHook();
    window.Start();
    ui::RegisterKitStyles();
    ui::KitIcons::Register();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground({0.05f, 0.05f, 0.06f, 1.0f});
    // Height and distance are both 8, which is why a pitch of 45 degrees points the camera at the
    // world's origin, near the two pings.
    camera.Transform().SetPosition({0.0f, 8.0f, -8.0f});
    camera.Transform().SetRotation(platform::Euler(45.0f, 0.0f, 0.0f));
    // Two ground pings under the interface: a Rally on the ground and an
    // Attack that follows a target.
    platform::EffectShaders::Register();
    auto& world = platform::GameObject::Create("World");
    presentation::PingGrounds grounds(
        world.Transform(),
        std::make_shared<platform::Material>(platform::EffectShaders::CalloutGround));
    // Players 1 and 2 are given classes before their pings are placed. The same two ids are the
    // first arguments of the Place calls below.
    presentation::PlayerClasses::Set(1, sim::ClassId::Pyromancer, nullptr);
    presentation::PlayerClasses::Set(2, sim::ClassId::Cryomancer, nullptr);
    presentation::PingBoard board;
    board.Place(1, 0, {5.5f, 0.0f, -1.5f}, static_cast<int>(sim::Callout::Rally), 0.0f, 0, 0,
                presentation::PingLook::GroundHeight, presentation::PingLook::GroundRing, 0);
    board.Place(2, 1, {4.0f, 0.0f, -3.5f}, static_cast<int>(sim::Callout::Attack), 0.0f, 9, 0, 2.0f,
                1.0f, 0);
    auto& screen =
        platform::GameObject::Create("Callouts")
            .AddComponent<platform::ui::ScreenPanel>(
                "Callouts",
                platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    auto& panel = screen.Panel();
    // Set before any element is made, so that the glyphs and wheels built below can find their
    // images by name.
    panel.SetImageSource(ui::KitIcons::ImageSource());
    // Without the kit sheet the scene would still draw, only unstyled, so a missing sheet ends the
    // run here.
    if (!panel.AddStyleSheet("styles/Kit")) throw std::runtime_error("no kit sheet");
    panel.AddStyleSheet(platform::ui::StyleSheet::Parse("callout-smoke.uss", Layout));

    Element& root = screen.Root();
    auto& stage = root.Make<Element>();
    stage.AddClass("stage");
    auto& glyphs = stage.Make<Element>();
    glyphs.AddClass("glyphs");
    // Walks the callouts by number, 0 to 4, and so relies on the enum's five values being
    // consecutive from 0.
    for (int c = 0; c <= 4; ++c) {
      auto& icon = glyphs.Make<ui::CalloutIcon>(static_cast<sim::Callout>(c));
      icon.AddClass("glyph");
      icon.SetTint(ui::CalloutLook::Colour(static_cast<sim::Callout>(c)));
    }
    auto& lit = stage.Make<ui::CalloutWheel>();
    lit.Show({360.0f, 380.0f});
    lit.Highlight(sim::Callout::Attack);
    // A second wheel with its centre, Ping, highlighted and cooling. It is there for the eye in
    // the PNG: the colour check below samples the first wheel only.
    auto& cooling = stage.Make<ui::CalloutWheel>();
    cooling.Show({720.0f, 380.0f});
    cooling.Highlight(sim::Callout::Ping);
    cooling.SetCooling(true);
    auto& prompt = stage.Add(ui::InteractPrompt::New());
    // The cast is unchecked. It holds only as long as InteractPrompt::New builds a KeyPrompt.
    static_cast<ui::KeyPrompt&>(prompt).Set("[F] Back to Hub");
    // The prompt has to take part in the layout, because a box of zero width fails the check
    // below. The inline style does this without a player standing near anything.
    prompt.SetStyle("display", "flex");
    prompt.SetStyle("left", "260px");
    prompt.SetStyle("top", "600px");
    auto& highlight = stage.Make<ui::CursorHighlight>();

    for (int f = 0; f < frames; ++f) {
      // The time is worked out from the frame number, not from a clock, so the pulse is at the
      // same point on each run. With 20 frames the last tick is at 0.3 + 19/60, about 0.62.
      highlight.Tick({1040.0f, 360.0f}, 0.3f + static_cast<float>(f) / 60.0f,
                     ui::CalloutLook::PlayerColour(1));
      // The board is asked for the same moment, 1.0, in each frame, so the pings look the same
      // however many frames are run.
      grounds.Show(&board.Live(1.0f), 1.0f, &camera);
      // The capture is asked for before the last Frame call, since it applies to the next frame
      // drawn.
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    // Empty when no hardware cursor has been installed, so it is tested before it is read.
    const auto installed = platform::Cursor::BackendInstalled();
    if (!installed) throw std::runtime_error("no combat cursor installed");
    std::printf("combat cursor %d x %d, hotspot (%.0f, %.0f)\n", installed->Width,
                installed->Height, installed->Hotspot.x, installed->Hotspot.y);
    // An exact comparison is fine for these values: 6 is a whole number that a float holds without
    // rounding.
    if (installed->Hotspot != platform::Vector2(6.0f, 6.0f))
      throw std::runtime_error("the combat cursor's hotspot is not the dart's tip");

    // A reference to the window's own pixels, not a copy. No further frame is drawn while it is in
    // use.
    const auto& pixels = window.CapturedPixels();
    // Pixels lie row by row with 4 bytes each, and the fourth is dropped. In a window 1280 wide, x
    // 10 and y 2 start at (2 * 1280 + 10) * 4 = 10280.
    const auto at = [&](int x, int y) {
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(window.Width()) +
           static_cast<std::size_t>(x)) *
          4;
      return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    // The highlight is moved by its translate, which the layout leaves out:
    // its halo spans the margin around the dart whose tip is the pointer.
    const float tip = 6.0f * ui::CursorHighlight::Magnification();
    const float span = highlight.HaloView().Layout().Width;
    // The first two boxes come from the layout. The third is worked out by hand: from the pointer
    // at (1040, 360) back by the tip's offset, then by the halo's margin of 26.
    const std::pair<const char*, platform::Rect> boxes[] = {
        {"wheel", lit.Layout()},
        {"prompt", prompt.Layout()},
        {"highlight", {1040.0f - tip - 26.0f, 360.0f - tip - 26.0f, span, span}}};
    for (const auto& [name, box] : boxes) {
      // Counts the samples that differ from the first one, not the number of colours. Samples A,
      // A, B, C, B give 3.
      int colours = 0;
      // -1 cannot occur in a pixel, so it marks that no sample has been taken yet.
      std::array<int, 3> first{-1, -1, -1};
      for (int y = static_cast<int>(box.Y); y < static_cast<int>(box.YMax()); y += 3)
        for (int x = static_cast<int>(box.X); x < static_cast<int>(box.XMax()); x += 3) {
          // A box may reach past the window's edge. Such samples are skipped, because the index
          // would otherwise fall in another row or outside the buffer.
          if (x < 0 || y < 0 || x >= window.Width() || y >= window.Height()) continue;
          const auto p = at(x, y);
          if (first[0] < 0) first = p;
          if (p != first) ++colours;
        }
      std::printf("%s %.0f %.0f %.0f %.0f: %d samples differ\n", name, box.X, box.Y, box.Width,
                  box.Height, colours);
      // One differing sample is enough to pass. An empty box takes no samples, so it fails as
      // well.
      if (colours == 0 || box.Width <= 0.0f)
        throw std::runtime_error("an element's pixels are all one colour");
    }
    grounds.Dispose();
    // Written after the checks, so a run that fails one of them leaves no new picture.
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(), pixels)) {
      std::fprintf(stderr, "callout smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "callout smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
