// The runner's lockstep driver: every machine steps the same world from the
// same commands, gathered by a NetLoop behind an input delay of 3 ticks and
// carried by a RunWire. The host lets listeners in, arrivals are seated,
// drops removed, and the end of the session sends the machine home.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>

#include "game/diagnostics/StallLog.h"
#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/PartyPump.h"
#include "game/session/SimRunner.h"
#include "game/session/TimeStretch.h"
#include "net/lockstep/JoinClient.h"
#include "net/lockstep/LockstepText.h"
#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/lockstep/Session.h"
#include "net/lockstep/TickBarrier.h"
#include "net/transport/RelayTransport.h"
#include "platform/core/Log.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/SpawnPlacement.h"

namespace game {

namespace {

using net::lockstep::JoinAdmission;
using net::lockstep::JoinClient;
using net::lockstep::JoinState;
using net::lockstep::NetLoop;

// A command is filed this many ticks ahead of the tick being stepped: input taken while the loop
// stands at tick 10 is filed for tick 13. The barrier, a joining client and NextLocalCommandTick
// take the same constant, so they must change together.
constexpr std::int32_t kInputDelay = 3;
constexpr float kHubOpenEverySeconds = 3.0f;
constexpr int kPartySeats = 4;

// Uses real time rather than game time, narrowed to float because the net code's times and
// timeouts are compared in float seconds.
float ReadNetClock() { return static_cast<float>(platform::Time::RealTime()); }

std::string_view NameOf(JoinState state) {
  switch (state) {
    case JoinState::Listening:
      return "Listening";
    case JoinState::Restored:
      return "Restored";
    case JoinState::Live:
      return "Live";
    case JoinState::Failed:
      return "Failed";
  }
  return "Unknown";
}

// Sixteen digits plus the terminator fill the 17 bytes. The zero padding keeps hashes the same
// width, so 255 prints as 00000000000000FF and two hashes in a log line can be compared by eye.
std::string Hex16(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIX64, value);
  return text;
}

}  // namespace

// Turns a refusal into the sentence logged beside it. LetInWhoIsListening filters out NotYet,
// EarlierArrivalCatchingUp and Admitted before it calls this, so those answers have no text here
// and would fall to the default.
std::string SimRunner::WhyNot(JoinAdmission answer) {
  using net::lockstep::Format;
  switch (answer) {
    case JoinAdmission::PartyFull:
      return Format("The party already holds {0}, held seats included.", {kPartySeats});
    case JoinAdmission::TooLarge:
      return Format(
          "The join envelope is over JoinChunks.MaxEnvelopeBytes ({0} bytes), "
          "the most the host sends in chunks; the newcomer waits for the party's next hub.",
          {1048576});
    case JoinAdmission::Gone:
      return "The connection went before it could be let in.";
    case JoinAdmission::HasAPlayer:
      return "That transport id already has a player in this hub session, and one id belongs to "
             "one player forever; the machine comes back under a fresh one.";
    case JoinAdmission::VersionMismatch:
      return "It runs another version of Velmora.";
    case JoinAdmission::RunEnding:
      return "The run is over; the newcomer waits for the party's next hub.";
    default:
      return "A hub never gives this answer.";
  }
}

// Hands in the party before the set-up builds the lockstep driver from it. Both checks come before
// the first assignment, so a refused call leaves the runner as it was. The transport is kept as a
// raw pointer, so its owner must keep it alive; a null one makes AwakeLockstep look for the active
// transport, and an empty version falls back to the game's current one.
void SimRunner::SetParty(std::shared_ptr<net::lockstep::Session> session,
                         std::vector<sim::ClassId> classes, net::IPartyTransport* transport,
                         std::function<void()> reconnect,
                         std::function<void(const std::string&)> giveUp, std::string version) {
  if (_awakeRan)
    throw sim::InvalidOperationException(
        "SetParty must be called before the set-up runs: the set-up has already built this "
        "runner's simulation, so a session handed in now would be stored and never read and the "
        "runner would silently stay solo.");
  if (!session) throw sim::ArgumentNullException("session");
  _session = std::move(session);
  _partyClasses = std::move(classes);
  _transport = transport;
  _reconnect = std::move(reconnect);
  _giveUp = std::move(giveUp);
  _partyVersion = std::move(version);
}

