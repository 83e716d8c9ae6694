/*
 * Builds the presentation objects of a scene in code. AddRoomPresentation makes the key light and
 * a room object whose RoomView receives the runner and the kits, then puts a DoorView beside it.
 * AddScenePresentation adds the world, the rooms and last the audio, which is given objects found
 * in the scene.
 */
#include "presentation/rooms/RoomScene.h"

#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "presentation/audio/AudioView.h"
#include "presentation/core/CameraRig.h"
#include "presentation/core/WorldScene.h"
#include "presentation/core/WorldView.h"
#include "presentation/rooms/DoorView.h"
#include "presentation/rooms/RoomKeyLighting.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/kits/RoomKits.h"

namespace presentation {

RoomView& AddRoomPresentation(platform::GameObject& runnerObject) {
  const RoomKits::Set& kits = RoomKits::Build();
  // The name is the one RoomKeyLighting searches for; under another name no kit could take over
  // this light.
  auto& key = platform::GameObject::Create(std::string(RoomKeyLighting::KeyLightName));
  key.Transform().SetRotation(platform::Euler(50.0f, 25.0f, 0.0f));
  auto& light = key.AddComponent<platform::Light>(platform::LightType::Directional);
  light.SetShadows(platform::LightShadows::Soft);
  light.SetShadowStrength(0.65f);
  auto* runner = runnerObject.GetComponent<game::SimRunner>();
  auto& object = platform::GameObject::Create("Room View");
  auto& room = object.AddComponent<RoomView>(RoomView::Setup{
      .Runner = runner,
      .Themes = kits.Themes,
      .PracticeTheme = kits.Practice,
      .HubTheme = kits.Themes.empty() ? nullptr : kits.Themes.front(),
      .Hub = kits.Hub,
  });
  object.AddComponent<DoorView>(runner, &room);
  return room;
}

void AddScenePresentation(platform::GameObject& runnerObject) {
  AddWorldPresentation(runnerObject);
  AddRoomPresentation(runnerObject);
  // The scene's own objects are not live yet while it is built.
  auto* rig = platform::Objects::FindFirst<CameraRig>(true);
  // The WorldView and the camera are looked up here, so whatever makes them has to run earlier.
  // Without a rig the audio gets a null camera.
  AddAudioPresentation(runnerObject.GetComponent<game::SimRunner>(),
                       platform::Objects::FindFirst<WorldView>(true),
                       rig != nullptr ? rig->GetComponent<platform::Camera>() : nullptr);
}

}  // namespace presentation
