// The runner's host-authority mode: the scene's set-up over the party's
// authority network, and its frame (pumps, the guest's inputs, the loop).
#include <limits>
#include <string>

#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/recording/RunRecorder.h"
#include "game/session/PartyPump.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/guest/AuthorityGamePrediction.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "net/recording/RunReportRecorder.h"
#include "platform/core/Log.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/FloorIntroRules.h"
#include "sim/runs/SpawnPlacement.h"

namespace game {

namespace {

// The sequence and press counters stop here, since one more increment would overflow a signed
// 32-bit integer.
constexpr std::int32_t kExhausted = std::numeric_limits<std::int32_t>::max();
constexpr int kPacketsPerPeer = 8;
// A press taken for target 100 is stamped to expire at 106, and the inputs built after it repeat
// its number, buttons and expiry until a newer press replaces them.
constexpr int kPressRetryTicks = 6;

// The world a host scene bound last: the party's host session keeps
// pointing at it until the next scene binds its own.
std::shared_ptr<sim::Simulation>& BoundHostWorld() {
  // Sharing ownership here lets the world outlive the runner that made it, so the next host scene
  // can still read classes and players from it.
  static std::shared_ptr<sim::Simulation> world;
  return world;
}

RecordedRunEdits& HostRunEdits() {
  // One object for the whole process: the session is given a raw pointer to it, which has to stay
  // valid after the scene that set it is gone.
  static RecordedRunEdits edits;
  return edits;
}

}  // namespace

// A runner may still hold a network that the launch has since replaced, so holding a host network
// is not enough: it must also be the current one.
bool SimRunner::AuthorityHost() const noexcept {
  return _authorityLoop != nullptr && _authorityNetwork == RunLaunch::AuthorityNetwork() &&
         _authorityNetwork->IsHost();
}

double SimRunner::AuthorityStateAgeMs(double now) const noexcept {
  // A negative age tells the caller that there is no authority loop to measure.
  return _authorityLoop ? _authorityLoop->StateAgeMs(now) : -1.0;
}

int SimRunner::AuthorityInputCoverage() const noexcept {
  return _authorityLoop ? _authorityLoop->InputCoverage : 1;
}

// The position is zeroed first, so the refusals made here leave the caller with zero rather than a
// stale point.
bool SimRunner::TryGetAuthorityInputPosition(double now, sim::Vec2& position) {
  position = sim::Vec2::Zero;
  if (!_authorityLoop || _authorityLeaving || _applicationPaused ||
      _authorityNetwork != RunLaunch::AuthorityNetwork())
    return false;
  return _authorityLoop->TryInputPlanningPosition(_playerId, now, position);
}

namespace {
template <class T, class F>
T PredictionValue(const AuthorityGameLoop* loop, F read) {
  // A missing loop and a loop without a local prediction both read as T{}, so the counters below
  // report 0 instead of failing.
  const net::AuthorityGamePrediction* prediction =
      loop != nullptr ? loop->LocalPrediction() : nullptr;
  return prediction != nullptr ? static_cast<T>(read(*prediction)) : T{};
}
}  // namespace

std::int64_t SimRunner::AuthorityCorrectionCount() const noexcept {
  return PredictionValue<std::int64_t>(_authorityLoop.get(),
                                       [](const auto& p) { return p.Corrections; });
}
std::int64_t SimRunner::AuthorityBaselinePlacements() const noexcept {
  return PredictionValue<std::int64_t>(_authorityLoop.get(),
                                       [](const auto& p) { return p.BaselinePlacements; });
}
std::int64_t SimRunner::AuthorityMatchedForecasts() const noexcept {
  return PredictionValue<std::int64_t>(_authorityLoop.get(),
                                       [](const auto& p) { return p.MatchedConfirmedForecasts; });
}
std::int64_t SimRunner::AuthorityUnmatchedForecasts() const noexcept {
  return PredictionValue<std::int64_t>(_authorityLoop.get(),
                                       [](const auto& p) { return p.UnmatchedConfirmedForecasts; });
}
float SimRunner::AuthorityMaximumCorrection() const noexcept {
  return PredictionValue<float>(_authorityLoop.get(),
                                [](const auto& p) { return p.MaxCorrection; });
}
float SimRunner::AuthorityMaximumConfirmedError() const noexcept {
  return PredictionValue<float>(_authorityLoop.get(),
                                [](const auto& p) { return p.MaxConfirmedError; });
}

std::optional<net::AuthorityGameCorrection> SimRunner::AuthorityWorstCorrection() const noexcept {
  const net::AuthorityGamePrediction* prediction =
      _authorityLoop != nullptr ? _authorityLoop->LocalPrediction() : nullptr;
  // Without a correction above zero there is no worst one to show, and a default-built record
  // would look like a real one.
  if (prediction == nullptr || prediction->MaxCorrection <= 0) return std::nullopt;
  return prediction->WorstCorrection;
}

// Returns the seat number, 2 to 4, of the bot that plays this actor, or 0 if none does. The host
// asks its live seats, while a guest has only the roster from its welcome.
int SimRunner::AuthorityBotSeat(std::int32_t actor) const noexcept {
  if (_authorityNetwork != RunLaunch::AuthorityNetwork() || actor <= 0) return 0;
  if (const net::AuthorityGameHostSession* session = _authorityNetwork->HostSession()) {
    for (int s = 2; s <= 4; ++s) {
      net::AuthoritySeatView seat;
      if (session->Seats().TryGetSeat(s, seat) && seat.Kind == net::AuthoritySeatKind::Bot &&
          seat.ActorId == actor)
        return s;
    }
    return 0;
  }
  const auto& roster = _authorityNetwork->Admission()->Welcome().Roster;
  for (int s = 2; s <= 4; ++s) {
    // The roster counts from zero and seats from one, so seat 2 is entry 1.
    const net::AuthorityGameRosterSeat& entry = roster[static_cast<std::size_t>(s - 1)];
    if (entry.IsBot() && entry.Actor == actor) return s;
  }
  return 0;
}

// Returns 0 when no actor is known for the transport id. On the host that includes a connected
// guest whose seat has no body yet, because its ActorId is still 0.
int SimRunner::AuthorityActorOf(std::int32_t transportId, Party& party) const {
  if (_authorityNetwork == nullptr || _authorityNetwork != RunLaunch::AuthorityNetwork()) return 0;
  if (const net::AuthorityGameHostSession* session = _authorityNetwork->HostSession()) {
    for (int s = 2; s <= 4; ++s) {
      net::AuthoritySeatView seat;
      if (session->Seats().TryGetSeat(s, seat) && seat.Kind != net::AuthoritySeatKind::Bot &&
          seat.Wire.Valid() && seat.Wire.Peer == transportId && seat.ActorId > 0)
        return seat.ActorId;
    }
    return 0;
  }
  // A guest knows only the host's actor by its transport.
  if (transportId != party.HostTransportId()) return 0;
  const std::int32_t actor = _authorityNetwork->Admission()->Welcome().Roster[0].Actor;
  // A negative roster actor is folded into the same 0 that callers already read as "nobody".
  return actor < 0 ? 0 : actor;
}

bool SimRunner::AuthorityCanSend() const noexcept {
  return _authorityNetwork != nullptr && _authorityNetwork->CanStageActions();
}

// A guest joins the world its network already holds and takes its actor from the welcome; a host
// builds a new world and seats the party in it.
void SimRunner::AwakeAuthority(const std::shared_ptr<net::AuthorityGameNetwork>& network) {
  _authorityNetwork = network;
  if (!network->IsHost()) {
    _authorityLoop = AuthorityGameLoop::Guest(network.get());
    _resumedAuthorityGuest = PartyPump::TakeRecoverySceneEntry(network.get());
    _loop = _authorityLoop->SharedLoop();
    _playerId = network->Admission()->Welcome().Actor;
    SetUpAuthorityReports(*network);
    if (Party* party = RunLaunch::CurrentParty()) party->EnteredAuthoritySeat();
    return;
  }
  AwakeAuthorityHost(*network);
  // Must follow AwakeAuthorityHost, because the reports bind to the loop which that call creates.
  SetUpAuthorityReports(*network);
}

// Builds the next phase's world and carries the party over: it picks the seats that take part,
// finds each one's class from the previous world, starts the hub, practice or run, then pairs the
// seats with the new players.
void SimRunner::AwakeAuthorityHost(net::AuthorityGameNetwork& network) {
  EndRunRecording();
  net::AuthorityGameHostSession& session = *network.HostSession();
  // Taken before anything is replaced; the class lookup below reads this world, which
  // BoundHostWorld keeps alive until the new one is stored.
  const sim::SimWorld* previous = session.World();
  session.RememberSeatClasses();
  const bool hub = _setup.Mode == SceneMode::Hub;
  // The hub does not call TakePractice, so a practice request is only consumed by a scene that can
  // start one.
  const bool practice = !hub && RunLaunch::TakePractice();
  const std::int32_t seed = hub ? _setup.Seed : RunLaunch::SeedFor(_setup.Seed);
  // Bots are prepared before the seats are listed, so that the loop below can count their seats.
  session.PreparePhaseBots(seed, !hub && !practice);

  struct Counted {
    net::AuthoritySeatView Seat;
    sim::ClassId Class = sim::ClassId::Pyromancer;
    bool Known = false;
  };
  std::vector<Counted> seats;
  for (int s = 1; s <= 4; ++s) {
    net::AuthoritySeatView view;
    if (!session.Seats().TryGetSeat(s, view)) continue;
    // Outside the hub a bot always counts, and a human must be bound and not suspended. A guest
    // also needs an actor already: a guest in seat 3 with ActorId 0 sits this phase out, while
    // seat 1 is exempt from that test.
    const bool counts = hub ? network.CanParticipateInHub(s)
                            : view.Kind == net::AuthoritySeatKind::Bot ||
                                  (view.Bound && !view.Suspended && (s == 1 || view.ActorId > 0));
    if (!counts) continue;
    Counted seat{view};
    // The sources are tried in order: the class picked in the previous hub, the one the session
    // remembers for the seat, then the member's class in the previous run. -1 means that none has
    // answered yet.
    std::int32_t cls = -1;
    if (previous != nullptr) {
      const sim::PlayerState* player = previous->FindPlayer(view.ActorId);
      if (player != nullptr && player->HubClass >= 0) cls = player->HubClass;
      if (cls < 0) cls = session.SeatClass(s);
      if (cls < 0) {
        const sim::RunPlayer* member = sim::RunState::For(previous->Run.get(), view.ActorId);
        if (member != nullptr) cls = static_cast<std::int32_t>(member->Class);
      }
      // Known separates a real choice from the fallback. Coming from a world without a run, with
      // HubClass and SeatClass both -1, the seat gets class 0 below but stays unknown; after a run
      // it counts as known in any case.
      seat.Known =
          cls >= 0 || (player != nullptr && player->HubClass >= 0) || previous->Run != nullptr;
    } else {
      cls = session.SeatClass(s);
      seat.Known = cls >= 0;
    }
    seat.Class = static_cast<sim::ClassId>(cls < 0 ? 0 : cls);
    seats.push_back(seat);
  }

  // Only the hub has its room shape at this point; practice and runs begin with an empty one and
  // are set up by their start calls below.
  _sim = std::make_shared<sim::Simulation>(hub ? _setup.Hub->ToShape() : sim::RoomShape::Empty(),
                                           seed);
  sim::SimWorld& world = _sim->World();
  std::vector<sim::ClassId> classes;
  for (const Counted& seat : seats) classes.push_back(seat.Class);
  if (hub) {
    const HubData& site = *_setup.Hub;
    world.StartHub(site.Portal(),
                   site.HasPracticePortal() ? std::optional(site.PracticePortal()) : std::nullopt,
                   site.PracticeFacing(), site.RunGateRadius());
    // Taken even if the party turns out too large to use it, so the arrival flag is asked for once
    // in each hub set-up.
    const bool atWaystone = RunLaunch::TakeWaystoneArrival();
    const int count = static_cast<int>(seats.size());
    for (int i = 0; i < count; ++i) {
      // The waystone spot is for a lone player. With two or more seats, everyone is spread around
      // the normal spawn by index and count.
      const sim::Vec2 at = count == 1 && atWaystone && site.HasWaystone()
                               ? site.WaystoneArrival()
                               : sim::SpawnPlacement::HubSeat(site.PlayerSpawn(), i, count);
      sim::PlayerState& player = world.AddPlayer(at, sim::AbilityId::None, sim::AbilityId::None);
      const Counted& seat = seats[static_cast<std::size_t>(i)];
      // A seat without a known class keeps HubClass as AddPlayer left it and has no basic ability,
      // so the fallback class 0 never passes for a choice.
      if (seat.Known) {
        player.HubClass = static_cast<int>(seat.Class);
        player.Slots[0] = sim::ClassCatalog::Get(seat.Class).Basic;
      }
    }
  } else if (practice) {
    _sim->StartPractice(classes);
  } else {
    _sim->StartRun(RunLaunch::LastSeed(), classes);
  }
  std::vector<net::AuthoritySeatActor> actors;
  // Seats and players are matched by index alone, which holds because the players were created in
  // the order of the seats list. Anything that reorders or skips one of the two lists would give
  // people the wrong bodies.
  for (std::size_t i = 0; i < seats.size() && i < world.Players.size(); ++i) {
    const net::AuthoritySeatView& seat = seats[i].Seat;
    actors.emplace_back(seat.SeatId, seat.OccupantGeneration, world.Players[i]->Id);
    if (world.Run != nullptr && seat.Kind == net::AuthoritySeatKind::Bot)
      world.Run->SetBotActor(world.Players[i]->Id);
  }
  // Only a generated, non-practice run is recorded, and the recording is begun before the seats
  // are written into its edits.
  if (!hub && world.Run != nullptr && world.Run->Generated && !practice) {
    BeginRunRecording(seed, classes);
    for (std::size_t i = 0; i < actors.size(); ++i)
      HostRunEdits().Seat(world, actors[i].SeatId, actors[i].ActorId,
                          seats[i].Seat.Kind == net::AuthoritySeatKind::Bot);
  }
  session.SetRunEdits(&HostRunEdits());
  // The loop gets a raw pointer to the simulation, so _sim has to outlive it.
  _authorityLoop = AuthorityGameLoop::Host(&network, _sim.get(), actors);
  // Storing the new world drops the static's share in the old one, so `previous` must not be read
  // after this line.
  BoundHostWorld() = _sim;
  _authorityLoop->HubSpawn = hub ? _setup.Hub->PlayerSpawn() : sim::Vec2::Zero;
  // The callback captures this runner, so the loop may call it only while the runner exists.
  _authorityLoop->ReadLocalInput = [this](std::int32_t actor, std::int32_t target) {
    return ReadAuthorityInput(actor, target);
  };
  _loop = _authorityLoop->SharedLoop();
  // Players follow seat order, so the first one belongs to seat 1 whenever that seat was counted
  // above.
  _playerId = world.Players.front()->Id;
}

// True when the local player must give no input at all. A missing or dead player counts too. The
// summary check also makes the report keeper observe, so this is more than a plain read.
bool SimRunner::AuthorityNeutral() const {
  const sim::SimWorld& world = _loop->World();
  const sim::PlayerState* player = world.FindPlayer(_playerId);
  return _applicationPaused || AuthoritySummaryVisible() || _overlays.BlocksInput() ||
         sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick)) || player == nullptr ||
         !player->Alive();
}

