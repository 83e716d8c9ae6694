/*
 * Runs one scene's simulation from set-up to teardown. SetUp gathers what RunLaunch has waiting,
 * ChooseDriver picks one driver from it, and the matching start method builds the simulation, the
 * GameLoop and the command reader. OnFrame then drives RunFrame, which settles pauses, the party
 * and the run's end before it lets the loop step and pull commands through that reader. Choices
 * and pings queued by the views wait in lists until the next local command carries them off,
 * except under authority, where they go to the network. OnDestroy and the destructor both release
 * the shared registrations.
 */
#include "game/session/SimRunner.h"

#include <exception>
#include <string>
#include <utility>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/diagnostics/StallLog.h"
#include "game/diagnostics/StallOverlay.h"
#include "game/diagnostics/StressMode.h"
#include "game/diagnostics/StressPilot.h"
#include "game/diagnostics/WorstRoomStress.h"
#include "game/input/LocalPlayerInput.h"
#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "game/recording/RunRecorder.h"
#include "game/recording/RunRecordingFiles.h"
#include "game/session/RunnerNames.h"
#include "game/session/TimeStretch.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/lockstep/JoinClient.h"
#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/lockstep/Session.h"
#include "net/lockstep/TickBarrier.h"
#include "net/recording/RunReportRecorder.h"
#include "net/transport/RelayTransport.h"
#include "platform/core/Log.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/sys/RandomId.h"
#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/FloorIntroRules.h"
#include "sim/runs/SpawnPlacement.h"
#include "sim/runs/rooms/RoomGen.h"