// Ties the session's and the net loop's events to this runner, by two different means. The
// session's lists give back no token, so their handlers hold a weak handle that goes dead when
// LeaveLockstep resets it. The net loop gives tokens, and its handlers capture this directly, so
// they must be unsubscribed before the runner goes.
void SimRunner::SubscribeSession(bool adopted) {
  // The shared object holds only a pointer back to the runner and does not own it. Its lifetime is
  // what counts: once this one strong reference is gone, lock() returns null and the handlers
  // below do nothing.
  _sessionHandle = std::make_shared<SimRunner*>(this);
  const std::weak_ptr<SimRunner*> handle = _sessionHandle;
  _session->Dropped.push_back([handle](std::int32_t id) {
    if (const auto runner = handle.lock()) (*runner)->OnPlayerDropped(id);
  });
  _session->Arrived.push_back([handle](std::int32_t id) {
    if (const auto runner = handle.lock()) (*runner)->OnPlayerArrived(id);
  });
  _desyncToken =
      _net->Desynced.Subscribe([this](std::int32_t tick, std::uint64_t theirs, std::uint64_t mine) {
        platform::Log::Error({},
                             "[Desync] the run desynced at tick " + std::to_string(tick) +
                                 ": a peer hashed 0x" + Hex16(theirs) + ", the host hashed 0x" +
                                 Hex16(mine) +
                                 ". Two machines are stepping different worlds from the same "
                                 "commands, which does not heal, so the run ends here for "
                                 "everyone.",
                             this);
        EndSession(false);
      });
  // A machine that joined through a JoinClient can come back under a fresh transport id, so its
  // drop only raises a flag here. WatchTheJoin turns that into a failed join that a reconnect
  // would help, where a party member of the ordinary kind ends its session at once.
  if (adopted) {
    // The next frame's join watch reports it.
    _localDropToken =
        _net->LocalPlayerDropped.Subscribe([this](std::int32_t) { _droppedHere = true; });
    return;
  }
  // A drop that lands during foreground recovery means the recovery came too late. Marking it
  // expired before the session ends makes FollowTheParty give up with the recovery message instead
  // of simply loading the hub.
  _localDropToken = _net->LocalPlayerDropped.Subscribe([this](std::int32_t tick) {
    if (_foregroundRecovery) {
      _foregroundRecovery = false;
      _recoveryExpired = true;
    }
    platform::Log::Warning({},
                           "[Session] the host dropped this machine's player " +
                               std::to_string(_session->LocalPlayerId()) + " (announced on tick " +
                               std::to_string(tick) +
                               "); the party plays on without it, so this machine leaves for the "
                               "hub",
                           this);
    EndSession(false);
  });
}

// Builds the driver from the inside out: barrier, net loop, event handlers, wire, simulation, then
// the game loop that steps it. The wire needs the net loop, the loop needs the simulation, and the
// joiner hook at the end depends on a flag set in the wire's block, so the order matters.
void SimRunner::AwakeLockstep() {
  const bool hub = _setup.Mode == SceneMode::Hub;
  _barrier = std::make_shared<net::lockstep::TickBarrier>(kInputDelay);
  _net = std::make_shared<NetLoop>(_session, _barrier);
  SubscribeSession(false);
  for (const std::int32_t id : _session->Players()) _session->Heard(id, 0.0f);
  if (hub) _letsPeopleIn = _session->IsHost();
  // With no transport handed in, the runner keeps shared ownership of the active one in
  // _partyTransport and works through the raw pointer. If that is null too, no wire is made and
  // ReadLockstepCommands files commands straight into the net loop.
  if (_transport == nullptr) {
    _partyTransport = RunLaunch::ActiveTransport();
    _transport = _partyTransport.get();
  }
  if (_transport != nullptr) {
    // The clock is set before the wire exists because the wire's callback reads this member.
    // RunLockstepSession refreshes it once at the top of its work, so the wire and the timeouts of
    // one frame see the same time.
    _netClock = ReadNetClock();
    _wire = std::make_shared<net::lockstep::RunWire>(_net.get(), _session, _transport,
                                                     [this] { return _netClock; });
    _wire->SetVersion(_partyVersion.empty() ? GameVersion::Current() : _partyVersion);
    _refusedToken = _wire->Refused.Subscribe(
        [this](const std::string& why) { platform::Log::Warning({}, "[RunWire] " + why, this); });
    if (_letsPeopleIn) {
      _wire->OpenHub();
      _nextHubOpen = _netClock + kHubOpenEverySeconds;
    }
    // Only the run's host takes joiners, and only with a transport to hear them on. Seats are
    // numbered from 1 while the list counts from 0, so the id at index 2 names seat 3; empty
    // entries are skipped and entries past the fourth are ignored.
    if (!hub && _session->IsHost()) {
      _letsJoinersIn = true;
      for (std::size_t i = 0; i < _seatAuthIds.size() && i < kPartySeats; ++i)
        if (_seatAuthIds[i]) _wire->NameSeat(static_cast<std::int32_t>(i) + 1, *_seatAuthIds[i]);
    }
  }

  if (hub) {
    _sim = std::make_shared<sim::Simulation>(_setup.Hub->ToShape(), _setup.Seed);
    SeatLockstepHub(_sim->World());
  } else {
    const std::int32_t seed = RunLaunch::SeedFor(_setup.Seed);
    _sim = std::make_shared<sim::Simulation>(sim::RoomShape::Empty(), seed);
    const bool practice = RunLaunch::TakePractice();
    sim::RunState& run =
        practice ? _sim->StartPractice(_partyClasses) : _sim->StartRun(seed, _partyClasses);
    // The run's members must match the session's players in number, id and order before an index
    // may carry over from one list to the other. With players 1, 2, 3 and a local id of 2, the
    // index is 1 and members[1] is 2.
    std::vector<std::int32_t> members;
    for (const auto& member : run.Players) members.push_back(member->PlayerId);
    RequireIdSpace(members, false);
    int local = 0;
    const auto players = _session->Players();
    for (std::size_t i = 0; i < players.size(); ++i)
      if (players[i] == _session->LocalPlayerId()) local = static_cast<int>(i);
    _playerId = members[static_cast<std::size_t>(local)];
  }
  _loop = std::make_unique<GameLoop>(_sim.get());
  // The hook runs after each step, when the step's events show whether waiting joiners may arrive.
  // It is added only on a run's host with a transport; other machines learn of arrivals through
  // the session.
  if (_letsJoinersIn)
    _loop->AfterStep.Add(
        [this](std::span<const sim::SimEvent> events) { ArriveAfterStep(events); });
  _readCommands = [this] { return ReadCommands(); };
}

