#pragma once
// The local player's devices as each tick's command. It sits on the
// runner's scene object. Once per frame it samples the presses into latches,
// so a press that starts and ends between two ticks, or falls in a frame in
// which no tick runs, still reaches the next command; once per tick the
// runner asks it for the command (Read). On desktops it reads the "Player"
// action map; under touch control it hands over to the touch state that the
// on-screen controls fill. Main thread only.
//
// Its frame step runs before the runner's, which reads commands in the same
// frame, and after the callouts', whose pointer claim it honours.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/input/ButtonLatch.h"
#include "game/input/CommandIntentLatch.h"
#include "game/input/PointerPressGate.h"
#include "game/input/touch/TouchInputState.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace platform {
class Action;
class ActionAsset;
class ActionMap;
class Camera;
class Control;
class RebindOperation;
}  // namespace platform

namespace game {

// Whatever may take the pointer from the player's buttons; the callouts do
// while the inspect key picks a spot.
class PointerClaim {
 public:
  virtual bool ClaimsPointer() const noexcept = 0;

 protected:
  ~PointerClaim() = default;
};

class LocalPlayerInput final : public platform::Component {
 public:
  static constexpr int ExecutionOrder = -10;
  static constexpr std::string_view ActionMapName = "Player";
  static constexpr std::string_view MissingControlsText =
      "LocalPlayerInput has no InputActionAsset assigned.";

  struct ButtonAction {
    std::string_view Name;
    sim::Buttons Flag;
  };
  // The order of every loop over the buttons.
  static constexpr std::array<ButtonAction, 6> ButtonActions{{
      {"Primary", sim::Buttons::Primary},
      {"Secondary", sim::Buttons::Secondary},
      {"SlotQ", sim::Buttons::SlotQ},
      {"SlotE", sim::Buttons::SlotE},
      {"Dash", sim::Buttons::Dash},
      {"Ultimate", sim::Buttons::Ultimate},
  }};

  // controls may be null: the component then logs an error and disables
  // itself. groundY is the height of the plane the pointer aims on.
  LocalPlayerInput(std::shared_ptr<const platform::ActionAsset> controls, float groundY);
  ~LocalPlayerInput() override;

  // The "Inspect" action of the enabled component's map, or null.
  static platform::Action* InspectAction() noexcept;

  // The tick's command. blockCombat (a run screen is open) leaves only Dash
  // on desktops; neutral, or blockCombat under touch, gives the neutral
  // command. presses is set to the latched presses this command carries.
  sim::PlayerCommand Read(int playerId, const platform::Camera* camera, sim::Vec2 currentAim,
                          bool blockCombat, bool neutral);
  sim::PlayerCommand Read(int playerId, const platform::Camera* camera, sim::Vec2 currentAim,
                          bool blockCombat, bool neutral, sim::Buttons& presses);
  // With blockCombat only Dash survives.
  static sim::Buttons Mask(sim::Buttons buttons, bool blockCombat) noexcept;

  // The buttons newly pressed in this frame.
  sim::Buttons PressedThisFrame() const noexcept { return _pressedThisFrame; }
  sim::Vec2 HeldMove() const;
  // The pointer's (or the touch aim's) point on the ground; aim is zero
  // when there is none.
  bool TryPointOnGround(const platform::Camera* camera, sim::Vec2& aim) const;
  bool TryScreenOnGround(const platform::Camera* camera, float x, float y, sim::Vec2& aim) const;
  // A drag in panel units (y down) as a simulation offset from the caster.
  sim::Vec2 ProjectTouchDelta(const platform::Camera* camera, float deltaX, float deltaY,
                              float panelWidth, float panelHeight) const;

  // Desktop: true in the frame the key went down; touch: once per request.
  bool TakeTree();
  bool TakeInteract();
  bool TakeCancel();
  bool InteractHeld() const;
  void RequestTree() noexcept { _touchTree = true; }
  void RequestInteract() noexcept { _touchInteract = true; }
  void RequestCancel() noexcept { _touchCancel = true; }

