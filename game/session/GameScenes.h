#pragma once
// The game's two playable scenes, each holding exactly one runner: the hub
// "Hub" and the run scene "DungeonRoom"; and the start-up work done once
// before the first scene.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "game/hub/HubData.h"
#include "game/session/LocalInput.h"

namespace platform {
class GameObject;
}

namespace game::GameScenes {

// Each scene load asks makeInput for the scene's local input.
void Register(std::shared_ptr<const HubData> hub,
              std::function<std::shared_ptr<LocalInput>()> makeInput);
// makeInput gets the runner's object before the runner is added, so it can
// place its input there (PlayerInputSource::AddTo).
void Register(std::shared_ptr<const HubData> hub,
              std::function<std::shared_ptr<LocalInput>(platform::GameObject&)> makeInput);

// Called on each scene load once the runner is in place, with the runner's
// object: the presentation adds its camera and world view there.
void SetSceneDressing(std::function<void(platform::GameObject& runner)> dress);
// Called after the scene dressing, with the runner's object: the interface
// puts its panel and the HUD there (the interface sits above the game's
// layers, so it is handed in).
void SetInterfaceDressing(std::function<void(platform::GameObject& runner)> dress);

// Adds the hooks that run before the first scene: the profile named by the
// program's arguments is loaded, then the run launch hand-over is reset.
void AddStartUpHooks(std::span<const std::string> arguments);

}  // namespace game::GameScenes
