// The HUD's skill bar for the local player of seed 1's first room, with the
// skill tooltip shown over slot 1 (still empty there) and, beside it, the
// basic bolt's tooltip with the member's live numbers, in a real window;
// checks that each tooltip's rectangle is painted and writes a PNG.
//   velmora_ui_skilltip_smoke [--frames N] [--out PATH]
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
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/KitsQueries.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SlotElement.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/skilltext/SkillText.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {
void RegisterKitStyles();
}

namespace {

// The bar sits 28px above the bottom edge and both tooltips 150px above it. Their left edges are
// 650 - 180 = 470px apart, so the basic tooltip has to stay narrower than that or the two overlap
// and the colour check on one would count pixels of the other.
const char* Layout = R"(
.stage { position: absolute; left: 0; top: 0; right: 0; bottom: 0; background-color: #121115; }
.bar { position: absolute; left: 560px; bottom: 28px; flex-direction: row; align-items: flex-end; }
.bar > .slot { margin-right: 14px; }
.hud-skill-tip { bottom: 150px; }
.tip-one { left: 650px; }
.tip-basic { left: 180px; }
)";

}  // namespace

int main(int argc, char** argv) {
  int frames = 20;
  std::string out = "skilltip.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    // At least two frames are drawn, so one full frame precedes the captured one. A value that
    // atoi cannot read becomes 0 and then 2.
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    // Seed 1's first room, a few ticks in, as the headless tool starts it.
    sim::Simulation simulation(nullptr, 1);
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer};
    simulation.StartRun(1, classes);
    // Thirty steps with empty commands let the room run without any player input. The simulation
    // is not stepped again after this, so the references and pointers into its world taken below
    // keep describing the same moment.
    for (int t = 0; t < 30; ++t) simulation.Step({});
    const sim::SimWorld& world = simulation.World();
    // at() throws on an empty player list, and the handler at the end turns that into exit code 1.
    const sim::PlayerState& player = *world.Players.at(0);
    // A world without a run and a run without this player both end as null, so the next line
    // covers the two cases with one message, before a window is opened.
    const sim::RunPlayer* member = world.Run != nullptr ? world.Run->For(player.Id) : nullptr;
    if (member == nullptr) throw std::runtime_error("no run member");

    platform::Window window({.Title = "Velmora skill tooltip",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    ui::RegisterKitStyles();
    ui::RegisterSkillTextStyles();
    ui::KitIcons::Register();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground({0.05f, 0.05f, 0.06f, 1.0f});
    auto& screen = platform::GameObject::Create("Hud").AddComponent<platform::ui::ScreenPanel>(
        "Hud", platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    auto& panel = screen.Panel();
    panel.SetImageSource(ui::KitIcons::ImageSource());
    if (!panel.AddStyleSheet("styles/Kit")) throw std::runtime_error("no kit sheet");
    if (!panel.AddStyleSheet("styles/SkillText")) throw std::runtime_error("no skill text sheet");
    panel.AddStyleSheet(platform::ui::StyleSheet::Parse("skilltip-smoke.uss", Layout));

    auto& stage = screen.Root().Make<platform::ui::Element>();
    stage.AddClass("stage");
    auto& bar = stage.Make<platform::ui::Element>();
    bar.AddClass("bar");
    // The labels are indexed by slot number, so this array needs at least as many entries as
    // player.Slots; adding a slot means adding a key here.
    const char* keys[] = {"LMB", "RMB", "Q", "E"};
    for (std::size_t s = 0; s < player.Slots.size(); ++s) {
      const sim::AbilityId ability = player.Slots[s];
      auto& slot = bar.Make<ui::SlotElement>(keys[s]);
      // An empty slot gets neither an element nor an icon, but still goes through Apply with
      // HasAbility false, so it is drawn in its empty state rather than left out of the bar.
      if (ability != sim::AbilityId::None) {
        slot.SetElement(sim::KitsQueries::ElementOf(*member, ability));
        slot.SetIcon(ui::KitIcons::Abilities().For(ability, 0));
      }
      slot.Apply(ui::SlotStates::Pick({.HasAbility = ability != sim::AbilityId::None}));
    }
    auto& basic = stage.Make<ui::SkillTooltip>();
    basic.AddClass("tip-basic");
    // Shows slot 0 with the member's own stat sheet. The sheet is passed as a raw pointer and
    // stays owned by the member.
    basic.ShowAbility(player.Slots[0], 0, member->Sheet.get(), 0, member, sim::Element::None);
    auto& tip = stage.Make<ui::SkillTooltip>();
    tip.AddClass("tip-one");
    // The tooltip follows what slot 1 really holds, so the program still works if the starting kit
    // puts an ability there.
    const sim::AbilityId one = player.Slots[1];
    if (one == sim::AbilityId::None)
      tip.ShowEmpty("No ability in this slot yet.");
    else
      tip.ShowAbility(one, 1, member->Sheet.get(), 0, member, sim::Element::None);
    std::printf("slot 1: %s\n%s\n", sim::ToString(one).c_str(), tip.Body().Text().c_str());

    for (int f = 0; f < frames; ++f) {
      // Requested just before the last Frame(), so the picture holds the settled layout; with 20
      // frames that is f = 19.
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    const auto& pixels = window.CapturedPixels();
    for (const ui::SkillTooltip* shown : {&tip, &basic}) {
      // The rectangle is in panel units. They can index window pixels directly because the panel
      // uses ConstantPixelSize.
      const platform::Rect box = shown->Layout();
      std::printf("tooltip %.0f %.0f %.0f %.0f\n", box.X, box.Y, box.Width, box.Height);
      // A tooltip that never got a layout would give the loops below few or no samples, so it is
      // reported here with a clearer message.
      if (box.Width < 40.0f || box.Height < 40.0f)
        throw std::runtime_error("a tooltip has no size");
      std::set<std::array<int, 3>> colours;
      // Reads each pixel of the box without a step and without clipping, so the box has to lie
      // wholly inside the window.
      for (int y = static_cast<int>(box.Y); y < static_cast<int>(box.Y + box.Height); ++y)
        for (int x = static_cast<int>(box.X); x < static_cast<int>(box.X + box.Width); ++x) {
          const std::size_t i =
              (static_cast<std::size_t>(y) * static_cast<std::size_t>(window.Width()) +
               static_cast<std::size_t>(x)) *
              4;
          colours.insert({pixels[i], pixels[i + 1], pixels[i + 2]});
        }
      std::printf("colours inside the tooltip: %zu\n", colours.size());
      // Text on a filled background gives at least two colours; one colour means that the tooltip
      // was not painted or has no visible content.
      if (colours.size() < 2) throw std::runtime_error("a tooltip is one colour");
    }
    // Reached after both tooltips have passed, so a failed check leaves no new PNG behind.
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(), pixels)) {
      std::fprintf(stderr, "skill tooltip smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skill tooltip smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
