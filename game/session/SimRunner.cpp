#include "game/session/SimRunner.h"

#include <exception>
#include <string>
#include <utility>

#include "game/profile/PlayerNames.h"
#include "game/recording/RunRecorder.h"
#include "game/recording/RunRecordingFiles.h"
#include "game/session/RunLaunch.h"
#include "game/session/RunnerNames.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityId.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/SpawnPlacement.h"

namespace game {

namespace {

constexpr int kFirstBotSeat = 2;
constexpr int kSeats = 4;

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
      throw sim::InvalidOperationException(
          "SimRunner was asked to drive this scene as a lockstep party, but this build has no "
          "lockstep netcode yet; only solo scenes can be driven, so the scene stays empty.");
    case SceneDriver::HostAuthority:
      throw sim::InvalidOperationException(
          "SimRunner was asked to drive this scene for a host-authority party, but this build "
          "has no authority netcode yet; only solo scenes can be driven, so the scene stays "
          "empty.");
    case SceneDriver::StressSandbox:
    case SceneDriver::WorstRoomStress:
      throw sim::InvalidOperationException(
          "SimRunner was asked to run a stress scene, but this build has no stress scenes yet; "
          "only solo scenes can be driven, so the scene stays empty.");
  }
}

SimRunner::SimRunner(SceneSetup setup) : _setup(std::move(setup)) {}

SimRunner::~SimRunner() { PlayerNames::Release(this); }

const sim::RunState* SimRunner::Run() const noexcept {
  return _loop ? _loop->World().Run.get() : nullptr;
}

bool SimRunner::TryGetBotLoadout(std::int32_t actor, sim::BotLoadout& loadout) const noexcept {
  return _bots && _bots->TryGetLoadout(actor, loadout);
}

int SimRunner::BotSeatForActor(std::int32_t actor) const noexcept {
  return _bots && _bots->Contains(actor) ? actor : 0;
}

std::string SimRunner::BotNameForSeat(int seat) const {
  return PlayerNames::PartyBotName(PlayerNames::SoloBotNameSeed(), seat);
}

void SimRunner::OnCreate() { SetUp(); }

void SimRunner::SetUp() {
  if (_awakeRan) return;
  _awakeRan = true;
  PlayerNames::Use(this);
  if (!_setup.Input || (_setup.Mode == SceneMode::Hub && !_setup.Hub)) {
    platform::Log::Error({}, MissingSceneDataText, this);
    SetEnabled(false);
    return;
  }
  const SceneDriver driver = ChooseDriver(DriverRequest{.Mode = _setup.Mode});
  _stress = driver == SceneDriver::StressSandbox || driver == SceneDriver::WorstRoomStress;
  RequireBuilt(driver);

  const bool hub = _setup.Mode == SceneMode::Hub;
  const std::int32_t seed = hub ? _setup.Seed : RunLaunch::SeedFor(_setup.Seed);
  _sim = std::make_unique<sim::Simulation>(hub ? _setup.Hub->ToShape() : sim::RoomShape::Empty(),
                                           seed);
  if (hub) {
    SeatHub(_sim->World());
  } else {
    StartRunScene(seed);
  }
  _loop = std::make_unique<GameLoop>(_sim.get());
  _readCommands = [this] { return ReadCommands(); };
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
  if (!practice) {
    _bots = std::make_unique<sim::BotParty>();
    sim::BotConfiguration& choices = RunLaunch::LocalBotChoices();
    const std::int32_t humans[] = {static_cast<std::int32_t>(classes.front())};
    choices.SetHumanClasses(humans, 0);
    classes.resize(kSeats);
    for (int seat = kFirstBotSeat; seat <= kSeats; ++seat) {
      const sim::BotLoadout loadout = choices.For(seat).Loadout;
      classes[seat - 1] = loadout.Class;
      _bots->Add(seat, loadout);
    }
  }
  sim::RunState& run = practice ? _sim->StartPractice(classes) : _sim->StartRun(seed, classes);
  if (_bots)
    for (std::size_t i = 1; i < run.Players.size(); ++i) run.SetBotActor(run.Players[i]->PlayerId);
  _playerId = run.Players.front()->PlayerId;
  if (run.Generated && !practice && !_stress) BeginRunRecording(seed, classes);
}

void SimRunner::BeginRunRecording(std::int32_t seed, const std::vector<sim::ClassId>& classes) {
  EndRunRecording();
  try {
    const RunRecordingStart start = RunRecordingFiles::NewRunStart(_sim->World(), seed, classes);
    RunRecordingFiles files(RunRecordingFiles::DefaultFolder());
    _runRecorder = files.Begin(*_sim, start);
    _runRecorderWorld = &_sim->World();
    _runRecordingId = start.RunId;
  } catch (const std::exception& failure) {
    platform::Log::Warning({}, std::string("Run recording could not start: ") + failure.what(),
                           this);
  }
}

void SimRunner::EndRunRecording() {
  if (_runRecorder) {
    if (!_runRecorder->Active() && _runRecorder->Failure())
      platform::Log::Warning({}, "Run recording stopped: " + *_runRecorder->Failure(), this);
    _runRecorder->Close(*_runRecorderWorld);
  }
  _runRecorder.reset();
  _runRecorderWorld = nullptr;
  _runRecordingId.reset();
}

std::optional<std::span<const sim::PlayerCommand>> SimRunner::ReadCommands() {
  _commands.front() = TakeLocalCommand();
  if (_bots) return _bots->Commands(_loop->World(), _commands, -1);
  return _commands;
}

sim::PlayerCommand SimRunner::TakeLocalCommand() {
  const sim::PlayerState* player = _loop->World().FindPlayer(_playerId);
  return _setup.Input->Read(_playerId, player != nullptr ? player->AimPoint : sim::Vec2::Zero);
}

void SimRunner::OnFrame() {
  if (_loop) _loop->Advance(platform::Time::DeltaTime(), _readCommands);
}

void SimRunner::OnDestroy() {
  PlayerNames::Release(this);
  EndRunRecording();
}

void SimRunner::OnQuit() {
  EndRunRecording();
  RunRecordingFiles::DrainOnQuit();
}

}  // namespace game