namespace game {

namespace {

// Seats count from 1. Seat 1 is the local human, so the bots take seats 2 to 4.
constexpr int kFirstBotSeat = 2;
constexpr int kSeats = 4;

bool StressRequested(std::span<const std::string> args, SceneMode mode) {
  return StressMode::Requested(args, mode == SceneMode::Hub, mode == SceneMode::Stress);
}

}  // namespace

std::string_view NameOf(SceneMode mode) noexcept {
  switch (mode) {
    case SceneMode::Run:
      return "Run";
    case SceneMode::Stress:
      return "Stress";
    case SceneMode::Hub:
      return "Hub";
  }
  return "Unknown";
}

// Stress comes first, then authority, then lockstep, and solo is what remains. The hub never
// becomes a stress scene, even when the stress option is given. Run mode with the stress option
// and a session throws, while the same request without the session gives a stress driver.
SceneDriver ChooseDriver(const DriverRequest& request) {
  const bool stress =
      request.Mode != SceneMode::Hub && (request.Mode == SceneMode::Stress || request.StressOption);
  if (stress) {
    if (request.LockstepSession)
      throw sim::InvalidOperationException(
          "SimRunner was handed a session for " + std::string(NameOf(request.Mode)) +
          " mode (stress), but the stress sandbox cannot honour one: its local player id comes "
          "straight from Sandbox.AddPlayer, with no relationship to Session.LocalPlayerId, and "
          "StressPilot's extra casters hold sim ids no session player owns.");
    return request.WorstRoomOption ? SceneDriver::WorstRoomStress : SceneDriver::StressSandbox;
  }
  if (request.AuthorityNetwork) return SceneDriver::HostAuthority;
  if (request.LockstepSession || request.LockstepJoin) return SceneDriver::LockstepParty;
  return SceneDriver::Solo;
}

void RequireBuilt(SceneDriver driver) {
  switch (driver) {
    case SceneDriver::Solo:
      return;
    case SceneDriver::LockstepParty:
    case SceneDriver::HostAuthority:
      return;
    case SceneDriver::StressSandbox:
      return;
    case SceneDriver::WorstRoomStress:
      return;
  }
}

SimRunner::SimRunner(SceneSetup setup) : _setup(std::move(setup)) {}

SimRunner::~SimRunner() {
  // The input may outlive the runner; its resolver must not.
  if (_awakeRan && _setup.Input) _setup.Input->SetRecastResolver({});
  PlayerNames::Release(this);
  LeaveLockstep();
}

// Null before the loop is built as well as when the world holds no run, so callers cannot tell the
// two apart.
const sim::RunState* SimRunner::Run() const noexcept {
  return _loop ? _loop->World().Run.get() : nullptr;
}

bool SimRunner::TryGetBotLoadout(std::int32_t actor, sim::BotLoadout& loadout) const noexcept {
  return _bots && _bots->TryGetLoadout(actor, loadout);
}

// Outside authority play a bot's actor id is its seat number. 0 means the actor is no bot.
int SimRunner::BotSeatForActor(std::int32_t actor) const noexcept {
  if (_authorityLoop) return AuthorityBotSeat(actor);
  return _bots && _bots->Contains(actor) ? actor : 0;
}

void SimRunner::OnCreate() { SetUp(); }

void SimRunner::SetUp() {
  // Set-up may be asked for more than once, but only the first call works. The flag is set before
  // the data checks, so a runner that failed them is not tried again.
  if (_awakeRan) return;
  _awakeRan = true;
  PlayerNames::Use(this);
  if (!_setup.Input || (_setup.Mode == SceneMode::Hub && !_setup.Hub)) {
    platform::Log::Error({}, MissingSceneDataText, this);
    SetEnabled(false);
    return;
  }
  const std::span<const std::string> args = StressMode::Arguments();
  const std::shared_ptr<net::AuthorityGameNetwork>& network = RunLaunch::AuthorityNetwork();
  // Worked out before the queues are touched, so that a stress scene leaves a waiting join or
  // party where it is.
  const bool stressAsked = _setup.Mode != SceneMode::Hub &&
                           (_setup.Mode == SceneMode::Stress || StressRequested(args, _setup.Mode));
  // An authority network, or a session or join already held by the runner, settles the matter, and
  // nothing more is fetched.
  if (network == nullptr && !_session && !_join) {
    if (_setup.Mode == SceneMode::Hub) {
      // A party whose transport carries authority datagrams is driven by
      // its authority network, never in lockstep.
      Party* party = RunLaunch::CurrentParty();
      const auto& relay = RunLaunch::ActiveTransport();
      if (party != nullptr && (!relay || !relay->SupportsAuthorityDatagrams())) {
        if (std::shared_ptr<net::lockstep::Session> own = party->HubSession())
          _session = std::move(own);
        else if (RunLaunch::FailedJoins() <= RunLaunch::MaxJoinAttempts - 1)
          _listenThrough = party;
      }
    } else if (!stressAsked) {
      // A waiting join is taken before a queued party. Only the party brings classes and auth ids
      // along, and these must be moved out together with its session.
      _join = RunLaunch::TakeRunJoin();
      if (!_join) {
        if (std::optional<RunLaunch::QueuedParty> party = RunLaunch::TakeParty()) {
          _session = std::move(party->Session);
          _partyClasses = std::move(party->Classes);
          _seatAuthIds = std::move(party->AuthIds);
        }
      }
    }
  }
  const SceneDriver driver =
      ChooseDriver(DriverRequest{.Mode = _setup.Mode,
                                 .StressOption = StressRequested(args, _setup.Mode),
                                 .WorstRoomOption = StressMode::WorstRequested(args),
                                 .AuthorityNetwork = network != nullptr,
                                 .LockstepSession = _session != nullptr,
                                 .LockstepJoin = _join != nullptr});
  _driver = driver;
  _stress = driver == SceneDriver::StressSandbox || driver == SceneDriver::WorstRoomStress;
  if (_stress) {
    // A stress run measures what a frame costs, not the display's pace.
    platform::Display::SetVSyncCount(0);
    platform::Display::SetTargetFrameRate(-1);
  }
  _worstRoom = driver == SceneDriver::WorstRoomStress;
  // Installed before the loop exists, so the loop and the player are looked up at each call. Until
  // there is a loop the rules are asked with null.
  _setup.Input->SetRecastResolver([this](int slot) {
    if (!_loop) return sim::RecastRules::TargetId(nullptr, nullptr, slot);
    const sim::SimWorld& world = _loop->World();
    return sim::RecastRules::TargetId(&world, world.FindPlayer(_playerId), slot);
  });
  RequireBuilt(driver);

  if (driver == SceneDriver::StressSandbox) {
    StartStressSandbox();
    return;
  }
  if (driver == SceneDriver::WorstRoomStress) {
    StartWorstRoomStress(args);
    return;
  }
  if (driver == SceneDriver::HostAuthority) {
    AwakeAuthority(network);
    return;
  }
  if (driver == SceneDriver::LockstepParty) {
    // A join has no session yet and is completed later, by a different path in the hub than in a
    // run.
    if (_join) {
      if (_setup.Mode == SceneMode::Hub)
        TakeTheJoin();
      else
        TakeTheRunJoin();
    } else {
      AwakeLockstep();
    }
    _readCommands = [this] { return ReadCommands(); };
    return;
  }
  const bool hub = _setup.Mode == SceneMode::Hub;
  // The hub always uses its scene's seed, while a run lets RunLaunch decide, with the scene's seed
  // as input.
  const std::int32_t seed = hub ? _setup.Seed : RunLaunch::SeedFor(_setup.Seed);
  _sim = std::make_unique<sim::Simulation>(hub ? _setup.Hub->ToShape() : sim::RoomShape::Empty(),
                                           seed);
  // The world is filled before the loop and the report are made, because the report's CanRecord
  // test needs the run that StartRunScene creates.
  if (hub) {
    SeatHub(_sim->World());
  } else {
    StartRunScene(seed);
  }
  _loop = std::make_unique<GameLoop>(_sim.get());
  // The report takes over the recording's id when a recording was started, so both carry the same
  // one. Otherwise it gets a new random id.
  if (!hub && !_stress && net::RunReportRecorder::CanRecord(_loop->World().Run.get())) {
    _report = std::make_unique<net::RunReportRecorder>(
        _loop.get(), GameVersion::Current(), _runRecordingId.value_or(platform::NewRandomId()),
        [](int id) -> std::optional<std::string> { return PlayerNames::For(id); });
  }
  _readCommands = [this] { return ReadCommands(); };
  // Last, because the hub is played alone while it listens and so needs its loop and command
  // reader first. The pointer is set only in hub mode.
  if (_listenThrough != nullptr) StartListening();
}

void SimRunner::StartStressSandbox() {
  // The room comes from the fixed StressSeed and the simulation from the scene's seed, so changing
  // the scene's seed leaves the room the same.
  const std::shared_ptr<const sim::RoomLayout> layout =
      sim::RoomGen::Build(StressSeed, 1, 1, sim::RoomSpec{}, sim::RoomArchetype::Arena);
  _sim = std::make_unique<sim::Simulation>(layout->Shape, _setup.Seed);
  _sandbox = std::make_unique<Sandbox>(layout->PlayerSpawn, layout->EnemySpawns);
  _playerId = _sandbox->AddPlayer(_sim->World()).Id;
  _stressCommands.reserve(_sim->World().Players.size());
  _loop = std::make_unique<GameLoop>(_sim.get());
  _loop->BeforeStep.Add([this](sim::SimWorld& world) { _sandbox->BeforeStep(world); });
  _readCommands = [this] { return ReadStressCommands(); };
}

void SimRunner::StartWorstRoomStress(std::span<const std::string> args) {
  _worst = std::make_unique<WorstRoomStress>(_setup.Seed, StressMode::BossRequested(args),
                                             StressMode::KitRequested(args),
                                             StressMode::BotsRequested(args));
  _playerId = _worst->LocalPlayerId();
  _stressCommands.reserve(_worst->Sim().World().Players.size());
  // Here the simulation belongs to _worst and _sim stays empty. The loop gets only a pointer, so
  // _worst has to live as long as the loop is used.
  _loop = std::make_unique<GameLoop>(&_worst->Sim());
  _loop->BeforeStep.Add([this](sim::SimWorld& world) { _worst->BeforeStep(world); });
  _readCommands = [this] { return ReadStressCommands(); };
}

// The first match decides: bots, then a dash scenario, then the kit, then the plain pilot. The
// result is a view, and in the last two cases it looks into _stressCommands, which the next read
// overwrites.
std::optional<std::span<const sim::PlayerCommand>> SimRunner::ReadStressCommands() {
  const sim::SimWorld& world = _loop->World();
  if (_worst && _worst->HasBots())
    return std::span<const sim::PlayerCommand>(_worst->BotCommands(world));
  if (_worst && _worst->DashScenario > 0)
    return std::span<const sim::PlayerCommand>(_worst->DashCommands(world));
  if (_worst && _worst->Kit()) {
    StressPilot::KitCommands(world, _stressCommands);
  } else {
    StressPilot::Commands(world, _stressCommands);
  }
  return std::span<const sim::PlayerCommand>(_stressCommands);
}

void SimRunner::SeatHub(sim::SimWorld& world) {
  const HubData& site = *_setup.Hub;
  world.StartHub(site.Portal(),
                 site.HasPracticePortal() ? std::optional(site.PracticePortal()) : std::nullopt,
                 site.PracticeFacing(), site.RunGateRadius());
  // Every hub set-up clears the mark, whoever is seated.
  const bool atWaystone = RunLaunch::TakeWaystoneArrival();
  constexpr int seats = 1;
  for (int i = 0; i < seats; ++i) {
    // The waystone place is used only for a lone player who arrived by it in a hub that has one;
    // otherwise the usual hub seats apply.
    const sim::Vec2 at = seats == 1 && atWaystone && site.HasWaystone()
                             ? site.WaystoneArrival()
                             : sim::SpawnPlacement::HubSeat(site.PlayerSpawn(), i, seats);
    world.AddPlayer(at, sim::AbilityId::None, sim::AbilityId::None);
  }
  _playerId = world.Players.front()->Id;
}

void SimRunner::StartRunScene(std::int32_t seed) {
  std::vector<sim::ClassId> classes{RunLaunch::ClassFor(RunLaunch::LastClass())};
  const bool practice = RunLaunch::TakePractice();
  // Practice starts with the one human class and leaves _bots empty, which later makes
  // ReadCommands return the local command alone.
  if (!practice) {
    _bots = std::make_unique<sim::BotParty>();
    sim::BotConfiguration& choices = RunLaunch::LocalBotChoices();
    const std::int32_t humans[] = {static_cast<std::int32_t>(classes.front())};
    choices.SetHumanClasses(humans, 0);
    // Growing the list keeps the human's class at index 0. Seat n is stored at index n - 1, so
    // seats 2, 3 and 4 fill indexes 1 to 3.
    classes.resize(kSeats);
    for (int seat = kFirstBotSeat; seat <= kSeats; ++seat) {
      const sim::BotLoadout loadout = choices.For(seat).Loadout;
      classes[seat - 1] = loadout.Class;
      _bots->Add(seat, loadout);
    }
  }
  sim::RunState& run = practice ? _sim->StartPractice(classes) : _sim->StartRun(seed, classes);
  // Starts at 1 because the first run player is the local human.
  if (_bots)
    for (std::size_t i = 1; i < run.Players.size(); ++i) run.SetBotActor(run.Players[i]->PlayerId);
  _playerId = run.Players.front()->PlayerId;
  if (run.Generated && !practice && !_stress) BeginRunRecording(seed, classes);
}

void SimRunner::BeginRunRecording(std::int32_t seed, const std::vector<sim::ClassId>& classes) {
  // Closes any recording still open, so there is at most one at a time.
  EndRunRecording();
  try {
    StartedRecording started = RunRecordingFiles::StartRun(*_sim, seed, classes);
    _runRecorder = std::move(started.Recorder);
    _runRecorderWorld = &_sim->World();
    _runRecordingId = std::move(started.RunId);
  } catch (const std::exception& failure) {
    platform::Log::Warning({}, std::string("Run recording could not start: ") + failure.what(),
                           this);
  }
}

void SimRunner::EndRunRecording() {
  if (_runRecorder) {
    if (!_runRecorder->Active() && _runRecorder->Failure())
      platform::Log::Warning({}, "Run recording stopped: " + *_runRecorder->Failure(), this);
    // Close needs the world, so this comes before the world pointer is cleared and while the
    // simulation still exists. A second call finds no recorder and only clears fields that are
    // already empty.
    _runRecorder->Close(*_runRecorderWorld);
  }
  _runRecorder.reset();
  _runRecorderWorld = nullptr;
  _runRecordingId.reset();
}

std::optional<std::span<const sim::PlayerCommand>> SimRunner::ReadCommands() {
  if (_net) return ReadLockstepCommands();
  // The command must be taken before the next line, which empties the queues it copies from. The
  // other way round, every queued choice would be lost.
  _commands.front() = TakeLocalCommand();
  ChoicesAreOnTheirWay(_loop->World().Tick);
  if (_bots) return _bots->Commands(_loop->World(), _commands, -1);
  return _commands;
}

sim::PlayerCommand SimRunner::TakeLocalCommand() {
  // The input is not read at all while halted, and the queued choices stay in their lists.
  if (HaltedForNow()) return LocalInput::Neutral(_playerId, sim::Vec2::Zero);
  const sim::PlayerState* player = _loop->World().FindPlayer(_playerId);
  LocalInput& input = *_setup.Input;
  input.SetTouchCasterPosition(player != nullptr ? player->Position : sim::Vec2::Zero);
  const sim::Vec2 aim = player != nullptr ? player->AimPoint : sim::Vec2::Zero;
  // Under touch control a dead or absent player also reads as neutral; with other controls that
  // alone does not neutralise the input.
  const bool neutral = _overlays.BlocksInput() || FloorIntroHolds() ||
                       (input.TouchEnabled() && (player == nullptr || !player->Alive()));
  // A run screen holds every button but Dash.
  const bool blockCombat = ScreenOpen();
  sim::PlayerCommand command =
      input.ReadCommand(_playerId, platform::Cameras::Main(), aim, blockCombat, neutral);
  if (_actions.empty() && _pings.empty()) {
    command.Actions.reset();
  } else {
    // Queue and QueuePing keep both lists within one command's capacity.
    command.Actions.emplace(_actions);
    for (const sim::PlayerAction& ping : _pings) command.Actions->push_back(ping);
  }
  return command;
}

void SimRunner::ChoicesAreOnTheirWay(int tick) {
  // Remembers the tick the choices left on, so that Queue can refuse new ones until the world has
  // moved past it. Pings alone do not set it.
  if (!_actions.empty()) _pendingTick = tick;
  DropQueuedChoices();
}

void SimRunner::DropQueuedChoices() {
  _actions.clear();
  _pings.clear();
  _choiceClosed = false;
}

void SimRunner::ClearLocalInput() {
  if (_setup.Input) _setup.Input->ClearAllInput();
}

bool SimRunner::FloorIntroHolds() const { return FloorIntroHeld(); }

bool SimRunner::InputBlocked() const {
  return !_setup.Input || _stress || !_loop || _overlays.BlocksInput();
}

bool SimRunner::Queue(const sim::PlayerAction& action) {
  if (_authorityLoop) {
    // The network held by this runner must still be the current one; after a change, an action
    // would be staged on the wrong one.
    if (_authorityNetwork != RunLaunch::AuthorityNetwork() || HaltedForNow()) return false;
    if (action.Kind != sim::ActionKind::Abandon && FloorIntroHolds()) return false;
    return _authorityNetwork->TryStageAction(action, platform::Time::FrameCount());
  }
  // One batch of choices at a time. If a batch leaves at tick 120, _pendingTick is 120 and further
  // choices are refused until RunFrame sees tick 121 and resets it to -1. A false result means the
  // action was not taken, so the caller must not show it as done.
  if (!_loop || HaltedForNow() || _choiceClosed || _pendingTick != -1) return false;
  // Abandoning the run is the one choice allowed during the floor intro.
  if (action.Kind != sim::ActionKind::Abandon && FloorIntroHolds()) return false;
  if (CommandFull()) return false;
  _actions.push_back(action);
  return true;
}

bool SimRunner::CommandFull() const noexcept {
  // Choices and pings share one command, so their sum is what counts. TakeLocalCommand relies on
  // this when it appends the pings to the choices.
  return _actions.size() + _pings.size() >= sim::ActionList::Capacity;
}

// Pings skip the tests on _choiceClosed and _pendingTick, so a player can still ping while a
// choice is under way.
bool SimRunner::QueuePing(const sim::PlayerAction& action) {
  if (action.Kind != sim::ActionKind::Ping || !_loop || HaltedForNow() || FloorIntroHolds())
    return false;
  const sim::RunState* run = Run();
  if (run != nullptr && run->Over) return false;
  if (_authorityLoop) return QueueAuthorityPing(action);
  // An observer without a player has nobody to ping for.
  if (_session && _session->LocalPlayerId() == 0) return false;
  if (CommandFull()) return false;
  _pings.push_back(action);
  return true;
}

sim::Buttons SimRunner::LocalPresses() const {
  // InputBlocked comes first because it also rules out a missing input, which the next line
  // dereferences.
  if (InputBlocked() || HaltedForNow() || FloorIntroHolds()) return sim::Buttons::None;
  return LocalPlayerInput::Mask(_setup.Input->PressedThisFrame(), ScreenOpen());
}

sim::Vec2 SimRunner::LocalMove() const {
  if (InputBlocked() || HaltedForNow() || FloorIntroHolds()) return sim::Vec2::Zero;
  return _setup.Input->HeldMove();
}

bool SimRunner::TryLocalAim(sim::Vec2& aim) const {
  aim = sim::Vec2::Zero;
  // Unlike presses and movement, aiming still works while the runner is halted or the floor intro
  // holds.
  if (InputBlocked()) return false;
  return _setup.Input->TryPointOnGround(platform::Cameras::Main(), aim);
}

void SimRunner::SetApplicationPaused(bool paused) {
  if (paused == _applicationPaused) return;
  _applicationPaused = paused;
  // Cleared on pausing and on resuming, so a key held when the application left does not count as
  // held on return.
  ClearLocalInput();
  if (_authorityLoop) {
    PauseAuthority(paused);
    return;
  }
  DropQueuedChoices();
  if (!paused) BeginForegroundRecovery();
}

void SimRunner::Describe(FrameSpikeProbe::FrameState& state) const {
  // Without a loop the caller's state is left as it was.
  if (_loop == nullptr) return;
  state.World = &_loop->World();
  state.Events = _loop->FrameEvents();
  state.PresentationTick = _loop->PresentationTick();
}

void SimRunner::OnFrame() {
  const auto timing = FrameSpikeProbe::Measure(FrameSpikeProbe::Timing::Runner);
  if (_overlay == nullptr) {
    _overlay = GameObject().GetComponent<StallOverlay>();
    if (_overlay == nullptr) _overlay = &GameObject().AddComponent<StallOverlay>();
    _overlay->Bind(this);
  }
  const double clock = platform::Time::RealTime();
  // A negative stamp means no frame has run yet, so the first frame never counts as a gap. Real
  // time between frames is compared, which also catches a suspension that came without a pause
  // call.
  if (_lastNetworkFrame >= 0.0 && clock - _lastNetworkFrame > ForegroundGapSeconds)
    BeginForegroundRecovery();
  _lastNetworkFrame = clock;
  _clearBeats.BeginFrame();
  RunFrame(platform::Time::DeltaTime());
}

// The order matters: each early return below ends the frame, and the later steps count on what it
// ruled out. From the lockstep step onwards the application is not paused and the run is not over,
// except in stress scenes.
void SimRunner::RunFrame(float deltaTime) {
  if (!_loop) return;
  _observerCatchingUp = false;
  if (_authorityLoop) {
    RunAuthorityFrame(deltaTime);
    return;
  }
  if (_applicationPaused) {
    // A budget of 0 ticks keeps the loop called without asking it to step the simulation.
    _loop->CatchUp(0, _readCommands, true);
    return;
  }
  if (!FollowTheParty()) return;
  const sim::RunState* run = Run();
  if (run != nullptr && run->Over && !_stress) {
    ReleaseRunWire();
    UpdateMenusAndScreens();
    // Once the run is over the loop gets no time and a reader that yields no commands, so the
    // menus go on above a world that receives no more input.
    _loop->Advance(0.0f, [] { return std::optional<std::span<const sim::PlayerCommand>>(); });
    return;
  }
  if (_net && !RunLockstepSession()) return;
  if (_setup.Input && Observing()) {
    HandleSpectatePress();
    // Read once as neutral, so presses made while watching do not stay latched.
    (void)_setup.Input->ReadCommand(_playerId, platform::Cameras::Main(), sim::Vec2::Zero, false,
                                    true);
  }
  // Choices still waiting from before this frame close the batch. Queue then refuses additions
  // until DropQueuedChoices reopens it.
  if (!_actions.empty()) _choiceClosed = true;
  // Strictly less: while the world is still on the tick the choices left on, that tick has not
  // been stepped and they remain pending.
  if (_pendingTick != -1 && _pendingTick < _loop->World().Tick) _pendingTick = -1;
  _observerCatchingUp = _foregroundRecovery || (_net && _net->IsObserver() && !_net->CaughtUp());
  if (!_observerCatchingUp) UpdateMenusAndScreens();
  float frameTime = deltaTime;
  if (_net) {
    const int delay = _net->InputDelayTicks();
    _inputLead = _net->InputLead(delay + TimeStretch::AheadMarginTicks);
    // The stretch moves toward its target a step per frame and then scales the time given to the
    // loop. A frame of 0.020 seconds at a stretch of 1.1 advances the loop by 0.022. Outside
    // lockstep the frame time is used unchanged.
    _stretch = TimeStretch::Step(_stretch, TimeStretch::Target(_inputLead, delay), deltaTime);
    frameTime = deltaTime * _stretch;
  }
  if (_observerCatchingUp) {
    const int stepped = _loop->CatchUp(CatchUpTicksPerFrame, _readCommands, true);
    const sim::RunState* after = Run();
    // Using less than the full budget means the loop had no more ticks to take, so recovery is
    // done; with a budget of 30, a frame that steps 12 ends it. A run that ended on the way stops
    // it too.
    if (stepped < CatchUpTicksPerFrame || (after != nullptr && after->Over))
      _foregroundRecovery = false;
    // Whatever was pressed while the past was replayed is dropped, so it does not act on the
    // present.
    ClearLocalInput();
  } else {
    _loop->Advance(frameTime, _readCommands);
  }
  if (_setup.Mode == SceneMode::Run) CloseScreensOnNewRoom();
  _clearBeats.Observe(_loop.get(), _observerCatchingUp);
  if (_net) WatchStalls(_loop->Stalled());
}

void SimRunner::UpdateMenusAndScreens() {
  if (_stress) return;
  UpdateMenu();
  if (_setup.Mode == SceneMode::Hub)
    UpdateHubTree();
  else if (_setup.Mode == SceneMode::Run)
    UpdateScreens();
}

bool SimRunner::TryTakeReport(net::RunReport& report) const {
  // When there is no recorder, as in the hub, practice or stress scenes, the caller's report is
  // not touched.
  if (!_report) return false;
  report = _report->Report();
  return true;
}

std::shared_ptr<const sim::RoomLayout> SimRunner::Layout() const noexcept {
  const sim::RunState* run = Run();
  return run != nullptr ? run->Layout : nullptr;
}

// Recording and report go first because both point into the loop or its world. The destructor
// repeats the last two steps, and Release does nothing for a runner that is no longer registered.
void SimRunner::OnDestroy() {
  ReleaseAuthorityReports();
  EndRunRecording();
  _report.reset();
  PlayerNames::Release(this);
  LeaveLockstep();
}

void SimRunner::OnQuit() {
  // Closed before the drain, so that what Close still hands over is there when DrainOnQuit runs.
  EndRunRecording();
  RunRecordingFiles::DrainOnQuit();
}

}  // namespace game
