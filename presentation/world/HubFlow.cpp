/*
 * Runs the hub for the local player, from standing at a station to leaving for the run. StepFrame
 * first settles which player id and view are current, then files the class claim, finds the
 * station prompt, updates the panels, tries to start the run and last of all handles the interact
 * key. The claims map, the prompt and the departed flag are shared by these steps, and each relies
 * on what the earlier ones left. Once departed is set, StepFrame does nothing more.
 */
#include "presentation/world/HubFlow.h"

#include <utility>

#include "game/hub/HubData.h"
#include "game/hub/HubPoints.h"
#include "game/hub/Interactables.h"
#include "game/input/LocalPlayerInput.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/PartyDoor.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "presentation/players/PlayerView.h"
#include "presentation/world/WorldView.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

using game::HubPromptKind;

HubFlow::HubFlow(Setup setup) : _setup(std::move(setup)) {}

const std::string& HubFlow::Message() const {
  static const std::string none;
  // The comparison is strict: a refusal at scaled time 10 shows until just before 12. The static
  // empty string gives the returned reference something lasting to point at.
  return platform::Time::ScaledTime() < _messageUntil ? _messageText : none;
}

const std::string& HubFlow::PromptFor(const game::HubPrompt& prompt, HubRole role) const {
  const std::tuple<game::HubPromptKind, sim::ClassId, HubRole> asked{prompt.Kind, prompt.Class,
                                                                     role};
  // The key holds everything PromptText reads. The returned reference is to the one cached string,
  // so a later call with another kind, class or role changes the text behind it.
  if (_promptAsked != asked) {
    _promptText = PromptText(prompt, role);
    _promptAsked = asked;
  }
  return _promptText;
}

std::optional<sim::ClassId> HubFlow::ClaimOf(int playerId) const {
  const auto found = _claims.find(playerId);
  if (found == _claims.end()) return std::nullopt;
  return found->second;
}

std::string HubFlow::PromptText(const game::HubPrompt& prompt, HubRole role) {
  switch (prompt.Kind) {
    case HubPromptKind::Pedestal:
      return game::Interactables::Prompt(sim::NameOf(prompt.Class));
    case HubPromptKind::Ledger:
      return game::Interactables::Prompt(LedgerText);
    case HubPromptKind::Waystone:
      return game::Interactables::Prompt(role != HubRole::Solo ? WaystonePartyText
                                                               : WaystoneSoloText);
    case HubPromptKind::Companions:
      return game::Interactables::Prompt(CompanionsText);
    case HubPromptKind::Wardrobe:
      return game::Interactables::Prompt(WardrobeText);
    default:
      return {};
  }
}

void HubFlow::Refuse(std::string text) {
  _messageText = std::move(text);
  // Point and prompt are copied because _prompt is replaced every frame, while the message stays
  // tied to the station that refused.
  _messagePoint = _prompt.Point;
  _messagePrompt = _prompt;
  _messageUntil = platform::Time::ScaledTime() + MessageSeconds;
}

// The launcher's claim wins over the stored preference, and Pyromancer serves when neither exists.
sim::ClassId HubFlow::DefaultClass() const {
  if (const auto claimed = game::RunLaunch::Claimed()) return *claimed;
  if (const auto stored = game::Preferences::Class()) return *stored;
  return sim::ClassId::Pyromancer;
}

void HubFlow::Dress(sim::ClassId cls) {
  if (_setup.World == nullptr) return;
  if (PlayerView* view = _setup.World->Player()) view->Dress(static_cast<int>(cls));
}

void HubFlow::OnFirstFrame() {
  Dress(DefaultClass());
  // Remembered so that FollowLocalCaster dresses again only when the world hands out a different
  // view.
  if (_setup.World != nullptr) _dressedView = _setup.World->Player();
  if (_setup.Runner != nullptr) _claimsFiledAs = _setup.Runner->PlayerId();
  // The party hears this peer's state, name and look from here on.
  if (game::Party* party = CurrentParty()) party->EnteredHub();
}

