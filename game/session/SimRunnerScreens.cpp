// The runner's run screens, prompts and cancel key, whom a fallen player
// watches, the restarts and the return home, and the hub's companions.
#include <algorithm>
#include <string>

#include "game/callouts/CalloutInput.h"
#include "game/overlays/UiSounds.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/lockstep/Session.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scenes.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/FloorIntroRules.h"

namespace game {

namespace {

// Starts with a space because SoloDecision puts the operation's name directly in front of it.
constexpr std::string_view kPartyRestartText =
    " is not available in a party run. Reloading the run scene would take the queued party with "
    "it \u2014 RunLaunch.TakeParty has already been used \u2014 and this machine would silently "
    "carry on alone, on a seed nobody else has. Return to the hub and start the next run from "
    "the rift.";

bool AnyAlive(const sim::SimWorld& world) {
  return std::any_of(world.Players.begin(), world.Players.end(),
                     [](const auto& player) { return player->Alive(); });
}

}  // namespace

sim::Vec2 SimRunner::ServicePoint() const {
  const sim::RunState* run = Run();
  return run != nullptr ? run->ServicePoint() : sim::Vec2::Zero;
}

// Uses the service's real bounds when the run has them. Otherwise it falls back to a circle of
// radius 0.5 around the service point, which is the origin when there is no run.
Footprint SimRunner::ServiceFootprint() const {
  const sim::RunState* run = Run();
  if (run != nullptr)
    if (const std::optional<sim::Box> bounds = run->ServiceBounds())
      return Footprint::Rect(*bounds);
  return Footprint::Circle(ServicePoint(), 0.5f);
}

bool SimRunner::FloorIntroHeld() const {
  if (!_loop) return sim::FloorIntroRules::Active(nullptr, sim::SimScalar(0));
  const sim::SimWorld& world = _loop->World();
  return sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick));
}

// True only for a dead local player while somebody else still lives. Once nobody is alive it turns
// false, and a machine that is only watching never counts as fallen.
bool SimRunner::Fallen() const {
  const sim::RunState* run = Run();
  if (run == nullptr || Spectating()) return false;
  const sim::SimWorld& world = _loop->World();
  const sim::PlayerState* local = world.FindPlayer(_playerId);
  return local != nullptr && !local->Alive() && AnyAlive(world);
}

// Returns the player being watched and updates the cached id on the way, even though the method is
// const. The choice holds while that player lives, or when nobody does; otherwise it moves to the
// lowest eligible id. An empty world gives 0.
int SimRunner::Watching() const {
  if (!_loop || _loop->World().Players.empty()) return _watching = 0;
  const sim::SimWorld& world = _loop->World();
  const sim::PlayerState* current = world.FindPlayer(_watching);
  if (current != nullptr && (current->Alive() || !AnyAlive(world))) return _watching;
  return _watching = WatchAfter(world, 0);
}

void SimRunner::WatchNext() {
  if (!_loop) return;
  _watching = WatchAfter(_loop->World(), Watching());
}

// Picks the next higher id and wraps to the lowest, whatever the order of the player list. With 1,
// 3 and 4 alive, 3 leads to 4 and 4 leads back to 1. The dead are skipped while anyone lives. Ids
// start at 1, so 0 can stand for "none found".
int SimRunner::WatchAfter(const sim::SimWorld& world, int current) {
  const bool living = AnyAlive(world);
  int above = 0;
  int smallest = 0;
  for (const auto& player : world.Players) {
    if (living && !player->Alive()) continue;
    const int id = player->Id;
    if (smallest == 0 || id < smallest) smallest = id;
    if (id > current && (above == 0 || id < above)) above = id;
  }
  return above != 0 ? above : smallest;
}

void SimRunner::HandleSpectatePress() {
  if (!_setup.Input || !Observing() || _overlays.Any() || FloorIntroHeld() || ScreenOpen()) return;
  if ((_setup.Input->PressedThisFrame() & sim::Buttons::Primary) != sim::Buttons::None) WatchNext();
}

