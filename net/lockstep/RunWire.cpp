/*
 * Loop events and runner calls are encoded into one reused outbox and sent at once, while
 * admission traffic may wait in a queue that Pump drains. Incoming frames pass length and sender
 * checks before the loop gets their content. A newcomer is registered when it says it is
 * listening; Admit then announces it directly in a hub, or in a run makes it an observer fed with
 * past commands and hashes. Once it reports being caught up, ArriveAfterStep can seat it. The loop
 * and transport are borrowed and must outlive Dispose.
 */
#include "net/lockstep/RunWire.h"

#include <algorithm>

#include "net/lockstep/JoinEnvelope.h"
#include "net/lockstep/LockstepText.h"
#include "net/wire/CommandCodec.h"
#include "net/wire/SimulationFormat.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomPoints.h"

namespace net::lockstep {

namespace {

// Little-endian on every machine: -2 is stored as FE FF FF FF. The unsigned copy keeps the shifts
// free of sign extension, and the caller guarantees four bytes from at.
void PutI32(std::span<std::uint8_t> b, int at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

void PutU64(std::span<std::uint8_t> b, int at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i)
    b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::int32_t GetI32(std::span<const std::uint8_t> b, int at) {
  std::uint32_t u = 0;
  // Each byte is widened to 32 unsigned bits first; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  for (int i = 0; i < 4; ++i) u |= std::uint32_t{b[static_cast<std::size_t>(at + i)]} << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::uint64_t GetU64(std::span<const std::uint8_t> b, int at) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= std::uint64_t{b[static_cast<std::size_t>(at + i)]} << (8 * i);
  return u;
}

// The 5 is CommandHeaderBytes: one tag byte and a four-byte tick in front of the encoded command.
constexpr int LargestCommandMessage = 5 + net::CommandCodec::MaxBytes;

}  // namespace

std::string_view NameOf(JoinAdmission answer) noexcept {
  // There is no default label, so a compiler can warn when an enumerator is added without a name
  // here.
  switch (answer) {
    case JoinAdmission::Admitted:
      return "Admitted";
    case JoinAdmission::NotYet:
      return "NotYet";
    case JoinAdmission::PartyFull:
      return "PartyFull";
    case JoinAdmission::TooLarge:
      return "TooLarge";
    case JoinAdmission::EarlierArrivalCatchingUp:
      return "EarlierArrivalCatchingUp";
    case JoinAdmission::Gone:
      return "Gone";
    case JoinAdmission::NotAHub:
      return "NotAHub";
    case JoinAdmission::HasAPlayer:
      return "HasAPlayer";
    case JoinAdmission::VersionMismatch:
      return "VersionMismatch";
    case JoinAdmission::RunEnding:
      return "RunEnding";
  }
  return "";
}

const std::uint8_t RunWire::HubOpenFrame[1] = {RunWire::TagHubOpen};

RunWire::RunWire(NetLoop* net, std::shared_ptr<Session> session, IPartyTransport* transport,
                 Clock clock)
    : _net(net), _session(std::move(session)), _transport(transport), _clock(std::move(clock)) {
  // The null checks come before the first use of these pointers further down, so a bad argument
  // throws before anything is subscribed.
  if (_net == nullptr) throw sim::ArgumentNullException("net");
  if (!_session) throw sim::ArgumentNullException("session");
  if (_transport == nullptr) throw sim::ArgumentNullException("transport");
  if (!_clock) throw sim::ArgumentNullException("clock");
  if (!_session->HasTransportIds())
    throw sim::InvalidOperationException(
        "this session has no transport ids, so nothing arriving on the wire can be attributed to "
        "a player; Party.Begin maps them once, at the moment the run's roster is frozen");
  // Both sides must agree on who this machine is, because its own frames are attributed by the
  // other peers through the same kind of map. A mismatch stops the wire before it sends anything.
  const std::int32_t mapped = _session->SessionIdOf(_transport->LocalId());
  if (mapped != _session->LocalPlayerId())
    throw sim::InvalidOperationException(
        Format("this machine's transport id {0} maps to session player {1}, but the session says "
               "it is player {2}; the run and the lobby ranked different rosters",
               {_transport->LocalId(), mapped, _session->LocalPlayerId()}));
  // Holds the largest encodable command, but no more than one frame carries. With a very small
  // frame limit, the 21 bytes of a desync message, the longest fixed message built here, are the
  // floor before that cap.
  _outbox.resize(static_cast<std::size_t>(
      std::min(LargestCommandMessage, std::max(DesyncBytes, _transport->MaxFrameBytes()))));
  _receivedToken =
      _transport->Received.Subscribe([this](int from, std::span<const std::uint8_t> data,
                                            int length) { OnReceived(from, data, length); });
  _leftToken = _transport->Left.Subscribe([this](int id) { OnLeft(id); });
  // Dropped is a plain list without tokens, so this handler stays in it after the wire is gone. It
  // therefore holds a weak pointer to a cell instead of this: the cell is null after Dispose and
  // expired after destruction, and both make the handler do nothing.
  _self = std::make_shared<RunWire*>(this);
  _session->Dropped.push_back([weak = std::weak_ptr<RunWire*>(_self)](std::int32_t player) {
    if (auto self = weak.lock(); self && *self) (*self)->OnDropped(player);
  });
  _dropToken = _net->DropAnnounced.Subscribe([this](std::int32_t player, std::int32_t tick) {
    _outbox[0] = TagDrop;
    PutI32(_outbox, 1, player);
    PutI32(_outbox, 5, tick);
    SendOutbox(DropBytes);
  });
  _desyncToken =
      _net->Desynced.Subscribe([this](std::int32_t tick, std::uint64_t theirs, std::uint64_t mine) {
        // Only the host tells the party about a desync; on other machines the event sends nothing.
        if (!_session->IsHost()) return;
        _outbox[0] = TagDesync;
        PutI32(_outbox, 1, tick);
        PutU64(_outbox, 5, theirs);
        PutU64(_outbox, 13, mine);
        SendOutbox(DesyncBytes);
      });
  _arrivalToken = _net->ArrivalAnnounced.Subscribe(
      [this](std::int32_t player, std::int32_t transportId, std::int32_t tick) {
        // The event carries no kind or class, so both are looked up in the loop's record and
        // written as single bytes after the three integers: 1 + 4 + 4 + 4 + 1 + 1 = 15 bytes.
        NetLoop::ArrivalRecord record;
        _net->TryGetArrival(player, record);
        _outbox[0] = TagArrival;
        PutI32(_outbox, 1, player);
        PutI32(_outbox, 5, transportId);
        PutI32(_outbox, 9, tick);
        _outbox[13] = static_cast<std::uint8_t>(record.Kind);
        _outbox[14] = static_cast<std::uint8_t>(record.Class);
        SendOutbox(ArrivalBytes);
      });
  // What the loop refuses comes out of the same Refused event as the wire's own refusals. Each
  // token is kept with its event, since a token alone does not tell Dispose where to unsubscribe.
  for (auto* event :
       {&_net->DropRefused, &_net->CommandRefused, &_net->HashRefused, &_net->ArrivalRefused})
    _refusalTokens.emplace_back(
        event, event->Subscribe([this](const std::string& why) { Refused.Raise(why); }));
}

RunWire::~RunWire() { Dispose(); }

// May be called more than once; the destructor calls it too. The handlers capture this, so they
// must be gone before the members are destroyed.
void RunWire::Dispose() {
  if (_disposed) return;
  _disposed = true;
  _transport->Received.Unsubscribe(_receivedToken);
  _transport->Left.Unsubscribe(_leftToken);
  *_self = nullptr;
  _net->DropAnnounced.Unsubscribe(_dropToken);
  _net->Desynced.Unsubscribe(_desyncToken);
  _net->ArrivalAnnounced.Unsubscribe(_arrivalToken);
  for (auto& [event, token] : _refusalTokens) event->Unsubscribe(token);
  _refusalTokens.clear();
}

// Send takes no recipient. A message meant for one machine, such as a join refusal, carries that
// machine's transport id in its payload instead.
void RunWire::SendOutbox(int length) { _transport->Send(_outbox, length); }

// Keeps the first failure only. Later ones neither replace the reason nor raise Refused again.
void RunWire::Fail(const std::string& reason) {
  if (_sendFailed) return;
  _sendFailed = true;
  _sendFailure = reason;
  Refused.Raise(reason);
}

bool RunWire::SubmitLocal(const sim::PlayerCommand& command) {
  // The command is meant for a later tick: at tick 100 with an input delay of 3, the frame says
  // 103. It is computed before the loop files the command, so it rests on the tick the call
  // started with.
  const std::int32_t target = _net->Tick() + _net->InputDelayTicks();
  if (!_net->SubmitLocal(command)) return false;
  const int actions = command.Actions ? static_cast<int>(command.Actions->size()) : 0;
  const int size = CommandHeaderBytes + net::CommandCodec::BytesFor(actions);
  // The second test protects the write below, because the outbox can be smaller than the command
  // even where the transport's limit is not.
  if (size > _transport->MaxFrameBytes() || size > static_cast<int>(_outbox.size())) {
    Fail(
        Format("a command with {0} actions needs {1} bytes but this transport carries {2}; the "
               "command stream cannot be completed and the run must end",
               {actions, size, _transport->MaxFrameBytes()}));
    // Still true, because the loop has already filed the command. Callers learn of the broken
    // stream from SendFailed or Refused.
    return true;
  }
  _outbox[0] = TagCommand;
  PutI32(_outbox, 1, target);
  net::CommandCodec::Write(command, _outbox, CommandHeaderBytes);
  SendOutbox(size);
  return true;
}

// An observer never sends its hash, a host does so only while it has observers, and the other
// players send each one they are given.
void RunWire::SendHash(std::int32_t tick, std::uint64_t hash) {
  if (_net->IsObserver()) return;
  if (_session->IsHost() && _net->Observers().empty()) return;
  _outbox[0] = TagHash;
  PutI32(_outbox, 1, tick);
  PutU64(_outbox, 5, hash);
  SendOutbox(HashBytes);
}

void RunWire::OpenHub() {
  if (!_session->IsHost())
    throw sim::InvalidOperationException(
        "only the host's hub lets anybody in, so only the host may ask who is waiting to be");
  _transport->Send(HubOpenFrame, 1);
}

void RunWire::Refuse(std::int32_t transportId, JoinAdmission why) {
  _outbox[0] = TagJoinRefused;
  PutI32(_outbox, 1, transportId);
  PutI32(_outbox, 5, static_cast<std::int32_t>(why));
  SendOutbox(JoinRefusedBytes);
}

// The recipient is not passed on to the transport. It is kept so that SendQueued can discard
// frames for somebody who has left.
void RunWire::Queue(std::int32_t recipientTransportId, std::vector<std::uint8_t> frame) {
  _chunks.emplace_back(recipientTransportId, std::move(frame));
}

void RunWire::SendQueued() {
  int sent = 0;
  // Frames for departed recipients are dropped without using up the allowance, so a long dead
  // transfer cannot delay the living ones. SendEnvelope and CatchUp call this too, so an admission
  // can send a few frames ahead of the next Pump.
  while (!_chunks.empty() && sent < PerPoll) {
    auto& [recipient, frame] = _chunks.front();
    if (!HasLeft(recipient)) {
      _transport->Send(frame, static_cast<int>(frame.size()));
      ++sent;
    }
    _chunks.pop_front();
  }
}

// Polling comes first, so departures and history that arrive in it already count when the queue is
// sent and the catching up is judged. The caught-up message goes out once in the life of this
// wire.
void RunWire::Pump() {
  _transport->Poll();
  SendQueued();
  if (_net->IsObserver() && _net->CaughtUp() && !_saidCaughtUp) {
    _saidCaughtUp = true;
    _outbox[0] = TagCaughtUp;
    PutI32(_outbox, 1, _net->Tick());
    SendOutbox(CaughtUpBytes);
  }
}

// Takes the same path as a live frame, checks included, and is stamped with the clock's present
// reading rather than the time it first came in.
void RunWire::Replay(std::int32_t fromTransportId, std::span<const std::uint8_t> data, int length) {
  OnReceived(fromTransportId, data, length);
}

bool RunWire::HasLeft(std::int32_t transportId) const {
  return std::find(_gone.begin(), _gone.end(), transportId) != _gone.end();
}

// Caught-up, history and listening frames are handled before the sender is looked up as a player,
// since a newcomer has no session id yet. The remaining tags need one.
void RunWire::OnReceived(std::int32_t from, std::span<const std::uint8_t> data, int length) {
  if (data.empty() || length <= 0) return;
  // The stated length is cut to the bytes really there, so the exact length checks below also
  // guarantee that the fixed offsets lie inside the data.
  length = std::min(length, static_cast<int>(data.size()));
  const std::uint8_t kind = data[0];
  if (kind == TagCaughtUp) {
    if (!_session->IsHost() || length != CaughtUpBytes) return;
    if (PendingJoin* join = PendingOf(from)) join->CaughtUp = true;
    return;
  }
  if (kind == TagHistory) {
    const auto map = _session->TransportIds();
    // Only an observer takes history, and only from the transport id at map[0], which belongs to
    // session player 1.
    if (_net->IsObserver() && !map.empty() && map[0] == from) ReadHistory(data, length);
    return;
  }
  if (kind == TagListening) {
    NoteListener(from, data, length);
    return;
  }
  // Other tags, such as join chunks and refusals, are ignored here without raising Refused.
  if (kind < TagCommand || kind > TagArrival) return;
  const std::int32_t player = _session->SessionIdOf(from);
  // Zero means the sender is not in the party. Each stranger is reported once, and after eight
  // different ones further strangers are dropped silently, which bounds both the list and the
  // reports.
  if (player == 0) {
    if (std::find(_strangers.begin(), _strangers.end(), from) != _strangers.end() ||
        static_cast<int>(_strangers.size()) >= MaxRememberedStrangers)
      return;
    _strangers.push_back(from);
    Refused.Raise(
        Format("a run frame arrived from transport id {0}, which is in no party", {from}));
    return;
  }
  // Counted before decoding, so even a malformed frame shows that the player is still there.
  _session->Heard(player, _clock());
  switch (kind) {
    case TagCommand:
      ReadCommand(player, data, length);
      return;
    case TagDrop:
      if (length != DropBytes) {
        Refused.Raise(Format("a drop frame from player {0} carried {1} bytes, not {2}",
                             {player, length, DropBytes}));
        return;
      }
      _net->ReceiveDrop(player, GetI32(data, 1), GetI32(data, 5));
      return;
    case TagHash:
      if (length != HashBytes) {
        Refused.Raise(Format("a hash frame from player {0} carried {1} bytes, not {2}",
                             {player, length, HashBytes}));
        return;
      }
      _net->ReceiveHash(player, GetI32(data, 1), GetU64(data, 5));
      return;
    case TagDesync:
      if (length != DesyncBytes) {
        Refused.Raise(Format("a desync frame from player {0} carried {1} bytes, not {2}",
                             {player, length, DesyncBytes}));
        return;
      }
      _net->ReceiveDesync(player, GetI32(data, 1), GetU64(data, 5), GetU64(data, 13));
      return;
    // Only TagArrival can get here: the range test above leaves tags 3 to 7, and 3 to 6 have their
    // own cases.
    default:
      ReadArrival(player, data, length);
      return;
  }
}

// The loop sees a command only after all the checks have passed; a refused frame changes nothing
// there beyond the note that the player was heard.
void RunWire::ReadCommand(std::int32_t player, std::span<const std::uint8_t> data, int length) {
  if (length < CommandHeaderBytes) {
    Refused.Raise(Format("a command frame from player {0} carried {1} bytes, too few for a tick",
                         {player, length}));
    return;
  }
  const std::int32_t tick = GetI32(data, 1);
  if (tick < 0) {
    Refused.Raise(
        Format("a command frame from player {0} was for tick {1}, and there is no such tick",
               {player, tick}));
    return;
  }
  sim::PlayerCommand command;
  int consumed = 0;
  const int available = length - CommandHeaderBytes;
  if (!net::CommandCodec::TryRead(data.first(static_cast<std::size_t>(length)), CommandHeaderBytes,
                                  available, command, consumed)) {
    Refused.Raise(Format("a command frame from player {0} for tick {1} could not be decoded",
                         {player, tick}));
    return;
  }
  // The command must fill the frame exactly. A 40-byte frame leaves 35 after its header, so a
  // command that decodes from 33 of them is refused.
  if (consumed != available) {
    Refused.Raise(Format("a command frame from player {0} for tick {1} decoded {2} bytes of {3}",
                         {player, tick, consumed, available}));
    return;
  }
  // The id inside the command has to match the one derived from the transport, or one player could
  // file input for another.
  if (command.PlayerId != player) {
    Refused.Raise(
        Format("a command frame from player {0} claims to be player {1}; who a frame is "
               "from is the transport's answer, not the payload's",
               {player, command.PlayerId}));
    return;
  }
  _net->Receive(player, tick, command, _clock());
}

void RunWire::ReadArrival(std::int32_t player, std::span<const std::uint8_t> data, int length) {
  if (length != ArrivalBytes) {
    Refused.Raise(Format("an arrival frame from player {0} carried {1} bytes, not {2}",
                         {player, length, ArrivalBytes}));
    return;
  }
  const std::uint8_t cls = data[14];
  // Checked before the cast below, so a class number above 2 never becomes a ClassId.
  if (cls > 2) {
    Refused.Raise(
        Format("an arrival frame from player {0} names class {1}, which this build does "
               "not know",
               {player, cls}));
    return;
  }
  const std::int32_t transportId = GetI32(data, 5);
  // True only on an observer whose own transport id is named, which is how a joiner recognises its
  // own seat.
  const bool mine = _net->IsObserver() && transportId == _transport->LocalId();
  _net->ReceiveArrival(player, GetI32(data, 1), transportId, GetI32(data, 9),
                       static_cast<ArrivalKind>(data[13]), static_cast<sim::ClassId>(cls), mine);
}

// Works in two passes: everything is decoded into the scratch lists first and handed to the loop
// only if the whole frame is sound. A fault in entry 5 of 9 therefore leaves none of the nine in
// the loop.
void RunWire::ReadHistory(std::span<const std::uint8_t> data, int length) {
  if (length < HistoryHeaderBytes) {
    Refused.Raise(Format("a history frame from the host carried {0} bytes, too few for its header",
                         {length}));
    return;
  }
  // History for another observer can reach this machine too, so a frame that names somebody else
  // is skipped without a report.
  if (GetI32(data, 1) != _transport->LocalId()) return;
  const int count = data[5];
  const auto frame = data.first(static_cast<std::size_t>(length));
  _historyTicks.clear();
  _historyEntries.clear();
  int at = HistoryHeaderBytes;
  for (int i = 0; i < count; ++i) {
    if (length - at < 4) {
      Refused.Raise(
          Format("a history frame from the host ended inside entry {0} of {1}", {i, count}));
      return;
    }
    const std::int32_t tick = GetI32(frame, at);
    at += 4;
    sim::PlayerCommand command;
    int consumed = 0;
    if (!net::CommandCodec::TryRead(frame, at, length - at, command, consumed)) {
      Refused.Raise(
          Format("a history frame from the host could not decode entry {0} of {1}, for tick {2}",
                 {i, count, tick}));
      return;
    }
    at += consumed;
    _historyTicks.push_back(tick);
    _historyEntries.push_back(std::move(command));
  }
  // Bytes left over after the last entry mean the count and the content disagree, so the whole
  // frame is refused.
  if (at != length) {
    Refused.Raise(Format("a history frame from the host decoded {0} bytes of {1}", {at, length}));
    return;
  }
  for (std::size_t i = 0; i < _historyTicks.size(); ++i)
    _net->ReceiveHistory(_historyTicks[i], _historyEntries[i]);
}

int RunWire::ListenerIndex(std::int32_t transportId) const {
  const auto at = std::find(_listening.begin(), _listening.end(), transportId);
  return at == _listening.end() ? -1 : static_cast<int>(at - _listening.begin());
}

// The five listening lists are parallel and must grow together, since one index from ListenerIndex
// serves them all. Entries are not removed, so an index stays valid. Asking again overwrites the
// tick, which starts the hearing lead in Admit afresh.
void RunWire::NoteListener(std::int32_t from, std::span<const std::uint8_t> data, int length) {
  const auto frame = data.first(static_cast<std::size_t>(length));
  auto version = PartyVersion::ReadListening(frame, length);
  JoinEnvelope::Identity identity;
  PartyVersion::TryReadIdentity(frame, length, identity);
  const int index = ListenerIndex(from);
  if (index < 0) {
    _listening.push_back(from);
    _listeningOnTick.push_back(_net->Tick());
    _listeningVersion.push_back(std::move(version));
    _listeningTimes.push_back(1);
    _listeningIdentity.push_back(std::move(identity));
    return;
  }
  const auto i = static_cast<std::size_t>(index);
  _listeningOnTick[i] = _net->Tick();
  _listeningVersion[i] = std::move(version);
  ++_listeningTimes[i];
  _listeningIdentity[i] = std::move(identity);
}

int RunWire::TimesAsked(std::int32_t transportId) const {
  const int index = ListenerIndex(transportId);
  return index < 0 ? 0 : _listeningTimes[static_cast<std::size_t>(index)];
}

std::optional<std::string> RunWire::ListeningVersion(std::int32_t transportId) const {
  const int index = ListenerIndex(transportId);
  return index < 0 ? std::nullopt : _listeningVersion[static_cast<std::size_t>(index)];
}

int RunWire::ListeningOnTick(std::int32_t transportId) const {
  const int index = ListenerIndex(transportId);
  // -1 tells a transport that never asked from one that asked on tick 0.
  return index < 0 ? -1 : _listeningOnTick[static_cast<std::size_t>(index)];
}

void RunWire::OnLeft(std::int32_t transportId) {
  // An id stays in this list for the life of the wire, so a departed transport is not admitted
  // again under the same id.
  if (!HasLeft(transportId)) _gone.push_back(transportId);
  _net->ConfirmDeparture(_session->SessionIdOf(transportId));
  if (_session->IsHost()) _net->RemoveObserver(transportId);
  // Forgetting the join also frees its place in the party count and any seat it was holding.
  std::erase_if(_pending,
                [transportId](const PendingJoin& j) { return j.TransportId == transportId; });
}

void RunWire::OnDropped(std::int32_t playerId) {
  if (!_session->IsHost() || playerId == _session->LocalPlayerId()) return;
  // Retiring peers is an optional ability of a transport; one without it is left alone.
  auto* retirement = dynamic_cast<IPeerRetirement*>(_transport);
  const auto map = _session->TransportIds();
  if (retirement == nullptr || playerId < 1 || playerId > static_cast<std::int32_t>(map.size()))
    return;
  // Session ids start at 1 and the map at 0, so player 3 is found at map[2].
  const std::int32_t transportId = map[static_cast<std::size_t>(playerId - 1)];
  if (transportId != _transport->LocalId()) retirement->Retire(transportId);
}

// ---- admission (host) ----

std::size_t RunWire::ListenerSlot(std::int32_t transportId, const sim::SimWorld& world,
                                  const std::string& arrival) const {
  // The envelope is written from the world and the loop together, so both must stand on the same
  // tick.
  if (world.Tick != _net->Tick())
    throw sim::ArgumentException(
        Format("the world stands on tick {0} but this loop stands on {1}; the " + arrival +
                   " would restore a world from another tick than the one it steps from",
               {world.Tick, _net->Tick()}),
        "world");
  const int index = ListenerIndex(transportId);
  if (index < 0)
    throw sim::ArgumentException(
        Format("transport {0} never told this wire it was listening, so there is no knowing "
               "which of the party's commands it has heard",
               {transportId}),
        "transportId");
  return static_cast<std::size_t>(index);
}

std::optional<JoinAdmission> RunWire::ListenerRefusal(std::int32_t transportId,
                                                      std::size_t slot) const {
  if (HasLeft(transportId)) return JoinAdmission::Gone;
  // Compared at admission rather than when the listener asked, so SetVersion also takes effect for
  // those already waiting.
  if (_listeningVersion[slot] != SimulationFormat::AdmissionVersion(_version))
    return JoinAdmission::VersionMismatch;
  return std::nullopt;
}

// Points into _pending, so it must be used before anything is added to or erased from that list.
// Null means no join is under way for the transport.
RunWire::PendingJoin* RunWire::PendingOf(std::int32_t transportId) {
  for (auto& join : _pending)
    if (join.TransportId == transportId) return &join;
  return nullptr;
}

JoinAdmission RunWire::Admit(std::int32_t transportId, std::int32_t effectiveTick,
                             const sim::SimWorld& world, sim::Vec2 seatOrigin) {
  if (world.Run) return AdmitToRun(transportId, world);
  const std::size_t i = ListenerSlot(transportId, world, "newcomer");
  if (const auto refusal = ListenerRefusal(transportId, i)) return *refusal;
  if (_session->SessionIdOf(transportId) != 0) return JoinAdmission::HasAPlayer;
  if (_net->ArrivalCatchingUp()) return JoinAdmission::EarlierArrivalCatchingUp;
  // A listener must have been heard for the full lead before it is let in: one noted on tick 100
  // with a lead of 6 gets NotYet until tick 106.
  if (_net->Tick() < _listeningOnTick[i] + _net->HearingLeadTicks()) return JoinAdmission::NotYet;
  if (JoinEnvelope::BytesFor(*_session, *_net, world) > JoinChunks::MaxEnvelopeBytes)
    return JoinAdmission::TooLarge;
  // Written from the loop as it stands before the announcement below. If that fails, the envelope
  // is discarded and nothing is sent.
  const auto envelope =
      JoinEnvelope::Write(*_session, *_net, world, seatOrigin, transportId, effectiveTick);
  if (!_net->AnnounceArrival(transportId, effectiveTick)) return JoinAdmission::PartyFull;
  SendEnvelope(transportId, envelope);
  return JoinAdmission::Admitted;
}

// Unlike the hub path, this announces no arrival. The joiner gets the world, becomes an observer
// and waits in _pending until ArriveAfterStep seats it.
JoinAdmission RunWire::AdmitToRun(std::int32_t transportId, const sim::SimWorld& world) {
  const sim::RunState& run = *world.Run;
  if (!run.Generated) return JoinAdmission::NotAHub;
  if (!_session->IsHost())
    throw sim::InvalidOperationException("only the host lets anybody into a run");
  const std::size_t i = ListenerSlot(transportId, world, "joiner");
  if (const auto refusal = ListenerRefusal(transportId, i)) return *refusal;
  if (run.Over) return JoinAdmission::RunEnding;
  if (_session->SessionIdOf(transportId) != 0 || PendingOf(transportId) != nullptr)
    return JoinAdmission::HasAPlayer;
  if (_net->Tick() < _listeningOnTick[i] + _net->HearingLeadTicks()) return JoinAdmission::NotYet;
  const auto& identity = _listeningIdentity[i];
  std::int32_t held = 0;
  // A joiner whose auth id matches a named seat is treated as that player coming back. A missing
  // or empty id matches no seat.
  if (identity.AuthId && !identity.AuthId->empty())
    for (std::int32_t seat = 1; seat <= 4 && held == 0; ++seat)
      if (_seatAuth[seat] == *identity.AuthId) held = seat;
  const sim::RunPlayer* member = held != 0 ? run.For(held) : nullptr;
  // Also taken when a seat matched but the run has no player in it; the joiner then counts as new.
  // Two players and one seatless join make 3 and pass, while a second seatless join makes 4 and is
  // refused, so the party stays within four.
  if (member == nullptr) {
    held = 0;
    const auto seatless = std::count_if(_pending.begin(), _pending.end(),
                                        [](const PendingJoin& j) { return j.HeldSeat == 0; });
    if (static_cast<int>(run.Players.size()) + static_cast<int>(seatless) +
            _net->ArrivalsUnderWay(ArrivalKind::New) >
        3)
      return JoinAdmission::PartyFull;
  } else {
    const bool holding = std::any_of(_pending.begin(), _pending.end(),
                                     [held](const PendingJoin& j) { return j.HeldSeat == held; });
    // A returning player waits while the seat is still occupied, already being filled, or held by
    // another pending join.
    if (!member->Away || _net->IsArriving(held) || holding) return JoinAdmission::NotYet;
  }
  // Too big is final only in a cleared room. In any other phase the answer is NotYet, so the
  // joiner can try again.
  if (JoinEnvelope::BytesFor(*_session, *_net, world) > JoinChunks::MaxEnvelopeBytes)
    return run.Phase == sim::RoomPhase::Cleared ? JoinAdmission::TooLarge : JoinAdmission::NotYet;
  const sim::Vec2 origin = run.Arena ? run.Arena->PlayerSpawn : sim::Vec2();
  const auto envelope = JoinEnvelope::Write(*_session, *_net, world, origin, transportId,
                                            JoinEnvelope::AtARoomStart, held);
  // The envelope goes first and the history after it, because the past commands continue from the
  // world the envelope carries.
  SendEnvelope(transportId, envelope);
  _pending.push_back(PendingJoin{transportId, held, identity, false});
  CatchUp(transportId, world.Tick);
  return JoinAdmission::Admitted;
}

void RunWire::SendEnvelope(std::int32_t transportId, const std::vector<std::uint8_t>& envelope) {
  const int size = static_cast<int>(envelope.size());
  if (size <= _transport->MaxFrameBytes()) {
    _transport->Send(envelope, size);
    return;
  }
  // Each split envelope gets a transfer number of its own. Up to four queued frames leave at once
  // and the rest follow with later pumps.
  for (auto& chunk :
       JoinChunks::Split(envelope, transportId, _nextTransfer++, _transport->MaxFrameBytes()))
    Queue(transportId, std::move(chunk));
  SendQueued();
}

// Packs entries in order, as many to a frame as fit. With a limit of 100 and entries of 40 bytes,
// two give 6 + 80 = 86 and a third would give 126, so three entries make frames of 86 and 46
// bytes.
void RunWire::QueueHistory(std::int32_t transportId,
                           std::span<const NetLoop::TickCommand> entries) {
  const int max = _transport->MaxFrameBytes();
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(std::max(max, HistoryHeaderBytes)));
  int used = HistoryHeaderBytes;
  int count = 0;
  // Copies just the used part of the buffer and starts over. It does nothing on an empty frame, so
  // empty history queues no frame.
  const auto close = [&] {
    if (count == 0) return;
    frame[0] = TagHistory;
    PutI32(frame, 1, transportId);
    frame[5] = static_cast<std::uint8_t>(count);
    Queue(transportId, std::vector<std::uint8_t>(frame.begin(), frame.begin() + used));
    used = HistoryHeaderBytes;
    count = 0;
  };
  for (const auto& entry : entries) {
    const int actions = entry.Command.Actions ? static_cast<int>(entry.Command.Actions->size()) : 0;
    const int bytes = 4 + net::CommandCodec::BytesFor(actions);
    // An entry is never split, so one that does not fit behind a bare header cannot be sent at
    // all.
    if (HistoryHeaderBytes + bytes > max) {
      Fail(
          Format("a history command with {0} actions needs {1} bytes but this transport carries "
                 "{2}; the observer cannot be caught up",
                 {actions, HistoryHeaderBytes + bytes, max}));
      return;
    }
    // The count travels in one byte, so a frame closes at 255 entries even if there is room left.
    if (count == 255 || used + bytes > max) close();
    PutI32(frame, used, entry.Tick);
    net::CommandCodec::Write(entry.Command, frame, used + 4);
    used += bytes;
    ++count;
  }
  close();
}

void RunWire::CatchUp(std::int32_t transportId, std::int32_t fromTick) {
  const auto history = _net->History(fromTick);
  const auto hashes = _net->HashHistory(fromTick);
  _net->AddObserver(transportId);
  QueueHistory(transportId, history);
  if (_sendFailed) return;
  // The queue is first in, first out, so the observer gets the commands before the hashes they are
  // to be compared with.
  for (const auto& hash : hashes) {
    std::vector<std::uint8_t> frame(HashBytes);
    frame[0] = TagHash;
    PutI32(frame, 1, hash.Tick);
    PutU64(frame, 5, hash.Hash);
    Queue(transportId, std::move(frame));
  }
  SendQueued();
}

void RunWire::NameSeat(std::int32_t playerId, const std::string& authId) {
  // Seat numbers index _seatAuth directly; its entry 0 stays unused. AdmitToRun reads these names
  // to recognise a returning player.
  if (playerId < 1 || playerId > 4)
    throw sim::ArgumentOutOfRangeException("playerId", Format("run seats are 1..{0}", {4}));
  _seatAuth[playerId] = authId;
}

void RunWire::TurnAway(std::int32_t transportId, JoinAdmission why) {
  _net->RemoveObserver(transportId);
  // Somebody who has left gets no refusal, but is removed as an observer all the same.
  if (!HasLeft(transportId)) Refuse(transportId, why);
}

int RunWire::ArriveAfterStep(const sim::SimWorld& world, std::span<const sim::SimEvent> stepped) {
  if (_pending.empty() || !world.Run) return 0;
  const sim::RunState& run = *world.Run;
  // In practice any step will do. Otherwise joiners wait for a step that started a room, ended the
  // run or left practice.
  bool due = run.Practice != nullptr;
  for (const auto& e : stepped)
    due = due || e.Type == sim::SimEventType::RoomStarted ||
          e.Type == sim::SimEventType::RunEnded || e.Type == sim::SimEventType::PracticeLeft;
  if (!due) return 0;
  if (!_session->IsHost()) throw sim::InvalidOperationException("only the host announces arrivals");
  if (world.Tick != _net->Tick())
    throw sim::ArgumentException(Format("the world stands on tick {0} but this loop stands on {1}",
                                        {world.Tick, _net->Tick()}),
                                 "world");
  if (run.Over) {
    // Moved out first, so the list is already empty while the joiners are being turned away.
    const auto turned = std::move(_pending);
    _pending.clear();
    for (const auto& join : turned) TurnAway(join.TransportId, JoinAdmission::RunEnding);
    return 0;
  }
  // Nobody is seated during the finale; the joins stay pending.
  if (run.Finale()) return 0;
  const std::int32_t e = _net->EarliestArrivalTick();
  int seated = 0;
  // The index moves on only when a join stays. If A stays and B is seated and erased, C slides
  // into index 1 and is looked at next.
  for (std::size_t i = 0; i < _pending.size();) {
    // A copy, because the entry is erased below while its values are still needed.
    const PendingJoin join = _pending[i];
    if (!join.CaughtUp || HasLeft(join.TransportId)) {
      ++i;
      continue;
    }
    if (join.HeldSeat != 0) {
      if (auto why = _net->WhyRejoinCannotLand(join.HeldSeat, join.TransportId, e)) {
        Refused.Raise(Format("joiner on transport {0} cannot rejoin as player {1}: ",
                             {join.TransportId, join.HeldSeat}) +
                      *why);
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        TurnAway(join.TransportId, JoinAdmission::HasAPlayer);
        continue;
      }
      // A failed announcement keeps the join pending, to be tried again on the next due step.
      if (!_net->AnnounceArrival(join.TransportId, e, ArrivalKind::Rejoin, join.Identity.Class,
                                 join.HeldSeat)) {
        ++i;
        continue;
      }
    } else {
      // 5 means no free seat. With seats 1 and 2 taken and 3 being filled, the result is 4.
      std::int32_t free = 5;
      for (std::int32_t seat = 1; seat <= 4 && free == 5; ++seat)
        if (run.For(seat) == nullptr && !_net->IsArriving(seat)) free = seat;
      // A new arrival is announced without a seat number, so the seat found here must be the id
      // the session hands out next. Otherwise the name would be filed under the wrong player.
      if (free > 4 || free != _session->NextPlayerId()) {
        Refused.Raise(
            Format("joiner on transport {0} cannot be seated: the lowest free seat is "
                   "{1} but the session's next id is {2}; the run and the session "
                   "disagree on who holds which id",
                   {join.TransportId, free, _session->NextPlayerId()}));
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        TurnAway(join.TransportId, JoinAdmission::PartyFull);
        continue;
      }
      if (!_net->AnnounceArrival(join.TransportId, e, ArrivalKind::New, join.Identity.Class, 0)) {
        ++i;
        continue;
      }
      // Recorded only once the arrival is announced, so a failed attempt leaves no name on the
      // seat.
      NameSeat(free, join.Identity.AuthId.value_or(""));
    }
    _net->RemoveObserver(join.TransportId);
    _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
    ++seated;
  }
  return seated;
}

}  // namespace net::lockstep
