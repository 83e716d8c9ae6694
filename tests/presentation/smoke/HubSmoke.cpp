// Shows the hub with its mage through the real backend and writes what the
// camera saw as a PNG; with --run, the first room of a solo run of that seed:
//   velmora_hub_smoke [--frames N] [--out PATH] [--run SEED] [--effects 1]
// With --effects, a frost field, a fire line, a storm orb and a falling
// meteor are put beside the mage and arcs crackle between them, so the
// frame shows live effect views.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/scene/RoomScene.h"
#include "presentation/world/WorldScene.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/StillInput.h"

namespace {

using game_testing::StillInput;

// Effects of every element around the local player, alive for ten seconds.
void AddEffects() {
  auto* runner = platform::Objects::FindFirst<game::SimRunner>();
  if (runner == nullptr || runner->Loop() == nullptr) return;
  sim::SimWorld& world = runner->Loop()->World();
  const sim::PlayerState* me = world.FindPlayer(runner->LocalPlayerId());
  if (me == nullptr) return;
  auto add = [&](sim::AbilityId source, sim::Body body, sim::Element element, int dx, int dy,
                 int radius) -> sim::EffectState& {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Source = source;
    effect->Body = body;
    effect->Element = element;
    effect->OwnerId = me->Id;
    effect->Radius = radius;
    effect->Position = me->Position + sim::Vec2(dx, dy);
    effect->StartTick = world.Tick;
    effect->EndTick = world.Tick + 300;
    return world.AddEffect(effect);
  };
  add(sim::AbilityId::GlacialField, sim::Body::Zone, sim::Element::Frost, -4, 1, 3);
  add(sim::AbilityId::FlameWall, sim::Body::Zone, sim::Element::Fire, 4, 2, 1).LineHalf =
      sim::Vec2(0, 3);
  add(sim::AbilityId::LightningOrb, sim::Body::Zone, sim::Element::Storm, 0, -4, 2);
  sim::EffectState& meteor =
      add(sim::AbilityId::Meteor, sim::Body::Burst, sim::Element::Fire, 2, 5, 3);
  meteor.FireTick = world.Tick + 200;
}

void Crackle() {
  const auto library = presentation::EffectCatalogue();
  auto* runner = platform::Objects::FindFirst<game::SimRunner>();
  if (runner == nullptr || runner->Loop() == nullptr) return;
  const sim::PlayerState* me = runner->Loop()->World().FindPlayer(runner->LocalPlayerId());
  if (me == nullptr) return;
  const platform::Vector3 from = game::SimSpace::ToWorld(me->Position, 1.2f);
  presentation::ArcHopView::Play(library->ArcMaterial(), library->ArcHalo(), from,
                                 from + platform::Vector3(0.0f, -0.2f, -4.0f),
                                 {0.61f, 0.36f, 1.0f, 1.0f});
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 90;
  std::string out = "hub-smoke.png";
  bool effects = false;
  int runSeed = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--effects") == 0) effects = std::atoi(argv[i + 1]) != 0;
    if (std::strcmp(argv[i], "--run") == 0) runSeed = std::atoi(argv[i + 1]);
  }
  try {
    platform::Window window({.Title = "Velmora hub smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    // The room view draws the courtyard and lights it with the key light.
    game::GameScenes::SetSceneDressing(presentation::AddScenePresentation);
    game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                               [] { return std::make_shared<StillInput>(); });
    window.Start(std::string(game::SimRunner::HubSceneName));
    if (runSeed != 0) {
      window.Frame();
      game::RunLaunch::Claim(sim::ClassId::Pyromancer);
      game::RunLaunch::StartRun();
      game::RunLaunch::QueueNew(runSeed);
      game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(runSeed);
      platform::Scenes::Load(game::SimRunner::RunSceneName);
    }
    for (int f = 0; f < frames; ++f) {
      if (effects && f == frames / 2) AddEffects();
      if (effects && f > frames / 2 && f % 6 == 0) Crackle();
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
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
