/*
 * Takes a joining machine from listening, through a restored copy of the host's world, to live
 * play. The constructor subscribes to the transport, and OnReceived sorts what arrives: commands
 * are kept, a join envelope, whole or in chunks, goes to Restore, and a refusal ends in Fail.
 * Restore rebuilds the world, session and loop, then replays the kept frames through a new wire.
 * The state goes from Listening to Restored to Live, and can turn to Failed from the first two.
 * The wire is this object's to dispose of until Adopt is called.
 */
#include "net/lockstep/JoinClient.h"

#include <algorithm>
#include <cstdio>

#include "net/lockstep/LockstepText.h"
#include "net/wire/FullSnapshot.h"
#include "net/wire/PartyVersion.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"

namespace net::lockstep {

namespace {

std::string Hex16(std::uint64_t value) {
  // Sixteen digits and the terminating null fill the 17 bytes.
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(value));
  return text;
}

// Reads little-endian through an unsigned value, so the top byte can be shifted into the sign bit:
// bytes 2C 01 00 00 give 300. There is no bounds check here; callers test the length first.
std::int32_t I32(std::span<const std::uint8_t> b, int at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t{b[static_cast<std::size_t>(at + i)]} << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

// A null room becomes the empty one, since the fingerprint is taken from the room itself.
JoinClient::JoinClient(IPartyTransport* transport, std::int32_t hostTransportId,
                       std::shared_ptr<const sim::RoomShape> room, sim::Vec2 seatOrigin,
                       std::int32_t inputDelayTicks, const std::string& version,
                       std::optional<JoinEnvelope::Identity> identity, bool sayNow)
    : _transport(transport),
      _hostTransportId(hostTransportId),
      _room(room ? std::move(room) : sim::RoomShape::Empty()),
      _inputDelayTicks(inputDelayTicks),
      _fingerprint(JoinEnvelope::Fingerprint(*_room, seatOrigin, nullptr)) {
  if (_transport == nullptr) throw sim::ArgumentNullException("transport");
  _listeningFrame = identity ? PartyVersion::ListeningFrame(version, *identity)
                             : PartyVersion::ListeningFrame(version);
  // The session's arrival handler holds this cell weakly instead of holding the client, so it can
  // tell when the client is gone.
  _self = std::make_shared<JoinClient*>(this);
  _receivedToken =
      _transport->Received.Subscribe([this](int from, std::span<const std::uint8_t> data,
                                            int length) { OnReceived(from, data, length); });
  _listening = true;
  // The announcement follows the subscription, so even an immediate answer finds a handler.
  // Without sayNow the client stays silent until the host's hub-open message.
  if (sayNow) _transport->Send(_listeningFrame, static_cast<int>(_listeningFrame.size()));
}

JoinClient::~JoinClient() { Dispose(); }

void JoinClient::StopListening() {
  // Dispose, Fail, Restore and OnArrived can each get here; the flag makes sure the token is
  // unsubscribed once.
  if (!_listening) return;
  _listening = false;
  _transport->Received.Unsubscribe(_receivedToken);
}

void JoinClient::Dispose() {
  StopListening();
  if (_net && _droppedToken != 0) {
    _net->LocalPlayerDropped.Unsubscribe(_droppedToken);
    _droppedToken = 0;
  }
  *_self = nullptr;
  ReleaseUnadoptedWire();
}

void JoinClient::ReleaseUnadoptedWire() {
  if (_wire && !_adopted) _wire->Dispose();
}

// Refusals that the wire raised before there was an owner were queued, and are handed over here in
// order; later ones go straight to the callback. With a null callback the queued ones are dropped.
void JoinClient::Adopt(std::function<float()> clock,
                       std::function<void(const std::string&)> refused) {
  _clock = std::move(clock);
  _adopted = true;
  for (const auto& text : _refusals)
    if (refused) refused(text);
  _refusals.clear();
  _adoptedRefused = std::move(refused);
}

void JoinClient::OnReceived(std::int32_t from, std::span<const std::uint8_t> data, int length) {
  if (data.empty() || length <= 0) return;
  // The stated length is cut to what the buffer holds, so offsets checked against it stay inside
  // data.
  length = std::min(length, static_cast<int>(data.size()));
  const std::uint8_t kind = data[0];
  const bool host = from == _hostTransportId;
  const std::int32_t self = _transport->LocalId();
  // Handled before the state test below, so a refusal can still fail a join that has been restored
  // but isn't live yet.
  if (kind == RunWire::TagJoinRefused && length == RunWire::JoinRefusedBytes && host &&
      I32(data, 1) == self) {
    Refused(static_cast<JoinAdmission>(I32(data, 5)));
    return;
  }
  if (_state != JoinState::Listening) return;
  if (kind == RunWire::TagCommand) {
    // Commands are kept from every sender, not just the host. Until the first chunk arrives each
    // sender keeps only its newest KeptPerSender() frames, the oldest making room. After that
    // nothing is dropped, so commands sent while the envelope is in transit all reach the replay.
    if (!_chunks.Started()) {
      const auto kept = std::count_if(_heard.begin(), _heard.end(),
                                      [from](const auto& h) { return h.first == from; });
      if (kept >= KeptPerSender()) {
        const auto oldest = std::find_if(_heard.begin(), _heard.end(),
                                         [from](const auto& h) { return h.first == from; });
        _heard.erase(oldest);
      }
    }
    _heard.emplace_back(from, std::vector<std::uint8_t>(data.begin(), data.begin() + length));
    return;
  }
  if (kind == RunWire::TagJoin && length >= 5 && host && I32(data, 1) == self) {
    Restore(data, length);
    return;
  }
  if (host && JoinChunks::RecipientOf(data, length) == self) {
    std::optional<std::vector<std::uint8_t>> envelope;
    // Add returns true once the envelope is complete, and only then may the optional be read.
    if (_chunks.Add(data, length, envelope)) Restore(*envelope, static_cast<int>(envelope->size()));
    return;
  }
  // Host records that arrive between chunks join the same list as the commands, so the replay
  // keeps their order of arrival. Before the first chunk they are ignored.
  if (_chunks.Started() && host &&
      (kind == RunWire::TagDrop || kind == RunWire::TagDesync || kind == RunWire::TagArrival)) {
    _heard.emplace_back(from, std::vector<std::uint8_t>(data.begin(), data.begin() + length));
    return;
  }
  if (kind == RunWire::TagHubOpen && length == 1 && host)
    _transport->Send(_listeningFrame, static_cast<int>(_listeningFrame.size()));
}

void JoinClient::Refused(JoinAdmission answer) {
  if (_state == JoinState::Live || _state == JoinState::Failed) return;
  _refusedWith = answer;
  // The second argument of Fail says whether a reconnect would help. It is true where the
  // transport id is already taken, since a reconnect brings a fresh id, and false for a full party
  // or another version.
  switch (answer) {
    case JoinAdmission::PartyFull:
      Fail("Party is full", false);
      return;
    case JoinAdmission::TooLarge:
      Fail("Can't join: run too large", false);
      return;
    case JoinAdmission::HasAPlayer:
      Fail(Format("the host already has a player on this machine's transport {0}, and one "
                  "transport id belongs to one player forever; a reconnect comes back under a "
                  "fresh one",
                  {_transport->LocalId()}),
           true);
      return;
    case JoinAdmission::VersionMismatch:
      Fail("the host runs another version of Velmora", false);
      return;
    case JoinAdmission::RunEnding:
      Fail("Run is ending \xE2\x80\x94 join from the hub", false);
      return;
    default: {
      // An answer that has no name is shown by its number.
      const auto name = NameOf(answer);
      Fail("the host turned this machine away (" +
               (name.empty() ? std::to_string(static_cast<std::int32_t>(answer))
                             : std::string(name)) +
               ")",
           true);
      return;
    }
  }
}

void JoinClient::Fail(const std::string& reason, bool reconnectWouldHelp) {
  StopListening();
  ReleaseUnadoptedWire();
  // The reason and state are set before the event is raised, so a handler that reads them already
  // sees the failure.
  _failure = reason;
  _reconnectWouldHelp = reconnectWouldHelp;
  _state = JoinState::Failed;
  Failed.Raise(reason);
}

void JoinClient::Restore(std::span<const std::uint8_t> bytes, int length) {
  JoinEnvelope::Contents contents;
  std::string why;
  if (!JoinEnvelope::TryRead(bytes, length, contents, why)) {
    Fail("the host's join envelope could not be read: " + why, true);
    return;
  }
  if (contents.HostTransportId() != _hostTransportId) {
    Fail(Format("the host's join envelope names transport {0} as session player 1, but the host "
                "is transport {1}; it describes some other party",
                {contents.HostTransportId(), _hostTransportId}),
         true);
    return;
  }
  // One field serves two kinds of envelope: the special value AtARoomStart means a run, and
  // otherwise it is the tick on which this player arrives in the hub.
  const bool run = contents.EffectiveTick == JoinEnvelope::AtARoomStart;
  // The hub's room is already here, so its fingerprint can be checked before a world is built. A
  // run's room comes with the restored world, so that check waits until the world has been read.
  if (!run && contents.Fingerprint != _fingerprint) {
    Fail("the host's world was built on a different room, seat or arena (fingerprint 0x" +
             Hex16(contents.Fingerprint) + ", this hub's is 0x" + Hex16(_fingerprint) +
             "); restoring it here would put the party's casters among the wrong walls",
         true);
    return;
  }
  auto simulation = std::make_unique<sim::Simulation>(run ? nullptr : _room, 1);
  int consumed = 0;
  if (!WorldSnapshot::TryRead(&simulation->World(), bytes, contents.WorldOffset,
                              length - contents.WorldOffset, consumed, nullptr)) {
    Fail("the world in the host's join envelope could not be restored", true);
    return;
  }
  const sim::SimWorld& world = simulation->World();
  auto barrier = std::make_shared<TickBarrier>(_inputDelayTicks);
  std::shared_ptr<Session> session;
  std::unique_ptr<NetLoop> loop;
  std::optional<std::string> refused;
  if (run) {
    if (!world.Run) {
      Fail("the host's envelope is a run's, but the world in it has no run", true);
      return;
    }
    // The arena's spawn point takes the place that the seat origin has in the hub's fingerprint;
    // without an arena it is the default Vec2.
    const sim::Vec2 origin = world.Run->Arena ? world.Run->Arena->PlayerSpawn : sim::Vec2();
    const std::uint64_t here = JoinEnvelope::FingerprintOf(world, origin);
    if (here != contents.Fingerprint) {
      Fail("the run's room regenerated here (fingerprint 0x" + Hex16(here) +
               ") is not the host's (0x" + Hex16(contents.Fingerprint) +
               "); this build generates another room from the same run",
           true);
      return;
    }
    // In a run the machine only observes at first: the session is given player 0, and the id from
    // the envelope is put aside in _heldSeat.
    session = std::make_shared<Session>(Session::Joining(0, contents.Players, contents.Map));
    loop =
        NetLoop::Observe(session, barrier, world.Tick, contents.Drops, contents.Arrivals, refused);
  } else {
    session = std::make_shared<Session>(
        Session::Joining(contents.PlayerId, contents.Players, contents.Map));
    loop = NetLoop::Restore(session, barrier, world.Tick, contents.Drops, contents.Arrivals,
                            refused, false);
  }
  if (!loop) {
    Fail("the records in the host's join envelope could not be restored: " + refused.value_or(""),
         true);
    return;
  }
  if (!run) {
    std::optional<std::string> own;
    // ReceiveArrival returns no result that is used here; a refusal comes through this event, so a
    // short-lived handler catches its text.
    const int token =
        loop->ArrivalRefused.Subscribe([&own](const std::string& text) { own = text; });
    loop->ReceiveArrival(Session::HostPlayerId, contents.PlayerId, _transport->LocalId(),
                         contents.EffectiveTick, ArrivalKind::New, sim::ClassId{}, false);
    // The handler refers to the local variable own, so it has to be removed before this block
    // ends.
    loop->ArrivalRefused.Unsubscribe(token);
    if (own) {
      Fail("this machine's own arrival could not be recorded: " + *own, true);
      return;
    }
    // A hub join needs nothing more from this subscription. A run join keeps it until OnArrived,
    // so the host can still refuse it.
    StopListening();
  }
  // Every failure above returns before this point, so a failed restore leaves none of these
  // members half set.
  _session = session;
  _barrier = barrier;
  _net = std::move(loop);
  _simulation = std::move(simulation);
  _joinsARun = run;
  _effectiveTick = run ? 0 : contents.EffectiveTick;
  _heldSeat = run ? contents.PlayerId : 0;
  // The clock is looked up on each call, so the wire can be built before Adopt supplies one; until
  // then the time reads 0.
  _wire = std::make_shared<RunWire>(_net.get(), _session, _transport,
                                    [this] { return _clock ? _clock() : 0.0f; });
  _wire->Refused.Subscribe([this](const std::string& text) {
    if (_adoptedRefused)
      _adoptedRefused(text);
    else
      _refusals.push_back(text);
  });
  auto held = std::move(_heard);
  _heard.clear();
  // The Refused handler is attached before this replay, so a kept frame that the wire turns down
  // is reported instead of lost.
  for (const auto& [from, frame] : held) _wire->Replay(from, frame, static_cast<int>(frame.size()));
  _droppedToken = _net->LocalPlayerDropped.Subscribe([this](std::int32_t tick) {
    if (_state != JoinState::Restored) return;
    Fail(Format("the host dropped this machine's player {0}, announced on tick {1}, before it "
                "went live; a drop is irrevocable, so the join has failed and a retry is a "
                "reconnect",
                {_session->LocalPlayerId(), tick}),
         true);
  });
  // This handler stays in the session's list and may outlive the client. A failed lock means the
  // cell is gone, and a null inside it means Dispose has run; either way nothing is called.
  _session->Arrived.push_back([weak = std::weak_ptr<JoinClient*>(_self)](std::int32_t player) {
    if (auto self = weak.lock(); self && *self) (*self)->OnArrived(player);
  });
  _state = JoinState::Restored;
}

void JoinClient::OnArrived(std::int32_t playerId) {
  // The session reports other players' arrivals as well; only this machine's own, after a restore,
  // makes the join live.
  if (_state != JoinState::Restored || playerId != _session->LocalPlayerId()) return;
  StopListening();
  // Going live ends the watch for drops, so a later drop no longer counts as a failed join.
  if (_droppedToken != 0) {
    _net->LocalPlayerDropped.Unsubscribe(_droppedToken);
    _droppedToken = 0;
  }
  // The loop's current tick replaces the value set in Restore, which was 0 for a run.
  _effectiveTick = _net->Tick();
  _state = JoinState::Live;
}

}  // namespace net::lockstep
