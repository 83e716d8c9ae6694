// The skill tree screen of seed 1's first member, holding 2 points, with a
// path three links out planned and its last node's tooltip shown, in a real
// window; checks that the graph and the start node are painted and writes a
// PNG.
//   velmora_ui_tree_smoke [--frames N] [--out PATH]
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenPanel.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/PlayerState.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/tree/TreeScreen.h"
#include "ui/screens/tree/TreeScreenModel.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {
void RegisterKitStyles();
void RegisterHudStyles();
}  // namespace ui

namespace {

// Collects colour sums and a sample count; the division waits until Distance, so samples can be
// added in any order without rounding.
struct Mean {
  double r = 0, g = 0, b = 0;
  int n = 0;
  // Reads three bytes from p and ignores the alpha byte after them.
  void Add(const unsigned char* p) {
    r += p[0], g += p[1], b += p[2];
    ++n;
  }
  // Adds up the absolute differences of the three channel means, so the result runs from 0 to 765.
  // Means of (100, 50, 20) and (90, 55, 20) give 10 + 5 + 0 = 15. If either side has no samples
  // the result is 0, which avoids dividing by zero and makes the caller's minimum fail.
  double Distance(const Mean& o) const {
    if (n == 0 || o.n == 0) return 0.0;
    return std::abs(r / n - o.r / o.n) + std::abs(g / n - o.g / o.n) + std::abs(b / n - o.b / o.n);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 24;
  std::string out = "tree.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    sim::Simulation simulation(nullptr, 1);
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer};
    sim::RunState& run = simulation.StartRun(1, classes);
    sim::RunPlayer* member = run.For(1);
    if (member == nullptr) throw std::runtime_error("no run member");
    // Set before the screen is opened, so that it opens with points to spend.
    member->Points = 2;
    const sim::PlayerState* player = simulation.World().FindPlayer(1);

