/*
 * Dresses the runner's object by adding the scene presentation first and the hub flow second.
 */
#include "presentation/rooms/GameSceneDressing.h"

#include "presentation/rooms/HubFlow.h"
#include "presentation/rooms/RoomScene.h"

namespace presentation {

void DressGameScene(platform::GameObject& runnerObject) {
  AddScenePresentation(runnerObject);
  AddHubFlow(runnerObject);
}

}  // namespace presentation
