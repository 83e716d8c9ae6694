// The shop and the kit bench in a real window: a member with two items and
// four offers, then a practice kit. Checks that each frame is not one colour
// nor only the clear colour, and writes shop.png, bench.png and rack.png.
//   velmora_ui_shop_smoke [--frames N] [--out FOLDER]
#include <algorithm>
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
#include "sim/core/RunState.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/Displayed.h"
#include "ui/screens/KitBenchScreen.h"
#include "ui/screens/RackScreen.h"
#include "ui/screens/ShopScreen.h"

namespace ui {
void RegisterKitStyles();
}

namespace {

const char* Layout = R"(
.stage { position: absolute; left: 0; top: 0; right: 0; bottom: 0; background-color: #121115;
         align-items: center; justify-content: center; }
)";

// Samples the captured frame at every third pixel in x and y, which for 1280 x 720 is 427 x 240 =
// 102480 samples, and counts distinct exact RGB triples. Two shades one step apart count as two
// colours, so smoothed text edges raise the number quickly.
std::size_t Colours(const platform::Window& window) {
  const auto& pixels = window.CapturedPixels();
  std::set<std::array<int, 3>> all;
  for (int y = 0; y < window.Height(); y += 3)
    for (int x = 0; x < window.Width(); x += 3) {
      // Pixels are four bytes each in row order and the fourth byte is ignored. The index is built
      // in size_t: at x = 3, y = 3 it is (3 * 1280 + 3) * 4 = 15372.
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(window.Width()) +
           static_cast<std::size_t>(x)) *
          4;
      all.insert({pixels[i], pixels[i + 1], pixels[i + 2]});
    }
  return all.size();
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 12;
  std::string out = ".";
  // Arguments are read as name and value pairs. A last name without a value ends the loop unread,
  // and an unknown name is skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    // atoi gives 0 for text that is not a number, so such a value ends up as 3 frames.
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(3, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora shop",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    ui::RegisterKitStyles();
    ui::RegisterScreenStyles();
    ui::KitIcons::Register();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground({0.05f, 0.05f, 0.06f, 1.0f});
    auto& screen = platform::GameObject::Create("Shop").AddComponent<platform::ui::ScreenPanel>(
        "Shop", platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    auto& panel = screen.Panel();
    panel.SetImageSource(ui::KitIcons::ImageSource());
    if (!panel.AddStyleSheet("styles/Kit")) throw std::runtime_error("no kit sheet");
    if (!panel.AddStyleSheet("styles/RunScreens")) throw std::runtime_error("no screens sheet");
    panel.AddStyleSheet(platform::ui::StyleSheet::Parse("shop-smoke.uss", Layout));
    auto& stage = screen.Root().Make<platform::ui::Element>();
    stage.AddClass("stage");

    sim::RunPlayer member;
    member.PlayerId = 1;
    member.Gold = 1250;
    member.Rerolls = 2;
    // Equipped and Tiers are parallel arrays: index 0 holds NearLens at tier 2 and index 2 holds
    // EmberTreads at tier 1. Index 1 keeps its default.
    member.Equipped[0] = sim::RelicId::NearLens;
    member.Tiers[0] = 2;
    member.Equipped[2] = sim::RelicId::EmberTreads;
    member.Tiers[2] = 1;
    member.OfferedRelics = {sim::RelicId::FarLens, sim::RelicId::EmberHeart,
                            sim::RelicId::SwiftWraps, sim::RelicId::WardStone};
    member.RelicOffers = member.OfferedRelics;
    auto& shop = stage.Make<ui::ShopScreen>(&ui::KitIcons::Run());
    shop.Show(member);
    shop.PressSell(2);

    // A failed picture clears this flag instead of throwing, so the later screens are still drawn
    // and written, and the exit code reports the failure at the end.
    bool ok = true;
    const auto capture = [&](const std::string& name) {
      for (int f = 0; f < frames; ++f) {
        panel.PointerLeave();
        // The capture has to be requested before the Frame() call it applies to. With the default
        // 12 frames that is f = 11, leaving 11 frames for layout and images to settle.
        if (f == frames - 1) window.CaptureNextFrame();
        window.Frame();
      }
      const std::size_t colours = Colours(window);
      std::printf("%s: %zu colours\n", name.c_str(), colours);
      // A blank frame counts 1 colour and fails here, but its PNG is still written below so that
      // it can be looked at.
      if (colours < 8) ok = false;
      if (!platform::Capture::WritePng(out + "/" + name, window.Width(), window.Height(),
                                       window.CapturedPixels()))
        ok = false;
    };
    capture("shop.png");

    // The shop stays a child of the same stage, so it is hidden before the bench is added;
    // otherwise both would take part in the layout of bench.png.
    ui::Display(shop, false);
    member.Spellbook = {sim::AbilityId::Meteor, sim::AbilityId::FrostNova};
    member.Facets[2] = sim::FacetId::None;
    member.Ultimate = sim::AbilityId::Inferno;
    member.UltimateFacet = 1;
    auto& bench = stage.Make<ui::KitBenchScreen>(&ui::KitIcons::Abilities());
    bench.Show(member, 2);
    capture("bench.png");

    // The rack's 24 cards are laid out for the game's own panel, which
    // scales a 1920 x 1080 reference to the window.
    ui::Display(bench, false);
    // The first panel is switched off as a whole before the second one is created, so that
    // rack.png does not show the two on top of each other.
    screen.GameObject().SetActive(false);
    auto& scaled = platform::GameObject::Create("Rack").AddComponent<platform::ui::ScreenPanel>(
        "Rack", platform::ui::PanelSettings{});
    scaled.Panel().SetImageSource(ui::KitIcons::ImageSource());
    if (!scaled.Panel().AddStyleSheet("styles/Kit") ||
        !scaled.Panel().AddStyleSheet("styles/RunScreens"))
      throw std::runtime_error("no sheets for the rack");
    // Sheets belong to a panel, so the new one gets the kit, screen and stage sheets again.
    scaled.Panel().AddStyleSheet(platform::ui::StyleSheet::Parse("shop-smoke.uss", Layout));
    auto& rackStage = scaled.Root().Make<platform::ui::Element>();
    rackStage.AddClass("stage");
    auto& rack = rackStage.Make<ui::RackScreen>(&ui::KitIcons::Run());
    rack.Show(member);
    capture("rack.png");
    return ok ? 0 : 1;
  } catch (const std::exception& failure) {
    // The window is a local of the try block, so it is already destroyed when this message is
    // printed.
    std::fprintf(stderr, "shop smoke: %s\n", failure.what());
    return 1;
  }
}
