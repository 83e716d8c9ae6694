// The per-frame refresh of the touch controls from the simulation: the
// action slots, their presses and the interaction button.
#include "ui/touch/MobileControls.h"

#include "game/input/touch/TouchTargeting.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/Time.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/rooms/HubSeams.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "ui/hud/HudAbilities.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/SlotElement.h"
#include "ui/touch/MobileControlsDetail.h"
#include "ui/touch/MobilePointerControl.h"

namespace ui {

using namespace mobile_controls;

// --- Refresh ---

void MobileControls::BindLoop(const game::GameLoop* loop) {
  // Binding the same loop again must not clear touches in progress; only a real change resets the
  // input gathered under the former loop.
  if (loop == _boundLoop) return;
  _boundLoop = loop;
  if (game::LocalPlayerInput* in = _input.Get()) in->ClearTouch();
}

sim::AbilityId MobileControls::Ability(int index) const {
  const std::size_t at = Checked(index);
  if (_player == nullptr) return sim::AbilityId::None;
  // Indices 0 to 3 are the player's slots, 4 is the dash, which has no ability id, and 5 is the
  // ultimate, which is read from the run member rather than the player.
  if (index < 4) return _player->Slots[at];
  if (index == 4) return sim::AbilityId::None;
  if (_world == nullptr || !_world->Run) return sim::AbilityId::None;
  const sim::RunPlayer* member = _world->Run->For(_player->Id);
  return member != nullptr ? member->Ultimate : sim::AbilityId::None;
}

// Works out what the player may do, applies it to input and visibility, then updates slots, aims
// and feedback. The world and player pointers are kept for handlers that run between refreshes,
// such as TogglePing and Ability.
void MobileControls::Refresh(const sim::SimWorld* world, const sim::PlayerState* player,
                             bool blocked, bool previewSettings) {
  if (_disposed) return;
  RefreshInteraction(world, player, blocked);
  _world = world;
  _player = player;
  game::LocalPlayerInput* in = _input.Get();
  const bool touch = in != nullptr && in->TouchEnabled();
  const bool present = world != nullptr && player != nullptr && touch;
  const bool alive = present && player->Alive();
  const bool wasDowned = _downed;
  bool usable = false, touchBlocked = true, hidden = true;
  _shown = _pingable = _downed = false;
  // Four outcomes follow. A living, unblocked player gets everything; a living player in the
  // settings preview sees the controls but cannot use them; a dead, unblocked player outside the
  // preview gets only the ping; any other case stays hidden with touch blocked.
  if (present && alive && !previewSettings) {
    if (!blocked) {
      _shown = _pingable = usable = true;
      touchBlocked = hidden = false;
    }
  } else if (present && alive) {
    hidden = false;
  } else if (present && !blocked && !previewSettings) {
    _pingable = _downed = true;
  }
  // A ping armed while downed does not carry over into normal play once the player is up again.
  if (wasDowned && usable) DisarmPing();
  if (touch && in != nullptr) in->SetTouchBlocked(touchBlocked);
  // Losing the ping as well drops every pointer. Losing only combat, as when downed, clears just
  // the combat pointers so that a ping in progress can continue.
  if (!_pingable)
    ClearPointers();
  else if (!usable)
    ClearCombatPointers();

  _movement->SetEnabled(usable);
  _interaction->SetEnabled(usable);
  _ping->SetEnabled(_pingable);
  _surface->SetEnabled(_pingable);
  _navigation->SetEnabled(!previewSettings);
  // The settings preview keeps navigation visible even when blocked, though the line above has
  // disabled it.
  Show(*_navigation, !(blocked && !previewSettings));
  Show(*this, touch);
  Show(*_safe, touch);
  Show(*_actions, !hidden || _downed);
  Show(*_facetActions, !hidden);
  Show(*_movement, !hidden);

  LayoutPass();
  // The stick returns to rest only when no finger holds it, and only after the layout pass has
  // run.
  if (!_movement->Captured()) RestStick();

  // The downed view ends here: the aim, slot and feedback updates below are for a living player.
  if (_downed) {
    for (MobilePointerControl* c : _controls) Show(*c, false);
    Show(*_interaction, false);
    Show(*_ping, true);
    RefreshPing(world, player);
    return;
  }
  // Only branches that required present clear hidden, so past this point world, player and in are
  // all non-null and are used without further checks.
  if (hidden) return;

  in->SetTouchCasterPosition(player->Position);
  RefreshSlots(*world, *player);
  bool needsCancel = false, live = false;
  _aimPreview.Clear();
  // A cancelled gesture can remain in _aims, so it is skipped here and does not count as live. The
  // cancel button needs at least one live aim that does not steer and is not index 0.
  for (auto& [pointer, gesture] : _aims) {
    UpdateAim(gesture);
    if (gesture.Cancelled) continue;
    live = true;
    needsCancel = needsCancel || (gesture.Index != 0 && !gesture.Steers);
  }
  Show(*_cancel, needsCancel && _cancelAvailable);
  // Tests the whole collection rather than live, so the ping stays hidden while even a cancelled
  // gesture is still tracked.
  Show(*_ping, _aims.empty());
  RefreshPing(world, player);
  // With no live aim during a channel, the last direction keeps being sent from the player's
  // current position, so the aim follows a moving caster.
  if (!live && player->ChannelEffectId != 0) {
    sim::AbilityDef channelled;
    if (AbilityDefFor(player->ChannelSlot, channelled))
      in->Touch().SetAim(game::TouchTargeting::Along(player->Position, _lastDirection, channelled),
                         true);
  }

  game::TouchInputState& state = in->Touch();
  // A changed rejection count restarts a one-second message. A rejection at 10.0 shows it until
  // 11.0; another at 10.4 extends that to 11.4. Unscaled time keeps the duration independent of
  // the game's time scale.
  if (state.RejectedReleases != _rejections) {
    _rejections = state.RejectedReleases;
    _feedbackUntil = platform::Time::UnscaledTimeAsDouble() + 1.0;
  }
  const bool feedback = platform::Time::UnscaledTimeAsDouble() < _feedbackUntil;
  _feedback->SetText(feedback ? FeedbackText : std::string_view{});
}

void MobileControls::RefreshSlots(const sim::SimWorld& world, const sim::PlayerState& player) {
  // Stays empty when no loop is bound or the loop owns its simulation; otherwise the HUD
  // calculations receive the loop's warning tick.
  std::optional<float> renderTick;
  if (_boundLoop != nullptr && !_boundLoop->OwnsSimulation())
    renderTick = _boundLoop->WarningTick();
  const sim::RunPlayer* member = world.Run ? world.Run->For(player.Id) : nullptr;
  for (int i = 0; i < 4; ++i) {
    const auto at = static_cast<std::size_t>(i);
    MobilePointerControl& control = *_controls[at];
    SlotElement& slot = *_slots[at];
    const sim::AbilityId id = player.Slots[at];
    const bool has = id != sim::AbilityId::None;
    // A slot that loses its ability while held must let go of the finger, or the control would
    // stay captured.
    if (!has) control.CancelPointer();
    control.SetEnabled(has && _shown);
    control.EnableClass("mobile-control--empty", !has);
    // Slot 0 keeps its place on screen even when empty; the other three disappear.
    Show(control, has || i == 0);
    const sim::Element element =
        has ? sim::KitsQueries::ElementOf(world, player, sim::AbilityCatalog::Get(id))
            : sim::Element::None;
    HudAbilities::ShowKit(slot, member, id, element, Icons);
    // True when a different slot is channelling. With a channel in slot 2, this holds for slots 0,
    // 1 and 3.
    const bool b = player.ChannelEffectId != 0 && player.ChannelSlot != i;
    slot.Apply(SlotStates::Pick(HudModel::Input(world, player, i, b, renderTick)));
  }

  MobilePointerControl& dash = *_controls[4];
  if (RunIconTable != nullptr) _slots[4]->SetIcon(RunIconTable->Dash());
  const HudModel::DashView dashView = HudModel::Dash(world, player, renderTick);
  const float seconds = sim::ToSingle(sim::Builds::DashRechargeSeconds(world, player.Id));
  _slots[4]->Apply(SlotStates::Pick(HudModel::DashInput(dashView, seconds, false)));
  // Needs a charge and the previous dash to be over. With DashEndTick at 120, tick 119 is too
  // early and tick 120 is ready.
  const bool dashReady = _shown && player.DashCharges > 0 && world.Tick >= player.DashEndTick;
  if (!dashReady) dash.CancelPointer();
  dash.SetEnabled(dashReady);
  Show(dash, true);

  MobilePointerControl& ult = *_controls[5];
  const sim::AbilityId ultimate = member != nullptr ? member->Ultimate : sim::AbilityId::None;
  const bool hasUltimate = ultimate != sim::AbilityId::None;
  ult.SetEnabled(_shown && hasUltimate);
  Show(ult, hasUltimate);
  if (!hasUltimate) ult.CancelPointer();
  SlotElement& ultSlot = *_slots[5];
  // A non-None ultimate can only have come from a non-null member, which is why member is
  // dereferenced freely in this branch.
  if (hasUltimate) {
    if (Icons != nullptr) ultSlot.SetIcon(Icons->For(ultimate, member->UltimateFacet));
    if (Icons != nullptr && member->UltimateFacet != 0)
      ultSlot.SetUltimateFacet(Icons->For(ultimate, member->UltimateFacet),
                               sim::UltimateRules::FacetTier(world.Run.get(), member));
    else
      ultSlot.SetUltimateFacet({}, 0);
    ultSlot.SetElement(sim::KitsQueries::ElementOf(*member, ultimate));
    const float left = HudModel::UltimateAuraLeft(world, player.Id, renderTick);
    const SlotLook look = SlotStates::Pick(HudModel::UltimateInput(player, member, false, left));
    ultSlot.Apply(look);
    // The raw result is stored for FlashCastPresses and PulseNotHere, while the waiting style also
    // requires the slot to look Ready. A slot in another state therefore keeps its own look.
    _ultimateWaits = HudModel::UltimateWaits(&world, &player, member);
    const bool waits = _ultimateWaits && look.State == SlotState::Ready;
    ultSlot.EnableClass("slot--waits", waits);
    ult.EnableClass(WaitsControlClass, waits);
  } else {
    _ultimateWaits = false;
  }
}

void MobileControls::FlashCastPresses(sim::Buttons pressed) {
  if (pressed == sim::Buttons::None || !_shown) return;
  for (int i = 0; i < 6; ++i) {
    // Index 4, the dash, never flashes here.
    if (i == 4 || !sim::HasAny(pressed & Actions[static_cast<std::size_t>(i)])) continue;
    // A waiting ultimate gets no cast flash; PulseNotHere answers that press instead.
    if (i == 5 && _ultimateWaits) continue;
    _slots[static_cast<std::size_t>(i)]->FlashCastPress();
  }
}

void MobileControls::PulseNotHere(sim::Buttons pressed) {
  if (!_shown || !_ultimateWaits || !sim::HasAny(pressed & sim::Buttons::Ultimate)) return;
  SlotElement& slot = *_slots[5];
  slot.AddClass("slot--not-here");
  // The class is taken off again after a short delay, so a later press can add it anew and repeat
  // the pulse.
  slot.Schedule(0.12f, [&slot] { slot.RemoveClass("slot--not-here"); });
}

void MobileControls::RefreshInteraction(const sim::SimWorld* world, const sim::PlayerState* player,
                                        bool blocked) {
  game::SimRunner* runner = _runner.Get();
  std::optional<std::string> label;
  if (runner != nullptr && player != nullptr) {
    game::HubPromptKind hub = game::HubPromptKind::None;
    const presentation::IHubFlow* flow = HubFlow();
    if (runner->Mode() == game::SceneMode::Hub && flow != nullptr) hub = flow->Prompt().Kind;
    const sim::RunPlayer* member =
        world != nullptr && world->Run ? world->Run->For(player->Id) : nullptr;
    const bool rested = member != nullptr && member->Rested;
    // Any one of these suppresses the label, which hides the button. Rest is also withheld from a
    // member who has already rested, while other services stay available to them.
    const bool unavailable = blocked || !player->Alive() || runner->ScreenOpen() ||
                             runner->Overlays().Any() ||
                             (world != nullptr && world->Run && world->Run->Over) ||
                             (runner->Prompt() == game::Service::Rest && rested);
    label = InteractionLabel(runner->Prompt(), hub, runner->PracticePrompt().Prop, unavailable);
  }
  _interaction->SetText("Interact");
  // The button's text is fixed; the specific action appears only in the tooltip, and the presence
  // of a label decides visibility.
  _interaction->SetTooltip(label.value_or(std::string{}));
  Show(*_interaction, label.has_value() && !_downed);
}

std::optional<std::string> MobileControls::InteractionLabel(game::Service service,
                                                            game::HubPromptKind hub,
                                                            game::PracticeProp practice,
                                                            bool unavailable) {
  using game::HubPromptKind;
  using game::PracticeProp;
  using game::Service;
  if (unavailable) return std::nullopt;
  // Order sets priority when several prompts apply at once: the first match wins, with hub prompts
  // last. A Rest service beside a Ledger prompt gives "Rest". A practice Spawner is tested before
  // the Rack service, so that pair gives "Spawn".
  if (service == Service::Spawner) return "Spawn";
  if (service == Service::Rest) return "Rest";
  if (service == Service::Shop) return "Shop";
  if (practice == PracticeProp::Spawner) return "Spawn";
  if (service == Service::Rack || practice == PracticeProp::Rack) return "Equipment";
  if (practice == PracticeProp::Lever) return "Cooldowns";
  if (practice == PracticeProp::Pedestal) return "Choose class";
  if (practice == PracticeProp::Shrine) return "Reset build";
  if (hub == HubPromptKind::Waystone) return "Party";
  if (hub == HubPromptKind::Companions) return "Configure companions";
  if (hub == HubPromptKind::Wardrobe) return "Change appearance";
  if (hub == HubPromptKind::Pedestal) return "Choose class";
  if (hub == HubPromptKind::Ledger) return "Archive";
  return std::nullopt;
}

const presentation::IHubFlow* MobileControls::HubFlow() const {
  // Yields null when the held object is absent or does not implement IHubFlow, so callers must
  // check the result.
  return dynamic_cast<const presentation::IHubFlow*>(_hubFlow.Get());
}

}  // namespace ui