// Places one caster for each session player. The players are added in a fixed order by index,
// since RequireIdSpace then demands that the ids the world gave them equal the session's ids, slot
// by slot.
void SimRunner::SeatLockstepHub(sim::SimWorld& world) {
  const HubData& site = *_setup.Hub;
  world.StartHub(site.Portal(),
                 site.HasPracticePortal() ? std::optional(site.PracticePortal()) : std::nullopt,
                 site.PracticeFacing(), site.RunGateRadius());
  const bool atWaystone = RunLaunch::TakeWaystoneArrival();
  const int seats = static_cast<int>(_session->Players().size());
  for (int i = 0; i < seats; ++i) {
    // The waystone spot serves a lone player on a hub that has one. A party of two takes HubSeat 0
    // of 2 and 1 of 2 instead, even when the arrival flag was set.
    const sim::Vec2 at = seats == 1 && atWaystone && site.HasWaystone()
                             ? site.WaystoneArrival()
                             : sim::SpawnPlacement::HubSeat(site.PlayerSpawn(), i, seats);
    world.AddPlayer(at, sim::AbilityId::None, sim::AbilityId::None);
  }
  std::vector<std::int32_t> casters;
  for (const auto& player : world.Players) casters.push_back(player->Id);
  RequireIdSpace(casters, true);
  _playerId = _session->LocalPlayerId();
}

// Guards the rule that a session id and a caster id are the same number, which is how commands
// find their caster. Casters 1, 2, 3 against players 1, 2, 4 throw at slot 2. The hub flag changes
// only the wording of the count message.
void SimRunner::RequireIdSpace(std::span<const std::int32_t> casters, bool hub) const {
  const auto players = _session->Players();
  if (casters.size() != players.size())
    throw sim::InvalidOperationException(
        hub ? "the hub seated " + std::to_string(casters.size()) + " casters for a party of " +
                  std::to_string(players.size()) +
                  "; the hub seats exactly one caster per session player"
            : "the run started " + std::to_string(casters.size()) + " casters for a party of " +
                  std::to_string(players.size()) +
                  "; SetParty's classes array must carry exactly one entry per session player");
  for (std::size_t i = 0; i < casters.size(); ++i)
    if (casters[i] != players[i])
      throw sim::InvalidOperationException(
          "party slot " + std::to_string(i) + " is session player " + std::to_string(players[i]) +
          " but its caster is sim player " + std::to_string(casters[i]) +
          "; M5 runs one id space, so session ids must be the casters' own ids (1..N in "
          "ascending party order) — a session numbered any other way files commands the "
          "simulation cannot match to anybody");
}

// Files this machine's command for a later tick, then tries to read the full set for the current
// one. It returns nullopt when the net loop cannot supply that set yet. The returned span looks
// into _commands, so it holds only until the next read overwrites it.
std::optional<std::span<const sim::PlayerCommand>> SimRunner::ReadLockstepCommands() {
  // A joiner watching a run is seated under the id the session gives it.
  if (_join && _join->JoinsARun()) _playerId = _session->LocalPlayerId();
  // While the loop waits at tick 10, repeated calls all aim at tick 13. _filedTick lets the first
  // of them file and turns the rest away, so one tick never gets two commands from here. A local
  // id of 0 means this machine has no player yet, and it files nothing.
  const std::int32_t target = _net->Tick() + _net->InputDelayTicks();
  if (_session->LocalPlayerId() != 0 && target != _filedTick) {
    const sim::PlayerCommand command = TakeLocalCommand();
    _filedTick = target;
    RememberSentAim(target, command.AimPoint);
    if (_wire)
      _wire->SubmitLocal(command);
    else
      _net->SubmitLocal(command);
    ChoicesAreOnTheirWay(target);
  }
  std::int32_t tick = 0;
  std::uint64_t hash = 0;
  // TakeHashDue stands first in the condition so that a due hash is taken even when there is no
  // wire to send it on.
  if (_net->TakeHashDue(_loop->World(), tick, hash) && _wire) _wire->SendHash(tick, hash);
  if (!_net->TryRead(_commands)) return std::nullopt;
  return std::span<const sim::PlayerCommand>(_commands);
}