void HubFlow::StepFrame() {
  game::SimRunner* runner = _setup.Runner;
  if (runner == nullptr || runner->Mode() != game::SceneMode::Hub || runner->Hub() == nullptr ||
      runner->Loop() == nullptr || _departed)
    return;
  // Comes before the claim step: a claim must already sit under the current id when
  // ClaimInThisWorld looks it up.
  FollowLocalCaster();
  const sim::SimWorld& world = runner->Loop()->World();
  const sim::PlayerState* player = world.FindPlayer(runner->PlayerId());
  if (player == nullptr) return;
  ClaimInThisWorld();
  // Built from the hub on the first step that gets here and reused for the life of this component.
  if (!_points) _points.emplace(runner->Hub()->ToPoints());
  _prompt = game::HubPoints::PromptFor(player->Position, *_points);
  UpdatePanels();
  // A true result means the run scene is on its way, so the interact key is no longer acted on.
  if (TryStartRun()) return;
  // TakeInteract stands last in the chain, so the input isn't asked while an overlay or screen is
  // open.
  if (!runner->Overlays().Any() && !runner->ScreenOpen() && _setup.Input != nullptr &&
      _setup.Input->TakeInteract())
    Act();
}

void HubFlow::FollowLocalCaster() {
  const int id = _setup.Runner->PlayerId();
  // The player id can change under this peer. If it goes from 0 to 3, a claim filed under 0 moves
  // to 3, and ClaimInThisWorld then queues it again because its last queued id is still 0.
  if (id != _claimsFiledAs) {
    const auto filed = _claims.find(_claimsFiledAs);
    if (filed != _claims.end()) {
      const sim::ClassId cls = filed->second;
      _claims.erase(filed);
      _claims[id] = cls;
    }
    _claimsFiledAs = id;
  }
  if (_setup.World == nullptr) return;
  PlayerView* view = _setup.World->Player();
  if (view != nullptr && view != _dressedView.Get()) {
    _dressedView = view;
    // Looked up after the move above, so a new view wears the carried class and not the default.
    const auto claimed = ClaimOf(id);
    view->Dress(static_cast<int>(claimed.value_or(DefaultClass())));
  }
}

void HubFlow::ClaimInThisWorld() {
  const int id = _setup.Runner->PlayerId();
  // One successful claim per player id; a pedestal claim sets the same mark.
  if (_claimQueuedFor == id) return;
  const sim::ClassId cls = ClaimOf(id).value_or(DefaultClass());
  // When the queue takes nothing, no state has changed yet, so the next frame tries again.
  if (!_setup.Runner->Queue(sim::PlayerAction::ClaimClass(cls))) return;
  _claimQueuedFor = id;
  _claims[id] = cls;
  if (game::Party* party = CurrentParty()) party->SetLocalClass(static_cast<std::int32_t>(cls));
  // Fills in a missing preference only. A choice at a pedestal overwrites it, but this automatic
  // claim must not.
  if (!game::Preferences::Class()) game::Preferences::SetClass(cls);
  Dress(cls);
}

void HubFlow::UpdatePanels() {
  game::Overlays& overlays = _setup.Runner->Overlays();
  const bool waystone = _prompt.Kind == HubPromptKind::Waystone;
  // "Host a party" closes the panel; the party it opens shows its join code
  // there at once to a host still standing at the waystone.
  game::Party* party = CurrentParty();
  const bool hosting = party != nullptr && party->IsHost();
  // Forgetting that the player is inside makes the next check treat them as newly arrived. Only
  // the change from not hosting to hosting does this, so a panel the host closes later stays
  // closed.
  if (hosting && !_hosting) _insideWaystone = false;
  _hosting = hosting;
  if (_prompt.Kind != HubPromptKind::Companions) overlays.CompanionsPanel = false;
  if (_prompt.Kind != HubPromptKind::Wardrobe) overlays.WardrobePanel = false;
  if (waystone) {
    // Opens on arrival, not on every frame spent here, or the player could never close it.
    if (!_insideWaystone && !overlays.Any() && !_setup.Runner->ScreenOpen())
      overlays.HubPanel = true;
  } else {
    overlays.HubPanel = false;
    overlays.HubCodeEditing = false;
  }
  // Recorded even when an open overlay kept the panel shut, so it doesn't spring open once that
  // overlay closes; the interact key still opens it.
  _insideWaystone = waystone;
}

