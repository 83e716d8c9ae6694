// The expedition ledger in a real window over the board of the archive
// service on loopback (the velmora_archive fixture): one run of this data
// folder is played, published and verified first, one claim stays queued.
// Checks that the frame is neither one colour nor only the clear colour and
// that the rows are painted, and writes a PNG.
//   velmora_ui_ledger_smoke [--out PATH]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenPanel.h"
#include "tests/ui/reports/ledger/LedgerRuns.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/reports/RunArchiveView.h"
#include "ui/reports/RunReportView.h"

namespace ui {
// Declared by hand for the call in main. RegisterReportStyles, called next to it, comes with an
// included header.
void RegisterKitStyles();
}

namespace {

// The padding leaves the ledger 1200 by 672 pixels of the window, and flex-grow makes it take the
// full height.
const char* Layout = R"(
.stage { position: absolute; left: 0; top: 0; right: 0; bottom: 0; background-color: #121115;
         padding: 24px 40px; }
.run-archive { flex-grow: 1; }
)";

}  // namespace

// Prepares the archive first and opens the window afterwards, so a missing service or an
// unverified run ends the program before anything is drawn.
int main(int argc, char** argv) {
  std::string out = "ledger.png";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    const auto address = velmora::ledger::ServiceAddress();
    // Without the fixture this is a failure with exit code 1, not a skipped run.
    if (!address) throw std::runtime_error("needs the archive fixture (VELMORA_SERVICES_DIR)");
    // Chosen before the first run is played or saved.
    velmora::ledger::UseDataFolder("ledger-smoke");
    game::RunArchiveCloud::ResetForTests();
    velmora::ledger::UseService(*address, *address);
    velmora::ledger::RegisterContent();
    const net::RunReport run = velmora::ledger::PlayAndAbandon(71, 900);
    // The board has to have an entry to show, because a board without rows is an error further
    // down.
    if (!velmora::ledger::PublishVerified(run))
      throw std::runtime_error("the run was not verified");
    // A copy of the published run under an id of its own, so the two remain separate entries. It
    // is only saved, never passed to PublishVerified.
    net::RunReport claim = run;
    claim.RunId = "c1a1000000000000000000000000c1a1";
    game::RunArchiveStore::Save(claim, game::RunArchiveUpload::Claim, 2, "", {});

    platform::Window window({.Title = "Velmora ledger",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    ui::RegisterKitStyles();
    ui::RegisterReportStyles();
    ui::KitIcons::Register();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground({0.05f, 0.05f, 0.06f, 1.0f});
    auto& screen = platform::GameObject::Create("Ledger").AddComponent<platform::ui::ScreenPanel>(
        "Ledger", platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    auto& panel = screen.Panel();
    panel.SetImageSource(ui::KitIcons::ImageSource());
    // Stops at the first sheet that fails to load and names it. The smoke's own rules are added
    // after these three.
    for (const char* sheet : {"styles/Kit", "styles/RunReport", "styles/Ledger"})
      if (!panel.AddStyleSheet(sheet)) throw std::runtime_error(std::string("no sheet ") + sheet);
    panel.AddStyleSheet(platform::ui::StyleSheet::Parse("ledger-smoke.uss", Layout));
    auto& stage = screen.Root().Make<platform::ui::Element>();
    stage.AddClass("stage");
    auto& ledger = stage.Make<ui::RunArchiveView>(&ui::KitIcons::Abilities(), &ui::KitIcons::Run(),
                                                  &ui::KitIcons::Statuses());
    ledger.Open();
    ledger.ShowGlobal();
    // A steady clock is not moved by changes to the system time, so the wait really ends after
    // about a minute.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Frames keep running while the board is being fetched.
    while (ledger.Busy() && std::chrono::steady_clock::now() < until) {
      // Repeated for each frame, so a pointer resting over the window leaves no hover colours in
      // the picture.
      panel.PointerLeave();
      window.Frame();
    }
    // The loop ends on an answer or on the deadline, and Busy tells the two apart.
    if (ledger.Busy()) throw std::runtime_error("the board did not answer");
    std::size_t rows = 0;
    // Counts only children with the row class, so anything else in the list cannot pass for a
    // result.
    for (const auto& child : ledger.Rows().Children())
      rows += child->HasClass("archive-row") ? 1 : 0;
    std::printf("status \"%s\", %zu board rows\n", ledger.Status().Text().c_str(), rows);
    if (rows == 0) throw std::runtime_error("the board has no rows");

    // The answer has only just filled the list. Five frames are drawn with the new rows before the
    // sixth is captured.
    for (int f = 0; f < 6; ++f) {
      panel.PointerLeave();
      if (f == 5) window.CaptureNextFrame();
      window.Frame();
    }
    const auto& pixels = window.CapturedPixels();
    const int width = window.Width();
    // Offset of a pixel in rows of four bytes, alpha left out: x 100, y 50 gives (50 * 1280 + 100)
    // * 4 = 256400. Both coordinates must be inside the frame.
    const auto at = [&](int x, int y) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            4;
      return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    // Every third pixel both ways is 240 by 427 samples, plenty to tell a painted page from a flat
    // one.
    std::set<std::array<int, 3>> all;
    for (int y = 0; y < window.Height(); y += 3)
      for (int x = 0; x < width; x += 3) all.insert(at(x, y));
    const platform::Rect box = ledger.Rows().Layout();
    std::set<std::array<int, 3>> inRows;
    // The list can be taller than the window, so the scan stops short of 719 and 1279, the last
    // row and column. Those limits are written for 1280 by 720 and have to change with the window
    // size. Starting one pixel in passes over the outer edge.
    for (float y = box.Y + 1; y < std::min(box.Y + box.Height, 719.0f); y += 2)
      for (float x = box.X + 1; x < std::min(box.X + box.Width, 1279.0f); x += 2)
        inRows.insert(at(static_cast<int>(x), static_cast<int>(y)));
    std::printf("colours %zu, rows %.0f %.0f %.0f %.0f with %zu colours\n", all.size(), box.X,
                box.Y, box.Width, box.Height, inRows.size());
    // Written before the checks, so a failing run leaves its picture to look at. The result is
    // kept and reported after them.
    const bool wrote = platform::Capture::WritePng(out, width, window.Height(), pixels);
    if (all.size() < 8)
      throw std::runtime_error("the frame is one colour or only the clear colour");
    // An area that was never laid out fails on its size. One that was laid out but shows a flat
    // fill fails on its colours.
    if (box.Width < 100 || box.Height < 20 || inRows.size() < 8)
      throw std::runtime_error("the rows are not painted");
    if (!wrote) {
      std::fprintf(stderr, "ledger smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ledger smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
