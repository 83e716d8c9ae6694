#pragma once
// What the room 1 smokes share: seed 1's solo run (four bot mages) started
// from the hub under a sun, with the local seat standing still, a stone floor
// laid under the room, the world view and the runner's world looked up each
// frame, and the written frame.
#include <cstdio>
#include <memory>
#include <string>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimWorld.h"
#include "tests/game/session/StillInput.h"
#include "tests/presentation/smoke/SmokeMain.h"

namespace room_one_smoke {

using game_testing::StillInput;

inline void Floor(float size, platform::Vector3 at) {
  auto& floor = platform::GameObject::Create("Smoke Floor");
  floor.Transform().SetPosition(at);
  floor.Transform().SetRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  floor.Transform().SetLocalScale({size, size, 1.0f});
  auto stone = std::make_shared<platform::Material>("Velmora/Lit", "Smoke Floor");
  stone->SetColor("_Color", {0.2f, 0.19f, 0.18f, 1.0f});
  floor.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Quad(), stone);
}

// The captured frame as a PNG; smoke names the program in the failure.
inline bool Write(platform::Window& window, const std::string& out, const char* smoke) {
  if (!platform::Capture::WritePng(out, window.Width(), window.Height(), window.CapturedPixels())) {
    std::fprintf(stderr, "%s smoke: cannot write %s\n", smoke, out.c_str());
    return false;
  }
  std::printf("screenshot %s\n", out.c_str());
  return true;
}

// The hub drawn once, then the run scene of seed 1 loaded, one tick a frame.
inline void StartRoomOne(platform::Window& window) {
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
}

// The world view and the world it draws, once the run scene has both.
struct Shown {
  presentation::WorldView* View = nullptr;
  const sim::SimWorld* World = nullptr;
};

inline Shown Find() {
  const auto views = platform::Objects::FindAll<presentation::WorldView>(false);
  const auto runners = platform::Objects::FindAll<game::SimRunner>(false);
  if (views.empty() || runners.empty() || runners.front()->Loop() == nullptr) return {};
  return {views.front(), &runners.front()->Loop()->World()};
}

}  // namespace room_one_smoke
