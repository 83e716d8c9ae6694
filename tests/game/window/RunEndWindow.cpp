// A solo run of seed 1 in a real window under the game's own interface, the
// bots' controller playing every seat, to two moments of the world view.
// First a bolt already in flight is imbued with frost (the record a bolt
// crossing an Imbue Frost field gets, set here on a bolt near the local
// mage) and its frost wake trails it from the next frame (frost-wake.png).
// Then, once an ice effigy stands, the run is abandoned from the pause page:
// the report shows over the frozen room with no effigy, spell or boss
// attack drawn behind it (run-end-effigy.png). Needs a display server (run
// it under xvfb-run).
//   velmora_run_end_window --out FOLDER
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/looks/EffectRibbon.h"
#include "sim/core/records/EffectState.h"
#include "tests/game/window/WindowPlay.h"

namespace {

using namespace window_play;

constexpr const char* WakeName = "Imbue Frost bolt wake";

int WakesPlaying() {
  int playing = 0;
  for (const presentation::EffectRibbon* ribbon :
       platform::Objects::FindAll<presentation::EffectRibbon>())
    playing += ribbon->GameObject().Name() == WakeName && ribbon->Playing();
  return playing;
}

// A bolt's live view within 6 m of the local mage, not imbued yet; none.
const presentation::EffectView* BoltNearMe() {
  const sim::PlayerState* me = World().FindPlayer(Runner()->PlayerId());
  if (me == nullptr) return nullptr;
  for (const presentation::EffectView* view :
       platform::Objects::FindAll<presentation::EffectView>()) {
    const sim::EffectState* state = view->State();
    if (state == nullptr || state->Dead || state->Body != sim::Body::Projectile ||
        state->ImbuedFreezeSeconds > sim::SimScalar::Zero ||
        !view->GameObject().ActiveInHierarchy() || View()->EffectViewOf(state->Id) != view)
      continue;
    if (sim::Vec2::Distance(state->Position, me->Position) < sim::SimScalar(6)) return view;
  }
  return nullptr;
}

int ActiveEffigies() {
  int standing = 0;
  for (const auto* effigy : platform::Objects::FindAll<presentation::EffigyView>())
    standing += effigy->GameObject().ActiveInHierarchy() ? 1 : 0;
  return standing;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora run end",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    RegisterGame();
    platform::Capture::SetFrameRate(60);
    window.Start(std::string(game::SimRunner::HubSceneName));
    WindowBackend backend(window);
    Script script(backend);
    std::vector<platform::DrawItem> draws;
    script.Frames(30);
    script.Tap(platform::Key::Enter).Frames(60);

    StartPyromancerRun(script, 1);
    Check(Runner() != nullptr && Runner()->Run() != nullptr, "a solo run of seed 1 starts");
    RoadInput::Bots = true;

    // 1. A bolt in flight near the local mage is imbued: its wake plays.
    Draw(false);
    platform::Capture::SetFrameRate(6);
    const presentation::EffectView* bolt = nullptr;
    for (int f = 0; f < 6000 && bolt == nullptr; ++f) {
      script.Frames();
      bolt = BoltNearMe();
    }
    Check(bolt != nullptr, "a bolt flies near the local mage");
    platform::Capture::SetFrameRate(60);
    Draw(true);
    if (bolt != nullptr) {
      const int before = WakesPlaying();
      const int id = bolt->State()->Id;
      for (const auto& effect : Runner()->Loop()->World().Effects)
        if (effect->Id == id) effect->ImbuedFreezeSeconds = sim::SimScalar(1);
      script.Frames(2);
      const int after = WakesPlaying();
      // Drawn in close over the bolt, the rig left behind for this frame.
      auto* rig = platform::Objects::FindFirst<presentation::CameraRig>();
      platform::Camera* camera = platform::Cameras::Main();
      if (rig != nullptr) rig->SetEnabled(false);
      if (camera != nullptr && bolt->State() != nullptr) {
        const platform::Vector3 at = bolt->Transform().Position();
        camera->Transform().SetPosition(at + platform::Vector3(0.0f, 5.0f, -3.5f));
        camera->Transform().SetRotation(platform::Euler(55.0f, 0.0f, 0.0f));
      }
      Capture(window, backend, out + "/frost-wake.png", draws);
      if (rig != nullptr) rig->SetEnabled(true);
      Check(after > before, "the bolt imbued in flight trails a frost wake (" +
                                std::to_string(before) + " wakes before, " + std::to_string(after) +
                                " after)");
    }

    // 2. Once an ice effigy stands, "Abandon run" from the pause page.
    Draw(false);
    platform::Capture::SetFrameRate(6);
    for (int f = 0; f < 24000 && ActiveEffigies() == 0; ++f) {
      if (World().Run == nullptr || World().Run->Over) break;
      script.Frames();
    }
    platform::Capture::SetFrameRate(60);
    Draw(true);
    const int standing = ActiveEffigies();
    Check(standing > 0, "an ice effigy stands (" + std::to_string(standing) + ") at tick " +
                            std::to_string(World().Tick));
    RoadInput::Bots = false;
    auto* menu = platform::Objects::FindFirst<ui::MenuView>();
    for (int i = 0; i < 3 && menu != nullptr && !(menu->Menu() && menu->Menu()->IsOpen()); ++i)
      script.Tap(platform::Key::Escape).Frames(3);
    if (menu != nullptr && menu->AbandonEntry() != nullptr) ClickOn(script, *menu->AbandonEntry());
    for (int f = 0; f < 120 && !(World().Run != nullptr && World().Run->Over); ++f) script.Frames();
    Check(World().Run != nullptr && World().Run->Over, "\"Abandon run\" ends the run");
    script.Frames(2);
    Check(ActiveEffigies() == 0,
          "the freeze leaves no effigy drawing (" + std::to_string(ActiveEffigies()) + " active)");
    bool summary = false;
    for (int f = 0; f < 600 && !summary; ++f) {
      script.Frames();
      auto* screens = platform::Objects::FindFirst<ui::ScreensView>();
      summary = screens != nullptr && screens->Summary() != nullptr &&
                Runner()->Screens().Current() == game::RunScreen::Summary &&
                screens->Summary()->ReturnButton().Layout().Width > 0.0f;
    }
    Check(summary, "the summary shows the expedition report");
    script.Frames(30);
    Capture(window, backend, out + "/run-end-effigy.png", draws);
    int effects = 0;
    for (const auto* view : platform::Objects::FindAll<presentation::EffectView>())
      effects += view->GameObject().ActiveInHierarchy() ? 1 : 0;
    Check(ActiveEffigies() == 0,
          "no effigy draws behind the report (" + std::to_string(ActiveEffigies()) + " active)");
    Check(effects == 0,
          "no spell draws behind the report (" + std::to_string(effects) + " active)");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "run end window: %s\n", e.what());
    return 1;
  }
  std::printf("%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