// Builds the input of one actor for one target tick. Each call uses up a sequence number and may
// take the pending press, so call it once per target and use the result for everything that needs
// it.
net::AuthorityInput SimRunner::ReadAuthorityInput(std::int32_t actor, std::int32_t target) {
  net::AuthorityGameNetwork& network = *_authorityNetwork;
  const bool guest = !network.IsHost();
  if (guest) {
    const net::AuthorityGameInputReceipt& receipt = network.LastInputReceipt();
    // A guest's counters are raised to what the host has already acknowledged. With a counter at 0
    // and a receipt at 250, the next input is numbered 251; without this it would be 1, a number
    // the host is already past. Taking the maximum keeps a late receipt from moving a counter
    // back.
    if (receipt.ActorId == actor) {
      _authoritySequence = std::max(_authoritySequence, receipt.Acknowledged);
      _authorityPress = std::max(_authorityPress, receipt.PressAcknowledged);
    }
  }
  if (_authoritySequence == kExhausted) return {};
  const sim::SimWorld& world = _loop->World();
  const sim::PlayerState* player = world.FindPlayer(actor);
  LocalInput& input = *_setup.Input;
  const net::AuthorityGamePrediction* prediction = _authorityLoop->LocalPrediction();
  // The aim starts from the predicted body when prediction is active, as that is where the player
  // sees it; the world's position is the fallback, and zero serves when there is no player.
  const sim::Vec2 caster = prediction != nullptr && prediction->Active()
                               ? prediction->Sample(platform::Time::RealTime())
                           : player != nullptr ? player->Position
                                               : sim::Vec2::Zero;
  input.SetTouchCasterPosition(caster);
  const bool neutral = AuthorityNeutral();
  const bool blockCombat = ScreenOpen();
  const sim::Buttons presses = neutral ? sim::Buttons::None : input.PressedThisFrame();
  sim::PlayerCommand command = input.ReadCommand(
      actor, platform::Cameras::Main(), player != nullptr ? player->AimPoint : sim::Vec2::Zero,
      blockCombat, neutral);
  // Actions do not travel in this command; a ping, for one, is staged on the network by
  // FlushDeferredPing.
  command.Actions.reset();
  if (!neutral) {
    // Take yields presses noted since the last call. A new one gets the next number and its own
    // expiry; when nothing was pressed, the three fields keep their values and the input repeats
    // the last press, so losing one packet does not lose the press.
    const sim::Buttons pressed = _authorityEdges.Take(command.Held, blockCombat);
    if (pressed != sim::Buttons::None && _authorityPress != kExhausted) {
      _authorityPressButtons = pressed;
      ++_authorityPress;
      _authorityPressExpires = target + kPressRetryTicks;
    }
  } else {
    // Presses gathered before a neutral spell are dropped, or they would fire once control
    // returns.
    _authorityEdges.Clear();
  }
  // Stays empty for the host, for neutral input and behind an open screen; only the branch below
  // fills it.
  net::AuthorityCastPress cast;
  // With a screen open the casts stay home; their queue was cleared.
  if (guest && !neutral && !blockCombat && network.Client() != nullptr)
    command = _authorityCasts.Sample(command, presses, target, network.Client()->RoomGeneration,
                                     network.LastInputReceipt().CastAcknowledged, cast);
  ++_authoritySequence;
  return net::AuthorityInput(_authoritySequence, target, std::move(command), _authorityPress,
                             static_cast<std::int32_t>(_authorityPressButtons),
                             _authorityPressExpires, std::move(cast));
}