  bool TouchEnabled() const noexcept;
  TouchInputState& Touch() noexcept { return _touch; }
  const TouchInputState& Touch() const noexcept { return _touch; }
  sim::Vec2 TouchCasterPosition() const noexcept { return _touch.CasterPosition; }
  void SetTouchCasterPosition(sim::Vec2 position) noexcept { _touch.CasterPosition = position; }
  bool TouchBlocked() const noexcept { return _touchBlocked; }
  void SetTouchBlocked(bool blocked);

  void ClearTouch();
  // The touch state, the latched presses and the recast intents.
  void ClearAllInput();
  void Interrupt();
  // Before an authority read: masks what is latched.
  void ApplyAuthorityInputMask(bool neutral, bool blockCombat);

  // The callouts claim the pointer: mouse-driven buttons stay out.
  bool PointerClaimed() const;
  const PointerClaim* Callouts() const noexcept { return _callouts; }
  void SetCallouts(const PointerClaim* callouts) noexcept { _callouts = callouts; }

  // The component's own copy of the controls and its "Player" map; null
  // without controls.
  platform::ActionAsset* Actions() const noexcept { return _actions.get(); }
  platform::ActionMap* Map() const noexcept { return _map; }

  // Replaces every binding override by the stored ones (the binding
  // overrides JSON, or empty for the defaults); unreadable text leaves the
  // defaults and logs a warning.
  void ApplyOverrides(std::string_view json);
  // The current overrides as JSON; empty without controls.
  std::string SaveOverrides() const;
  // Listens for a new key or mouse button for one binding of an action
  // (throws for an action the map lacks); done hears whether it was bound.
  // While it waits or listens the "Player" map is off. The controls held
  // when it is asked for (the click that chose the row) must be let go
  // first. A previous rebind is cancelled. Nothing happens without controls.
  void BeginRebind(std::string_view action, int index, std::function<void(bool)> done);
  void CancelRebind();
  bool RebindWaiting() const noexcept { return _rebindWaiting; }
  bool Rebinding() const noexcept { return _rebind != nullptr; }

  // Set by the runner.
  RecastResolver RecastIdForSlot;
  // Raised when the touch state is cleared, and by Interrupt.
  std::function<void()> TouchCleared;
  std::function<void()> Interrupted;
  // Replaces the interface test of a pointer press (a screen point); the
  // default asks the interface under the main camera.
  std::function<bool(platform::Vector2)> OverUiHook;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool PointerOver() const;
  static bool PointerDriven(const platform::Action& action);
  sim::PlayerCommand Neutral(int playerId, sim::Vec2 currentAim) const;
  void ReleaseInspect() noexcept;
  void StartWaitingRebind();
  void FinishRebind(bool bound);

  std::shared_ptr<const platform::ActionAsset> _controls;
  float _groundY = 0.0f;
  std::unique_ptr<platform::ActionAsset> _actions;
  platform::ActionMap* _map = nullptr;
  platform::Action* _move = nullptr;
  platform::Action* _point = nullptr;
  platform::Action* _tree = nullptr;
  platform::Action* _interact = nullptr;
  platform::Action* _cancel = nullptr;
  std::array<platform::Action*, ButtonActions.size()> _buttons{};
  std::array<PointerPressGate, ButtonActions.size()> _uiGates{};
  std::function<bool()> _pointerOverUi;
  ButtonLatch _latch;
  const PointerClaim* _callouts = nullptr;
  CommandIntentLatch _commandIntents;
  TouchInputState _touch;
  bool _touchBlocked = false;
  bool _wasTouchEnabled = false;
  bool _touchTree = false;
  bool _touchInteract = false;
  bool _touchCancel = false;
  sim::Buttons _pressedThisFrame = sim::Buttons::None;
  std::unique_ptr<platform::RebindOperation> _rebind;
  std::function<void(bool)> _rebindDone;
  bool _rebindWaiting = false;
  bool _mapWasEnabled = false;
  std::vector<const platform::Control*> _heldAtRebind;
};

}  // namespace game
