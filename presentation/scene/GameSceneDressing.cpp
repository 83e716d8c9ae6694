/*
 * Dresses the runner's scene with world, rooms and audio first, then the hub's flow.
 */
#include "presentation/scene/GameSceneDressing.h"

#include "presentation/scene/RoomScene.h"
#include "presentation/world/HubFlow.h"

namespace presentation {

void DressGameScene(platform::GameObject& runnerObject) {
  AddScenePresentation(runnerObject);
  AddHubFlow(runnerObject);
}

}  // namespace presentation