void SimRunner::CloseHubOverlays() {
  _overlays.HubPanel = false;
  _overlays.HubCodeEditing = false;
  _overlays.NamePanel = false;
  _overlays.CompanionsPanel = false;
  _overlays.WardrobePanel = false;
}

// Offers one cancel press to its takers in a fixed order: callouts, hub panels, the open pause
// menu, the ClaimCancel hook, then the run screens. The press is taken up front and the first
// taker returns, so it never closes two things at once. With no taker, the pause menu opens.
void SimRunner::UpdateMenu() {
  if (!_setup.Input || !_setup.Input->TakeCancel()) return;
  if (const auto* callouts = GameObject().GetComponent<CalloutInput>();
      callouts != nullptr && callouts->EscapeConsumed())
    return;
  if (_overlays.HubPanel || _overlays.NamePanel || _overlays.CompanionsPanel ||
      _overlays.WardrobePanel) {
    CloseHubOverlays();
    return;
  }
  PauseMenu& menu = _overlays.Menu();
  if (menu.IsOpen()) {
    UiSounds::Play(UiCue::Back);
    menu.Back();
    return;
  }
  if (ClaimCancel && ClaimCancel()) return;
  switch (_screens.Current()) {
    case RunScreen::Tree:
    case RunScreen::Shop:
    case RunScreen::Spawner:
    case RunScreen::Rack:
    case RunScreen::Bench:
      _screens.Apply(ScreenInput::Cancel, _prompt);
      return;
    default:
      menu.Open();
      return;
  }
}

// A player without a class, shown by a negative HubClass, has no tree to look at, so an open one
// is closed. The key is read last in the condition, which leaves the press untouched while an
// overlay is up.
void SimRunner::UpdateHubTree() {
  const sim::PlayerState* player = _loop->World().FindPlayer(_playerId);
  if (player == nullptr || player->HubClass < 0) {
    _screens.Close(RunScreen::Tree);
    return;
  }
  if (!_overlays.Any() && _setup.Input && _setup.Input->TakeTree())
    _screens.Apply(ScreenInput::Tree, Service::None);
}

