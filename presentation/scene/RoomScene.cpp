/*
 * Builds the room side of a playable scene around one SimRunner: key light, room and door views,
 * floor heights and the practice arena. AddScenePresentation adds the world first, then the rooms,
 * and last gives the audio the runner, world view and camera it finds in the finished scene. The
 * floor heights follow the room view through its Rebuilt callbacks.
 */
#include "presentation/scene/RoomScene.h"

#include <exception>
#include <memory>
#include <span>

#include "game/hub/HubData.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/shaders/EffectShaders.h"
#include "platform/text/GlyphAtlas.h"
#include "presentation/audio/AudioView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/rooms/DoorView.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/PracticeProps.h"
#include "presentation/rooms/PracticeRings.h"
#include "presentation/rooms/RoomAssets.h"
#include "presentation/rooms/RoomKeyLighting.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"

namespace presentation {

void AddPracticeArena(game::SimRunner* runner) {
  RoomAssets::Register();
  platform::EffectShaders::Register();
  auto ring = std::make_shared<platform::Material>(platform::EffectShaders::CalloutGround,
                                                   "Practice Ring Lava");
  auto engrave =
      std::make_shared<platform::Material>(RoomAssets::EngraveShader, "Practice Ring Numbers");
  // The rings' own atlas: it stops growing once their numbers are in it.
  // Without a font the rings go unnumbered.
  std::shared_ptr<platform::GlyphAtlas> font;
  // A font that fails to load must not stop the scene from being built, so the exception ends here
  // and the rings are handed a null atlas.
  try {
    font = platform::GlyphAtlas::LoadDefault(48);
  } catch (const std::exception&) {
    font = nullptr;
  }
  auto& rings = platform::GameObject::Create("Practice Rings");
  rings.AddComponent<PracticeRings>(PracticeRings::Setup{runner, ring, engrave, font});
  auto& propsRoot = platform::GameObject::Create("Practice Props");
  // No parent is passed, so the props are not placed under propsRoot; its component is handed
  // pointers to them instead.
  const RoomKits::PracticePropObjects made = RoomKits::MakePracticeProps(nullptr);
  propsRoot.AddComponent<PracticeProps>(
      PracticeProps::Setup{runner, made.Shrine, made.Lever, made.LeverLit, made.LeverUnlit,
                           made.Spawner, made.Rack, made.Pedestals});
}

RoomView& AddRoomPresentation(platform::GameObject& runnerObject) {
  const RoomKits::Set& kits = RoomKits::Build();
  auto& key = platform::GameObject::Create(std::string(RoomKeyLighting::KeyLightName));
  key.Transform().SetRotation(platform::Euler(50.0f, 25.0f, 0.0f));
  auto& light = key.AddComponent<platform::Light>(platform::LightType::Directional);
  light.SetShadows(platform::LightShadows::Soft);
  light.SetShadowStrength(0.65f);
  // Looked up once and shared by the room view, the door view and the practice arena.
  auto* runner = runnerObject.GetComponent<game::SimRunner>();
  auto& object = platform::GameObject::Create("Room View");
  // The hub wears the first theme, Sanctum by the order of the set. An empty list gives a null
  // theme, since front() on an empty vector is undefined.
  auto& room = object.AddComponent<RoomView>(RoomView::Setup{
      .Runner = runner,
      .Themes = kits.Themes,
      .PracticeTheme = kits.Practice,
      .HubTheme = kits.Themes.empty() ? nullptr : kits.Themes.front(),
      .Hub = kits.Hub,
  });
  object.AddComponent<DoorView>(runner, &room);
  // The hub's rift stands on a dais; a run room's floor is flat.
  auto& heights = object.AddComponent<FloorHeights>();
  // The callback outlives this function but holds only references to two components of the same
  // Room View object.
  room.Rebuilt.push_back([&room, &heights] {
    const game::HubData* hub = room.BuiltHub();
    if (hub == nullptr) {
      // Without this, the dais disc set for the hub would stay in force in the run room built
      // after it.
      heights.ConfigureDiscs({});
      return;
    }
    const FloorHeights::Disc dais{.Centre = ToV2(hub->Portal()),
                                  .Radius = HubLook::RiftDaisRadius,
                                  .InnerRadius = 0.0f,
                                  .Top = HubLook::RiftDaisTop};
    // The span points at the local dais, which is gone once the callback returns.
    heights.ConfigureDiscs(std::span(&dais, 1));
  });
  AddPracticeArena(runner);
  return room;
}

void AddScenePresentation(platform::GameObject& runnerObject) {
  AddWorldPresentation(runnerObject);
  AddRoomPresentation(runnerObject);
  // The scene's own objects are not live yet while it is built.
  auto* rig = platform::Objects::FindFirst<CameraRig>(true);
  // Without a CameraRig in the scene the audio is given a null camera.
  AddAudioPresentation(runnerObject.GetComponent<game::SimRunner>(),
                       platform::Objects::FindFirst<WorldView>(true),
                       rig != nullptr ? rig->GetComponent<platform::Camera>() : nullptr);
}

}  // namespace presentation