// Sends as many inputs as the loop wants this frame, up to the burst limit. Each one is predicted
// locally and then sent.
void SimRunner::SendGuestInputs(net::AuthorityGameNetwork& network, double now) {
  if (!network.Ready()) {
    // Zero forgets the old target, so that sending starts afresh once the network is ready again.
    _authorityLastTarget = 0;
    ClearLocalInput();
    return;
  }
  for (int i = 0; i < AuthorityGameLoop::MaxInputBurst; ++i) {
    std::int32_t target = 0;
    bool covered = false;
    if (!_authorityLoop->TryInputTarget(now, _authorityLastTarget, target, covered)) {
      // Having no target is normal while the coming ticks are covered, and local input is then
      // kept. Uncovered, it is cleared so that old presses do not pile up.
      if (!covered) ClearLocalInput();
      return;
    }
    // Stored before the next pass, which asks for a target from this point on.
    _authorityLastTarget = target;
    const net::AuthorityInput input = ReadAuthorityInput(_playerId, target);
    // Prediction and host get the same input object, with one sequence number, so that a confirmed
    // state can be compared with the forecast made from it.
    _authorityLoop->PredictLocalInput(input, now);
    network.SendInput(input);
  }
}

bool SimRunner::GuestShowsAnotherPhase() const {
  const net::AuthorityGameWelcome& welcome = _authorityNetwork->Admission()->Welcome();
  // A phase of zero or less means that the host has not announced one, so there is nothing to
  // disagree with.
  if (welcome.Phase <= 0) return false;
  const bool hubPhase = welcome.Kind == net::AuthorityGamePhase::Hub;
  // Only hub against non-hub matters here: a hub welcome in a run scene is another phase, while a
  // run welcome in a run scene is not, even if its number has changed.
  return hubPhase != (_setup.Mode == SceneMode::Hub);
}