// Works out the prompt from where the player stands, then lets input act on it. The floor intro, a
// finished run and practice each return early, so the owed pick, the shop visit and the closing on
// walking away belong to an ordinary frame.
void SimRunner::UpdateScreens() {
  const sim::SimWorld& world = _loop->World();
  if (FloorIntroHeld()) {
    _screens.CloseServiceScreens();
    _prompt = Service::None;
    _practicePrompt = game::PracticePrompt::None;
    return;
  }
  _practicePrompt = game::PracticePrompt::None;
  const sim::RunState* run = world.Run.get();
  const sim::PlayerState* player = world.FindPlayer(_playerId);
  const sim::RunPlayer* member = nullptr;
  LocalInput* input = _setup.Input.get();
  if (run == nullptr) {
    _prompt = Service::None;
  } else {
    // The service is offered only in a cleared room, and not before its turn in the clearing
    // sequence has been shown.
    const bool serviceShown =
        run->Phase == sim::RoomPhase::Cleared && _clearBeats.Shown(ClearBeat::Service);
    _prompt = player != nullptr && player->Alive()
                  ? Interactables::PromptFor(run->Type(), run->Over, serviceShown, player->Position,
                                             ServiceFootprint())
                  : Service::None;
    if (run->Over) {
      if (run->Practice == nullptr) {
        // The summary waits while a presentation hook says it is not ready; with no hook it opens
        // at once. Until then the other screens are kept shut.
        if (!RunEndPresentationReady || RunEndPresentationReady())
          _screens.Apply(ScreenInput::RunOver, Service::None);
        else
          _screens.CloseAllButSummary();
      } else if (!_leftPractice) {
        // The run stays over on later frames, so this flag keeps the hub from being loaded again
        // before the scene changes.
        _leftPractice = true;
        platform::Scenes::Load(HubSceneName);
      }
      return;
    }
    member = run->For(_playerId);
    if (run->Practice != nullptr) {
      if (player != nullptr) _practicePrompt = PracticeInteract::PromptFor(run, player, member);
      _prompt = _practicePrompt.Prop == PracticeProp::Spawner ? Service::Spawner
                : _practicePrompt.Prop == PracticeProp::Rack  ? Service::Rack
                                                              : Service::None;
      if (_overlays.Any() || input == nullptr) return;
      if (input->TakeTree()) _screens.Apply(ScreenInput::Bench, _prompt);
      if (input->TakeInteract()) {
        // A pedestal swaps to the class it shows, while a shrine swaps to the class the player
        // already has. Other props, or none, fall through to the screens.
        if (_practicePrompt.Prop == PracticeProp::Pedestal)
          Queue(sim::PlayerAction::SwapClass(_practicePrompt.Class));
        else if (_practicePrompt.Prop == PracticeProp::Shrine && member != nullptr)
          Queue(sim::PlayerAction::SwapClass(member->Class));
        else if (_practicePrompt.Prop == PracticeProp::Lever)
          Queue(sim::PlayerAction::ToggleCooldowns());
        else
          _screens.Apply(ScreenInput::Interact, _prompt);
      }
      return;
    }
  }
  // The owed pick is set before input is read, so a key pressed this frame meets a screen flow
  // that already knows about it.
  _screens.Owe(ScreenFlow::OwedPick(run, member, _clearBeats.PayShownFor(&world), Spectating()));
  if (!_overlays.Any() && input != nullptr) {
    if (input->TakeTree()) _screens.Apply(ScreenInput::Tree, _prompt);
    if (input->TakeInteract()) {
      if (_prompt == Service::Rest && member != nullptr && !member->Rested)
        Queue(sim::PlayerAction::Rest(sim::RestChoice::Heal));
      else
        _screens.Apply(ScreenInput::Interact, _prompt);
    }
  }
  // _visitSent keeps the result of Queue, so a choice that was not accepted is tried again next
  // frame and an accepted one is sent once per opening. Leaving the shop screen resets it.
  if (_screens.Current() == RunScreen::Shop) {
    if (!_visitSent &&
        ServiceGateLook::ShouldSubmitVisit(run, member, true, _prompt == Service::Shop))
      _visitSent = Queue(sim::PlayerAction::VisitShop());
  } else {
    _visitSent = false;
  }
  // Acts only on the change from some prompt to none, which is the moment the player walks away.
  // Testing for an empty prompt alone would close service screens on each frame without one.
  if (_prompt == Service::None && _lastPrompt != Service::None) _screens.CloseServiceScreens();
  _lastPrompt = _prompt;
}

void SimRunner::CloseScreensOnNewRoom() {
  for (const sim::SimEvent& e : _loop->BookkeepingEvents())
    if (e.Type == sim::SimEventType::RoomStarted) {
      _screens.CloseServiceScreens();
      return;
    }
}

// Releases the wire before the scene changes. A guest is also marked as waiting, which makes its
// next JoinClient stay quiet until the host announces an open hub; the host has nobody to wait
// for.
void SimRunner::PrepareReturn() {
  _screens.Close(RunScreen::Summary);
  ReleaseRunWire();
  if (_session && !_session->IsHost()) RunLaunch::SetWaitingForHub(true);
}

// An authority session may refuse the return, and then nothing here changes. When its loop is
// already in hub mode, the preparation is enough and the scene is not loaded again.
void SimRunner::ReturnToHub() {
  if (_authorityLoop && !PrepareAuthorityReturn()) return;
  PrepareReturn();
  if (_authorityLoop && _setup.Mode == SceneMode::Hub) return;
  platform::Scenes::Load(HubSceneName);
}

bool SimRunner::SoloDecision(std::string_view operation) const {
  if (!_session && !_authorityLoop) return true;
  platform::Log::Error({}, std::string(operation) + std::string(kPartyRestartText), this);
  return false;
}