// Decides whether this frame may go on with the party's world. An ended session leaves for home
// exactly once, guarded by _leftForHub, because this is called again until the scene changes. An
// expired recovery outranks a lost host when both are set, since its message is checked first.
bool SimRunner::FollowTheParty() {
  if (_sessionOver) {
    if (_leftForHub) return false;
    _leftForHub = true;
    if (_recoveryExpired)
      GiveUpWith(std::string(RecoveryExpiredText));
    else if (_hostGone)
      GiveUpWith(std::string(HostClosedText));
    else
      platform::Scenes::Load(HubSceneName);
    return false;
  }
  if (_rejoining) return false;
  // StartListening clears _listenThrough once it has a transport and a host to use, so until then
  // it is tried again on the next call.
  if (_listenThrough != nullptr) StartListening();
  if (_join) {
    WatchTheJoin();
    // Watching the join may have failed it, ended the session or queued a move to another scene,
    // so the flags are read again before the frame goes on.
    if (_rejoining || _sessionOver) return false;
  }
  return true;
}

// Runs the network side of a frame and returns false when the session must not be stepped further.
// The order is deliberate: the clock first because the wire reads it, then the pump so that fresh
// messages count, then the failure and silence checks, and only then letting newcomers in.
bool SimRunner::RunLockstepSession() {
  _netClock = ReadNetClock();
  const float now = _netClock;
  if (_wire) {
    _wire->Pump();
    // A handler that ran during the pump, such as a desync or a drop, may have ended the session,
    // and the checks below should not act on a session that is over.
    if (_sessionOver) return false;
    const Party* party = RunLaunch::CurrentParty();
    const bool partyLostHost = party != nullptr && party->HostGone;
    // A failed send or a party without its host ends a foreground recovery at once. This path
    // gives up by itself, so it also sets _leftForHub; without that, FollowTheParty would see the
    // ended session and send the machine home a second time.
    if (_recoveryExpired || (_foregroundRecovery && (_wire->SendFailed() || partyLostHost))) {
      _foregroundRecovery = false;
      _recoveryExpired = true;
      _sessionOver = true;
      _leftForHub = true;
      GiveUpWith(std::string(RecoveryExpiredText));
      return false;
    }
    if (_wire->SendFailed()) {
      platform::Log::Error({}, "[RunWire] " + _wire->SendFailure().value_or(std::string()), this);
      EndSession(false);
      return false;
    }
  }
  _net->AnnounceSilentPlayers(now);
  if (_net->HostHasGone(now)) {
    if (_foregroundRecovery) {
      _foregroundRecovery = false;
      _recoveryExpired = true;
    }
    platform::Log::Warning(
        {},
        net::lockstep::Format("[Session] the host has not been heard from for {0} s while this "
                              "machine waited on it; the session is over here and this machine "
                              "returns to the hub",
                              {static_cast<std::int64_t>(NetLoop::HostGoneTimeoutSeconds)}),
        this);
    EndSession(true);
    return false;
  }
  if ((_letsPeopleIn || _letsJoinersIn) && _wire) {
    LetInWhoIsListening(now);
    // The next announcement is counted from now and not from the missed due time. One due at 12.0
    // s that goes out at 12.4 s puts the next at 15.4 s, so a long frame causes no burst.
    if (_letsPeopleIn && now >= _nextHubOpen) {
      _wire->OpenHub();
      _nextHubOpen = now + kHubOpenEverySeconds;
    }
  }
  return !_sessionOver;
}

// Tells whether a transport's player is still in the session, or is on its way in. Session id 0
// means the transport never got one. While an arrival catches up it may not be in the player list
// yet, but it holds the last number given out: with id 5, NextPlayerId is 6.
bool SimRunner::StillHasItsPlayer(std::int32_t transportId) const {
  const std::int32_t id = _session->SessionIdOf(transportId);
  if (id == 0) return false;
  if (_net->ArrivalCatchingUp() && _session->NextPlayerId() == id + 1) return true;
  for (const std::int32_t player : _session->Players())
    if (player == id) return true;
  return false;
}

// Answers each listening transport once for each time it asks. _finishedWith and _finishedAsking
// are parallel lists holding a transport and the ask count it was last answered at, so they must
// grow and change together. A transport 7 refused at ask 1 is passed over until its count reaches
// 2.
void SimRunner::LetInWhoIsListening(float) {
  const sim::SimWorld& world = _loop->World();
  const bool runOver = _letsJoinersIn && world.Run != nullptr && world.Run->Over;
  const sim::Vec2 origin = _setup.Hub ? _setup.Hub->PlayerSpawn() : sim::Vec2::Zero;
  // Admitting may change the list under us.
  const std::vector<std::int32_t> listening(_wire->Listening().begin(), _wire->Listening().end());
  for (const std::int32_t t : listening) {
    const int asked = _wire->TimesAsked(t);
    bool answered = false;
    for (std::size_t i = 0; i < _finishedWith.size(); ++i)
      answered = answered || (_finishedWith[i] == t && _finishedAsking[i] == asked);
    if (answered || StillHasItsPlayer(t)) continue;
    // Once the run is over, a transport that already had a session id gets no new answer, while a
    // first-time asker still goes on to Admit.
    if (runOver && _session->SessionIdOf(t) != 0) continue;
    const JoinAdmission answer = _wire->Admit(t, _net->EarliestArrivalTick(), world, origin);
    // These two answers only mean "ask again later", so they are not recorded as final and the
    // transport is tried again on the next pass.
    if (answer == JoinAdmission::NotYet || answer == JoinAdmission::EarlierArrivalCatchingUp)
      continue;
    bool updated = false;
    for (std::size_t i = 0; i < _finishedWith.size(); ++i)
      if (_finishedWith[i] == t) {
        _finishedAsking[i] = asked;
        updated = true;
      }
    if (!updated) {
      _finishedWith.push_back(t);
      _finishedAsking.push_back(asked);
    }
    // In a hub the newcomer has just been given its number, so its id is one below the next: a
    // NextPlayerId of 4 means player 3. A run's joiner only watches at first, so its line speaks
    // of the next room instead.
    if (answer == JoinAdmission::Admitted) {
      if (_letsJoinersIn)
        platform::Log::Info({},
                            "[Join] let transport " + std::to_string(t) +
                                " in to watch the run from tick " + std::to_string(_net->Tick()) +
                                "; it arrives at the next room's start once it has caught up",
                            this);
      else
        platform::Log::Info({},
                            "[Join] let transport " + std::to_string(t) + " in as player " +
                                std::to_string(_session->NextPlayerId() - 1) + ", live on tick " +
                                std::to_string(_net->EarliestArrivalTick()),
                            this);
      continue;
    }
    platform::Log::Warning({},
                           "[Join] transport " + std::to_string(t) + " was not let in: " +
                               std::string(net::lockstep::NameOf(answer)) + ". " + WhyNot(answer),
                           this);
    // A refusal is sent only while there is a connection to carry it, which Gone rules out.
    if (answer != JoinAdmission::Gone) _wire->Refuse(t, answer);
  }
}