// Returns false without changing anything until every condition holds, so it can be asked again
// and again while the countdown runs.
bool SimRunner::TryStartAuthorityRun() {
  if (!AuthorityHost() || _authorityLeaving) return false;
  const sim::SimWorld& world = _loop->World();
  const sim::HubState* hub = world.Hub();
  if (hub == nullptr || !hub->CountdownDone(world.Tick)) return false;
  const net::AuthorityGameHostSession& session = *_authorityNetwork->HostSession();
  for (int s = 2; s <= 4; ++s) {
    net::AuthoritySeatView seat;
    // A joining guest who could take part gets its body first.
    if (session.Seats().TryGetSeat(s, seat) && seat.ActorId == 0 &&
        _authorityNetwork->CanParticipateInHub(s))
      return false;
  }
  const sim::PlayerState* host = world.FindPlayer(_playerId);
  // The run needs the host's class for the claim below, so a host that has not picked one holds
  // the start back.
  if (host == nullptr || host->HubClass < 0) return false;
  RunLaunch::Claim(static_cast<sim::ClassId>(host->HubClass));
  if (hub->PracticeVoted())
    RunLaunch::StartPractice();
  else
    RunLaunch::StartRun();
  // Set before the load: frames that still run in this scene then only present, and a second start
  // is refused at the top.
  _authorityLeaving = true;
  platform::Scenes::Load(RunSceneName);
  return true;
}

