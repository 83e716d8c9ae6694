// Enemy attacks through the real backend, written as a PNG:
//   velmora_attacks_smoke [--out PATH] [--frames N]
// Room 1 of a solo run of seed 1 (four bot mages) at the first frame with a
// hostile shot in flight and a wind-up telegraph on the ground, seen from
// above the two.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"

namespace {

class StillInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }
};

void Floor(float size, platform::Vector3 at) {
  auto& floor = platform::GameObject::Create("Smoke Floor");
  floor.Transform().SetPosition(at);
  floor.Transform().SetRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  floor.Transform().SetLocalScale({size, size, 1.0f});
  auto stone = std::make_shared<platform::Material>("Velmora/Lit", "Smoke Floor");
  stone->SetColor("_Color", {0.2f, 0.19f, 0.18f, 1.0f});
  floor.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Quad(), stone);
}

bool Write(platform::Window& window, const std::string& out) {
  if (!platform::Capture::WritePng(out, window.Width(), window.Height(), window.CapturedPixels())) {
    std::fprintf(stderr, "attacks smoke: cannot write %s\n", out.c_str());
    return false;
  }
  std::printf("screenshot %s\n", out.c_str());
  return true;
}

bool Attacks(platform::Window& window, const std::string& out, int maxFrames) {
  game::GameScenes::SetSceneDressing([](platform::GameObject& runner) {
    presentation::AddWorldPresentation(runner);
    auto& sun = platform::GameObject::Create("Sun");
    sun.Transform().SetRotation(platform::Euler(55.0f, -30.0f, 0.0f));
    sun.AddComponent<platform::Light>().SetType(platform::LightType::Directional);
  });
  game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                             [] { return std::make_shared<StillInput>(); });
  window.Start(std::string(game::SimRunner::HubSceneName));
  platform::Time::SetCaptureRate(30);
  window.Frame();
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  game::RunLaunch::QueueNew(1);
  game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
  platform::Scenes::Load(game::SimRunner::RunSceneName);
  window.SkipDrawingUntilCapture();  // the frames up to the one written go undrawn
  bool floored = false;
  for (int f = 0; f < maxFrames; ++f) {
    window.Frame();
    const auto views = platform::Objects::FindAll<presentation::WorldView>(false);
    const auto runners = platform::Objects::FindAll<game::SimRunner>(false);
    if (views.empty() || runners.empty() || runners.front()->Loop() == nullptr) continue;
    const sim::SimWorld& world = runners.front()->Loop()->World();
    if (!floored) {
      Floor(60.0f, {0.0f, -0.01f, 0.0f});
      floored = true;
    }
    const presentation::WorldView& view = *views.front();
    const presentation::HostileView* shot = nullptr;
    for (const auto& hostile : world.Hostiles)
      if (const presentation::HostileView* v = view.ShotOf(hostile->Id)) shot = v;
    const presentation::TelegraphView* telegraph = nullptr;
    for (const auto& enemy : world.Enemies)
      if (const presentation::TelegraphView* t = view.TelegraphOf(enemy->Id);
          t != nullptr && enemy->WindingUp() && t->ShownProgress() > 0.4f)
        telegraph = t;
    if (shot == nullptr || telegraph == nullptr) continue;
    const platform::Vector3 a = shot->Transform().Position();
    const platform::Vector3 b = telegraph->Transform().Position();
    platform::Camera* camera = platform::Cameras::Main();
    if (camera != nullptr) {
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      const platform::Vector3 centre = (a + b) * 0.5f;
      const float span = std::max(6.0f, std::max(std::abs(a.x - b.x), std::abs(a.z - b.z)) + 3.0f);
      camera->Transform().SetPosition(centre + platform::Vector3(0.0f, span * 0.85f, -span * 0.7f));
      camera->Transform().SetRotation(platform::Euler(50.0f, 0.0f, 0.0f));
      camera->SetFieldOfView(50.0f);
    }
    std::printf("attacks: shot %d and telegraph of enemy %d at tick %d\n", shot->ActorId(),
                telegraph->EnemyId(), world.Tick);
    window.CaptureNextFrame();
    window.Frame();
    return Write(window, out);
  }
  std::fprintf(stderr, "attacks smoke: no frame with a shot and a telegraph\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "attacks.png";
  int frames = 3000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
  }
  try {
    platform::Window window({.Title = "Velmora attacks smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    if (!Attacks(window, out, frames)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "attacks smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