// The caster leaves the world before anything else is decided. Player 1 is the host, and without
// it the session cannot go on, so its drop ends the session as a lost host.
void SimRunner::OnPlayerDropped(std::int32_t playerId) {
  if (_sim) _sim->World().RemovePlayer(playerId);
  if (playerId == 1) EndSession(true);
}

// Seats a new session player in this machine's world, by hub or run rules. An arrival before the
// loop exists is ignored. If seating throws, this world no longer matches the party's, so the
// session is ended before the error travels on.
void SimRunner::OnPlayerArrived(std::int32_t playerId) {
  if (!_loop) return;
  try {
    if (_setup.Mode == SceneMode::Hub) {
      sim::SimWorld& world = _sim->World();
      const auto players = _session->Players();
      // The newcomer is already in the session's list, so both its index and the count include it:
      // the third arrival takes seat index 2 of 3. ClearOfPlayers then adjusts that seat against
      // those already standing in the hub.
      int index = 0;
      for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i] == playerId) index = static_cast<int>(i);
      const sim::Vec2 seat = sim::SpawnPlacement::HubSeat(_setup.Hub->PlayerSpawn(), index,
                                                          static_cast<int>(players.size()));
      world.AddHubPlayer(playerId, sim::SpawnPlacement::ClearOfPlayers(seat, world));
    } else {
      SeatInTheRun(playerId);
    }
  } catch (...) {
    EndSession(false);
    throw;
  }
}

// Seats the arrival with the class recorded for it and checks that the simulation used the
// announced id. Up to the local-player test the steps concern the shared world; what follows
// touches only the newcomer's own screens.
void SimRunner::SeatInTheRun(std::int32_t playerId) {
  const sim::RunState* run = Run();
  if (run == nullptr || run->Over) return;
  NetLoop::ArrivalRecord record;
  if (!_net->TryGetArrival(playerId, record))
    throw sim::InvalidOperationException(
        "session player " + std::to_string(playerId) +
        " arrived in the run with no arrival recorded for it, so there is no class to seat it in");
  const sim::PlayerState& caster = _sim->Arrive(playerId, record.Class);
  if (caster.Id != playerId)
    throw sim::InvalidOperationException(
        "session player " + std::to_string(playerId) + " arrived but their caster is sim player " +
        std::to_string(caster.Id) +
        "; the run seats a joiner under the id the host announced, and every command it files "
        "would be matched to nobody");
  if (playerId != _session->LocalPlayerId()) return;
  _playerId = playerId;
  // A newcomer sees its skill tree, or the practice bench.
  const RunScreen open = _screens.Current();
  // Only a new arrival gets the tree or bench opened for it. One of another kind keeps its
  // screens, and a tree or bench that is already open is left alone.
  if (record.Kind == net::lockstep::ArrivalKind::New && open != RunScreen::Tree &&
      open != RunScreen::Bench)
    _screens.Apply(run->Practice ? ScreenInput::Bench : ScreenInput::Tree, _prompt);
}

// Lets the wire decide, from the step's events, whether waiting joiners may arrive now. A result
// of 0 or less means nobody does, and then nothing is logged. The wire may have been released
// while the loop still runs, hence the first check.
void SimRunner::ArriveAfterStep(std::span<const sim::SimEvent> events) {
  if (!_wire) return;
  const int arriving = _wire->ArriveAfterStep(_loop->World(), events);
  if (arriving <= 0) return;
  const sim::RunState* run = Run();
  const std::string where = run == nullptr || run->Practice
                                ? std::string("in practice")
                                : "at the start of floor " + std::to_string(run->Floor) + " room " +
                                      std::to_string(run->Room);
  platform::Log::Info({},
                      "[Join] " + std::to_string(arriving) + " joiner(s) arrive on tick " +
                          std::to_string(_net->EarliestArrivalTick()) + ", " + where,
                      this);
}