void SimRunner::ReturnAfterExpedition() {
  if (!AuthorityHost() || _setup.Mode != SceneMode::Run) return;
  const sim::RunState* run = _loop->World().Run.get();
  // A practice run has no report and is left through the practice flow.
  if (run == nullptr || !run->Over || !net::RunReportRecorder::CanRecord(run)) return;
  // The report is sealed first, while this scene's loop and finished run still exist.
  SealAuthorityReport();
  _authorityLeaving = true;
  PrepareReturn();
  platform::Scenes::Load(HubSceneName);
}

// Drops queued casts and the local prediction, so that nothing from before the interruption is
// played out after it.
void SimRunner::HoldForRecovery() {
  _authorityCasts.Clear();
  _authorityLoop->ResetLocalPrediction();
  _loop->BeginPresentationFrame(1.0f, true);
}

int SimRunner::PingContext() const {
  const sim::RunState* run = Run();
  // Packs floor and room into one number: floor 2, room 7 gives 200007. Different rooms stay
  // distinct as long as room numbers are below 100000.
  return run == nullptr ? 0 : run->Room + run->Floor * 100000;
}

bool SimRunner::QueueAuthorityPing(const sim::PlayerAction& action) {
  if (_authorityNetwork != RunLaunch::AuthorityNetwork() || !_loop ||
      _loop->World().FindPlayer(_playerId) == nullptr || !_authorityNetwork->CanStageActions())
    return false;
  // True means that the ping was accepted, not that it was sent. It is tried at once, and
  // UpdateAuthorityScreens tries again on later frames while it is pending.
  _deferredPing.Offer(action, platform::Time::UnscaledTimeAsDouble(), PingContext());
  FlushDeferredPing();
  return true;
}

