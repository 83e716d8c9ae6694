/*
 * Builds a camera and an audio view, then feeds the view from a private loop. Tick fills the loop
 * with a tick's events, labels and ended effects, Between leaves them out, and both go through
 * Present. Present moves the camera before the view plays anything, so that sounds are placed from
 * the current position. The world is held by reference and must outlive this object.
 */
#include "presentation/audio/RunSound.h"

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/StandInSounds.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

namespace {
// The game camera's height over the ground.
constexpr float CameraHeight = 18.0f;
}  // namespace

RunSound::RunSound(sim::SimWorld& world) : _world(world), _loop(&world, nullptr) {
  _cameraObject = &platform::GameObject::Create("Main Camera");
  _camera = &_cameraObject->AddComponent<platform::Camera>();
  _cameraObject->Transform().SetRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  _viewObject = &platform::GameObject::Create("Audio View");
  _view = &_viewObject->AddComponent<AudioView>(AudioView::Setup{
      .Camera = _camera, .Bank = StandInSounds::Bank(), .Mixer = StandInSounds::Mixer()});
  // As the runner's first frame of a world does.
  _view->SeedMusic(_world);
}

RunSound::~RunSound() {
  // The view was given the camera, so it is destroyed first.
  platform::Destroy(*_viewObject);
  platform::Destroy(*_cameraObject);
}

void RunSound::Tick(std::span<const sim::SimEvent> events) {
  _loop.ClearFrame(false);
  _loop.AppendPresentation(events, _world.EndedEffects(), _world.BurstLabels, _world.StrikeLabels);
  Present();
}

void RunSound::Between() {
  _loop.ClearFrame(false);
  Present();
}

void RunSound::Present() {
  for (const auto& player : _world.Players) {
    // With nobody alive the camera stays where it last was.
    if (!player->Alive()) continue;
    const platform::Vector3 ground = game::SimSpace::ToWorld(player->Position, 0.0f);
    _cameraObject->Transform().SetPosition({ground.x, CameraHeight, ground.z});
    break;
  }
  // Events go before the per-frame work, and both read the same loop.
  _view->PlayEvents(_loop, _world);
  _view->EveryFrame(_loop, _world, _view->Now());
}

}  // namespace presentation
