#pragma once
// The local input as the runner reads it, from the LocalPlayerInput on the
// runner's object: keyboard and mouse on desktops, the touch state under
// touch control. A missing component reads as neutral and points nowhere.
#include <memory>

#include "game/input/LocalPlayerInput.h"
#include "game/session/LocalInput.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

class PlayerInputSource final : public LocalInput {
 public:
  explicit PlayerInputSource(LocalPlayerInput& input) : _input(input) {}
  // Adds the game's controls, aimed on the ground at height 0, to the object.
  static std::shared_ptr<LocalInput> AddTo(platform::GameObject& object);

  LocalPlayerInput* Input() const noexcept { return _input.Get(); }

  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override;
  sim::PlayerCommand ReadCommand(int playerId, const platform::Camera* camera, sim::Vec2 currentAim,
                                 bool blockCombat, bool neutral) override;
  sim::Buttons PressedThisFrame() const override;
  sim::Vec2 HeldMove() const override;
  bool TryPointOnGround(const platform::Camera* camera, sim::Vec2& aim) override;
  void ClearAllInput() override;
  void ApplyAuthorityInputMask(bool neutral, bool blockCombat) override;
  void SetTouchCasterPosition(sim::Vec2 position) override;
  bool TouchEnabled() const override;
  void SetRecastResolver(RecastResolver resolve) override;
  bool TakeTree() override;
  bool TakeInteract() override;
  bool TakeCancel() override;

 private:
  platform::Ref<LocalPlayerInput> _input;
};

}  // namespace game
