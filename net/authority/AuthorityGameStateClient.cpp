/*
 * Takes one guest's state messages from raw bytes to the read model in two layers. The client
 * checks header, admission and order, copies the payload into its own buffer and hands it to the
 * receiver, which looks up the baseline, decodes into a spare frame and applies it. Applied frames
 * join a ring where later deltas can find them as baselines. The client's room and recovery
 * generations move after the receiver succeeds, and acknowledgements are written from that
 * confirmed state.
 */
#include "net/authority/AuthorityGameStateClient.h"

#include <algorithm>
#include <climits>

#include "net/authority/AuthorityGameStateWire.h"
#include "sim/core/Errors.h"

namespace net {

namespace {

constexpr int ReceiptBytes = AuthorityGameInputReceiptCodec::Bytes;
constexpr int HeaderBytes = AuthorityGameStateWire::HeaderBytes;

}  // namespace

AuthorityGameReceiver::AuthorityGameReceiver(const AuthorityGameLimits& limits, int baselineHistory)
    : _codec(limits), _readModel(std::make_unique<AuthorityGameReadModel>()) {
  if (baselineHistory < 2 || baselineHistory > 64)
    throw sim::ArgumentOutOfRangeException("baselineHistory", "Baseline history outside 2 to 64");
  for (int i = 0; i < baselineHistory; ++i)
    _history.push_back(std::make_unique<AuthorityGameFrame>(limits));
  _candidate = std::make_unique<AuthorityGameFrame>(limits);
}

std::int32_t AuthorityGameReceiver::HeaderInt(std::span<const std::uint8_t> bytes, int offset) {
  return AuthorityGameStateWire::Int(bytes, offset);
}

// Looks up the frame a delta was built on. Sequence, epoch and metadata revision must all match,
// because a newer epoch may reuse sequence numbers. Sequence 0 names no baseline and gives null,
// as does a short span.
const AuthorityGameFrame* AuthorityGameReceiver::RequestedBaseline(
    std::span<const std::uint8_t> bytes, int length) const {
  if (bytes.data() == nullptr || length < AuthorityGameDeltaCodec::HeaderBytes ||
      bytes.size() < static_cast<std::size_t>(length))
    return nullptr;
  const std::int32_t sequence = HeaderInt(bytes, 32);
  if (sequence == 0) return nullptr;
  const std::int32_t epoch = HeaderInt(bytes, 24);
  const std::int32_t metadata = HeaderInt(bytes, 28);
  for (const auto& frame : _history)
    if (frame->Sequence == sequence && frame->Epoch == epoch && frame->MetadataRevision == metadata)
      return frame.get();
  return nullptr;
}

bool AuthorityGameReceiver::TryReceive(std::span<const std::uint8_t> bytes, int length,
                                       AuthorityGameFailure& failure) {
  if (bytes.data() != nullptr && length >= 0 && bytes.size() >= static_cast<std::size_t>(length))
    ReceivedBytes += length;
  const AuthorityGameFrame* baseline = RequestedBaseline(bytes, length);
  // Decoding fills the spare frame, so the baseline stays intact even if it sits in the slot about
  // to be reused, and a failed decode leaves the history as it was.
  const bool applied = _codec.TryDecode(bytes, length, baseline, _candidate.get(), failure) &&
                       _readModel->TryApply(_candidate.get(), failure);
  if (applied) {
    // The new frame takes the oldest slot and the displaced frame becomes the next spare. With two
    // slots the writes go 0, 1, 0, so the confirmed frame stays put until a newer one is applied.
    std::swap(_history[static_cast<std::size_t>(_nextHistory)], _candidate);
    _confirmed = _history[static_cast<std::size_t>(_nextHistory)].get();
    RecoveryRequired = false;
    _nextHistory = (_nextHistory + 1) % static_cast<int>(_history.size());
    ++AcceptedPackets;
    return true;
  }
  ++RejectedPackets;
  if (failure == AuthorityGameFailure::IntegrityMismatch) ++IntegrityMismatches;
  if (failure == AuthorityGameFailure::BaselineMismatch ||
      failure == AuthorityGameFailure::IntegrityMismatch)
    RecoveryRequired = true;
  return false;
}

AuthorityGameStateClient::AuthorityGameStateClient(std::int32_t session,
                                                   const AuthorityGamePeerKey& peer,
                                                   const AuthorityGameLimits& limits,
                                                   int historyFrames)
    : _session(session), _peer(peer), _receiver(limits, historyFrames) {
  if (session < 1 || !peer.Valid())
    throw sim::ArgumentOutOfRangeException("session", "Invalid state client session or peer");
  // Summed in 64 bits so that large limits can't wrap before the test. An arena of 1,000,000 bytes
  // and 1,000 records give 1,019,000 plus the delta header. This size is later the int capacity
  // passed to HeaderValid.
  const std::int64_t size = static_cast<std::int64_t>(limits.ArenaBytes) +
                            19 * static_cast<std::int64_t>(limits.Records) +
                            AuthorityGameDeltaCodec::HeaderBytes;
  if (size > INT32_MAX) throw sim::OverflowException();
  _payload.resize(static_cast<std::size_t>(size));
}

// Handles a receipt followed by a state message. The two must agree before anything is applied,
// and `receipt` is filled last, so a false return leaves it default-constructed.
bool AuthorityGameStateClient::TryReceiveWithReceipt(bool authenticatedHost,
                                                     const AuthorityActionScope& scope,
                                                     std::int32_t actor,
                                                     std::span<const std::uint8_t> bytes,
                                                     int length, AuthorityGameInputReceipt& receipt,
                                                     AuthorityGameFailure& failure) {
  receipt = AuthorityGameInputReceipt{};
  failure = AuthorityGameFailure::InvalidPacket;
  if (!authenticatedHost || scope.Session != _session || scope.SeatId != _peer.SeatId ||
      scope.OccupantGeneration != _peer.OccupantGeneration ||
      scope.ConnectionGeneration != _peer.ConnectionGeneration || bytes.data() == nullptr ||
      length < ReceiptBytes || bytes.size() < static_cast<std::size_t>(length))
    return false;
  AuthorityGameInputReceipt read;
  if (!AuthorityGameInputReceiptCodec::TryRead(true, scope, bytes.first(ReceiptBytes), ReceiptBytes,
                                               read) ||
      read.ActorId != actor)
    return false;
  if (!AuthorityGameStateWire::HeaderValid(bytes.first(static_cast<std::size_t>(length)),
                                           length - ReceiptBytes, _session, _peer,
                                           static_cast<int>(_payload.size()), ReceiptBytes))
    return false;
  if (read.Scope.Session != _session) return false;
  // These offsets count from the start of the receipt. With a 64-byte receipt, 108 is 64 + 36 + 8,
  // the epoch TryReceiveAt reads, and 116 is the sequence 8 bytes further on.
  if (read.Scope.PhaseEpoch != AuthorityGameStateWire::Int(bytes, 108) ||
      read.StateSequence != AuthorityGameStateWire::Int(bytes, 116) ||
      read.Tick != AuthorityGameStateWire::Int(bytes, 120))
    return false;
  if (!TryReceiveAt(true, bytes, ReceiptBytes, length - ReceiptBytes, failure)) return false;
  receipt = read;
  return true;
}

// The checks before the copy change no client state; a refusal there reports InvalidPacket and
// leaves the receiver's counters alone.
bool AuthorityGameStateClient::TryReceiveAt(bool authenticatedHost,
                                            std::span<const std::uint8_t> bytes, int offset,
                                            int length, AuthorityGameFailure& failure) {
  failure = AuthorityGameFailure::InvalidPacket;
  if (!authenticatedHost || bytes.data() == nullptr || offset < 0 || length < 0 ||
      static_cast<std::int64_t>(offset) + length > static_cast<std::int64_t>(bytes.size()))
    return false;
  const auto message =
      bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  if (!AuthorityGameStateWire::HeaderValid(message, length, _session, _peer,
                                           static_cast<int>(_payload.size()), 0))
    return false;
  const std::int32_t room = AuthorityGameStateWire::Int(message, 24);
  const std::int32_t recovery = AuthorityGameStateWire::Int(message, 28);
  const std::int32_t payload = AuthorityGameStateWire::Int(message, 32);
  const std::int32_t epoch = AuthorityGameStateWire::Int(message, HeaderBytes + 8);
  const std::int32_t metadata = AuthorityGameStateWire::Int(message, HeaderBytes + 12);
  const std::int32_t sequence = AuthorityGameStateWire::Int(message, HeaderBytes + 16);
  const std::int32_t baseline = AuthorityGameStateWire::Int(message, HeaderBytes + 32);
  const AuthorityGameReadModel& model = _receiver.ReadModel();
  // Stops duplicates and late arrivals: while sequence 10 is held, another 10 of the same epoch is
  // refused and 11 goes on.
  if (epoch == model.Epoch() && sequence <= Sequence()) return false;
  if (recovery < RecoveryGeneration || epoch < model.Epoch()) return false;
  // Within an epoch the room can't go back, and it advances only together with a newer metadata
  // revision. A newer epoch may bring any room.
  if (epoch == model.Epoch() &&
      (room < RoomGeneration || (room > RoomGeneration && metadata <= model.MetadataRevision())))
    return false;
  // A new recovery generation has to start from a frame that needs no baseline.
  if (recovery > RecoveryGeneration && baseline != 0) return false;
  std::copy_n(message.begin() + HeaderBytes, payload, _payload.begin());
  // Worked out before TryReceive, which moves the sequence and epoch compared here. True for the
  // first state and for any change of epoch, room or recovery.
  const bool reset = !(Sequence() > 0 && epoch == model.Epoch() && room == RoomGeneration &&
                       recovery == RecoveryGeneration);
  if (!_receiver.TryReceive(_payload, payload, failure)) return false;
  RoomGeneration = room;
  RecoveryGeneration = recovery;
  ResetPresentation = reset;
  failure = AuthorityGameFailure::None;
  return true;
}

int AuthorityGameStateClient::WriteAcknowledgement(std::span<std::uint8_t> bytes) const {
  if (Sequence() == 0 || bytes.data() == nullptr ||
      bytes.size() < static_cast<std::size_t>(AuthorityGameStateWire::AckBytes))
    return 0;
  // The header writer puts the state magic at 0 and a length at 32. The Puts below overwrite both,
  // so they must follow it; the scope fields in between stay as written.
  AuthorityGameStateWire::WriteHeader(bytes, _session, _peer, RoomGeneration, RecoveryGeneration,
                                      0);
  AuthorityGameStateWire::Put(bytes, 0, AuthorityGameStateWire::AckMagic);
  AuthorityGameStateWire::Put(bytes, 32, Epoch());
  AuthorityGameStateWire::Put(bytes, 36, MetadataRevision());
  AuthorityGameStateWire::Put(bytes, 40, Sequence());
  return AuthorityGameStateWire::AckBytes;
}

}  // namespace net