    platform::Window window({.Title = "Velmora skill tree",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    ui::RegisterKitStyles();
    ui::RegisterHudStyles();
    ui::RegisterSkillTextStyles();
    ui::RegisterScreenStyles();
    ui::KitIcons::Register();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground({0.05f, 0.05f, 0.06f, 1.0f});
    auto& host = platform::GameObject::Create("Tree").AddComponent<platform::ui::ScreenPanel>(
        "Tree", platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    auto& panel = host.Panel();
    panel.SetImageSource(ui::KitIcons::ImageSource());
    // Stops at the first sheet that fails to load and names it in the error.
    for (const char* sheet : {"styles/Kit", "styles/Hud", "styles/SkillText", "tree/styles/Tree"})
      if (!panel.AddStyleSheet(sheet)) throw std::runtime_error(std::string("no sheet ") + sheet);

    // The plan lives outside the screen and is passed by address. The search below checks nodes
    // against it while it is still empty, and the printed count reads it after the click.
    ui::TreePlan plan;
    auto& screen = host.Root().Make<ui::TreeScreen>(run.Tree, &ui::KitIcons::Abilities(),
                                                    &ui::KitIcons::Run(), &plan);
    screen.Opened(*member, player, true);

    // The first node three links out that may be planned.
    std::int32_t target = -1;
    for (const sim::SkillNode& node : run.Tree->Nodes()) {
      // A fresh path for each node, so nothing from an earlier check can add to its length.
      std::vector<std::int32_t> path;
      // The order of the conditions matters: Check fills path, so its size can be tested only
      // afterwards. Keystones are passed over before any check is made.
      if (node.Kind != sim::NodeKind::Keystone &&
          plan.Check(*run.Tree, member->Learned, ui::TreeScreenModel::PlanBudget, member->Class,
                     node.Id, path) == ui::PlanRefusal::None &&
          path.size() == 3) {
        target = node.Id;
        break;
      }
    }
    // -1 stays in place when no node matched. Stopping here keeps an invalid id out of Click and
    // Hover.
    if (target < 0) throw std::runtime_error("no node three links out");

    for (int f = 0; f < frames; ++f) {
      screen.Show(&simulation.World(), &run, *member, player);
      // The click waits until two frames have been drawn, so the graph already has a layout to
      // zoom around the window's centre, (640, 360). With 24 frames the change is then drawn from
      // f = 2 up to the captured f = 23.
      if (f == 2) {
        // Out a little from the opening frame, so the planned path shows.
        screen.Graph().ZoomBy(0.6f, {640.0f, 360.0f});
        screen.Click(target);
        screen.Hover(target);
      }
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    std::printf("planned %d nodes, %s\n", plan.Count(), screen.ConfirmButton().Text().c_str());

    const auto& pixels = window.CapturedPixels();
    const int width = window.Width();
    // Returns a pointer to the first of a pixel's four bytes. It does no range check, so callers
    // must keep x and y inside the window.
    const auto at = [&](int x, int y) {
      return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    };
    const platform::Rect g = screen.Graph().Layout();
    std::set<std::array<int, 3>> colours;
    // Every second pixel in both directions is enough to tell a painted graph from a flat one.
    for (int y = static_cast<int>(g.Y); y < static_cast<int>(g.YMax()); y += 2)
      for (int x = static_cast<int>(g.X); x < static_cast<int>(g.XMax()); x += 2) {
        const unsigned char* p = at(x, y);
        colours.insert({p[0], p[1], p[2]});
      }
    std::printf("graph %.0f %.0f %.0f %.0f, colours %zu\n", g.X, g.Y, g.Width, g.Height,
                colours.size());
    if (colours.size() < 2) throw std::runtime_error("the graph is one colour");

    // The start node as drawn, against a ring of background around it.
    const sim::SkillNode& start = *run.Tree->Get(run.Tree->StartFor(member->Class));
    const ui::TreeGraph& graph = screen.Graph();
    // The node's size is in graph units, so it is multiplied by the zoom to match window pixels.
    const float size = ui::TreeGraph::SizeOf(start.Kind) * graph.Zoom;
    // Window position = graph corner + pan offset + node position * zoom. With a corner of 0, an
    // offset of 640, a node at 100 and a zoom of 0.6, that is 640 + 60 = 700.
    const float cx = g.X + graph.Offset().x + sim::ToSingle(start.Layout.X) * graph.Zoom;
    const float cy = g.Y + graph.Offset().y + sim::ToSingle(start.Layout.Y) * graph.Zoom;
    Mean inside, around;
    for (int y = static_cast<int>(cy - size); y < static_cast<int>(cy + size); ++y)
      for (int x = static_cast<int>(cx - size); x < static_cast<int>(cx + size); ++x) {
        // The square around the node may reach past the window edge; those samples are dropped, as
        // at() would read outside the picture.
        if (x < 0 || y < 0 || x >= width || y >= window.Height()) continue;
        const float dx = std::abs(static_cast<float>(x) - cx),
                    dy = std::abs(static_cast<float>(y) - cy);
        // For a size of 40 the inside is within 12 pixels of the centre on both axes, and the
        // surroundings start beyond 34 on either axis. The band between belongs to neither, so the
        // node's rim does not blur the comparison.
        if (dx < size * 0.3f && dy < size * 0.3f)
          inside.Add(at(x, y));
        else if (dx > size * 0.85f || dy > size * 0.85f)
          around.Add(at(x, y));
      }
    std::printf("start node at %.0f %.0f size %.0f, inside vs around %.1f\n", cx, cy, size,
                inside.Distance(around));
    // 12 amounts to an average of 4 steps per channel. A node lying wholly outside the window has
    // no samples, gives 0 and fails here too.
    if (inside.Distance(around) < 12.0) throw std::runtime_error("the start node does not show");

    if (!platform::Capture::WritePng(out, window.Width(), window.Height(), pixels)) {
      std::fprintf(stderr, "tree smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tree smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
