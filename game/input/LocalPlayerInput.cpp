/*
 * Turns device state into commands in two stages. OnFrame gathers the frame's presses, leaves out
 * those the interface or the callouts took, and notes the rest in the button latch and the recast
 * intents; Read later takes from both, adds the buttons still held and builds the command. Under
 * touch control both stages go to the touch state instead, and a change of mode empties that state
 * and the button latch. Rebinding runs beside this: it turns the map off, may wait in OnFrame for
 * held controls to be let go, and restores the map when the operation ends.
 */
#include "game/input/LocalPlayerInput.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "game/cues/GroundAim.h"
#include "game/input/KeyNames.h"
#include "game/input/MobileInputMode.h"
#include "game/overlays/PointerOverUi.h"
#include "game/profile/Preferences.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Action.h"
#include "platform/input/ActionAsset.h"
#include "platform/input/ActionMap.h"
#include "platform/input/Control.h"
#include "platform/input/Device.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/input/Pointer.h"
#include "platform/input/RebindOperation.h"
#include "platform/render/Camera.h"

namespace game {

namespace {

// Not owned, and shared by the process: the component enabled last sets it, and it points into
// that component's own copy of the controls, so it must be cleared before that copy goes.
platform::Action* inspectAction = nullptr;

bool Project(const platform::Camera& camera, platform::Vector2 screen, float groundY,
             sim::Vec2& aim) {
  // Reset first, so a ray that misses the plane leaves zero and not a stale point.
  aim = sim::Vec2::Zero;
  platform::Vector3 hit(0.0f);
  if (!GroundAim::TryProject(camera.ScreenPointToRay(screen), groundY, hit)) return false;
  aim = SimSpace::ToAim(hit);
  return true;
}

}  // namespace

LocalPlayerInput::LocalPlayerInput(std::shared_ptr<const platform::ActionAsset> controls,
                                   float groundY)
    : _controls(std::move(controls)), _groundY(groundY) {}

LocalPlayerInput::~LocalPlayerInput() { ReleaseInspect(); }

platform::Action* LocalPlayerInput::InspectAction() noexcept { return inspectAction; }

void LocalPlayerInput::OnCreate() {
  if (!_controls) {
    platform::Log::Error({}, MissingControlsText, this);
    SetEnabled(false);
    return;
  }
  // Everything is looked up before anything is kept, so a map that lacks an
  // action throws and leaves the component inert (neutral commands).
  auto actions = std::make_unique<platform::ActionAsset>(*_controls);
  platform::ActionMap& map = actions->GetMap(ActionMapName);
  std::array<platform::Action*, ButtonActions.size()> buttons{};
  platform::Action& move = map.GetAction("Move");
  platform::Action& point = map.GetAction("Point");
  platform::Action& tree = map.GetAction("Tree");
  platform::Action& interact = map.GetAction("Interact");
  platform::Action& cancel = map.GetAction("Cancel");
  for (std::size_t i = 0; i < ButtonActions.size(); ++i)
    buttons[i] = &map.GetAction(ButtonActions[i].Name);
  // Moving the owner leaves the asset at the same address, so the map and action pointers taken
  // above stay valid.
  _actions = std::move(actions);
  _map = &map;
  // Needs _actions and _map in place: it returns early without the first and refreshes the key
  // names from the second.
  ApplyOverrides(Preferences::Current().bindings);
  _move = &move;
  _point = &point;
  _tree = &tree;
  _interact = &interact;
  _cancel = &cancel;
  _buttons = buttons;
  _uiGates = {};
  _pointerOverUi = [this] { return PointerOver(); };
}

bool LocalPlayerInput::PointerOver() const {
  const platform::Vector2 at = _point->ReadVector2();
  if (OverUiHook) return OverUiHook(at);
  return PointerOverUi::At(at.x, at.y, platform::Cameras::Main());
}

void LocalPlayerInput::OnEnable() {
  if (_map == nullptr) return;
  _map->Enable();
  // A map without "Inspect" is fine; the inspect key then falls back to Alt.
  inspectAction = nullptr;
  for (const auto& action : _map->Actions())
    if (action->Name() == "Inspect") inspectAction = action.get();
}

void LocalPlayerInput::OnFirstFrame() {
  // Turns the map back on if something disabled it between OnEnable and the first frame.
  if (_map != nullptr && !_map->Enabled()) _map->Enable();
}

void LocalPlayerInput::OnDisable() {
  ClearTouch();
  ReleaseInspect();
  if (_map != nullptr) _map->Disable();
}

// The order matters: the rebind operation works on an action of the asset, so it goes first, and
// ReleaseInspect compares against _map, so it runs before that is nulled.
void LocalPlayerInput::OnDestroy() {
  _rebind.reset();
  _rebindWaiting = false;
  ReleaseInspect();
  _map = nullptr;
  _actions.reset();
}

void LocalPlayerInput::ReleaseInspect() noexcept {
  // Clears the shared pointer only if its action belongs to this component's map, so an older
  // component going away does not remove the action a newer one has set. Once OnDestroy has nulled
  // _map, the call from the destructor does nothing.
  if (inspectAction != nullptr && _map != nullptr && &inspectAction->Map() == _map)
    inspectAction = nullptr;
}

// Tests the press of this frame as well as the held state, so a click that went down and up within
// one frame still counts. An action bound to both a key and a mouse button is pointer-driven only
// while the mouse button is the one in use.
bool LocalPlayerInput::PointerDriven(const platform::Action& action) {
  return action.AnyControl([](const platform::Control& control) {
    return control.Device().IsPointer() && control.IsButton() &&
           (control.WasPressedThisFrame() || control.IsPressed());
  });
}

void LocalPlayerInput::OnFrame() {
  // Starts a waiting rebind once every control noted by BeginRebind is up. It stands before the
  // touch and map checks so that neither can hold it back.
  if (_rebindWaiting &&
      std::none_of(_heldAtRebind.begin(), _heldAtRebind.end(),
                   [](const platform::Control* control) { return control->IsPressed(); }))
    StartWaitingRebind();
  const bool touch = TouchEnabled();
  if (touch != _wasTouchEnabled) {
    // A press gathered in one mode must not come out as a button after the switch to the other.
    ClearTouch();
    _latch.Take(sim::Buttons::None);
    _wasTouchEnabled = touch;
  }
  sim::Buttons presses = sim::Buttons::None;
  if (touch) {
    _touch.Advance(platform::Time::UnscaledTimeAsDouble());
    presses = _touch.TakePressed();
  } else {
    if (_map == nullptr) return;
    const bool claimed = PointerClaimed();
    for (std::size_t i = 0; i < ButtonActions.size(); ++i) {
      const platform::Action& button = *_buttons[i];
      const bool fromPointer = PointerDriven(button);
      // A claimed click is dropped before its gate sees it; the same action pressed by a key goes
      // on.
      if (claimed && fromPointer) continue;
      const bool pressedNow = button.WasPressedThisFrame();
      // The gate is told the button's state in frames without a press too. Read asks the same gate
      // again, through Blocked, before it counts the button as held.
      const bool admitted =
          _uiGates[i].Admit(pressedNow, button.IsPressed(), fromPointer, _pointerOverUi);
      if (pressedNow && admitted) presses |= ButtonActions[i].Flag;
    }
    _latch.NotePressed(presses);
    // Gets the same admitted presses as the button latch, so a click the interface took resolves
    // no recast id.
    _commandIntents.NotePressed(presses, RecastIdForSlot);
  }
  _pressedThisFrame = presses;
}

// Carries the current aim and not zero, so a blocked tick leaves the aim where it was.
sim::PlayerCommand LocalPlayerInput::Neutral(int playerId, sim::Vec2 currentAim) const {
  return sim::PlayerCommand(playerId, sim::Vec2::Zero, currentAim, sim::Buttons::None, std::nullopt,
                            {});
}

sim::PlayerCommand LocalPlayerInput::Read(int playerId, const platform::Camera* camera,
                                          sim::Vec2 currentAim, bool blockCombat, bool neutral) {
  sim::Buttons presses;
  return Read(playerId, camera, currentAim, blockCombat, neutral, presses);
}

sim::PlayerCommand LocalPlayerInput::Read(int playerId, const platform::Camera* camera,
                                          sim::Vec2 currentAim, bool blockCombat, bool neutral,
                                          sim::Buttons& presses) {
  // Set before any return, since the neutral and touch paths never write it again.
  presses = sim::Buttons::None;
  if (TouchEnabled()) {
    // A screen open on a phone stops everything, the dash included.
    if (blockCombat || neutral) {
      SetTouchBlocked(true);
      return Neutral(playerId, currentAim);
    }
    _touchBlocked = false;
    return _touch.Read(playerId, _touch.CasterPosition, currentAim);
  }
  if (_map == nullptr) return Neutral(playerId, currentAim);
  if (neutral) {
    // Presses made while blocked must not fire once the block lifts.
    _latch.Take(sim::Buttons::None);
    _commandIntents.Take(sim::Buttons::None);
    return Neutral(playerId, currentAim);
  }
  const platform::Vector2 stick = _move->ReadVector2();
  const sim::Vec2 move = SimSpace::Move(stick.x, stick.y);
  sim::Vec2 aim;
  // With no camera, no pointer position yet or a ray that misses the ground, the command repeats
  // the current aim.
  if (!TryPointOnGround(camera, aim)) aim = currentAim;
  const bool claimed = PointerClaimed();
  sim::Buttons held = sim::Buttons::None;
  for (std::size_t i = 0; i < ButtonActions.size(); ++i) {
    const platform::Action& button = *_buttons[i];
    // A held button counts only if its press was not blocked by its gate and, while the callouts
    // claim the pointer, no mouse button is driving it.
    if (button.IsPressed() && !_uiGates[i].Blocked() && !(claimed && PointerDriven(button)))
      held |= ButtonActions[i].Flag;
  }
  sim::Buttons buttons = _latch.Take(held, presses);
  // Masked after the take, so a press made under an open screen is spent and does not fire later.
  // For example, a tap of SlotQ with Dash held since an earlier command comes out of the latch as
  // SlotQ and Dash; with blockCombat the command keeps Dash alone and presses becomes None.
  buttons = Mask(buttons, blockCombat);
  presses = Mask(presses, blockCombat);
  // Uses the masked buttons, so the intents see a slot that blockCombat removed as not held.
  const sim::RecastIntents recasts = _commandIntents.Take(buttons);
  return sim::PlayerCommand(playerId, move, aim, buttons, std::nullopt, recasts);
}

sim::Buttons LocalPlayerInput::Mask(sim::Buttons buttons, bool blockCombat) noexcept {
  return blockCombat ? buttons & sim::Buttons::Dash : buttons;
}

sim::Vec2 LocalPlayerInput::HeldMove() const {
  if (TouchEnabled()) return _touchBlocked ? sim::Vec2::Zero : _touch.HeldMove();
  if (_move == nullptr) return sim::Vec2::Zero;
  const platform::Vector2 stick = _move->ReadVector2();
  return SimSpace::Move(stick.x, stick.y);
}

bool LocalPlayerInput::TryPointOnGround(const platform::Camera* camera, sim::Vec2& aim) const {
  if (TouchEnabled()) {
    aim = _touch.AimPoint();
    return !_touchBlocked && _touch.HasAim();
  }
  aim = sim::Vec2::Zero;
  if (_point == nullptr || camera == nullptr) return false;
  // Until the pointer has been somewhere, the aim stays where it was.
  if (!platform::Pointer::Current().HasPosition()) return false;
  return Project(*camera, _point->ReadVector2(), _groundY, aim);
}

bool LocalPlayerInput::TryScreenOnGround(const platform::Camera* camera, float x, float y,
                                         sim::Vec2& aim) const {
  aim = sim::Vec2::Zero;
  if (camera == nullptr) return false;
  return Project(*camera, platform::Vector2(x, y), _groundY, aim);
}

// Moves the caster's screen position by the drag, projects the moved point back onto the ground
// and returns its offset from the caster. Panel units are scaled to pixels: with a screen 1600
// wide and a panel 800 wide, a deltaX of 50 moves the point 100 pixels. A panel size below 1
// counts as 1, which avoids a division by zero before layout.
sim::Vec2 LocalPlayerInput::ProjectTouchDelta(const platform::Camera* camera, float deltaX,
                                              float deltaY, float panelWidth,
                                              float panelHeight) const {
  if (camera == nullptr) return sim::Vec2::Zero;
  const sim::Vec2 caster = _touch.CasterPosition;
  const platform::Vector3 seen = camera->WorldToScreenPoint(SimSpace::ToWorld(caster, 0.0f));
  // Panel y grows downward, screen y upward.
  const platform::Vector2 moved(
      seen.x + deltaX * static_cast<float>(platform::Screen::Width()) / std::max(panelWidth, 1.0f),
      seen.y -
          deltaY * static_cast<float>(platform::Screen::Height()) / std::max(panelHeight, 1.0f));
  sim::Vec2 hit;
  if (!Project(*camera, moved, _groundY, hit)) return sim::Vec2::Zero;
  return hit - caster;
}

bool LocalPlayerInput::TakeTree() {
  // The exchange returns the request and clears it in one step, so a tap waits until someone asks
  // and is then answered once. The desktop branch consumes nothing: every call in the frame of the
  // press returns true.
  if (TouchEnabled()) return std::exchange(_touchTree, false);
  return _tree != nullptr && _tree->WasPressedThisFrame();
}

bool LocalPlayerInput::TakeInteract() {
  if (TouchEnabled()) return std::exchange(_touchInteract, false);
  return _interact != nullptr && _interact->WasPressedThisFrame();
}

bool LocalPlayerInput::TakeCancel() {
  if (TouchEnabled()) return std::exchange(_touchCancel, false);
  return _cancel != nullptr && _cancel->WasPressedThisFrame();
}

bool LocalPlayerInput::InteractHeld() const {
  // Under touch an interact is a single request with no held state, so this is false there.
  return !TouchEnabled() && _interact != nullptr && _interact->IsPressed();
}

bool LocalPlayerInput::TouchEnabled() const noexcept { return MobileInputMode::Enabled(); }

void LocalPlayerInput::SetTouchBlocked(bool blocked) {
  // Clears only on the change to blocked, so a block repeated every tick does not raise
  // TouchCleared each time.
  if (blocked && !_touchBlocked) ClearTouch();
  _touchBlocked = blocked;
}

// Runs in desktop mode too, through OnDisable and ClearAllInput, so a TouchCleared handler must
// expect calls while touch is off. The handler runs last and finds the state already cleared.
void LocalPlayerInput::ClearTouch() {
  _touch.Clear();
  _touchTree = false;
  _touchInteract = false;
  _touchCancel = false;
  _pressedThisFrame = sim::Buttons::None;
  if (TouchCleared) TouchCleared();
}

void LocalPlayerInput::ClearAllInput() {
  ClearTouch();
  _latch.Take(sim::Buttons::None);
  _commandIntents.Clear();
}

void LocalPlayerInput::Interrupt() {
  ClearAllInput();
  if (Interrupted) Interrupted();
}

void LocalPlayerInput::ApplyAuthorityInputMask(bool neutral, bool blockCombat) {
  if (neutral) {
    ClearAllInput();
  } else if (blockCombat) {
    // Empties the latch and puts back only Dash: latched Primary and Dash become Dash, so the next
    // command carries no combat press from before the block.
    _latch.NotePressed(Mask(_latch.Take(sim::Buttons::None), true));
    _commandIntents.Clear();
  }
  // Under touch either flag blocks everything, which matches the test in Read.
  if (TouchEnabled()) SetTouchBlocked(neutral || blockCombat);
}

bool LocalPlayerInput::PointerClaimed() const {
  return _callouts != nullptr && _callouts->ClaimsPointer();
}

void LocalPlayerInput::ApplyOverrides(std::string_view json) {
  if (!_actions) return;
  // Old overrides go first, so a binding the stored text does not mention returns to its default
  // and does not keep an earlier override.
  _actions->RemoveAllBindingOverrides();
  if (!json.empty()) {
    try {
      _actions->LoadBindingOverridesFromJson(json);
    } catch (const std::exception& error) {
      // Drops whatever a load that failed midway may already have applied.
      _actions->RemoveAllBindingOverrides();
      platform::Log::Warning("Controls",
                             std::string("the saved bindings could not be read (") + error.what() +
                                 "); using the defaults",
                             this);
    }
  }
  // Runs after success and failure alike, so the names shown match the bindings now in force.
  KeyNames::Refresh(_map);
}

std::string LocalPlayerInput::SaveOverrides() const {
  return _actions ? _actions->SaveBindingOverridesAsJson() : std::string();
}

void LocalPlayerInput::BeginRebind(std::string_view action, int index,
                                   std::function<void(bool)> done) {
  if (_map == nullptr) return;
  // Ends an earlier rebind before the map's state is read below; otherwise _mapWasEnabled would
  // record the map as off and it would stay off afterwards.
  CancelRebind();
  // Looked up before the map is disabled, so an unknown action throws with the map still as it
  // was.
  platform::Action& target = _map->GetAction(action);
  _mapWasEnabled = _map->Enabled();
  _map->Disable();
  auto operation = std::make_unique<platform::RebindOperation>(target, index);
  operation->WithControlsHavingToMatch("<Keyboard>")
      .WithControlsHavingToMatch("<Mouse>")
      .WithControlsExcluding("<Pointer>/position")
      .WithControlsExcluding("<Pointer>/delta")
      .WithControlsExcluding("<Mouse>/scroll")
      .OnMatchWaitForAnother(0.1f);
  // Escape abandons the listening, except when Cancel itself is being bound, which must be able to
  // take Escape.
  if (action != "Cancel") operation->WithCancelingThrough("<Keyboard>/escape");
  operation->OnComplete([this](platform::RebindOperation&) { FinishRebind(true); });
  operation->OnCancel([this](platform::RebindOperation&) { FinishRebind(false); });
  _rebind = std::move(operation);
  _rebindDone = std::move(done);
  // Keeps pointers to the controls that are down, not a copy of their states, so OnFrame can poll
  // them until they are released. With none down, listening starts at once.
  _heldAtRebind.clear();
  const platform::Keyboard& keyboard = platform::Keyboard::Current();
  for (platform::Key key : keyboard.PressedKeys())
    _heldAtRebind.push_back(&keyboard.KeyControl(key));
  const platform::Mouse& mouse = platform::Mouse::Current();
  for (platform::MouseButton button :
       {platform::MouseButton::Left, platform::MouseButton::Right, platform::MouseButton::Middle,
        platform::MouseButton::Forward, platform::MouseButton::Back})
    if (mouse.Button(button).IsPressed()) _heldAtRebind.push_back(&mouse.Button(button));
  if (_heldAtRebind.empty()) {
    _rebind->Start();
  } else {
    _rebindWaiting = true;
  }
}

void LocalPlayerInput::StartWaitingRebind() {
  _heldAtRebind.clear();
  _rebindWaiting = false;
  if (_rebind) _rebind->Start();
}

void LocalPlayerInput::CancelRebind() {
  // A rebind that is still waiting is started first, so that Cancel meets a running operation and
  // ends through OnCancel and FinishRebind like any other.
  if (_rebindWaiting) StartWaitingRebind();
  if (_rebind) _rebind->Cancel();
}

void LocalPlayerInput::FinishRebind(bool bound) {
  // The operation calls this last, so it may go now.
  std::unique_ptr<platform::RebindOperation> finished = std::move(_rebind);
  // Both members are emptied before the callback runs, so done may call BeginRebind again without
  // its new operation or callback being lost here.
  std::function<void(bool)> done = std::move(_rebindDone);
  _rebindDone = nullptr;
  // Restored before done is called, so the callback finds the map as it was before the rebind; a
  // map that was off stays off.
  if (_map != nullptr && _mapWasEnabled) _map->Enable();
  finished.reset();
  if (done) done(bound);
}

}  // namespace game
