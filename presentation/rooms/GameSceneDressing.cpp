#include "presentation/rooms/GameSceneDressing.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "presentation/core/WorldScene.h"
#include "presentation/rooms/HubFlow.h"

namespace presentation {

void DressGameScene(platform::GameObject& runnerObject) {
  AddWorldPresentation(runnerObject);
  AddHubFlow(runnerObject);
  // The room view lights its rooms once it exists; until then, one sun.
  auto& sun = platform::GameObject::Create("Sun");
  sun.Transform().SetRotation(platform::Euler(50.0f, -30.0f, 0.0f));
  sun.AddComponent<platform::Light>().SetType(platform::LightType::Directional);
}

}  // namespace presentation