// Returns 0 both without a session and for a transport that has no player, so 0 must never be
// treated as a seat.
int SimRunner::PlayerIdOf(std::int32_t transportId) const noexcept {
  return _session ? _session->SessionIdOf(transportId) : 0;
}

bool SimRunner::LettingSomebodyIn() const noexcept {
  return _letsPeopleIn && _net && _net->ArrivalCatchingUp();
}

// Only raises flags and loads nothing, which lets handlers call it in the middle of a pump or a
// step; FollowTheParty does the leaving later. _hostGone sticks, so a later EndSession(false) does
// not hide that the host was lost.
void SimRunner::EndSession(bool hostGone) {
  _sessionOver = true;
  _hostGone = _hostGone || hostGone;
}

std::int32_t SimRunner::NextLocalCommandTick() const noexcept {
  return _net ? _net->Tick() + kInputDelay : 0;
}

// Takes ownership of a join that has its world ready. The checks run before the move: the join
// must be Restored and its kind must fit the scene, so a run's join needs Run mode and a hub's
// join needs Hub mode.
void SimRunner::SetJoin(std::unique_ptr<JoinClient> join) {
  if (_awakeRan)
    throw sim::InvalidOperationException(
        "SetJoin must be called before the set-up runs: the set-up has already built this "
        "runner's own world, so the joined one would be stored and never stepped.");
  if (!join) throw sim::ArgumentNullException("join");
  if (join->State() != JoinState::Restored)
    throw sim::ArgumentException("this join is " + std::string(NameOf(join->State())) +
                                     ", not Restored: there is no world, session or loop to "
                                     "step yet",
                                 "join");
  const bool fits =
      join->JoinsARun() ? _setup.Mode == SceneMode::Run : _setup.Mode == SceneMode::Hub;
  if (!fits)
    throw sim::InvalidOperationException(
        "SetJoin was handed a " + std::string(join->JoinsARun() ? "run's" : "hub's") + " join in " +
        std::string(game::NameOf(_setup.Mode)) +
        " mode; a hub takes a hub's join and a run takes a join into a run in progress");
  _join = std::move(join);
}

// A run's join is Restored while its machine watches and has no caster yet. The answer turns false
// as soon as the join's state moves on, for instance to Live.
bool SimRunner::Spectating() const noexcept {
  return _join && _join->JoinsARun() && _join->State() == JoinState::Restored;
}

// Takes over the session, loop and wire that the join built. _session and _net are set before
// SubscribeSession because it reads both. The clock is refreshed before Adopt hands the join a
// callback that reads it.
void SimRunner::AdoptJoin() {
  _session = _join->RestoredSession();
  _net = _join->Net();
  SubscribeSession(true);
  _wire = _join->Wire();
  _netClock = ReadNetClock();
  _join->Adopt(
      [this] { return _netClock; },
      [this](const std::string& why) { platform::Log::Warning({}, "[RunWire] " + why, this); });
}

// Swaps the machine's own hub for the host's. The id check covers the joined world before its ids
// are used, and the loop is rebuilt because the old one steps the old simulation.
void SimRunner::TakeTheJoin() {
  AdoptJoin();
  _sim = _join->Simulation();
  std::vector<std::int32_t> casters;
  for (const auto& player : _sim->World().Players) casters.push_back(player->Id);
  RequireIdSpace(casters, true);
  _playerId = _session->LocalPlayerId();
  _loop = std::make_shared<GameLoop>(_sim.get());
  // Tick numbers from the old world mean nothing in the joined one. A leftover _filedTick equal to
  // the first target would stop that command from being filed. Queued choices go too, since they
  // were made for the old world.
  _pendingTick = -1;
  _filedTick = -1;
  DropQueuedChoices();
}

// Differs from TakeTheJoin by leaving out the id check: a watcher has no caster yet, so the
// casters and session players need not line up. ReadLockstepCommands refreshes _playerId until the
// session has given this machine its id.
void SimRunner::TakeTheRunJoin() {
  AdoptJoin();
  _sim = _join->Simulation();
  _playerId = _session->LocalPlayerId();
  _loop = std::make_shared<GameLoop>(_sim.get());
  _pendingTick = -1;
  _filedTick = -1;
  DropQueuedChoices();
}

// Starts the join to the host's hub once the party, a transport and a host id are all there.
// Returning early with _listenThrough still set means "try again next frame"; clearing it ends the
// attempts. It reads _setup.Hub, so it needs a hub scene.
void SimRunner::StartListening() {
  net::IPartyTransport* transport =
      _transport != nullptr ? _transport : RunLaunch::ActiveTransport().get();
  // A party given up since is nobody to listen through.
  if (_listenThrough != RunLaunch::CurrentParty()) {
    _listenThrough = nullptr;
    return;
  }
  if (transport == nullptr) return;
  const int host = _listenThrough->HostTransportId();
  if (host == Party::NoHost) return;
  _listenThrough = nullptr;
  std::optional<net::JoinEnvelope::Identity> identity;
  // The identity goes along only when the player is signed in. Its class comes from the saved
  // preference, then from the claimed class, then from the last one played.
  if (const std::optional<std::string>& id = net::RelayTransport::SignedInPlayerId()) {
    const std::optional<sim::ClassId> cls = Preferences::Class();
    identity = net::JoinEnvelope::Identity{
        id, cls ? *cls : RunLaunch::Claimed().value_or(RunLaunch::LastClass())};
  }
  // A machine waiting for the party's next hub stays quiet until the host
  // announces an open hub.
  _join = std::make_unique<JoinClient>(
      transport, host, _setup.Hub->ToShape(), _setup.Hub->PlayerSpawn(), kInputDelay,
      GameVersion::Current(), identity, !RunLaunch::WaitingForHub());
}