// The new seed is queued before the reload because the reloaded scene is what picks it up.
// SameSeed keeps the same order.
void SimRunner::NewRun() {
  if (!SoloDecision("New run")) return;
  RunLaunch::QueueNew(RunLaunch::NewSeed());
  platform::Scenes::Reload();
}

void SimRunner::SameSeed() {
  if (!SoloDecision("Same seed")) return;
  RunLaunch::QueueSame();
  platform::Scenes::Reload();
}

// Bots can be set up only in a live hub outside a stress run. An authority party leaves it to the
// host, and a lockstep session does not offer it.
bool SimRunner::CanConfigureBots() const {
  if (_setup.Mode != SceneMode::Hub || !_loop || _loop->World().Hub() == nullptr || _stress)
    return false;
  if (_authorityLoop) return AuthorityHost();
  return !_session;
}

// Rebuilds the list of classes taken by people from the world, leaving out players who have not
// chosen one. It runs before each local read or choice so that the bot choices are judged against
// the current classes.
void SimRunner::SyncLocalBotHumans() const {
  _localHumans.clear();
  if (_loop)
    for (const auto& player : _loop->World().Players)
      if (player->HubClass >= 0) _localHumans.push_back(player->HubClass);
  RunLaunch::LocalBotChoices().SetHumanClasses(_localHumans, 0);
}

// Reads a seat's bot from whoever holds the truth: local choices when alone, the host session on
// the host, and the welcome message on a guest. Unknown seats and other phases give an empty
// choice.
sim::BotChoice SimRunner::BotChoiceFor(std::int32_t seat) const {
  if (_setup.Mode != SceneMode::Hub || _stress) return {};
  if (!_authorityLoop && !_session) {
    SyncLocalBotHumans();
    return RunLaunch::LocalBotChoices().For(seat);
  }
  if (_authorityLoop && _authorityNetwork == RunLaunch::AuthorityNetwork()) {
    if (const net::AuthorityGameHostSession* host = _authorityNetwork->HostSession())
      return host->BotChoiceFor(seat);
    // Only seats 2 to 4 are looked up, and the array counts from 0, so seat 2 reads entry 1. The
    // welcome's choices are used only when it describes a hub.
    const net::AuthorityGameAdmissionClient* admission = _authorityNetwork->Admission();
    if (admission != nullptr && seat >= 2 && seat <= 4 &&
        admission->Welcome().Kind == net::AuthorityGamePhase::Hub)
      return admission->Welcome().BotChoices[static_cast<std::size_t>(seat - 1)];
  }
  return {};
}

// CanConfigureBots has already required the authority host on that path, which is what allows the
// host session to be used here without another check.
bool SimRunner::SelectBot(std::int32_t seat, std::int32_t cls, std::int32_t theme) {
  if (!CanConfigureBots()) return false;
  if (_authorityLoop) return _authorityNetwork->HostSession()->SelectBot(seat, cls, theme);
  SyncLocalBotHumans();
  return RunLaunch::LocalBotChoices().Select(seat, cls, static_cast<sim::BotTheme>(theme), 0);
}

// Host and guest take the seed from the same session number, the host from its own session and the
// guest from its welcome, so a seat's bot has one name across the party. Without such a network
// the solo seed is used.
std::string SimRunner::BotNameForSeat(int seat) const {
  std::int32_t seed = PlayerNames::SoloBotNameSeed();
  if (_authorityNetwork && _authorityNetwork == RunLaunch::AuthorityNetwork()) {
    if (const net::AuthorityGameHostSession* host = _authorityNetwork->HostSession())
      seed = host->SessionId();
    else if (const net::AuthorityGameAdmissionClient* admission = _authorityNetwork->Admission())
      seed = admission->Welcome().Session;
  }
  return PlayerNames::PartyBotName(seed, seat);
}

}  // namespace game
