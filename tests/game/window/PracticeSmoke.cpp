// The practice room in a real window: from the hub into a practice run,
// then practice.png once the "Back to Hub" prompt and a pedestal badge are
// both in view, with the pixels inside each one's box not all one colour.
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Panel.h"
#include "presentation/scene/GameSceneDressing.h"
#include "sim/core/ids/ClassId.h"
#include "ui/hudview/HudView.h"
#include "ui/overlays/PracticeLabels.h"

namespace {

// Check adds to this and main turns it into the exit code, so one failed check does not stop the
// later ones from running and printing.
int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

bool Shown(const platform::ui::Element& e) {
  return e.Resolved().DisplayMode != platform::ui::Display::None && e.Visible();
}

// The colours of the captured pixels inside an element's box.
std::size_t Colours(const std::vector<std::uint8_t>& png, int w, int h,
                    const platform::ui::Element& e) {
  // The layout box is in panel units and the picture in pixels: at a factor of 1.5, a box from x
  // 100 to 200 covers pixel columns 150 to 299. An element with no panel is read unscaled.
  const float scale = e.OwnerPanel() != nullptr ? e.OwnerPanel()->ScaleFactor() : 1.0f;
  platform::Rect box = e.Layout();
  // The style's translate is added to the layout box, so that a shifted element is sampled at its
  // shifted place.
  box.X += e.Resolved().Translate.x;
  box.Y += e.Resolved().Translate.y;
  std::set<std::uint32_t> colours;
  // The far edges are exclusive, so a box with no area visits no pixel and gives 0 colours.
  for (int y = static_cast<int>(box.Y * scale); y < static_cast<int>(box.YMax() * scale); ++y)
    for (int x = static_cast<int>(box.X * scale); x < static_cast<int>(box.XMax() * scale); ++x) {
      // A box may hang over the picture's edge; skipping those pixels keeps the index below inside
      // the picture's rows and columns.
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      // Rows are packed at four bytes a pixel: with w 1280, the pixel at x 10, y 2 starts at byte
      // (2 * 1280 + 10) * 4 = 10280.
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                             static_cast<std::size_t>(x)) *
                            4;
      // The fourth byte is left out, so pixels that differ only there count as one colour.
      colours.insert((std::uint32_t{png[i]} << 16) | (std::uint32_t{png[i + 1]} << 8) | png[i + 2]);
    }
  return colours.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  // Arguments are read as flag and value pairs: a trailing "--out" without a value keeps the
  // current folder, and the last of several wins.
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora practice smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    game::GameScenes::SetSceneDressing(presentation::DressGameScene);
    game::GameScenes::SetInterfaceDressing(ui::AddHudView);
    game::GameScenes::Register(
        std::make_shared<const game::HubData>(game::HubCourtyard()),
        [](platform::GameObject& runner) { return game::PlayerInputSource::AddTo(runner); });
    game::GameScenes::AddStartUpHooks({});
    platform::Capture::SetFrameRate(60);
    window.Start(std::string(game::SimRunner::HubSceneName));
    for (int f = 0; f < 5; ++f) window.Frame();
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartPractice();
    platform::Scenes::Load(game::SimRunner::RunSceneName);

    const ui::PracticeLabels* labels = nullptr;
    const platform::ui::Element* badge = nullptr;
    // Waits at most 600 frames, ten seconds at 60 a second. The labels are looked up again after
    // every frame, and badge is still null if time runs out.
    for (int f = 0; f < 600; ++f) {
      window.Frame();
      labels = platform::Objects::FindFirst<ui::PracticeLabels>();
      if (labels == nullptr || !labels->Built() || !Shown(*labels->Exit())) continue;
      badge = nullptr;
      for (int i = 0; i < ui::PracticeLabels::Pedestals && badge == nullptr; ++i)
        if (Shown(labels->Marker(i)->Badge()) && labels->Marker(i)->IconShown() >= 1.0f)
          badge = &labels->Marker(i)->Badge();
      if (badge != nullptr) break;
    }
    Check(platform::Scenes::ActiveName() == game::SimRunner::RunSceneName, "DungeonRoom loads");
    Check(labels != nullptr && Shown(*labels->Exit()), "the \"Back to Hub\" prompt is in view");
    Check(badge != nullptr, "a pedestal badge is in view");
    // The capture is asked for before the frame it takes, and the pixels are read only after that
    // frame has run.
    window.CaptureNextFrame();
    window.Frame();
    const std::string path = out + "/practice.png";
    Check(
        platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels()),
        "practice.png is written");
    int w = 0, h = 0;
    std::vector<std::uint8_t> png;
    Check(platform::Capture::ReadPng(path, w, h, png), "practice.png reads back");
    // Missing labels or a missing badge already failed a check above, so skipping the pixel checks
    // cannot turn the run into a pass.
    if (labels != nullptr && badge != nullptr && !png.empty()) {
      const std::size_t exit = Colours(png, w, h, *labels->Exit());
      const std::size_t pedestal = Colours(png, w, h, *badge);
      // A flat fill gives 1 and a box wholly outside the picture gives 0; both fail.
      Check(exit > 1, "the prompt's box has " + std::to_string(exit) + " colours");
      Check(pedestal > 1, "the badge's box has " + std::to_string(pedestal) + " colours");
      Check(labels->Exit()->Label().Text() == "Back to Hub", "the prompt says \"Back to Hub\"");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "practice smoke: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", failures == 0 ? "practice smoke passed" : "practice smoke FAILED");
  return failures == 0 ? 0 : 1;
}