void SimRunner::FlushDeferredPing() {
  if (!_deferredPing.Pending()) return;
  const sim::RunState* run = Run();
  if (_authorityNetwork != RunLaunch::AuthorityNetwork() || (run != nullptr && run->Over) ||
      HaltedForNow() || FloorIntroHolds() || !_loop ||
      _loop->World().FindPlayer(_playerId) == nullptr) {
    // A ping that can no longer be meant for the present scene is thrown away rather than kept for
    // later.
    _deferredPing.Clear();
    return;
  }
  const std::int32_t frame = platform::Time::FrameCount();
  _deferredPing.TryFlush(
      [&](const sim::PlayerAction& ping) { return _authorityNetwork->TryStageAction(ping, frame); },
      platform::Time::UnscaledTimeAsDouble(), PingContext());
}

void SimRunner::PauseAuthority(bool paused) {
  if (_authorityNetwork == RunLaunch::AuthorityNetwork()) {
    net::AuthorityGameNetwork& network = *_authorityNetwork;
    // Frame + 1 takes in the current frame as well: at frame 500 this seals everything before 501,
    // whereas RunAuthorityFrame at 500 seals only what came before it.
    network.SealActionsBeforeFrame(platform::Time::FrameCount() + 1);
    if (network.IsHost()) {
      network.SetHostSuspended(paused);
    } else if (!paused) {
      // A guest coming back asks for a fresh baseline, since the host's world has moved on in the
      // meantime; going into the pause it sends no such request.
      network.RequestCurrentBaseline();
      PartyPump::ReturnFromBackground();
    }
  }
  _authorityLastTarget = 0;
  _authorityEdges.Clear();
  _authorityCasts.Clear();
  // The buttons and expiry are cleared but _authorityPress keeps its value, so numbers already
  // used are not given out again.
  _authorityPressButtons = sim::Buttons::None;
  _authorityPressExpires = 0;
  _foregroundRecovery = false;
  _choiceClosed = false;
}

