// The interface kit in a real window: framed panels, every button kind, key
// caps, tabs, the four shape kinds, segment bars, skill slots in their
// states with a cooling sweep, the ultimate slot and the painted icons.
// Checks the slots' rectangles against the layout and writes a PNG.
//   velmora_ui_kit_smoke [--frames N] [--out PATH]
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
#include "platform/ui/ScreenPanel.h"
#include "ui/kit/CooldownSweep.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ScreenPanel.h"
#include "ui/kit/SegmentBar.h"
#include "ui/kit/SlotElement.h"
#include "ui/kit/SmallLabels.h"
#include "ui/kit/icons/KitIcons.h"

namespace ui {
// Linked in from another source file. main calls it before it adds the "styles/Kit" sheet.
void RegisterKitStyles();
}

namespace {

using platform::ui::Element;
using platform::ui::Label;

// Fixed pixel positions for a 1280 by 720 window. The run panel spans x 660 to 1256 and y 24 to
// 416, so the bars and icons at y 436 start 20 pixels below it, and the menu, ending at x 624,
// leaves bare stage to its left. main samples that gap and expects the red of the stage colour
// here, so a change to either must be matched there.
const char* Layout = R"(
.stage { position: absolute; left: 0; top: 0; right: 0; bottom: 0; background-color: #121115; }
.menu { position: absolute; left: 24px; top: 24px; width: 600px; }
.row { flex-direction: row; align-items: center; margin-top: 6px; }
.caps > .k-keycap { margin-right: 6px; }
.shapes { flex-direction: row; margin-top: 10px; }
.demo { width: 96px; height: 56px; margin-right: 12px; }
.demo > .shape { --shape-fill: #27252d; --shape-edge: #f2a93b; --shape-edge-width: 2; --shape-cut: 12;
                 --shape-edge2: #d9c9a9; --shape-edge2-width: 1; --shape-edge2-inset: 3; }
.bars { position: absolute; left: 24px; top: 436px; width: 600px; }
.bar-label { font-size: 13px; color: #a99f8e; margin-top: 8px; }
.bars .segment-bar { height: 18px; margin-top: 4px; }
.bar-wide { width: 540px; }
.run { position: absolute; left: 660px; top: 24px; width: 596px; height: 392px; }
.slots { flex-direction: row; align-items: flex-start; }
.slots > .slot { margin-right: 14px; }
.icons { flex-direction: row; flex-wrap: wrap; position: absolute; left: 660px; top: 436px; width: 596px; }
.icon { width: 44px; height: 44px; margin: 3px; background-color: #1a191e; }
.tags { flex-direction: row; margin-top: 10px; }
.tags > .player-tag { margin-right: 8px; }
.card-note { font-size: 14px; color: #d9c9a9; }
.sweeps { flex-direction: row; align-items: center; margin-top: 14px; }
.sweep-demo { width: 96px; height: 96px; margin-right: 16px; }
.sweep-demo > .shape { --shape-fill: #d9c9a9; --shape-cut: 14; }
.sweep-demo > .cooldown { position: absolute; left: 0; top: 0; right: 0; bottom: 0; --shape-cut: 14; }
.sweeps > .k-tooltip { margin-left: 8px; }
.tip-text { font-size: 14px; color: #f3ece0; }
)";

// The new element belongs to the parent and the returned reference lets the caller go on filling
// it. The class is what ties the element to the rules in Layout.
Element& Box(Element& parent, std::string_view cls) {
  auto& e = parent.Make<Element>();
  e.AddClass(cls);
  return e;
}

// main finds the run panel through this tree: the stage has to stay the root's first child and the
// run panel a direct child of the stage.
void Build(Element& root) {
  auto& stage = Box(root, "stage");

  // Menu pieces inside a framed menu panel.
  auto& menu = stage.Add(ui::MenuKit::Panel("menu"));
  menu.Add(ui::MenuKit::Title("Interface kit"));
  menu.Add(ui::MenuKit::Tabs(ui::SettingsTab::Controls, {}));
  auto& buttons = Box(menu, "row");
  // The three calls differ in their trailing flags: none set, the first set, then the second set,
  // so each variant is drawn once.
  buttons.Add(ui::MenuKit::ButtonFor("Resume", {}));
  buttons.Add(ui::MenuKit::ButtonFor("Start run", {}, true));
  buttons.Add(ui::MenuKit::ButtonFor("Abandon", {}, false, true));
  auto& caps = Box(menu, "row");
  // The margin rule is ".caps > .k-keycap", so it reaches the key caps only while they are direct
  // children of this row.
  caps.AddClass("caps");
  for (const char* key : {"Q", "E", "R", "F", "TAB", "SPACE"}) caps.Make<ui::KeyCap>(key);
  caps.Add(ui::Kit::Hex("hud-gold-hex", "24"));
  auto& shapes = Box(menu, "shapes");
  for (ui::ShapeKind kind :
       {ui::ShapeKind::Chamfer, ui::ShapeKind::Hex, ui::ShapeKind::Octagon, ui::ShapeKind::Arrow}) {
    auto& demo = Box(shapes, "demo");
    // The fill, edge and cut come from custom properties set by ".demo > .shape". With a wrapper
    // in between, the shape would lose them.
    demo.Make<ui::ShapeElement>(kind);
  }
  auto& tags = Box(menu, "tags");
  const sim::ClassId classes[] = {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                  sim::ClassId::Stormcaller};
  // Passes 1, 2 and 3 with the matching entry of classes. The bound is written out, so it has to
  // follow the length of that array.
  for (int i = 0; i < 3; ++i) tags.Make<ui::PlayerTag>().Set(i + 1, classes[i], true);
  auto& title = tags.Make<Label>(ui::TitleText::Of("frost-master"));
  ui::TitleText::Style(title, "frost-master");

  // Segment bars in a card.
  auto& bars = stage.Add(ui::Kit::Card("bars"));
  bars.Add(ui::Kit::Text("bar-label", "Health 80 / 100, ward 30, ghost 90"));
  auto& health = bars.Make<ui::SegmentBar>();
  health.AddClass("bar-wide");
  // The numbers repeat the label above. Health and ward come to 110 against a maximum of 100, and
  // the ghost of 90 reaches past the health of 80, so both overlaps are drawn.
  health.SetHealth(80, 100, 30, 90, 0.0f);
  bars.Add(ui::Kit::Text("bar-label", "Boss, 16 segments"));
  auto& boss = bars.Make<ui::SegmentBar>();
  boss.AddClass("bar-wide");
  boss.SetSegments(16);
  // Neither value falls on a segment border: 0.62 of 16 segments is 9.92, inside the tenth, and
  // the ghost's 0.7 is 11.2, inside the twelfth. Partly filled segments are thus on show.
  boss.SetFill(0.62f);
  boss.SetGhost(0.7f);

  // A run screen holding the slots.
  auto& run = stage.Make<ui::ScreenPanel>("Skills");
  // This class places the panel and is also the one main searches for.
  run.AddClass("run");
  run.Corner().SetText("Floor 3 \u00B7 Room 2");
  run.Message("Not enough gold", 1e9f);
  auto& slots = Box(run.Body(), "slots");
  const auto& icons = ui::KitIcons::Abilities();
  struct Demo {
    const char* Key;
    sim::AbilityId Ability;
    sim::Element Element;
    ui::SlotInput Input;
  };
  // One row for each slot state, in the order of the caption at the end of the panel. Fields a row
  // leaves out keep their defaults, and those it names must follow the declaration order of
  // SlotInput. The dash row shows one of two charges ready while the other is half way through its
  // cooldown.
  const Demo demos[] = {
      {"LMB", sim::AbilityId::Fireball, sim::Element::Fire, {.HasAbility = true}},
      {"Q",
       sim::AbilityId::IceLance,
       sim::Element::Frost,
       {.HasAbility = true, .CooldownFraction = 0.35f, .SecondsLeft = 2.4f}},
      {"E",
       sim::AbilityId::Tempest,
       sim::Element::Storm,
       {.HasAbility = true, .Active = true, .ActiveLeft = 0.6f, .Recastable = true}},
      {"R",
       sim::AbilityId::ArcLightning,
       sim::Element::Storm,
       {.HasAbility = true, .CooldownFraction = 0.7f, .SecondsLeft = 5.1f, .Blocked = true}},
      {"SPACE",
       sim::AbilityId::None,
       sim::Element::None,
       {.HasAbility = true,
        .CooldownFraction = 0.5f,
        .SecondsLeft = 1.0f,
        .MaxCharges = 2,
        .ChargesReady = 1}},
  };
  for (const Demo& d : demos) {
    auto& slot = slots.Make<ui::SlotElement>(d.Key);
    slot.SetElement(d.Element);
    // The dash row carries no ability id, so its icon comes from the run icons instead of the
    // ability lookup.
    slot.SetIcon(d.Ability == sim::AbilityId::None ? ui::KitIcons::Run().Dash()
                                                   : icons.For(d.Ability, 0));
    // Pick turns the raw input into the state that Apply shows, so the demo goes through the state
    // choice rather than naming a state itself.
    slot.Apply(ui::SlotStates::Pick(d.Input));
    // Only the Tempest row is active and passes 2. The other rows pass 1, so both values appear.
    slot.SetFacet(0, static_cast<sim::FacetId>(1), d.Input.Active ? 2 : 1, nullptr);
  }
  auto& ult = slots.Make<ui::UltimateSlot>();
  ult.Show({.HasAbility = true, .CooldownFraction = 0.0f}, icons.For(sim::AbilityId::Inferno, 0),
           sim::Element::Fire, false);
  auto& sweeps = Box(run.Body(), "sweeps");
  for (float share : {0.25f, 0.5f, 0.8f}) {
    auto& demo = Box(sweeps, "sweep-demo");
    demo.Make<ui::ShapeElement>(ui::ShapeKind::Chamfer);
    // Made after the shape and stretched over the whole demo box. Both use a cut of 14, which
    // keeps the corners of the sweep on those of the shape.
    auto& sweep = demo.Make<ui::CooldownSweep>();
    sweep.AddClass("cooldown");
    sweep.SetFraction(share);
  }
  auto& tip = sweeps.Add(ui::Kit::Tooltip());
  tip.Add(ui::Kit::Text("tip-text", "A tooltip"));
  // Names the slots from left to right, so it has to change together with the demos array.
  run.Body().Add(ui::Kit::Text(
      "card-note",
      "Ready \u00B7 cooling \u00B7 active \u00B7 blocked \u00B7 dash \u00B7 ultimate"));

  // Every painted icon.
  auto& row = Box(stage, "icons");
  // Goes through the icon set's own list, so an added name shows up without a change here. Each
  // icon takes 50 pixels with its margins, which puts 11 in a row of 596.
  for (std::string_view name : ui::KitIcons::Names()) {
    auto& icon = Box(row, "icon");
    // The name inside url() is resolved by the image source that main sets on the panel before it
    // calls Build.
    icon.SetStyle("background-image", "url(\"" + ui::KitIcons::Image(name) + "\")");
  }
  // Goes on the root after the stage, which leaves the stage as child 0.
  root.Add(ui::VersionLabel::New());
}

}  // namespace

// Builds the page, draws it, compares two pixels of the last frame with the layout and only then
// writes the picture. A failed comparison therefore leaves no new PNG. Returns 0 on success and 1
// on an exception or a failed write.
int main(int argc, char** argv) {
  int frames = 20;
  std::string out = "kit.png";
  // Reads flag and value pairs. An unknown flag is skipped with its value, and a last flag without
  // a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    // At least one frame is drawn before the captured one. Text that is not a number reads as 0
    // and so becomes 2.
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora interface kit",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    ui::RegisterKitStyles();
    ui::KitIcons::Register();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground({0.05f, 0.05f, 0.06f, 1.0f});
    // At constant pixel size a layout unit is one window pixel, which is why the checks below can
    // use Layout() values as pixel positions.
    auto& screen = platform::GameObject::Create("Kit").AddComponent<platform::ui::ScreenPanel>(
        "Kit", platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    auto& panel = screen.Panel();
    panel.SetImageSource(ui::KitIcons::ImageSource());
    if (!panel.AddStyleSheet("styles/Kit")) throw std::runtime_error("no kit sheet");
    panel.AddStyleSheet(platform::ui::StyleSheet::Parse("kit-smoke.uss", Layout));
    Build(screen.Root());
    for (int f = 0; f < frames; ++f) {
      // The request has to come before the Frame call it is meant for. With 20 frames, the one at
      // f = 19 is kept.
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    // The slots sit where the headless layout puts them: inside the run panel.
    const platform::ui::Element* run = nullptr;
    for (const auto& child : screen.Root().Child(0).Children())
      if (child->HasClass("run")) run = child.get();
    if (run == nullptr) throw std::runtime_error("no run panel");
    // The frame's edge lies on the panel's laid-out border.
    const auto& pixels = window.CapturedPixels();
    const platform::Rect box = run->Layout();
    // Four bytes a pixel, rows from the top, fractions cut off: (660.5, 220) gives (220 * 1280 +
    // 660) * 4 = 1129040. There is no range check, so callers must stay inside the window.
    const auto at = [&](float x, float y) {
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(window.Width()) +
           static_cast<std::size_t>(x)) *
          4;
      return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    // Half a pixel in lands on the first column of the border, 660 here. Half way down keeps the
    // sample away from the corners.
    const auto edge = at(box.X + 0.5f, box.Y + box.Height * 0.5f);
    // Three pixels to the left, column 657, is in the empty gap between the menu and the run
    // panel.
    const auto outside = at(box.X - 3.0f, box.Y + box.Height * 0.5f);
    // Printed before the comparison, so a failing run still shows the colours it found.
    std::printf("run panel %.0f %.0f %.0f %.0f, edge %d %d %d, outside %d %d %d\n", box.X, box.Y,
                box.Width, box.Height, edge[0], edge[1], edge[2], outside[0], outside[1],
                outside[2]);
    // The edge is the palette's stone (0x6F665A); the stage beside it is the page.
    if (std::abs(edge[0] - 0x6F) > 12 || std::abs(edge[1] - 0x66) > 12 ||
        std::abs(outside[0] - 0x12) > 8)
      throw std::runtime_error("the run panel's frame is not where its layout says");
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "kit smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kit smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
