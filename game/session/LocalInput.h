#pragma once
// The local player's input as the runner reads it: once per tick, one
// command for the local player, and between ticks what the views ask of it
// (presses of this frame, held movement, the point under the pointer).
// Tests and the headless program hand in their own.
#include "game/input/CommandIntentLatch.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace platform {
class Camera;
}

namespace game {

class LocalInput {
 public:
  virtual ~LocalInput() = default;

  // currentAim is the player's aim of the last command (zero without a
  // player); an input that points nowhere new keeps it.
  virtual sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) = 0;

  // The tick's command as the runner asks for it. A neutral command holds
  // still on the current aim with nothing pressed, and drops what was
  // latched; with blockCombat only Dash survives.
  virtual sim::PlayerCommand ReadCommand(int playerId, const platform::Camera* camera,
                                         sim::Vec2 currentAim, bool blockCombat, bool neutral);
  virtual sim::Buttons PressedThisFrame() const { return sim::Buttons::None; }
  virtual sim::Vec2 HeldMove() const { return sim::Vec2::Zero; }
  // Always sets aim (zero when there is no point).
  virtual bool TryPointOnGround(const platform::Camera* camera, sim::Vec2& aim);
  virtual void ClearAllInput() {}
  // Each authority frame: neutral drops everything latched, blockCombat all
  // but Dash, so a press made behind a screen never fires once it closes.
  virtual void ApplyAuthorityInputMask(bool /*neutral*/, bool /*blockCombat*/) {}
  // Touch aims from the caster; the runner sets it before every read.
  virtual void SetTouchCasterPosition(sim::Vec2 /*position*/) {}
  virtual bool TouchEnabled() const { return false; }
  // What a press of a slot would recast, asked when the key goes down; an
  // input that carries no recasts ignores it.
  virtual void SetRecastResolver(RecastResolver /*resolve*/) {}
  // The tree, interact and cancel keys: true in the frame they went down.
  virtual bool TakeTree() { return false; }
  virtual bool TakeInteract() { return false; }
  virtual bool TakeCancel() { return false; }

  // The neutral command.
  static sim::PlayerCommand Neutral(int playerId, sim::Vec2 currentAim);
};

}  // namespace game
