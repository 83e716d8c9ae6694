/*
 * Turns each question the runner asks about local input into a call on one LocalPlayerInput
 * component, held through a platform::Ref. AddTo puts that component and its companions on a game
 * object and returns the source that reads it. Every other method fetches the pointer again on
 * each call and, when it is null, answers with a neutral value or does nothing. Nothing but the
 * reference is kept here, so whatever the input remembers between frames lives in the component.
 */
#include "game/session/PlayerInputSource.h"

#include <memory>
#include <utility>

#include "game/callouts/CalloutInput.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileLifecycle.h"
#include "game/input/PlayerControls.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"

namespace game {

std::shared_ptr<LocalInput> PlayerInputSource::AddTo(platform::GameObject& object) {
  auto source = std::make_shared<PlayerInputSource>(
      object.AddComponent<LocalPlayerInput>(PlayerControls::Default(), 0.0f));
  // The callouts read the same devices and hand their claims to the input.
  object.AddComponent<CalloutInput>();
  // The callback holds the object by reference, so it must not be called once the object is gone.
  // The runner is looked up at each pause change, not now, so it may be added to the object after
  // this call, and a pause with no runner present is ignored.
  object.AddComponent<MobileLifecycle>([&object](bool paused) {
    if (auto* runner = object.GetComponent<SimRunner>()) runner->SetApplicationPaused(paused);
  });
  return source;
}

// The plain read: no camera, combat not blocked and the command not forced neutral.
sim::PlayerCommand PlayerInputSource::Read(int playerId, sim::Vec2 currentAim) {
  return ReadCommand(playerId, nullptr, currentAim, false, false);
}

sim::PlayerCommand PlayerInputSource::ReadCommand(int playerId, const platform::Camera* camera,
                                                  sim::Vec2 currentAim, bool blockCombat,
                                                  bool neutral) {
  LocalPlayerInput* input = _input.Get();
  // The fallback is built from the caller's id and aim, not from a zero aim, so losing the
  // component does not by itself swing the player around.
  if (input == nullptr) return Neutral(playerId, currentAim);
  return input->Read(playerId, camera, currentAim, blockCombat, neutral);
}

sim::Buttons PlayerInputSource::PressedThisFrame() const {
  const LocalPlayerInput* input = _input.Get();
  return input != nullptr ? input->PressedThisFrame() : sim::Buttons::None;
}

sim::Vec2 PlayerInputSource::HeldMove() const {
  const LocalPlayerInput* input = _input.Get();
  return input != nullptr ? input->HeldMove() : sim::Vec2::Zero;
}

bool PlayerInputSource::TryPointOnGround(const platform::Camera* camera, sim::Vec2& aim) {
  // Cleared before the lookup, so the caller's variable holds zero and not an old point when there
  // is no component to ask.
  aim = sim::Vec2::Zero;
  const LocalPlayerInput* input = _input.Get();
  return input != nullptr && input->TryPointOnGround(camera, aim);
}

void PlayerInputSource::ClearAllInput() {
  if (LocalPlayerInput* input = _input.Get()) input->ClearAllInput();
}

void PlayerInputSource::ApplyAuthorityInputMask(bool neutral, bool blockCombat) {
  if (LocalPlayerInput* input = _input.Get()) input->ApplyAuthorityInputMask(neutral, blockCombat);
}

void PlayerInputSource::SetTouchCasterPosition(sim::Vec2 position) {
  if (LocalPlayerInput* input = _input.Get()) input->SetTouchCasterPosition(position);
}

void PlayerInputSource::SetRecastResolver(RecastResolver resolve) {
  // The resolver is stored in the component itself. With no component it is dropped, not kept for
  // later, and an empty resolver clears the one set before.
  if (LocalPlayerInput* input = _input.Get()) input->RecastIdForSlot = std::move(resolve);
}

bool PlayerInputSource::TouchEnabled() const {
  const LocalPlayerInput* input = _input.Get();
  return input != nullptr && input->TouchEnabled();
}

bool PlayerInputSource::TakeTree() {
  LocalPlayerInput* input = _input.Get();
  return input != nullptr && input->TakeTree();
}

bool PlayerInputSource::TakeInteract() {
  LocalPlayerInput* input = _input.Get();
  return input != nullptr && input->TakeInteract();
}

bool PlayerInputSource::TakeCancel() {
  LocalPlayerInput* input = _input.Get();
  return input != nullptr && input->TakeCancel();
}

}  // namespace game