// Follows a join through two stages, told apart by _net. Without it the machine is still in its
// own hub, waiting for the join to fail or restore a world. With it the world has been taken over,
// and what matters is a failure, a drop or going live.
void SimRunner::WatchTheJoin() {
  JoinClient& join = *_join;
  if (!_net) {
    switch (join.State()) {
      case JoinState::Failed:
        JoinFailed(join.Failure().value_or(std::string()), join.ReconnectWouldHelp());
        return;
      // GoWatchTheRun moves _join away, and a failure may dispose of it, so the local reference
      // must not be used after these calls. That is why each branch returns straight away.
      case JoinState::Restored:
        if (join.JoinsARun())
          GoWatchTheRun();
        else
          TakeTheJoin();
        return;
      default:
        return;
    }
  }
  if (join.State() == JoinState::Failed) {
    JoinFailed(join.Failure().value_or(std::string()), join.ReconnectWouldHelp());
    return;
  }
  if (_droppedHere) {
    JoinFailed(net::lockstep::Format("the host dropped this machine's player {0}, after it had "
                                     "gone live; its transport id is spent in the host's session",
                                     {_playerId}),
               true);
    return;
  }
  // _wentLive makes this happen once, although the join stays Live on later frames.
  if (!_wentLive && join.State() == JoinState::Live) {
    _wentLive = true;
    RunLaunch::JoinWentLive();
    RunLaunch::SetWaitingForHub(false);
  }
}

// Carries the join over into the run scene. The held seat is read before the join is moved, since
// the log line needs it afterwards. _rejoining then keeps FollowTheParty from doing more in this
// scene.
void SimRunner::GoWatchTheRun() {
  const std::int32_t held = _join->HeldSeat();
  RunLaunch::QueueRunJoin(std::move(_join));
  RunLaunch::SetWaitingForHub(false);
  platform::Log::Info({},
                      "[Join] the party is mid-run; watching until the next room (held seat " +
                          std::to_string(held) + ")",
                      this);
  _rejoining = true;
  platform::Scenes::Load(RunSceneName);
}

// Sorts a failed join into four ends: a full party goes home, a refusal that the next hub may lift
// waits for it, a failure that a fresh id may cure reconnects, and the rest stops asking. The
// refusal is copied first because DisposeJoin destroys the join.
void SimRunner::JoinFailed(const std::string& why, bool reconnectWouldHelp) {
  const std::optional<JoinAdmission> refused = _join->RefusedWith();
  if (refused == JoinAdmission::PartyFull) {
    platform::Log::Warning({}, "[Join] " + why + ": going home", this);
    DisposeJoin();
    _rejoining = true;
    GiveUpWith(why);
    return;
  }
  if (refused == JoinAdmission::TooLarge || refused == JoinAdmission::RunEnding) {
    platform::Log::Warning({}, "[Join] " + why + ": waiting for the party's next hub", this);
    RunLaunch::SetHomeMessage(why);
    RunLaunch::SetWaitingForHub(true);
    // With a net loop the machine already stands in the host's world and must leave it through
    // EndSession. Without one it is still in its own hub, so it drops the join and listens through
    // the same party again.
    if (_net) {
      EndSession(false);
    } else {
      DisposeJoin();
      _listenThrough = RunLaunch::CurrentParty();
    }
    return;
  }
  if (reconnectWouldHelp) {
    // NoteFailedJoin says whether another attempt is left. The line names the attempt about to
    // start, so one failure so far is logged as attempt 2.
    if (RunLaunch::NoteFailedJoin()) {
      platform::Log::Warning({},
                             "[Join] " + why +
                                 ". Reconnecting under a fresh transport id (attempt " +
                                 std::to_string(RunLaunch::FailedJoins() + 1) + " of " +
                                 std::to_string(RunLaunch::MaxJoinAttempts) + ").",
                             this);
      _rejoining = true;
      Reconnect();
      return;
    }
    platform::Log::Warning({},
                           "[Join] stopped asking to be let into the host's hub: " + why +
                               ". That was attempt " + std::to_string(RunLaunch::MaxJoinAttempts) +
                               " of " + std::to_string(RunLaunch::MaxJoinAttempts) +
                               ". Going home.",
                           this);
    DisposeJoin();
    GiveUpWith(RunLaunch::JoinGaveUpReason());
    return;
  }
  RunLaunch::StopJoining();
  platform::Log::Warning({},
                         "[Join] stopped asking to be let into the host's hub: " + why +
                             ". A reconnect could not change that. This machine stays in its own "
                             "hub, and in the party's next run.",
                         this);
  if (_net)
    EndSession(false);
  else
    DisposeJoin();
}