// The order matters: network first, then every reason to leave or hold, then screens and input,
// and the loop last. Most early returns sit after the pump, so that the connection is served even
// when the game does not advance.
void SimRunner::RunAuthorityFrame(float deltaTime) {
  // Cleared ahead of all the early returns, so that no held or skipped frame shows the casts of an
  // earlier one.
  _guestCastPresses = sim::Buttons::None;
  if (_authorityNetwork != RunLaunch::AuthorityNetwork() || _authorityLeaving) {
    _loop->BeginPresentationFrame(1.0f, true);
    return;
  }
  net::AuthorityGameNetwork& network = *_authorityNetwork;
  if (PartyPump::RecoveryBlocksInput()) {
    HoldForRecovery();
    return;
  }
  const double now = platform::Time::RealTime();
  // The engine's frame number, which the party pump seals by too: the
  // network's action delivery outlives this scene.
  _authorityFrame = platform::Time::FrameCount();
  network.SealActionsBeforeFrame(_authorityFrame);
  PartyPump::PollFromAuthorityFrame(RunLaunch::ActiveTransport().get());
  network.Pump(now, kPacketsPerPeer);
  // A guest that asked to leave only sends its leave until it goes home; the
  // host letting it go is no "host closed the party".
  if (network.Leaving()) {
    _loop->BeginPresentationFrame(1.0f, true);
    return;
  }
  if (const Party* party = RunLaunch::CurrentParty(); party != nullptr && party->HostClosed) {
    _authorityLeaving = true;
    PartyPump::ForgetRecovery();
    PartyPump::GoHome(std::string(PartyPump::HostClosedText));
    return;
  }
  // Asked before HostLost, so that a dropped guest is offered recovery before it is sent home.
  if (PartyPump::OfferAuthorityRecovery()) {
    HoldForRecovery();
    return;
  }
  if (network.HostLost()) {
    platform::Log::Warning({}, "[Authority] the host is gone; going home", this);
    _authorityLeaving = true;
    PartyPump::GoHome(std::string(PartyPump::HostClosedText));
    return;
  }
  if (_authorityLoop->RequiresGuestRebind()) {
    // The scene reloads over the network's new world; a world of the other
    // kind is the party pump's to load.
    _authorityLeaving = true;
    if (!GuestShowsAnotherPhase()) platform::Scenes::Load(platform::Scenes::ActiveName());
    return;
  }
  const bool guest = !network.IsHost();
  // Read again each frame, because a new welcome may bring another actor.
  if (guest) _playerId = network.Admission()->Welcome().Actor;
  // Done before the phase check below, so the end of a run is still observed on a frame that stops
  // there because the host has moved on.
  ObserveAuthorityReports();
  // The party pump loads the scene of the host's new phase.
  if (guest && GuestShowsAnotherPhase()) return;
  net::AuthorityActionResult result;
  // Drains all waiting results; a refusal is only logged and does not stop the frame.
  while (network.TryTakeActionResult(result))
    if (result.Refusal.has_value())
      platform::Log::Warning(
          {}, "[Authority] action refused: " + std::to_string(static_cast<int>(*result.Refusal)),
          this);
  // A paused application has still pumped the network and observed its reports by now; only input
  // and simulation are skipped.
  if (_applicationPaused) {
    _authorityCasts.Clear();
    _authorityLoop->ResetLocalPrediction();
    _loop->BeginPresentationFrame(1.0f, true);
    return;
  }
  // Screens come before the neutral test, as opening or closing one here changes what ScreenOpen
  // answers below.
  UpdateAuthorityScreens();
  // A guest is also neutral while its connection is not ready or its timing is stale, since its
  // inputs could not be aimed at a sensible tick.
  const bool neutral =
      AuthorityNeutral() || (guest && (!network.Ready() || !network.Timing().Fresh(now)));
  _setup.Input->ApplyAuthorityInputMask(neutral, ScreenOpen());
  if (neutral || ScreenOpen()) _authorityCasts.Clear();
  // Noted before any input is built: ReadAuthorityInput takes these edges, so noting them later
  // would delay a press by a frame.
  _authorityEdges.Note(_authorityFrame, LocalPresses(), neutral, ScreenOpen());
  if (guest && !neutral && !ScreenOpen()) _guestCastPresses = LocalPresses() & ~sim::Buttons::Dash;
  // The guest sends ahead of the loop's step; the host has no such call, because its loop asks for
  // input through ReadLocalInput.
  if (guest) SendGuestInputs(network, now);
  _authorityLoop->Advance(deltaTime, now);
  ReturnAfterExpedition();
  // ReturnAfterExpedition may just have begun loading the hub, so the rest of the frame is
  // skipped.
  if (_authorityLeaving) return;
  _clearBeats.Observe(_loop.get(), false);
  // A service screen belongs to the room it was opened in.
  const std::int32_t room =
      guest ? (network.Client() != nullptr ? network.Client()->RoomGeneration : 0)
            : network.HostSession()->ContextRevision();
  // Zero stands for no room yet: going from 0 to 5 closes nothing, while going from 4 to 5 does.
  if (room != _authorityRoom && _authorityRoom != 0) _screens.CloseServiceScreens();
  _authorityRoom = room;
  // The second pump gives whatever the step has queued a chance to go out in this frame instead of
  // the next.
  network.Pump(now, kPacketsPerPeer);
}

}  // namespace game
