// A solo run in a real window, watched through the world view: the window
// is minimised and restored through SDL mid-fight and every living enemy is
// drawn on the first frame back (resume.png).
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/render/Renderer.h"
#include "presentation/core/WorldView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/rooms/GameSceneDressing.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassId.h"
#include "sim/core/records/EnemyState.h"
#include "ui/hud/HudView.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

game::SimRunner* Runner() { return platform::Objects::FindFirst<game::SimRunner>(); }
presentation::WorldView* View() { return platform::Objects::FindFirst<presentation::WorldView>(); }
const sim::SimWorld& World() { return Runner()->Loop()->World(); }

std::vector<int> Living() {
  std::vector<int> ids;
  for (const auto& enemy : World().Enemies)
    if (enemy->Alive()) ids.push_back(enemy->Id);
  return ids;
}

// What SDL sends when a desktop minimises or restores the window.
void PushWindowEvent(std::uint8_t kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  event.window.event = kind;
  SDL_PushEvent(&event);
}

// A body is drawn when it is active with an active renderer.
bool Drawn(const presentation::EnemyView* body) {
  return body != nullptr && body->GameObject().ActiveInHierarchy() &&
         body->GameObject().GetComponentInChildren<platform::Renderer>() != nullptr;
}

bool Capture(platform::Window& window, const std::string& path) {
  window.CaptureNextFrame();
  window.Frame();
  return platform::Capture::WritePng(path, window.Width(), window.Height(),
                                     window.CapturedPixels());
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora world view",
                             .Width = 640,
                             .Height = 360,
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
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(1);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(game::SimRunner::RunSceneName);

    for (int f = 0; f < 2400; ++f) {
      window.Frame();
      if (Runner() != nullptr && Runner()->Loop() != nullptr && Living().size() >= 3) break;
    }
    const std::size_t before = Living().size();
    Check(before >= 3, "a fight with " + std::to_string(before) + " living enemies");

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    for (int f = 0; f < 3; ++f) window.Frame();
    Check(Runner()->PresentationSuppressed(), "minimising suppresses the presentation");
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    const bool written = Capture(window, out + "/resume.png");
    Check(!Runner()->PresentationSuppressed(), "restoring shows the presentation again");
    const std::vector<int> alive = Living();
    int drawn = 0;
    for (const int id : alive)
      if (Drawn(View()->EnemyViewOf(id))) ++drawn;
    Check(!alive.empty() && drawn == static_cast<int>(alive.size()),
          "the first frame back draws " + std::to_string(drawn) + " of " +
              std::to_string(alive.size()) + " living enemies");
    Check(written, "resume.png is written");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "world view window: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", failures == 0 ? "world view window passed" : "world view window FAILED");
  return failures == 0 ? 0 : 1;
}
