#pragma once
// What every playable scene carries besides its runner: the game camera with
// its rig and the world view over the runner, with the ultimates' flourish
// beside it.
namespace platform {
class GameObject;
}

namespace presentation {

// Registers the templates the world view instantiates; idempotent.
void RegisterWorldAssets();

// Adds the camera ("Main Camera" with a CameraRig) and the world view with
// its UltimateFlourish to the scene of the runner on `runnerObject`.
void AddWorldPresentation(platform::GameObject& runnerObject);

}  // namespace presentation
