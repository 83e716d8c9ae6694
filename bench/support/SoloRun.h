#pragma once
// How the view benchmarks reach a run: the hub as the game dresses it, then a
// Pyromancer's run with one bot of fixed choices, so that every build times the
// same rooms. The caller steps `backend` into the room it wants and resets the
// scene dressing and the launch when it is done.
#include <memory>

#include "game/party/RunLaunch.h"
#include "game/session/GameScenes.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Scenes.h"
#include "presentation/world/WorldScene.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"

namespace bench {

inline void LoadSoloRun(platform::Platform& backend) {
  game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
  game::GameScenes::Register(game_testing::OpenHub(),
                             [] { return std::make_shared<game_testing::StillInput>(); });
  backend.Start(game::SimRunner::HubSceneName);
  backend.Step(1.0 / 60.0);
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  game::RunLaunch::QueueNew(1);
  game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
  platform::Scenes::Load(game::SimRunner::RunSceneName);
}

}  // namespace bench
