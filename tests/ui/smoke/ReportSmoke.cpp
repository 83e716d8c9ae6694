// The expedition report of the seed-7 run (the report the headless tool
// wrote) in a real window: the team overview tab with a cumulative damage
// chart card over it. Checks that the frame is not one colour nor only the
// clear colour and that the chart area is painted, and writes a PNG.
//   velmora_ui_report_smoke [--frames N] [--out PATH]
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "net/recording/RunReportJson.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenPanel.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/reports/RunReportView.h"

namespace ui {
// Needed for the call in main, which comes before the kit sheet is loaded.
void RegisterKitStyles();
}

namespace {

// Only the stage and the gap under the chart card are set here. The rest of the look comes from
// the kit and report sheets.
const char* Layout = R"(
.stage { position: absolute; left: 0; top: 0; right: 0; bottom: 0; background-color: #121115; }
.smoke-chart-card { margin-bottom: 10px; }
)";

}  // namespace

// Draws one report four times: the overview with a chart on top, the same tab scrolled down, the
// builds tab and the combat tab. Colours are checked on the first picture. The other three can
// fail only through an exception or a failed write.
int main(int argc, char** argv) {
  int frames = 12;
  std::string out = "report.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    // Never fewer than three frames, so at least two are drawn before the captured one.
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(3, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    std::ifstream in(VELMORA_REPORT_FIXTURE);
    std::stringstream text;
    // Copies the whole file into the stream at once, line breaks included.
    text << in.rdbuf();
    // Declared before the window, so it is destroyed after it. The view is handed its address and
    // the chart is built from it, so it must outlive both.
    const net::RunReport report = net::RunReportJson::Read(text.str());

    platform::Window window({.Title = "Velmora report",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    ui::RegisterKitStyles();
    ui::RegisterReportStyles();
    ui::KitIcons::Register();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground({0.05f, 0.05f, 0.06f, 1.0f});
    auto& screen = platform::GameObject::Create("Report").AddComponent<platform::ui::ScreenPanel>(
        "Report", platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    auto& panel = screen.Panel();
    panel.SetImageSource(ui::KitIcons::ImageSource());
    if (!panel.AddStyleSheet("styles/Kit")) throw std::runtime_error("no kit sheet");
    if (!panel.AddStyleSheet("styles/RunReport")) throw std::runtime_error("no report sheet");
    panel.AddStyleSheet(platform::ui::StyleSheet::Parse("report-smoke.uss", Layout));
    auto& stage = screen.Root().Make<platform::ui::Element>();
    stage.AddClass("stage");
    auto& view = stage.Make<ui::RunReportView>();
    view.Show(&report, 1, &ui::KitIcons::Abilities(), &ui::KitIcons::Run(), false,
              &ui::KitIcons::Statuses());
    view.SetArchiveStatus("Saved on this device \u00B7 upload queued");

    // The chart as the combat tab will hold it, over the team overview.
    auto card = ui::Kit::Card("report-card");
    card->AddClass("smoke-chart-card");
    // Add returns the new label, so the display class goes on the heading and not on the card.
    card->Add(ui::Kit::Text("report-section-title", "Cumulative damage")).AddClass("t-display");
    // The chart is made inside the scroll's content and then given the scroll back through
    // AttachScroll, so each side is linked to the other.
    auto& scroll = card->Make<ui::ReportChartScroll>();
    // The callback does nothing, so a selection in this chart changes nothing else on the page.
    auto& chart = scroll.Content().Make<ui::RunReportChart>(report, [](int) {});
    chart.AttachScroll(&scroll);
    // Has to leave the chart at least 100 pixels high, or the size check below fails.
    chart.SetViewportHeight(230);
    chart.Select(8);
    // Index 0 puts the card above the overview, inside the first screenful without scrolling. The
    // move hands over ownership and leaves card empty, while chart stays valid because the
    // elements themselves do not move. The returned reference is kept to take the card out later.
    auto& chartCard = view.Content().Insert(0, std::move(card));

    for (int f = 0; f < frames; ++f) {
      // Wherever the display server left the pointer, no tooltip or hover shows.
      panel.PointerLeave();
      // Asked for just ahead of the last Frame call. With the default of 12 that is f = 11.
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    const auto& pixels = window.CapturedPixels();
    const int width = window.Width();
    const auto at = [&](int x, int y) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            4;
      return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    std::set<std::array<int, 3>> all;
    for (int y = 0; y < window.Height(); y += 3)
      for (int x = 0; x < width; x += 3) all.insert(at(x, y));
    // The chart's own box, not the card's, so the heading and the card's border cannot make up for
    // an empty chart.
    const platform::Rect box = chart.Layout();
    std::set<std::array<int, 3>> inChart;
    // A scrolled chart can be wider than the window, so the box is cut to the frame before pixels
    // are read. The limits belong to the 1280 by 720 window above.
    for (float y = box.Y + 1; y < std::min(box.Y + box.Height, 719.0f); y += 2)
      for (float x = box.X + 1; x < std::min(box.X + box.Width, 1279.0f); x += 2)
        inChart.insert(at(static_cast<int>(x), static_cast<int>(y)));
    std::printf("colours %zu, chart %.0f %.0f %.0f %.0f with %zu colours, card %.0f %.0f\n",
                all.size(), box.X, box.Y, box.Width, box.Height, inChart.size(),
                chartCard.Layout().Width, chartCard.Layout().Height);
    // The picture is saved before it is judged, so it is there when a check throws.
    const bool wrote = platform::Capture::WritePng(out, width, window.Height(), pixels);
    if (all.size() < 8)
      throw std::runtime_error("the frame is one colour or only the clear colour");
    // A flat background counts as one colour, so asking for eight needs lines, labels or fills
    // inside the box.
    if (box.Width < 100 || box.Height < 100 || inChart.size() < 8)
      throw std::runtime_error("the chart area is not painted");
    if (!wrote) {
      std::fprintf(stderr, "report smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());

    // Further down the team tab: the damage sources, status durations and build cards.
    view.MainScroll().SetOffset(330.0f);
    // Three frames for the new scroll offset to show, then the fourth is captured.
    for (int f = 0; f < 4; ++f) {
      panel.PointerLeave();
      if (f == 3) window.CaptureNextFrame();
      window.Frame();
    }
    // Cuts the name at its last dot: "report.png" gives "report-team.png". A name without a dot is
    // kept whole and gets the same ending.
    const std::string lower = out.substr(0, out.rfind('.')) + "-team.png";
    if (!platform::Capture::WritePng(lower, width, window.Height(), window.CapturedPixels())) {
      std::fprintf(stderr, "report smoke: cannot write %s\n", lower.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", lower.c_str());

    // The player builds and combat analysis tabs of the same report.
    chartCard.RemoveFromParent();
    // The chart card is gone by now, so these pictures show the tabs' own content.
    for (const int tab : {1, 2}) {
      view.ShowTab(tab);
      // The checkpoint is picked after the combat tab is opened, and has the same number as the
      // chart's selection above.
      if (tab == 2) view.SelectCheckpoint(8);
      for (int f = 0; f < 4; ++f) {
        panel.PointerLeave();
        if (f == 3) window.CaptureNextFrame();
        window.Frame();
      }
      // Tab 1 writes "-builds.png" and any other tab "-combat.png", so a third number in the loop
      // would overwrite the combat picture unless it gets a name here.
      const std::string name =
          out.substr(0, out.rfind('.')) + (tab == 1 ? "-builds.png" : "-combat.png");
      if (!platform::Capture::WritePng(name, width, window.Height(), window.CapturedPixels())) {
        std::fprintf(stderr, "report smoke: cannot write %s\n", name.c_str());
        return 1;
      }
      std::printf("screenshot %s\n", name.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "report smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