game::Party* HubFlow::CurrentParty() const {
  return _setup.Party ? _setup.Party() : game::RunLaunch::CurrentParty();
}

bool HubFlow::TryStartRun() {
  game::SimRunner& runner = *_setup.Runner;
  game::Party* party = CurrentParty();
  const sim::SimWorld& world = runner.Loop()->World();
  const sim::HubState* hub = world.Hub();
  if (runner.UsesAuthority()) {
    // An authority party's host starts the run for every seat; its guests
    // follow the host's phase through the party pump.
    if (runner.AuthorityHost() && runner.TryStartAuthorityRun()) {
      _departed = true;
      return true;
    }
    // With a party, waiting ends here. Without one, control falls through to the solo countdown
    // below.
    if (party != nullptr) return false;
  } else if (party != nullptr) {
    // A lockstep party: every member reports its own countdown, and the
    // host starts once all have run out and nobody is still being let in.
    party->SetLocalCountedDown(runner.Net() != nullptr && hub != nullptr &&
                               hub->CountdownDone(world.Tick));
    if (party->IsHost() && runner.LettingSomebodyIn()) return false;
    if (!party->TryStartRun(hub != nullptr && hub->PracticeVoted())) return false;
    _departed = true;
    platform::Scenes::Load(RunSceneName);
    return true;
  }
  // A connect in progress holds back a solo departure even when the countdown has run out.
  if (_setup.ConnectBusy && _setup.ConnectBusy()) return false;
  if (hub == nullptr || !hub->CountdownDone(world.Tick)) return false;
  const auto claimed = ClaimOf(runner.PlayerId());
  if (!claimed) return false;
  // The launcher gets the class before the run or practice starts and the scene loads.
  game::RunLaunch::Claim(*claimed);
  if (hub->PracticeVoted()) {
    game::RunLaunch::StartPractice();
  } else {
    game::RunLaunch::StartRun();
  }
  _departed = true;
  platform::Scenes::Load(RunSceneName);
  return true;
}

void HubFlow::Act() {
  game::Overlays& overlays = _setup.Runner->Overlays();
  switch (_prompt.Kind) {
    case HubPromptKind::Pedestal: {
      const sim::ClassId cls = _prompt.Class;
      // A full refusal: the earlier claim, preference and outfit all stay when the command can't
      // be queued.
      if (!_setup.Runner->Queue(sim::PlayerAction::ClaimClass(cls))) {
        Refuse(std::string(game::SimRunner::ChoiceBusyText));
        return;
      }
      const int id = _setup.Runner->PlayerId();
      _claims[id] = cls;
      // Keeps ClaimInThisWorld from queuing another claim for this id.
      _claimQueuedFor = id;
      if (game::Party* party = CurrentParty()) party->SetLocalClass(static_cast<std::int32_t>(cls));
      game::Preferences::SetClass(cls);
      Dress(cls);
      return;
    }
    case HubPromptKind::Ledger:
      overlays.NamePanel = true;
      return;
    case HubPromptKind::Waystone:
      overlays.HubPanel = true;
      return;
    case HubPromptKind::Companions:
      overlays.CompanionsPanel = true;
      return;
    case HubPromptKind::Wardrobe:
      overlays.WardrobePanel = true;
      return;
    default:
      return;
  }
}

// Input or World may come out null here; StepFrame and Dress check for that. The null Party makes
// CurrentParty ask RunLaunch.
void AddHubFlow(platform::GameObject& runnerObject) {
  auto* runner = runnerObject.GetComponent<game::SimRunner>();
  if (runner == nullptr || runner->Mode() != game::SceneMode::Hub) return;
  runnerObject.AddComponent<HubFlow>(HubFlow::Setup{
      .Runner = runner,
      .Input = runnerObject.GetComponent<game::LocalPlayerInput>(),
      .World = platform::Objects::FindFirst<WorldView>(),
      .ConnectBusy = game::PartyDoor::Busy,
      .Party = nullptr,
  });
}

}  // namespace presentation