void SimRunner::DisposeJoin() {
  if (!_join) return;
  _join->Dispose();
  _join.reset();
}

void SimRunner::Reconnect() {
  if (_reconnect)
    _reconnect();
  else
    PartyPump::Reconnect();
}

// An injected handler replaces the default way home entirely; the pump is used only when none was
// given. Reconnect follows the same pattern.
void SimRunner::GiveUpWith(const std::string& message) {
  if (_giveUp) {
    _giveUp(message);
    return;
  }
  PartyPump::GoHome(message);
}

// The handler captures this runner, so it is removed before the wire is disposed of. Calling this
// twice is harmless, since the second call finds no wire; ReturnToHub may release the wire well
// before LeaveLockstep does.
void SimRunner::ReleaseRunWire() {
  if (!_wire) return;
  _wire->Refused.Unsubscribe(_refusedToken);
  _wire->Dispose();
  _wire.reset();
}

// Cuts the callbacks before tearing anything down, so an event raised during disposal finds no
// runner. Resetting the handle silences the session's handlers; the net loop's need their tokens.
void SimRunner::LeaveLockstep() {
  _sessionHandle.reset();
  if (_net) {
    _net->Desynced.Unsubscribe(_desyncToken);
    _net->LocalPlayerDropped.Unsubscribe(_localDropToken);
  }
  DisposeJoin();
  ReleaseRunWire();
  if (_stallLog) _stallLog->Dispose();
  _stallLog.reset();
}

// Marks that the machine has come back and is trying to catch up with a run still in progress.
// While the mark stands, a local drop, a failed send or a silent host ends in the recovery
// message. Held input and queued choices are cleared so that stale ones are not filed.
void SimRunner::BeginForegroundRecovery() {
  const sim::RunState* run = Run();
  if (!_net || !_loop || run == nullptr || run->Over) return;
  _foregroundRecovery = true;
  ClearLocalInput();
  DropQueuedChoices();
}

void SimRunner::WatchStalls(bool stalled) {
  if (_applicationPaused) return;
  if (!_stallLogOpened) {
    // Set before the attempt, so a log that could not be opened is not tried again each frame;
    // later uses check the pointer.
    _stallLogOpened = true;
    _stallLog = StallLog::Open(_session->LocalPlayerId(), kInputDelay);
  }
  StallRecord ended;
  const std::int32_t waitingOn = stalled ? _net->WaitingOn() : 0;
  // Frame runs first in the condition so that the watch sees each frame even with no log open. It
  // returns true when a stall has a record to write.
  if (_stallWatch.Frame(_netClock, stalled, _net->Tick(), waitingOn, ended) && _stallLog)
    _stallLog->Stall(ended, _inputLead, _stretch);
  if (_stallLog && _stallLog->StatusDue(_netClock)) _stallLog->Status(_netClock, CoopReport());
}

std::string SimRunner::CoopReport() const {
  if (!_net) return "no session";
  std::vector<net::LinkRoundTrip> links;
  // Only the relay transport reports round trips. With another kind, or none, the cast gives null
  // and the report carries an empty list of links.
  if (const auto* relay = dynamic_cast<const net::RelayTransport*>(_transport))
    relay->CopyRoundTrips(links);
  return _stallWatch.Report(_netClock, _net->Tick(), _inputLead, _stretch,
                            _loop ? _loop->OwedTicks() : 0, links,
                            [this](std::int32_t transport) { return PlayerIdOf(transport); });
}

// Keeps recent aims in a ring indexed by tick modulo its size. The tick is stored beside the aim
// because a slot is reused, and the pair shows which tick it belongs to. A different net loop
// numbers its own ticks, so the ring is wiped when the loop changes.
void SimRunner::RememberSentAim(std::int32_t tick, sim::Vec2 aim) {
  if (_sentAimNet != _net.get()) {
    _sentAimTick.fill(-1);
    _sentAimNet = _net.get();
  }
  const std::size_t slot = static_cast<std::size_t>(tick) % _sentAimTick.size();
  _sentAimTick[slot] = tick;
  _sentAim[slot] = aim;
}

// Looks up an aim already sent for a tick at or beyond the current one, counting from 1: at tick
// 10, ahead 1 means tick 10 and ahead 3 means tick 12. A slot holding another tick counts as not
// found, and the aim is then zero.
bool SimRunner::TrySentAim(int ahead, sim::Vec2& aim) const noexcept {
  aim = sim::Vec2::Zero;
  if (!_net || ahead < 1 || _sentAimNet != _net.get()) return false;
  const std::int32_t tick = _net->Tick() + ahead - 1;
  const std::size_t slot = static_cast<std::size_t>(tick) % _sentAimTick.size();
  if (_sentAimTick[slot] != tick) return false;
  aim = _sentAim[slot];
  return true;
}

// Converts at 30 ticks a second, so a delay of 3 ticks gives 0.1 s.
float SimRunner::InputDelaySeconds() const noexcept {
  return _net ? static_cast<float>(_net->InputDelayTicks()) / 30.0f : 0.0f;
}

int SimRunner::LocalInputDelayTicks() const noexcept { return _net ? _net->InputDelayTicks() : 0; }

}  // namespace game
