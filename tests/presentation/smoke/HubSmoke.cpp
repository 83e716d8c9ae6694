// Shows the hub with its mage through the real backend and writes what the
// camera saw as a PNG:
//   velmora_hub_smoke [--frames N] [--out PATH]
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "presentation/core/WorldScene.h"
#include "tests/presentation/smoke/PngFile.h"

namespace {

class StillInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 90;
  std::string out = "hub-smoke.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora hub smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    game::GameScenes::SetSceneDressing([](platform::GameObject& runner) {
      presentation::AddWorldPresentation(runner);
      // The room view lights the hub once it exists; until then, one sun.
      auto& sun = platform::GameObject::Create("Sun");
      sun.Transform().SetRotation(platform::Euler(50.0f, -30.0f, 0.0f));
      sun.AddComponent<platform::Light>().SetType(platform::LightType::Directional);
    });
    game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                               [] { return std::make_shared<StillInput>(); });
    window.Start(std::string(game::SimRunner::HubSceneName));
    for (int f = 0; f < frames; ++f) {
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    if (!smoke::WritePng(out, window.Width(), window.Height(), window.CapturedPixels())) {
      std::fprintf(stderr, "hub smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hub smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
