/*
 * Runs one end of a game session over unreliable datagrams, as host or as guest. Pump does the
 * timed sending, while transport events feed Received, which sorts packets by form and hands each
 * to its codec. The host publishes state and gives each link its welcome, action results, report,
 * presentation and state packets; the guest repeats its hello, takes welcomes, rebuilds state and
 * asks for a new baseline when it falls behind. Losses are mostly mended by repeating on a timer
 * until the other side's answer changes something. Both roles share the scratch buffers, so a
 * packet must be sent before the next is written.
 */
#include "net/authority/AuthorityGameNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "net/authority/AuthorityGamePresentationWire.h"
#include "net/authority/AuthorityGameStateWire.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"

namespace net {

namespace {

// Intervals and gaps use the same unit as the time passed to Pump. Where a next-send time is kept
// in this code, it moves only after a successful send, so a refused packet is tried again on the
// next pass.
constexpr double HelloInterval = 0.5;
constexpr double WelcomeInterval = 0.5;
constexpr double AckInterval = 0.1;
constexpr double RecoveryInterval = 0.25;
constexpr double LeaveInterval = 0.05;
constexpr double TimingReplyInterval = 0.05;
constexpr double StateSilence = 1.0;
constexpr double TimingGap = 0.5;
constexpr std::int32_t InputMagic = AuthorityMagic("VHGM");
constexpr int Receipt = AuthorityGameInputReceiptCodec::Bytes;
constexpr double PresentationAckInterval = 0.1;
constexpr int PresentationPartsPerPass = 4;
// Serves both as the ceiling for counters and as the ordinal used when no exact presentation cut
// is known.
constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
constexpr double ReportAckInterval = 0.05;
constexpr double DismissalInterval = 0.25;
constexpr int ReportPartsPerPass = 2;
constexpr double ActionInterval = 0.15;
constexpr double ResultAckInterval = 0.1;
constexpr double ResultInterval = 0.15;
constexpr int LocalBatchesPerPass = 4;
// The lower bound also ensures that the phase field at bytes 20 to 23 exists before it is read.
constexpr int ActionPacketMinimum = 36;
constexpr int ActionPacketMaximum = 1024;
constexpr int PhaseOffset = 20;

std::int32_t Int(std::span<const std::uint8_t> b, int offset) {
  return AuthorityGameStateWire::Int(b, offset);
}
void Put(std::span<std::uint8_t> b, int offset, std::int32_t v) {
  AuthorityGameStateWire::Put(b, offset, v);
}
bool HasMagic(std::span<const std::uint8_t> b, int length, std::int32_t magic) {
  return length >= 4 && Int(b, 0) == magic;
}

// Worst-case size of one state message, worked out in 64 bits so that large limits cannot wrap.
// With the default limits it is 19 * 2048 + 152 + 1048576 = 1087640 bytes. A result beyond 32 bits
// and one beyond the message ceiling raise different exceptions.
int LargestMessage(const AuthorityGameLimits& limits) {
  const std::int64_t bytes =
      19 * static_cast<std::int64_t>(limits.Records) + 152 + limits.ArenaBytes;
  if (bytes > std::numeric_limits<std::int32_t>::max()) throw sim::OverflowException();
  if (bytes > AuthorityGameNetwork::LargestStateMessage)
    throw sim::ArgumentOutOfRangeException("limits",
                                           "A state message may not exceed 8,388,608 bytes.");
  return static_cast<int>(bytes);
}

}  // namespace

// ---- State receipt timing ----

void AuthorityGameNetwork::StateReceiptTiming::Sent(std::int32_t sequence, double now) noexcept {
  // The history is a ring, so the sequence is stored beside its send time; Acknowledge uses it to
  // notice that a slot has since been reused.
  _sent[static_cast<std::size_t>(sequence % History)] = {sequence, now};
}

void AuthorityGameNetwork::StateReceiptTiming::Acknowledge(std::int32_t sequence,
                                                           double now) noexcept {
  // Acknowledgements reach this method by two paths, the packet intake and PumpPresentation. Only
  // the first report of a new highest sequence can give a sample.
  if (sequence <= _lastSequence) return;
  _lastSequence = sequence;
  const auto& entry = _sent[static_cast<std::size_t>(sequence % History)];
  if (entry.first != sequence) return;
  const double d = now - entry.second;
  // Written as a negated range so that a NaN is refused along with zero, negative and overlong
  // delays.
  if (!(d > 0 && d <= 1)) return;
  // The first sample, or one that follows more than 2 without any, replaces the average instead of
  // being blended into outdated values.
  if (_mean == 0 || now - _lastSampleAt > 2) {
    _mean = d;
    _variation = 0;
  } else {
    const double old = _mean;
    // Moves the mean by an eighth of the error and the variation by a quarter, with the error
    // measured against the old mean. After a first sample of 0.1, one of 0.18 gives a mean of 0.11
    // and a variation of 0.02.
    _mean += (d - _mean) / 8;
    _variation += (std::abs(d - old) - _variation) / 4;
  }
  _lastSampleAt = now;
}

double AuthorityGameNetwork::StateReceiptTiming::RetryDelay(double now) const noexcept {
  if (_mean == 0 || now - _lastSampleAt > 2) return 0.15;
  // The margin above the mean is at least 0.05, and the result is held between 0.15 and 0.45. A
  // mean of 0.11 with a variation of 0.02 gives 0.16.
  return std::clamp(_mean + std::max(0.05, 2 * _variation), 0.15, 0.45);
}

// Drops all progress tied to the current connection, including queues and transfers. Peer and
// Generation are left alone; Find assigns both when the slot is used again.
void AuthorityGameNetwork::Link::Clear() noexcept {
  Active = false;
  ReplyPending = false;
  Queue.reset();
  Request = Phase = Recovery = EncodedSequence = 0;
  NextWelcome = NextTimingReply = 0;
  StateTiming.Clear();
  NextResults = 0;
  ResultCursor = ResultSentHigh = 0;
  ResultSentPhase = 0;
  Report.reset();
  ReportPhase = 0;
  Presentation.reset();
  PresentationRoom = PresentationGeneration = 0;
  PresentationGap = false;
}

// ---- Construction and disposal ----

std::unique_ptr<AuthorityGameNetwork> AuthorityGameNetwork::Host(
    IPartyTransport* transport, std::int32_t session, std::string_view version,
    const AuthorityGameLimits& limits) {
  // A host is built with peer -1, and a guest with session 0; the constructor checks these against
  // the transport's own role.
  return std::unique_ptr<AuthorityGameNetwork>(
      new AuthorityGameNetwork(transport, session, -1, version, {}, limits));
}

std::unique_ptr<AuthorityGameNetwork> AuthorityGameNetwork::Guest(
    IPartyTransport* transport, std::int32_t hostPeer, std::string_view version,
    std::span<const std::uint8_t> claim, const AuthorityGameLimits& limits) {
  return std::unique_ptr<AuthorityGameNetwork>(
      new AuthorityGameNetwork(transport, 0, hostPeer, version, claim, limits));
}

AuthorityGameNetwork::AuthorityGameNetwork(IPartyTransport* transport, std::int32_t session,
                                           std::int32_t hostPeer, std::string_view version,
                                           std::span<const std::uint8_t> claim,
                                           const AuthorityGameLimits& limits)
    : _transport(transport), _lane(nullptr), _hostPeer(hostPeer) {
  // The null test has to precede the cast below, so that a missing transport and one without
  // datagram support give different errors.
  if (transport == nullptr) throw sim::ArgumentNullException("transport");
  _lane = dynamic_cast<IAuthorityDatagrams*>(transport);
  if (_lane == nullptr)
    throw sim::ArgumentException("Authority datagrams are required.", "transport");
  // Rebuilding the limits runs their checking constructor, since the caller may have set the
  // public fields directly.
  _limits = AuthorityGameLimits(limits.Records, limits.ArenaBytes, limits.RecordBytes);
  _maximumBytes = LargestMessage(_limits);
  if (transport->IsHost()) {
    if (hostPeer != -1) throw sim::ArgumentException("A host cannot be a guest.", "transport");
    _codec = std::make_unique<AuthorityGameAdmissionCodec>(version);
    _hostSession = std::make_unique<AuthorityGameHostSession>(session, HostWire(), _limits);
    _admissionHost = std::make_unique<AuthorityGameAdmissionHost>(_hostSession.get(), version);
    // The buffer has to hold the larger of a full state message and the publisher's biggest packet
    // with a receipt in front.
    _encoded.resize(static_cast<std::size_t>(
        std::max(_maximumBytes, _hostSession->Publisher().MaximumPacketBytes() + Receipt)));
  } else {
    if (hostPeer < 0 || session != 0 || hostPeer == transport->LocalId())
      throw sim::ArgumentOutOfRangeException("hostPeer", "A guest needs the host's peer id.");
    _admission = std::make_unique<AuthorityGameAdmissionClient>(version, claim);
  }
  // Subscriptions come after the role's session or admission object exists, because the handlers
  // use it at once. The datagram lane is enabled last, when the handlers are in place.
  _receivedToken =
      _lane->AuthorityReceived.Subscribe([this](int peer, std::span<const std::uint8_t> bytes,
                                                int length) { Received(peer, bytes, length); });
  _leftToken = _transport->Left.Subscribe([this](int peer) { PeerLeft(peer); });
  _joinedToken = _transport->Joined.Subscribe([this](int peer) { PeerJoined(peer); });
  _lane->EnableAuthorityDatagrams();
}

AuthorityGameNetwork::~AuthorityGameNetwork() { Dispose(); }

void AuthorityGameNetwork::Dispose() {
  if (_disposed) return;
  // Set before anything is torn down, so a handler that still runs during disposal returns early.
  // A second call does nothing.
  _disposed = true;
  // The handlers capture this object, so they must be removed before it goes away.
  _lane->AuthorityReceived.Unsubscribe(_receivedToken);
  _transport->Left.Unsubscribe(_leftToken);
  _transport->Joined.Unsubscribe(_joinedToken);
  if (_hostSession != nullptr) _hostSession->Dispose();
  _fragments.reset();
  for (Link& link : _links) link.Clear();
}

// ---- Pump, dispatch, peers ----

void AuthorityGameNetwork::Pump(double now, int packetsPerPeer) {
  if (_disposed) return;
  // Time may stand still between calls but not go back; the retry timers and delay samples rely on
  // that.
  if (!std::isfinite(now) || now < 0 || now < _lastPump || packetsPerPeer < 1 ||
      packetsPerPeer > 256)
    throw sim::ArgumentOutOfRangeException(
        "now", "Pump needs a finite, non-decreasing time and a budget of 1 to 256.");
  _lastPump = now;
  _pumped = true;
  if (IsHost())
    PumpHost(now, packetsPerPeer);
  else if (!_hostLost)
    PumpGuest(now);
  ObservePresence();
}

void AuthorityGameNetwork::Received(int peer, std::span<const std::uint8_t> bytes, int length) {
  // After these tests the length is known to lie within the span, which lets the role-specific
  // handlers trim the span to it without another check.
  if (_disposed || length < 0 || bytes.data() == nullptr ||
      static_cast<std::size_t>(length) > bytes.size() || peer < 0 || peer == _transport->LocalId())
    return;
  // A guest listens to its host's peer id and to no one else.
  if (IsHost())
    ReceiveHost(peer, bytes, length);
  else if (peer == _hostPeer && !_hostLost)
    ReceiveGuest(bytes, length);
}

void AuthorityGameNetwork::PeerJoined(int peer) {
  if (_disposed || !IsHost() || peer == _transport->LocalId()) return;
  // Reserves a link as soon as the peer joins. When none is free now, a later hello can still
  // claim one.
  Find(peer, true);
}

void AuthorityGameNetwork::PeerLeft(int peer) {
  if (_disposed) return;
  if (!IsHost()) {
    // Losing the host stops the guest's pump work and its packet intake.
    if (peer == _hostPeer) _hostLost = true;
    return;
  }
  Link* link = Find(peer, false);
  if (link == nullptr) return;
  // The session must hear of the loss while the link still stands for that wire; only then is its
  // state wiped.
  _hostSession->Disconnect(link->Wire());
  link->Clear();
}

// Looks for an active link of this peer first. If it may create one, it takes an inactive slot,
// and failing that an active one whose wire holds no seat. Links with a seat are not displaced, so
// the result is null when all of them are seated.
AuthorityGameNetwork::Link* AuthorityGameNetwork::Find(std::int32_t peer, bool create) {
  for (Link& link : _links)
    if (link.Active && link.Peer == peer) return &link;
  // Generations are not reused, so once the counter reaches its maximum no further link is made.
  if (!create || _nextGeneration >= std::numeric_limits<std::int32_t>::max()) return nullptr;
  Link* slot = nullptr;
  for (Link& link : _links)
    if (!link.Active) {
      slot = &link;
      break;
    }
  if (slot == nullptr) {
    AuthoritySeatView view;
    for (Link& link : _links)
      if (!_hostSession->Seats().TryGetByWire(link.Wire(), view)) {
        slot = &link;
        break;
      }
    if (slot == nullptr) return nullptr;
    slot->Clear();
  }
  slot->Active = true;
  slot->Peer = peer;
  // A new generation sets this use of the slot apart from earlier ones, even when the same peer
  // returns.
  slot->Generation = ++_nextGeneration;
  return slot;
}

bool AuthorityGameNetwork::Send(std::int32_t peer, std::span<const std::uint8_t> bytes,
                                int length) {
  // A length of 0 is the writers' sign of failure, so their result can be passed straight in. The
  // counters cover only packets that the lane accepted.
  if (length <= 0 || !_lane->TrySendAuthority(peer, bytes, length)) return false;
  ++SentPackets;
  SentBytes += length;
  return true;
}

void AuthorityGameNetwork::Retire(std::int32_t peer) {
  // Retirement is an optional ability of the transport; without it, this call has no effect.
  if (auto* retirement = dynamic_cast<IPeerRetirement*>(_transport)) retirement->Retire(peer);
}

const sim::SimWorld* AuthorityGameNetwork::World() const noexcept {
  // The host's live world is withheld after disposal, while a guest goes on offering the read
  // model of its client.
  if (_hostSession != nullptr && !_disposed && _hostSession->World() != nullptr)
    return _hostSession->World();
  if (_client != nullptr) return &_client->Receiver().ReadModel().World();
  return nullptr;
}

bool AuthorityGameNetwork::HostSuspended() const noexcept {
  if (_hostSession != nullptr) return !_disposed && _hostSession->HostSuspended();
  // Guests learn this from the first roster entry of the latest welcome, so their answer is as old
  // as that welcome.
  return _admission != nullptr &&
         (_admission->Welcome().Roster[0].Flags & AuthorityGameRosterSeat::SuspendedFlag) != 0;
}

int AuthorityGameNetwork::QueuedStateFrames() const noexcept {
  int frames = 0;
  for (const Link& link : _links)
    if (link.Queue != nullptr) frames += link.Queue->QueuedFrames();
  return frames;
}

bool AuthorityGameNetwork::AdmissionRejected() const noexcept {
  // While a reply is awaited, or when none has given a status, the answer is false; a rejection
  // needs a real verdict other than acceptance.
  return _admission != nullptr && !_admission->AwaitingReply() &&
         _admission->Welcome().Status != AuthorityGameWelcomeStatus::Accepted &&
         _admission->Welcome().Status != AuthorityGameWelcomeStatus::None;
}

// ---- Presence ----

void AuthorityGameNetwork::Report(std::int32_t seat, std::int32_t actor,
                                  PresenceKind kind) noexcept {
  // When the ring is full the oldest change is dropped, so a caller that seldom reads sees the
  // latest events and loses the earliest.
  if (_presenceCount == PresenceCapacity) {
    _presenceHead = (_presenceHead + 1) % PresenceCapacity;
    --_presenceCount;
  }
  _presence[static_cast<std::size_t>((_presenceHead + _presenceCount) % PresenceCapacity)] = {
      seat, actor, kind};
  ++_presenceCount;
}

bool AuthorityGameNetwork::TryTakePresenceChange(PresenceChange& change) noexcept {
  if (_presenceCount == 0) return false;
  change = _presence[static_cast<std::size_t>(_presenceHead)];
  _presenceHead = (_presenceHead + 1) % PresenceCapacity;
  --_presenceCount;
  return true;
}

// Compares each seat with what the previous pass saw and reports the difference. The host reads
// its seat table and a guest the welcome's roster. A guest without an accepted welcome leaves the
// old picture untouched.
void AuthorityGameNetwork::ObservePresence() {
  std::int32_t local = 1;
  if (!IsHost()) {
    if (_admission->AwaitingReply() ||
        _admission->Welcome().Status != AuthorityGameWelcomeStatus::Accepted)
      return;
    local = _admission->Welcome().Seat;
  }
  // A guest's first look only records who is already there; otherwise everyone seated before it
  // would be announced as joining. The host reports from its first pass.
  const bool report = IsHost() || _presenceObserved;
  for (int seat = 1; seat <= 4; ++seat) {
    SeenSeat now;
    // A companion's seat is no one joining or leaving the party: it reads
    // as free, so a person taking the seat after it still joins.
    if (IsHost()) {
      AuthoritySeatView view;
      if (_hostSession->Seats().TryGetSeat(seat, view) && view.Kind != AuthoritySeatKind::Bot)
        now = {view.OccupantGeneration, view.ActorId, view.Bound};
    } else {
      const AuthorityGameRosterSeat& r =
          _admission->Welcome().Roster[static_cast<std::size_t>(seat - 1)];
      if ((r.Flags & AuthorityGameRosterSeat::Occupied) != 0 && !r.IsBot())
        now = {r.Occupant, r.Actor, (r.Flags & AuthorityGameRosterSeat::BoundFlag) != 0};
    }
    SeenSeat& was = _seen[static_cast<std::size_t>(seat - 1)];
    if (report && seat != local) {
      // An emptied seat no longer names an actor, so the last known one is used for the departure.
      const std::int32_t actor = now.Actor != 0 ? now.Actor : was.Actor;
      // The occupant is compared before the bound flag. If one person replaces another between two
      // passes, the outcome is a single Joined, without a Left or a reconnection.
      if (now.Occupant != was.Occupant)
        Report(seat, actor, now.Occupant != 0 ? PresenceKind::Joined : PresenceKind::Left);
      else if (now.Occupant != 0 && now.Bound != was.Bound)
        Report(seat, actor, now.Bound ? PresenceKind::Reconnected : PresenceKind::Disconnected);
    }
    // Stored even when nothing was reported, so a change is not announced twice.
    was = now;
  }
  _presenceObserved = true;
}

// ---- Host pass ----

void AuthorityGameNetwork::PumpHost(double now, int budget) {
  AuthorityGameFailure failure = AuthorityGameFailure::None;
  // The order matters. Local actions are enqueued and a presentation fault is prepared for before
  // publishing, and the presentation cut is recorded afterwards because it needs the new sequence.
  PumpLocalActions();
  PreparePresentationPublication();
  _hostSession->TryPublish(now, failure);
  LastFailure = failure;
  ObservePresentationPublication();
  for (Link& link : _links) {
    if (!link.Active) continue;
    // A positive request means that this link's hello was answered with a seat. The welcome is
    // captured anew on each pass, so phase, recovery and roster changes show up without another
    // hello.
    if (link.Request > 0 &&
        _hostSession->TryCaptureWelcome(link.Wire(), link.Request, link.Welcome)) {
      const AuthorityGameWelcome& w = link.Welcome;
      // A new phase or recovery generation makes the queued frames useless. The queue is rebuilt
      // for the new scope, and presentation starts over with it.
      if (w.Phase != link.Phase || w.Recovery != link.Recovery) {
        link.Queue.reset();
        // Before the first phase there is no state to send, so the link stays without a queue.
        if (w.Phase >= 1)
          link.Queue = std::make_unique<AuthorityGameSendQueue>(
              AuthorityActionScope(w.Session, w.Seat, w.Occupant, w.Phase, w.Connection),
              w.Recovery, _maximumBytes);
        link.Phase = w.Phase;
        link.Recovery = w.Recovery;
        // Zero differs from any published sequence, so the current state is encoded for the new
        // queue in this same pass.
        link.EncodedSequence = 0;
        link.Presentation.reset();
        link.PresentationRoom = link.PresentationGeneration = 0;
        link.PresentationGap = false;
        link.ReplyPending = true;
        SendWelcome(link, now);
      } else if (link.ReplyPending || now >= link.NextWelcome) {
        SendWelcome(link, now);
      }
      if (link.Queue != nullptr && link.EncodedSequence != _hostSession->Publisher().Sequence())
        EncodeState(link);
    } else if (link.ReplyPending) {
      // No welcome could be captured, so the reply stored by the admission step is sent, and
      // repeated on later passes until the lane accepts it.
      if (Send(link.Peer, link.Reply, AuthorityGameAdmissionCodec::WelcomeBytes))
        link.ReplyPending = false;
    }
    AuthoritySeatView seated;
    // Results, report and presentation go out before the state packets, which may use up the
    // entire budget.
    if (_hostSession->Seats().TryGetByWire(link.Wire(), seated)) {
      PumpActionResults(link, now);
      PumpReport(link, now);
      if (link.Request > 0) PumpPresentation(link, now, std::min(budget, PresentationPartsPerPass));
    }
    if (link.Queue == nullptr) continue;
    for (int i = 0; i < budget; ++i) {
      std::span<const std::uint8_t> packet;
      int length = 0;
      // Peeking leaves the packet at the head of the queue. It is accepted only after a successful
      // send, so a refusal by the lane loses nothing and ends this link's turn.
      if (!link.Queue->TryPeek(packet, length) || !Send(link.Peer, packet, length)) break;
      // A positive value marks the start of a frame; its send time is what a later acknowledgement
      // is measured against.
      if (const std::int32_t sequence = link.Queue->StartingSequence(); sequence > 0)
        link.StateTiming.Sent(sequence, now);
      StateSentBytes += length;
      link.Queue->AcceptPacket();
    }
  }
}

bool AuthorityGameNetwork::SendWelcome(Link& link, double now) {
  const int n = _codec->WriteWelcome(link.Welcome, link.Reply);
  // On failure ReplyPending keeps its value and the timer stays put, so a pending welcome is due
  // again on the next pass.
  if (n == 0 || !Send(link.Peer, link.Reply, n)) return false;
  link.ReplyPending = false;
  link.NextWelcome = now + WelcomeInterval;
  return true;
}

// Builds receipt and state as one message and offers it to the link's queue. An early return
// leaves EncodedSequence unchanged, so the next pass tries again.
void AuthorityGameNetwork::EncodeState(Link& link) {
  int n = 0;
  AuthorityGameFailure failure = AuthorityGameFailure::None;
  // The body is written behind a gap of 64 bytes, and the receipt fills that gap afterwards, which
  // spares a copy of the state.
  const std::span<std::uint8_t> body = std::span<std::uint8_t>(_encoded).subspan(Receipt);
  if (!_hostSession->TryWriteState(link.Wire(), body, n, failure)) return;
  AuthorityGameInputReceipt receipt;
  if (!_hostSession->TryGetPublishedInputReceipt(link.Wire(), receipt) ||
      AuthorityGameInputReceiptCodec::Write(receipt, _encoded) != Receipt)
    return;
  // Offer may push out queued frames; the difference between the two readings is how many this
  // call replaced.
  const std::int64_t replaced = link.Queue->ReplacedFrames();
  const std::int32_t sequence = _hostSession->Publisher().Sequence();
  link.Queue->Offer(_encoded, n + Receipt, sequence,
                    Int(_encoded, Receipt + 24));  // the header's room generation
  ReplacedStates += link.Queue->ReplacedFrames() - replaced;
  link.EncodedSequence = sequence;
}

// ---- Host intake ----

void AuthorityGameNetwork::ReceiveHost(std::int32_t peer, std::span<const std::uint8_t> bytes,
                                       int length) {
  // Only a packet of hello size may claim a new link. Other traffic from an unknown peer is
  // dropped.
  Link* found = Find(peer, length == AuthorityGameAdmissionCodec::HelloBytes);
  if (found == nullptr) return;
  Link& link = *found;
  bytes = bytes.first(static_cast<std::size_t>(length));
  if (ReceiveLeave(link, bytes, length)) return;

  int written = 0;
  AuthoritySeatBinding binding;
  // The answer is stored in the link and sent by PumpHost, not from inside the receive handler.
  if (_admissionHost->TryHandle(link.Wire(), bytes, length, link.Reply, written, binding)) {
    link.ReplyPending = true;
    // Without a seat the request becomes 0, which makes PumpHost send the stored reply instead of
    // a captured welcome.
    link.Request = binding.Seat.SeatId > 0 ? Int(bytes, 8) : 0;
    // The seat has moved here from an older wire. That link is cleared and its peer retired, so
    // the two do not both act for the seat.
    if (binding.HasRetiredWire) {
      for (Link& other : _links)
        if (&other != &link && other.Active && other.Wire() == binding.RetiredWire) other.Clear();
      Retire(binding.RetiredWire.Peer);
    }
    return;
  }
  if (AuthorityGameTiming::IsPacket(bytes, length)) {
    ReceiveHostTiming(link, bytes, length);
    return;
  }
  if (AuthorityGamePresentationWire::IsAck(bytes, length)) {
    if (link.Presentation != nullptr) link.Presentation->AcceptAck(bytes, length);
    return;
  }
  if (ReceiveActionPacket(link, bytes, length) || ReceiveReportAck(link, bytes, length) ||
      ReceiveDismissal(link, bytes, length))
    return;
  AuthoritySeatView view;
  const bool seated = _hostSession->Seats().TryGetByWire(link.Wire(), view);
  if (seated && HasMagic(bytes, length, InputMagic)) {
    AuthorityInput input;
    // The scope is built from the seat's present values, so an input from an earlier phase,
    // occupant or connection does not match and is not submitted.
    const AuthorityActionScope scope(_hostSession->SessionId(), view.SeatId,
                                     view.OccupantGeneration, _hostSession->PhaseEpoch(),
                                     view.ConnectionGeneration);
    if (AuthorityGameInputCodec::TryRead(scope, bytes, length, input)) {
      _hostSession->SubmitInput(link.Wire(), _hostSession->PhaseEpoch(), input);
      return;
    }
  }
  if (ReceiveRecovery(link, bytes, length)) return;
  // The sequence at byte 40 is used only after the session has accepted the acknowledgement.
  // Handlers receive no clock, so the time of the last pump stands in for the arrival time.
  if (_hostSession->AcceptStateAck(link.Wire(), bytes, length))
    link.StateTiming.Acknowledge(Int(bytes, 40), std::max(0.0, _lastPump));
}

bool AuthorityGameNetwork::ReceiveLeave(Link& link, std::span<const std::uint8_t> bytes,
                                        int length) {
  // From here on the packet counts as handled even when its fields do not match, so no later
  // parser sees it. A leave takes effect only if session, seat, occupant and connection all agree
  // and the spare field is 0.
  if (length != LeaveBytes || Int(bytes, 0) != LeaveMagic) return false;
  AuthoritySeatView view;
  if (!_hostSession->Seats().TryGetByWire(link.Wire(), view) ||
      Int(bytes, 4) != _hostSession->SessionId() || Int(bytes, 8) != view.SeatId ||
      Int(bytes, 12) != view.OccupantGeneration || Int(bytes, 16) != view.ConnectionGeneration ||
      Int(bytes, 20) != 0 || !_hostSession->Leave(link.Wire()))
    return true;
  const std::int32_t peer = link.Peer;
  link.Clear();
  Retire(peer);
  return true;
}

void AuthorityGameNetwork::ReceiveHostTiming(Link& link, std::span<const std::uint8_t> bytes,
                                             int length) {
  const sim::SimWorld* world = _hostSession->World();
  AuthoritySeatView view;
  const double at = std::max(0.0, _lastPump);
  // Probes that come before the next reply time are dropped, not queued, which limits each link to
  // one reply per 0.05. Seats without an actor get no reply.
  if (world == nullptr || !_hostSession->Seats().TryGetByWire(link.Wire(), view) ||
      view.ActorId < 1 || at < link.NextTimingReply)
    return;
  const AuthorityActionScope scope(_hostSession->SessionId(), view.SeatId, view.OccupantGeneration,
                                   _hostSession->PhaseEpoch(), view.ConnectionGeneration);
  std::int32_t recovery = 0;
  // The reply carries the seat's current recovery generation as well as its scope, so it is tied
  // to the baseline in use.
  if (!_hostSession->Publisher().TryGetRecoveryGeneration(
          {view.SeatId, view.OccupantGeneration, view.ConnectionGeneration}, recovery))
    return;
  const int n = AuthorityGameTiming::WriteReply(scope, recovery, world->Tick, bytes, length,
                                                _timingReply, _timingScratch);
  if (n == AuthorityGameTiming::ReplyBytes && Send(link.Peer, _timingReply, n))
    link.NextTimingReply = at + TimingReplyInterval;
}

bool AuthorityGameNetwork::ReceiveRecovery(Link& link, std::span<const std::uint8_t> bytes,
                                           int length) {
  if (length != RecoveryBytes || Int(bytes, 0) != RecoveryMagic) return false;
  AuthoritySeatView view;
  std::int32_t recovery = 0;
  // The guest names the recovery generation it wants to leave behind. Once the host has moved past
  // it, repeated copies of the request no longer match and cannot start another recovery.
  if (!_hostSession->Seats().TryGetByWire(link.Wire(), view) ||
      Int(bytes, 4) != _hostSession->SessionId() || Int(bytes, 8) != view.SeatId ||
      Int(bytes, 12) != view.OccupantGeneration || Int(bytes, 16) != view.ConnectionGeneration ||
      Int(bytes, 20) != _hostSession->PhaseEpoch() ||
      !_hostSession->Publisher().TryGetRecoveryGeneration(
          {view.SeatId, view.OccupantGeneration, view.ConnectionGeneration}, recovery) ||
      Int(bytes, 24) != recovery)
    return true;
  _hostSession->RequestRecovery(link.Wire(), Int(bytes, 28));
  return true;
}

void AuthorityGameNetwork::SetHostSuspended(bool suspended) {
  if (_disposed || !IsHost()) return;
  _hostSession->SetHostSuspended(suspended);
  // Marks a reply as pending on each active link, so that those with a captured welcome get it on
  // the next pass and do not wait out the interval.
  for (Link& link : _links)
    if (link.Active) link.ReplyPending = true;
}

bool AuthorityGameNetwork::SubmitLocalInput(const AuthorityInput& input) {
  // Input with actions attached is turned down; the host's own actions go through TryStageAction
  // or TryQueueActions instead.
  if (_disposed || !IsHost() || (input.Command.Actions && !input.Command.Actions->empty()))
    return false;
  return _hostSession->SubmitInput(HostWire(), _hostSession->PhaseEpoch(), input);
}

// ---- Guest pass ----

AuthorityActionScope AuthorityGameNetwork::WelcomeScope() const noexcept {
  const AuthorityGameWelcome& w = _admission->Welcome();
  return {w.Session, w.Seat, w.Occupant, w.Phase, w.Connection};
}

void AuthorityGameNetwork::PumpGuest(double now) {
  // State arrives in a handler without a clock, so it only raises this flag, and the time is taken
  // at the next pump.
  if (_refreshStateSilenceTimer) {
    _lastState = now;
    _refreshStateSilenceTimer = false;
  }
  // While leaving, the guest sends nothing but its leave packet, again and again.
  if (_leaving) {
    if (now >= _nextLeave && SendLeave()) _nextLeave = now + LeaveInterval;
    return;
  }
  PumpGuestActions(now);
  if (now >= _nextHello) {
    // The hello goes on at its interval even after acceptance.
    const int n = _admission->WriteHello(_control);
    if (Send(_hostPeer, _control, n)) _nextHello = now + HelloInterval;
  }
  if (_client != nullptr) {
    PumpReportAck(now);
    PumpDismissal(now);
  }
  if (_client == nullptr || _receivePhase < 1) return;
  PumpGuestTiming(now);
  // Four things start a recovery: the client asks for it, the action delivery needs fresh state,
  // the presentation receiver has lost its place, or no state was accepted for 1.0.
  if (!_recovering &&
      (_client->RecoveryRequired() || _actions->NeedsStateResync() ||
       (_presentationReceive != nullptr && _presentationReceive->NeedsRecovery()) ||
       now - _lastState >= StateSilence) &&
      !RequestCurrentBaseline())
    return;
  if (_recovering && now >= _nextRecovery) {
    const AuthorityGameWelcome& w = _admission->Welcome();
    // The field order must match the offsets that ReceiveRecovery reads: magic at 0, phase at 20,
    // the generation to leave at 24 and the request number at 28.
    const std::int32_t fields[] = {RecoveryMagic,      w.Session,       w.Seat,
                                   w.Occupant,         w.Connection,    w.Phase,
                                   _requestedRecovery, _recoveryRequest};
    for (int i = 0; i < 8; ++i) Put(_control, 4 * i, fields[i]);
    // Repeated every 0.25 until a state with a higher recovery generation is accepted.
    if (Send(_hostPeer, _control, RecoveryBytes)) _nextRecovery = now + RecoveryInterval;
  }
  if (_client->Sequence() > 0 && now >= _nextAck) {
    const int n = _client->WriteAcknowledgement(_control);
    if (Send(_hostPeer, _control, n)) _nextAck = now + AckInterval;
  }
  PumpPresentationAcknowledgement(now);
}

bool AuthorityGameNetwork::RequestCurrentBaseline() noexcept {
  if (_disposed || IsHost() || _client == nullptr || _receivePhase < 1 || _hostLost) return false;
  // A recovery already under way counts as success, so repeated calls do not use up request
  // numbers.
  if (_recovering) return true;
  if (_recoveryRequest >= std::numeric_limits<std::int32_t>::max()) return false;
  _recovering = true;
  // A time of 0 makes the request due at once on the next pump. The generation noted below is the
  // one a new state has to exceed.
  _nextRecovery = 0;
  ++_recoveryRequest;
  _requestedRecovery = _admission->Welcome().Recovery;
  return true;
}

// Tells whether the received state has caught up with the latest welcome. Phase and recovery must
// be equal; metadata and room may already be ahead, because state can overtake a welcome. The
// sequence must reach the floor noted when the present phase and recovery were taken up.
bool AuthorityGameNetwork::Ready() const noexcept {
  if (_disposed || IsHost() || _hostLost || HostSuspended() || !_admission->Mapped() ||
      _client == nullptr || _recovering)
    return false;
  const AuthorityGameWelcome& w = _admission->Welcome();
  return _client->Epoch() == w.Phase && _client->MetadataRevision() >= w.Metadata &&
         _client->RoomGeneration >= w.Room && _client->RecoveryGeneration == w.Recovery &&
         _client->Sequence() >= _stateFloor;
}

bool AuthorityGameNetwork::SendInput(const AuthorityInput& input) {
  // A guest may send commands only for the actor its welcome assigned.
  if (!Ready() || _leaving || input.Command.PlayerId != _admission->Welcome().Actor) return false;
  const int n = AuthorityGameInputCodec::Write(WelcomeScope(), input, _control);
  return Send(_hostPeer, _control, n);
}

bool AuthorityGameNetwork::SendLeave() {
  const AuthorityGameWelcome& w = _admission->Welcome();
  // The last word is fixed at 0, and the host refuses a leave in which it is anything else.
  const std::int32_t fields[] = {LeaveMagic, w.Session, w.Seat, w.Occupant, w.Connection, 0};
  for (int i = 0; i < 6; ++i) Put(_control, 4 * i, fields[i]);
  return Send(_hostPeer, _control, LeaveBytes);
}

bool AuthorityGameNetwork::RequestLeave() {
  if (_disposed || IsHost() || _hostLost || _admission->AwaitingReply() ||
      _admission->Welcome().Status != AuthorityGameWelcomeStatus::Accepted)
    return false;
  _leaving = true;
  // The first leave goes out immediately. If that fails, 0 makes the next pump try again, and the
  // method still returns true because leaving has begun.
  _nextLeave = SendLeave() ? std::max(0.0, _lastPump) + LeaveInterval : 0;
  return true;
}

// ---- Guest intake ----

void AuthorityGameNetwork::ReceiveGuest(std::span<const std::uint8_t> bytes, int length) {
  bytes = bytes.first(static_cast<std::size_t>(length));
  // Welcomes are tried first, since they create the client and the fragment buffer that the later
  // branches need.
  if (_admission->TryReceive(true, bytes, length)) {
    TakeWelcome();
    return;
  }
  if (AuthorityGameTiming::IsPacket(bytes, length)) {
    QueueTimingReply(bytes, length);
    return;
  }
  if (ReceiveReport(bytes, length) || ReceivePresentation(bytes, length)) return;
  if (AuthorityActionCodec::IsResults(bytes, length)) {
    if (_client != nullptr) _actions->ReceiveResults(bytes, length);
    return;
  }
  // Receive answers true only when a message is whole, so single fragments end here. Before the
  // first phase there is no buffer and state packets are ignored.
  if (_fragments == nullptr || !_fragments->Receive(true, bytes, length)) return;
  const AuthorityGameWelcome& w = _admission->Welcome();
  AuthorityGameInputReceipt receipt;
  AuthorityGameFailure failure = AuthorityGameFailure::None;
  // State and receipt are taken together. On failure the previous receipt and the silence timer
  // stay as they were, so a run of bad states still leads to a recovery.
  if (!_client->TryReceiveWithReceipt(true, WelcomeScope(), w.Actor, _fragments->Buffer(),
                                      _fragments->Length(), receipt, failure)) {
    LastFailure = failure;
    return;
  }
  _lastReceipt = receipt;
  _timing.ObserveInputReceipt(receipt);
  if (_client->ResetPresentation) _presentationReceive.reset();
  LastFailure = AuthorityGameFailure::None;
  _refreshStateSilenceTimer = true;
  ++AcceptedStates;
  if (_fragments->CompletedWithParity()) ++StatesRecoveredByParity;
  // A late state from the old baseline can still be accepted, so the recovery ends only with a
  // generation above the one that was given up.
  if (_recovering && _client->RecoveryGeneration > _requestedRecovery) {
    _recovering = false;
    _actions->AcknowledgeStateResync();
  }
}

void AuthorityGameNetwork::TakeWelcome() {
  const AuthorityGameWelcome& w = _admission->Welcome();
  if (w.Status != AuthorityGameWelcomeStatus::Accepted) return;
  BindTiming(w);
  const AuthorityGamePeerKey key(w.Seat, w.Occupant, w.Connection);
  // Another seat, occupant or connection means that the old world belongs to someone else. The
  // client, fragments, report and presentation of that identity are all dropped, and the world
  // generation rises.
  if (_client == nullptr || !(key == _clientKey)) {
    _client =
        std::make_unique<AuthorityGameStateClient>(w.Session, key, _limits, StateHistoryFrames);
    _clientKey = key;
    ++_worldGeneration;
    _lastReceipt = {};
    _refreshStateSilenceTimer = true;
    _receivePhase = _receiveRecovery = 0;
    _recovering = false;
    _fragments.reset();
    _reportReceive = std::make_unique<AuthorityReportTransfer>();
    _presentationReceive.reset();
    _reportAckPending = false;
    _receivedReport.clear();
    _receivedReportPhase = 0;
    ReceivedReportActor = 0;
  }
  if (w.Phase < 1) return;
  // Binding runs on each usable welcome, since this is how the guest learns how far the host has
  // accepted its batches and from where results can be replayed.
  if (w.Context >= 1 && w.ActionHighWater >= 0 && w.ResultReplayFloor >= 0 && Scope(w).Valid())
    _actions->Bind(Scope(w), w.Context, w.ActionHighWater, w.ResultReplayFloor);
  // Fragments from another phase or recovery cannot be combined, so a fresh buffer is made. The
  // welcome's sequence becomes the floor that Ready waits for.
  if (w.Phase != _receivePhase || w.Recovery != _receiveRecovery) {
    _fragments = std::make_unique<AuthorityGameFragments>(
        WelcomeScope(), AuthorityGameStream::State, w.Recovery, _maximumBytes);
    _receivePhase = w.Phase;
    _receiveRecovery = w.Recovery;
    _stateFloor = w.StateSequence;
    _presentationReceive.reset();
  }
}

// ---- Action relay ----

bool AuthorityGameNetwork::CanStageActions() const noexcept {
  if (_disposed) return false;
  // The host needs a started phase and an actor in seat 1. A guest must be fully caught up.
  if (!IsHost()) return Ready();
  AuthoritySeatView view;
  return _hostSession->PhaseEpoch() >= 1 && _hostSession->Seats().TryGetSeat(1, view) &&
         view.ActorId >= 1;
}

bool AuthorityGameNetwork::TryStageAction(const sim::PlayerAction& action, std::int32_t frame) {
  // The host binds again before each staging, so the action belongs to the current phase and
  // context.
  if (_disposed || (IsHost() ? !BindLocalActions() : !Ready())) return false;
  return _actions->TryStage(action, frame);
}

bool AuthorityGameNetwork::TryQueueActions(std::span<const sim::PlayerAction> actions,
                                           std::int32_t& firstSequence) {
  firstSequence = 0;
  if (_disposed || (IsHost() ? !BindLocalActions() : !Ready())) return false;
  return _actions->TryQueue(actions, firstSequence);
}

void AuthorityGameNetwork::SealActionsBeforeFrame(std::int32_t frame) {
  if (!_disposed) _actions->SealBeforeFrame(frame);
}

bool AuthorityGameNetwork::TryTakeActionResult(AuthorityActionResult& result) {
  // The host counts its last published sequence as applied; a guest uses its client's, or 0 before
  // it has one.
  const std::int32_t applied = IsHost()  ? _hostSession->Publisher().Sequence()
                               : _client ? _client->Sequence()
                                         : 0;
  return _actions->TryTakeResult(applied, result);
}

void AuthorityGameNetwork::AdoptActionDelivery(
    std::shared_ptr<AuthorityGameActionDelivery> delivery) {
  if (delivery == nullptr) throw sim::ArgumentNullException("delivery");
  // Swapping the delivery later would strand actions and cursors already bound to the old one, so
  // it is allowed only before the first pump.
  if (_disposed || IsHost() || _client != nullptr || _pumped)
    throw sim::InvalidOperationException(
        "Guest action ownership must be bound before admission starts.");
  _actions = std::move(delivery);
}

// Treats the host's own player as a client in seat 1. The scope, accepted high water and replay
// floor that a guest gets from its welcome are read here directly from the session.
bool AuthorityGameNetwork::BindLocalActions() {
  if (!IsHost() || _disposed || !CanStageActions()) return false;
  AuthoritySeatView view;
  if (!_hostSession->Seats().TryGetSeat(1, view)) return false;
  const AuthorityActionScope scope(_hostSession->SessionId(), 1, view.OccupantGeneration,
                                   _hostSession->PhaseEpoch(), view.ConnectionGeneration);
  const std::int32_t context = _hostSession->ContextRevision();
  if (!scope.Valid() || context < 1) return false;
  const AuthorityActions& queue = _hostSession->Actions();
  _actions->Bind(scope, context, queue.AcceptedBatchHighWater(1), queue.ResultReplayFloor(1));
  // The host already owns the live world, so a request for fresh state is fulfilled on the spot.
  if (_actions->NeedsStateResync()) _actions->AcknowledgeStateResync();
  return true;
}

void AuthorityGameNetwork::PumpLocalActions() {
  if (!BindLocalActions()) return;
  for (int i = 0; i < LocalBatchesPerPass; ++i) {
    const AuthorityActionBatch* batch = nullptr;
    if (!_actions->TryGetPending(batch) || batch == nullptr) break;
    const AuthorityActionAdmission admission =
        _hostSession->EnqueueActions(HostWire(), batch->Id, batch->ContextRevision, batch->View());
    // Relies on the order of the enum: values after ReplayExpired end the loop and leave the batch
    // pending for a later pass.
    if (admission > AuthorityActionAdmission::ReplayExpired) break;
    // Binding again hands the new accepted high water to the delivery before it is asked for its
    // next pending batch.
    if (!BindLocalActions()) break;
  }
  const int count =
      _hostSession->Actions().CopyResults(1, _actions->ResultCursor(), _resultScratch);
  if (count <= 0) return;
  AuthoritySeatView view;
  if (!_hostSession->Seats().TryGetSeat(1, view)) return;
  std::int64_t skipped = 0;
  // Results for the host's own player go through the same encoded form as a guest's, so both roles
  // share one receiving path.
  const int n = PrepareActionResults(_actions->Scope(), count, skipped);
  if (n > 0) _actions->ReceiveResults(_actionPacket, n);
}

// Gathers one packet of consecutive results that share an occupant and a phase. If serial 5
// belongs to an earlier occupant, 6 and 7 to phase 3 and 8 to phase 4, then skipped becomes 5, the
// batch holds 6 and 7, and 8 waits for a later packet. Returns 0 when nothing fits the scope.
int AuthorityGameNetwork::PrepareActionResults(const AuthorityActionScope& scope, int count,
                                               std::int64_t& skipped) {
  skipped = 0;
  AuthorityActionResultBatch& batch = *_outgoingResults;
  batch.Count = 0;
  batch.ContextRevision = _hostSession->ContextRevision();
  for (int i = 0; i < count && batch.Count < AuthorityGameActionDelivery::ResultsPerPacket; ++i) {
    const AuthorityActionResult& r = _resultScratch[static_cast<std::size_t>(i)];
    if (r.Batch.Session != scope.Session || r.Batch.PlayerId != scope.SeatId ||
        r.Batch.Occupant != scope.OccupantGeneration) {
      // Once the batch has begun, a foreign result ends it; skipping over it would leave a hole in
      // the serials being acknowledged.
      if (batch.Count > 0) break;
      skipped = r.Serial;
      continue;
    }
    if (batch.Count == 0)
      batch.Scope = AuthorityActionScope(r.Batch.Session, r.Batch.PlayerId, r.Batch.Occupant,
                                         r.Batch.Phase, scope.ConnectionGeneration);
    else if (r.Batch.Phase != batch.Scope.PhaseEpoch)
      break;
    batch.Results[static_cast<std::size_t>(batch.Count++)] = r;
  }
  if (batch.Count == 0) return 0;
  return _actionCodec.WriteResults(&batch, _actionPacket);
}

void AuthorityGameNetwork::PumpGuestActions(double now) {
  // This waits for the mapping but not for Ready, so pending batches and acknowledgements continue
  // during a recovery.
  if (_client == nullptr || !_admission->Mapped()) return;
  if (now >= _nextActions) {
    // The same pending actions may be written again at each interval; the host recognises repeats
    // and reports them as duplicates.
    const int n = _actions->WritePending(_actionPacket);
    if (n > 0 && Send(_hostPeer, _actionPacket, n)) _nextActions = now + ActionInterval;
  }
  if (now >= _nextResultAck) {
    const int n = _actions->WriteResultAck(_actionPacket);
    if (n > 0 && Send(_hostPeer, _actionPacket, n)) _nextResultAck = now + ResultAckInterval;
  }
}

void AuthorityGameNetwork::PumpActionResults(Link& link, double now) {
  const AuthorityGameWelcome& w = link.Welcome;
  if (w.Phase < 1 || now < link.NextResults) return;
  // Results below the replay floor are no longer offered, so the cursor is raised to it first.
  link.ResultCursor = std::max(link.ResultCursor, w.ResultReplayFloor);
  const int count = _hostSession->Actions().CopyResults(w.Seat, link.ResultCursor, _resultScratch);
  if (count <= 0) return;
  std::int64_t skipped = 0;
  const int n = PrepareActionResults(Scope(w), count, skipped);
  // Results of another occupant will not be acknowledged by this guest, so the cursor moves past
  // them even if nothing was sent.
  link.ResultCursor = std::max(link.ResultCursor, skipped);
  if (n > 0 && Send(link.Peer, _actionPacket, n)) {
    const AuthorityActionResultBatch& batch = *_outgoingResults;
    // Noted for the acknowledgement: its phase must be the one sent, and its serial may not exceed
    // the last one sent. Until it arrives, the same results go out again every 0.15.
    link.ResultSentPhase = batch.Scope.PhaseEpoch;
    link.ResultSentHigh = batch.Results[static_cast<std::size_t>(batch.Count - 1)].Serial;
    link.NextResults = now + ResultInterval;
  }
}

bool AuthorityGameNetwork::ReceiveActionPacket(Link& link, std::span<const std::uint8_t> bytes,
                                               int length) {
  AuthoritySeatView view;
  if (!_hostSession->Seats().TryGetByWire(link.Wire(), view) || _hostSession->PhaseEpoch() < 1)
    return false;
  if (!AuthorityActionCodec::IsBatch(bytes, length)) {
    // The scope uses the phase of the results last sent, not the current one, because results may
    // come from an earlier phase.
    const AuthorityActionScope scope(_hostSession->SessionId(), view.SeatId,
                                     view.OccupantGeneration, link.ResultSentPhase,
                                     view.ConnectionGeneration);
    std::int64_t serial = 0;
    if (link.ResultSentPhase < 1 ||
        !AuthorityGameActionDelivery::TryReadResultAck(scope, bytes, length, serial))
      return false;
    // Accepts only serials that move forward and were really sent. Clearing the timer lets the
    // next results follow without a wait.
    if (serial > link.ResultCursor && serial <= link.ResultSentHigh) {
      link.ResultCursor = serial;
      link.NextResults = 0;
    }
    return true;
  }
  if (length < ActionPacketMinimum || length > ActionPacketMaximum) return true;
  const std::int32_t phase = Int(bytes, PhaseOffset);
  // Batches from earlier phases are let through, so a late repeat can still be answered; a phase
  // the host has not reached is dropped.
  if (phase < 1 || phase > _hostSession->PhaseEpoch()) return true;
  const AuthorityActionScope scope(_hostSession->SessionId(), view.SeatId, view.OccupantGeneration,
                                   phase, view.ConnectionGeneration);
  AuthorityActionBatch& batch = *_incomingActions;
  if (!_actionCodec.TryDecodeBatch(bytes, length, scope, &batch) ||
      batch.Count > AuthorityGameActionDelivery::ActionsPerPacket)
    return true;
  const AuthorityActionAdmission admission =
      _hostSession->EnqueueActions(link.Wire(), batch.Id, batch.ContextRevision, batch.View());
  // These three outcomes call for a new welcome, since it carries the accepted high water and the
  // replay floor that settle the batch for the guest.
  if (admission == AuthorityActionAdmission::Queued ||
      admission == AuthorityActionAdmission::Duplicate ||
      admission == AuthorityActionAdmission::ReplayExpired)
    link.ReplyPending = true;
  return true;
}

// ---- Presentation relay ----

void AuthorityGameNetwork::RetainPresentation(const AuthorityPresentationBatch& batch) {
  const AuthorityPresentationCapture* capture =
      _disposed || !IsHost() ? nullptr : _hostSession->Presentation();
  // Compared by address: the batch has to be the bound capture's own object, and an equal copy is
  // refused.
  if (capture == nullptr || &batch != &capture->Batch())
    throw sim::InvalidOperationException("Only the bound host capture can enter the journal.");
  // A failed store is noted as a fault and not passed on to the caller. The next host pass then
  // invalidates the journal and restarts the links.
  try {
    if (!_presentationJournal.Store(batch)) _presentationFault = true;
  } catch (const sim::ArgumentException&) {
    _presentationFault = true;
  } catch (const sim::InvalidOperationException&) {
    _presentationFault = true;
  } catch (const sim::OverflowException&) {
    _presentationFault = true;
  }
}

void AuthorityGameNetwork::PreparePresentationPublication() {
  const AuthorityPresentationCapture* capture = _hostSession->Presentation();
  if (capture != nullptr && !capture->Enabled()) _presentationFault = true;
  // The preparation runs once for each fault, however many passes go by before a new state is
  // published.
  if (!_presentationFault || _presentationRecoveryPrepared) return;
  _presentationJournal.Invalidate();
  for (Link& link : _links)
    if (link.Active && link.Request > 0) RecoverPresentation(link);
  _presentationRecoveryPrepared = true;
}

void AuthorityGameNetwork::ObservePresentationPublication() {
  const std::int32_t sequence = _hostSession->Publisher().Sequence();
  AuthorityPresentationCapture* capture = _hostSession->Presentation();
  const sim::SimWorld* world = _hostSession->World();
  // Each publication is recorded once. A pass that published nothing new leaves the history as it
  // is.
  if (sequence == 0 || sequence == _presentationPublication || capture == nullptr ||
      world == nullptr)
    return;
  _presentationPublication = sequence;
  // Remembers which tick and ordinal this state already covers, so that PumpPresentation can begin
  // right behind the state a guest has acknowledged. Older entries are overwritten after
  // StateHistoryFrames publications.
  _presentationCutovers[static_cast<std::size_t>(sequence % StateHistoryFrames)] = {
      sequence, _hostSession->PhaseEpoch(), capture->CurrentRoomGeneration(), world->Tick,
      capture->OrdinalAtCurrentTick()};
  // Capturing resumes only now, because the state just published is the baseline that later
  // presentation builds on.
  if (!_presentationRecoveryPrepared) return;
  try {
    capture->ResumeAfterBaseline();
  } catch (const sim::InvalidOperationException&) {
    return;  // still faulted; tried again at the next publication
  }
  _presentationFault = false;
  _presentationRecoveryPrepared = false;
}

void AuthorityGameNetwork::RecoverPresentation(Link& link) {
  // A gap counts once, even if it is noticed several times before a new sender exists.
  if (!link.PresentationGap) ++PresentationRecoveries;
  link.Presentation.reset();
  link.PresentationGap = true;
}

void AuthorityGameNetwork::PumpPresentation(Link& link, double now, int budget) {
  const AuthorityGameWelcome& w = link.Welcome;
  if (w.Phase < 1 || w.Room < 1) return;
  std::int32_t phase = 0, room = 0, sequence = 0, tick = 0;
  // The guest's acknowledged state is the starting point for its presentation, and it gives the
  // retry timing another chance at a sample.
  const bool acknowledged = _hostSession->Publisher().TryGetAcknowledged(
      AuthorityGamePeerKey(w.Seat, w.Occupant, w.Connection), phase, room, sequence, tick);
  if (acknowledged) link.StateTiming.Acknowledge(sequence, now);
  if (link.PresentationRoom != w.Room) {
    link.Presentation.reset();
    link.PresentationRoom = w.Room;
  }
  if (link.Presentation == nullptr) {
    // Nothing is sent until the guest has confirmed a state of this very phase and room; earlier
    // there would be no position to attach the stream to.
    if (!acknowledged || phase != w.Phase || room != w.Room) return;
    // If the ring slot has been reused, or any field differs, the exact cut is unknown. The
    // largest ordinal is then used and the start counts as a restart.
    const PresentationCutover& cut = Cutover(sequence);
    bool restart = true;
    std::int32_t ordinal = Largest;
    if (cut.Sequence == sequence && cut.Phase == phase && cut.Room == room && cut.Tick == tick) {
      ordinal = cut.Ordinal;
      restart = false;
    }
    // By default the stream begins behind the last journal entry. When the journal covers this
    // phase and room, it begins after the acknowledged tick, or at the oldest entry if that
    // position is gone, which is again a restart.
    std::int64_t first = static_cast<std::int64_t>(_presentationJournal.Last()) + 1;
    if (_presentationJournal.Phase() == phase && _presentationJournal.Room() == room) {
      std::int32_t start = 0;
      if (_presentationJournal.StartAfter(tick, start)) {
        first = start;
      } else {
        first = _presentationJournal.First();
        restart = true;
      }
    }
    if (first < 1 || first > Largest || link.PresentationGeneration >= Largest) return;
    if (restart) RecoverPresentation(link);
    // The first sender gets generation 1, but one that begins after a gap gets 2, so its number
    // differs from an unbroken start. Later senders count up by one.
    const std::int32_t generation = link.PresentationGeneration == 0 && link.PresentationGap
                                        ? 2
                                        : link.PresentationGeneration + 1;
    link.Presentation = std::make_unique<AuthorityGamePresentationSend>(
        Scope(w), w.Recovery, room, static_cast<std::int32_t>(first), tick, ordinal, generation,
        sequence);
    link.PresentationGeneration = generation;
    link.PresentationGap = false;
  }
  // The next entry the guest needs has already left the journal. With 10 acknowledged and 15 the
  // oldest kept, 11 to 14 are gone, so the sender is dropped and a later pass makes a new one.
  if (static_cast<std::int64_t>(link.Presentation->Acknowledged()) + 1 <
      _presentationJournal.First()) {
    RecoverPresentation(link);
    return;
  }
  for (int i = 0; i < budget; ++i) {
    std::span<const std::uint8_t> packet;
    int length = 0;
    if (!link.Presentation->TryPacket(_presentationJournal, now, packet, length) ||
        !Send(link.Peer, packet, length))
      break;
    if (link.Presentation->PreparedRetransmission()) PresentationRetryBytes += length;
    // The retry delay follows the link's measured state timing, so slow links do not repeat
    // packets too early.
    link.Presentation->AcceptPacket(now, link.StateTiming.RetryDelay(now));
    ++PresentationSentPackets;
    PresentationSentBytes += length;
  }
}

bool AuthorityGameNetwork::ReceivePresentation(std::span<const std::uint8_t> bytes, int length) {
  if (!AuthorityGamePresentationWire::IsFragment(bytes, length)) return false;
  // Fragments that cannot be used yet still count as handled, so no other parser tries them.
  if (!Ready()) return true;
  const AuthorityGameWelcome& w = _admission->Welcome();
  const std::int32_t room = _client->RoomGeneration;
  if (!AuthorityGamePresentationWire::Scoped(bytes, WelcomeScope(), w.Recovery, room)) return true;
  // A room change invalidates everything collected so far; the new receiver is made just below.
  if (_presentationReceive != nullptr && _presentationReceive->Room() != room)
    _presentationReceive.reset();
  if (_presentationReceive == nullptr)
    _presentationReceive =
        std::make_unique<AuthorityGamePresentationReceive>(WelcomeScope(), w.Recovery, room);
  // Only the growth caused by this packet is added, so the total survives the replacement of
  // receivers.
  const std::int64_t before = _presentationReceive->Discontinuities();
  _presentationReceive->Receive(bytes, length, _client->Receiver().ReadModel().World().Tick,
                                _client->Sequence());
  PresentationResetsReceived += _presentationReceive->Discontinuities() - before;
  return true;
}

bool AuthorityGameNetwork::TryPeekPresentation(const AuthorityPresentationBatch*& batch,
                                               std::int32_t& floorTick, std::int32_t& floorOrdinal,
                                               double throughTick) {
  batch = nullptr;
  floorTick = floorOrdinal = -1;
  if (!Ready() || _presentationReceive == nullptr || std::isnan(throughTick)) return false;
  floorTick = _presentationReceive->ReplayFloorTick();
  floorOrdinal = _presentationReceive->ReplayFloorOrdinal();
  // Presentation may not run ahead of the received world, so the limit is the lower of its tick
  // and the caller's time, rounded down: 12.7 allows tick 12. Values below the integer range are
  // clamped, because converting them would be undefined.
  std::int32_t limit = _client->Receiver().ReadModel().World().Tick;
  if (throughTick < limit)
    limit = throughTick < std::numeric_limits<std::int32_t>::min()
                ? std::numeric_limits<std::int32_t>::min()
                : static_cast<std::int32_t>(std::floor(throughTick));
  return _presentationReceive->TryPeek(limit, batch);
}

void AuthorityGameNetwork::AcceptPresentation() {
  if (_presentationReceive == nullptr)
    throw sim::InvalidOperationException("No presentation receiver.");
  _presentationReceive->Accept();
  // Makes the acknowledgement due on the next pump, so the host soon learns that the batch was
  // taken.
  _nextPresentationAck = 0;
}

void AuthorityGameNetwork::PumpPresentationAcknowledgement(double now) {
  if (!Ready() || _presentationReceive == nullptr || now < _nextPresentationAck) return;
  const int n = _presentationReceive->WriteAck(_control);
  if (n > 0 && Send(_hostPeer, _control, n)) _nextPresentationAck = now + PresentationAckInterval;
}

// ---- Run report ----

bool AuthorityGameNetwork::PublishReport(std::int32_t phase, std::span<const std::uint8_t> bytes) {
  // Phases must rise from one report to the next and may not lie ahead of the session. A second
  // report for the same phase is refused.
  if (_disposed || phase < 1 || !IsHost() || phase > _hostSession->PhaseEpoch() ||
      phase <= _finalReportPhase || bytes.empty() ||
      bytes.size() > static_cast<std::size_t>(MaximumReportBytes))
    return false;
  // The bytes are copied once into a shared, constant buffer. A later report makes a new buffer,
  // so seats holding this one are not affected.
  _finalReport = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  _finalReportPhase = phase;
  RequireReportDismissal(phase);
  return true;
}

void AuthorityGameNetwork::RequireReportDismissal(std::int32_t phase) {
  for (int seat = 2; seat <= 4; ++seat) {
    AuthoritySeatView view;
    // Only guest seats with an actor owe a dismissal. The occupant is stored too, so the duty
    // stays with the person and does not pass to whoever takes the seat next.
    if (!_hostSession->Seats().TryGetSeat(seat, view) || view.ActorId < 1) continue;
    const auto s = static_cast<std::size_t>(seat);
    _reportOccupants[s] = view.OccupantGeneration;
    _requiredReports[s] = phase;
    _dismissedReports[s] = 0;
    _seatReports[s] = _finalReport;
    _reportActors[s] = view.ActorId;
  }
}

void AuthorityGameNetwork::PumpReport(Link& link, double now) {
  AuthoritySeatView view;
  if (!_hostSession->Seats().TryGetByWire(link.Wire(), view) || view.SeatId < 2 || view.SeatId > 4)
    return;
  const auto s = static_cast<std::size_t>(view.SeatId);
  // A newcomer in the seat does not receive the report meant for the previous occupant.
  if (view.OccupantGeneration != _reportOccupants[s] || _seatReports[s] == nullptr) return;
  if (link.Report == nullptr || link.ReportPhase != _requiredReports[s]) {
    link.Report = std::make_unique<AuthorityReportTransfer>();
    // Four bytes with the actor number go in front of the report, so one shared buffer can serve
    // seats with different actors. ReceiveReport takes the prefix off again.
    std::vector<std::uint8_t> prefixed(4 + _seatReports[s]->size());
    AuthorityGameStateWire::Put(prefixed, 0, _reportActors[s]);
    std::copy(_seatReports[s]->begin(), _seatReports[s]->end(), prefixed.begin() + 4);
    link.Report->Publish(_requiredReports[s], prefixed);
    link.ReportPhase = _requiredReports[s];
  }
  for (int i = 0; i < ReportPartsPerPass; ++i) {
    const int n = link.Report->WriteNext(Scope(link.Welcome), now, _reportPacket);
    if (n == 0 || !Send(link.Peer, _reportPacket, n)) break;
    ReportSentBytes += n;
  }
}

bool AuthorityGameNetwork::ReceiveReportAck(Link& link, std::span<const std::uint8_t> bytes,
                                            int length) {
  if (!HasMagic(bytes, length, AuthorityReportTransfer::AckMagic)) return false;
  AuthoritySeatView view;
  // An acknowledgement without a transfer to match is still consumed, so it does not reach the
  // input and state parsers.
  if (link.Report != nullptr && _hostSession->Seats().TryGetByWire(link.Wire(), view))
    link.Report->ReceiveAcknowledgement(
        AuthorityActionScope(_hostSession->SessionId(), view.SeatId, view.OccupantGeneration,
                             _hostSession->PhaseEpoch(), view.ConnectionGeneration),
        bytes, length);
  return true;
}

bool AuthorityGameNetwork::ReceiveDismissal(Link& link, std::span<const std::uint8_t> bytes,
                                            int length) {
  if (length != DismissBytes || !HasMagic(bytes, length, DismissMagic)) return false;
  AuthoritySeatView view;
  if (!_hostSession->Seats().TryGetByWire(link.Wire(), view) || view.SeatId < 2 || view.SeatId > 4)
    return true;
  const auto s = static_cast<std::size_t>(view.SeatId);
  // The dismissal must name the phase this seat still owes. Repeats do no harm, as they store the
  // same number again.
  if (Int(bytes, 4) == _hostSession->SessionId() && Int(bytes, 8) == view.SeatId &&
      Int(bytes, 12) == view.OccupantGeneration && Int(bytes, 16) == view.ConnectionGeneration &&
      view.OccupantGeneration == _reportOccupants[s] && Int(bytes, 20) == _requiredReports[s] &&
      _requiredReports[s] >= 1)
    _dismissedReports[s] = _requiredReports[s];
  return true;
}

bool AuthorityGameNetwork::CanParticipateInHub(std::int32_t seatId) const noexcept {
  if (_disposed || _hostSession == nullptr) return false;
  AuthoritySeatView view;
  if (!_hostSession->Seats().TryGetSeat(seatId, view)) return false;
  if (seatId == 1) return true;
  if (!view.Bound || view.Suspended || seatId < 2 || seatId > 4) return false;
  const auto s = static_cast<std::size_t>(seatId);
  // An occupant who was not there for the report owes nothing. The one who was must have dismissed
  // the required phase before joining in.
  return view.OccupantGeneration != _reportOccupants[s] ||
         _dismissedReports[s] >= _requiredReports[s];
}

bool AuthorityGameNetwork::ReceiveReport(std::span<const std::uint8_t> bytes, int length) {
  if (!HasMagic(bytes, length, AuthorityReportTransfer::DataMagic)) return false;
  if (_client == nullptr || _reportReceive == nullptr) return true;
  if (_reportReceive->Receive(WelcomeScope(), bytes, length)) {
    const auto completed = _reportReceive->CopyCompleted();
    // At least five bytes are needed: the actor prefix and one byte of report. An actor outside 1
    // to 4 discards the report instead of showing a damaged one.
    const std::int32_t actor =
        completed && completed->size() >= 5 ? AuthorityGameStateWire::Int(*completed, 0) : 0;
    if (actor >= 1 && actor <= 4) {
      _receivedReport.assign(completed->begin() + 4, completed->end());
      _receivedReportPhase = _reportReceive->CompletedPhase();
      ReceivedReportActor = actor;
    } else {
      _receivedReport.clear();
      _receivedReportPhase = 0;
      ReceivedReportActor = 0;
    }
  }
  // Raised for repeated parts too, because a repeat can mean that the earlier acknowledgement was
  // lost.
  _reportAckPending = true;
  return true;
}

std::optional<std::vector<std::uint8_t>> AuthorityGameNetwork::CopyReceivedReport() const {
  // Phase 0 marks that no report is held, which a caller can tell apart from an empty one.
  if (_receivedReportPhase < 1) return std::nullopt;
  return _receivedReport;
}

void AuthorityGameNetwork::PumpReportAck(double now) {
  if (!_reportAckPending || now < _nextReportAck || _reportReceive == nullptr) return;
  const int n = _reportReceive->WriteAcknowledgement(WelcomeScope(), _reportPacket);
  if (n > 0 && Send(_hostPeer, _reportPacket, n)) {
    _reportAckPending = false;
    _nextReportAck = now + ReportAckInterval;
  }
}

bool AuthorityGameNetwork::DismissReport(std::int32_t phase) {
  if (_disposed || phase < 1 || IsHost() || phase != _receivedReportPhase) return false;
  // Only noted here; PumpDismissal sends it from the next pump onwards.
  _localDismissedReport = phase;
  _nextDismissal = 0;
  return true;
}

void AuthorityGameNetwork::PumpDismissal(double now) {
  if (_localDismissedReport < 1 || now < _nextDismissal) return;
  const AuthorityGameWelcome& w = _admission->Welcome();
  // No direct answer to a dismissal exists, so it is repeated every 0.25 until a welcome shows a
  // later phase in which this guest has an actor.
  if (w.Phase > _localDismissedReport && w.Actor >= 1) {
    _localDismissedReport = 0;
    return;
  }
  const std::int32_t fields[] = {DismissMagic, w.Session,    w.Seat,
                                 w.Occupant,   w.Connection, _localDismissedReport};
  for (int i = 0; i < 6; ++i) Put(_control, 4 * i, fields[i]);
  if (Send(_hostPeer, _control, DismissBytes)) _nextDismissal = now + DismissalInterval;
}

// ---- Guest timing ----

void AuthorityGameNetwork::BindTiming(const AuthorityGameWelcome& w) {
  if (w.Phase < 1) return;
  _timing.Bind(WelcomeScope(), w.Recovery);
  const bool suspended = (w.Roster[0].Flags & AuthorityGameRosterSeat::SuspendedFlag) != 0;
  // Samples are dropped on each welcome while the host is suspended and once more when it resumes,
  // since delays measured across a pause say nothing about the link.
  if (suspended || suspended != _welcomeSuspended) {
    _timing.ResetSamples();
    _replyQueued = false;
    _nextProbe = 0;
  }
  _welcomeSuspended = suspended;
}

void AuthorityGameNetwork::QueueTimingReply(std::span<const std::uint8_t> bytes,
                                            int length) noexcept {
  if (!_timing.MatchesReply(bytes, length)) return;
  // Only the newest reply is kept, judged by the number at byte 40, so one that arrives out of
  // order cannot replace a later one.
  if (_replyQueued && Int(bytes, 40) <= Int(_queuedReply, 40)) return;
  std::memcpy(_queuedReply.data(), bytes.data(), _queuedReply.size());
  _replyQueued = true;
}

void AuthorityGameNetwork::ProcessTimingReply(double now) noexcept {
  if (!_replyQueued) return;
  _replyQueued = false;
  // The reply is stamped with the pump's time, because the receive handler has no clock of its
  // own.
  _timing.Receive(_queuedReply, AuthorityGameTiming::ReplyBytes, now);
}

void AuthorityGameNetwork::PumpGuestTiming(double now) {
  // A pause of more than 0.5 between passes means that replies may have waited unprocessed. Their
  // delays would mislead, so sampling starts afresh with an immediate probe.
  if (_lastTimingPump >= 0 && now - _lastTimingPump > TimingGap) {
    _timing.ResetSamples();
    _replyQueued = false;
    _nextProbe = now;
  }
  _lastTimingPump = now;
  if (!Ready()) {
    _replyQueued = false;
    return;
  }
  ProcessTimingReply(now);
  if (now >= _nextProbe) {
    const int n = _timing.WriteProbe(now, _control);
    // Probes go out every 0.05 until the timing is fresh, then every 0.25 to keep it so.
    if (Send(_hostPeer, _control, n)) _nextProbe = now + (_timing.Fresh(now) ? 0.25 : 0.05);
  }
  // Runs a second time to catch a reply whose handler was called while the probe was being sent.
  ProcessTimingReply(now);
}

}  // namespace net
