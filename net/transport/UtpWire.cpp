/*
 * Carries party traffic in a star: guests hold one link to the host, and the host passes each
 * guest's data on to the others. A frame is a tag byte, a 32-bit number and a payload. Starting
 * pumps the driver in timed steps until the relay is bound and, for a guest, until the host has
 * assigned an id. After that Poll pumps the driver, which fills a queue of joins, leaves and data,
 * and then raises that queue as events. Reliable frames wait in an outbox per link when the driver
 * refuses them, while authority datagrams bypass both queues.
 */
#include "net/transport/UtpWire.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/sys/Log.h"
#include "sim/core/Errors.h"

namespace net {

namespace {

namespace online = platform::online;
using platform::Async;
using platform::AsyncSource;
using platform::Unit;

// A steady clock, so a change of the system time can't stretch or cut the connect timeout.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Lowest byte first: 2C 01 00 00 reads as 300. The caller must have checked that four bytes follow
// `at`.
std::int32_t ReadI32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes[at + i]} << (8 * i);
  return static_cast<std::int32_t>(value);
}

// The mirror of ReadI32. The shift works on the unsigned value, so -1 is written as FF FF FF FF
// and reads back as -1.
void WriteI32(std::uint8_t* out, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The platform's driver behind the wire's view of one.
class RelayDriver final : public IPartyDriver {
 public:
  // _driver is declared before _reliable and so is initialised first; swapping the two fields
  // would create the pipeline through a null driver.
  explicit RelayDriver(std::unique_ptr<online::TransportDriver> driver)
      : _driver(std::move(driver)), _reliable(_driver->CreateReliableSequencedPipeline()) {}
  int Bind() override { return _driver->Bind(); }
  // The number is passed on unchanged, so DriverRelayStatus must keep the same values as the
  // platform's status. The same holds for DriverEvent in PopEvent.
  DriverRelayStatus RelayStatus() const override {
    return static_cast<DriverRelayStatus>(_driver->GetRelayStatus());
  }
  int Listen() override { return _driver->Listen(); }
  int Connect() override { return _driver->Connect().Id; }
  int Accept() override { return _driver->Accept().Id; }
  void Update() override { _driver->Update(); }
  void Flush() override { _driver->Flush(); }
  DriverEvent PopEvent(int& connection, int& pipeline,
                       std::span<const std::uint8_t>& bytes) override {
    online::Connection conn;
    online::Pipeline pipe;
    online::DataReader reader;
    const auto event = _driver->PopEvent(conn, pipe, reader);
    connection = conn.Id;
    pipeline = pipe.Id;
    // Only a Data event has bytes to read; the others hand out an empty span.
    bytes =
        event == online::NetworkEvent::Data ? reader.ReadRest() : std::span<const std::uint8_t>();
    return static_cast<DriverEvent>(event);
  }
  int Send(int pipeline, int connection, std::span<const std::uint8_t> bytes) override {
    online::DataWriter writer;
    const int begun = _driver->BeginSend(online::Pipeline{pipeline}, online::Connection{connection},
                                         static_cast<int>(bytes.size()), writer);
    // The two failures must stay apart: TryWrite drops a frame that is too large for good, but
    // keeps a refused one for another attempt.
    if (begun == online::SendPayloadTooLarge) return PayloadTooLarge;
    if (begun != online::SendReady) return Refused;
    writer.WriteBytes(bytes);
    if (writer.HasFailedWrites()) {
      // A send that has begun must be ended or aborted; this one is given up because its bytes did
      // not fit.
      _driver->AbortSend(writer);
      return PayloadTooLarge;
    }
    return _driver->EndSend(writer) < 0 ? Refused : Sent;
  }
  void Disconnect(int connection) override { _driver->Disconnect(online::Connection{connection}); }
  bool Exists(int connection) const override {
    return connection >= 0 && _driver->RemoteSeat(online::Connection{connection}) >= 0;
  }
  float RoundTripMs(int connection) const override {
    return static_cast<float>(_driver->RoundTripMs(online::Connection{connection}));
  }

 private:
  std::unique_ptr<online::TransportDriver> _driver;
  online::Pipeline _reliable;
};

}  // namespace

// Returns null when the platform gives no driver, which StartAsync reports like a failed bind.
std::unique_ptr<IPartyDriver> MakeRelayDriver(const online::RelayServerData& relay) {
  online::DriverSettings settings;
  settings.Relay = relay;
  settings.RelayKeepAliveMs = 3000;
  auto driver = online::TransportDriver::ForRelay(settings);
  if (!driver) return nullptr;
  return std::make_unique<RelayDriver>(std::move(driver));
}

// A host knows its id at once. A guest holds -1 until TagAssign arrives, and Send drops its data
// until then.
UtpWire::UtpWire(bool isHost) : _isHost(isHost), _localId(isHost ? HostId : -1) {}

UtpWire::~UtpWire() { Dispose(); }

std::unique_ptr<UtpWire> UtpWire::HostOverDriver(std::unique_ptr<IPartyDriver> driver) {
  auto wire = std::make_unique<UtpWire>(true);
  wire->_driver = std::move(driver);
  return wire;
}

// The link to the host is in place from the start, but the id is not: the first pumps still have
// to bring TagAssign.
std::unique_ptr<UtpWire> UtpWire::GuestOverDriver(std::unique_ptr<IPartyDriver> driver, int host) {
  auto wire = std::make_unique<UtpWire>(false);
  wire->_driver = std::move(driver);
  wire->_hostLink = Link{HostId, host, {}};
  return wire;
}

bool UtpWire::Start(const online::NetworkConfiguration&, std::string& failure) {
  failure = "the party wire connects over frames; start it with StartAsync";
  return false;
}

// Tears down before it reports, so whoever hears of the failure finds a wire without driver or
// links.
void UtpWire::FailStart(const std::string& text, const AsyncSource<Unit>& done) {
  _connectFailure = text;
  Teardown();
  done.Fail({"PartyWireStartFailed", text});
}

// Checks the configuration, binds, and waits for the relay; then a host listens and a guest goes
// on to ConnectToHost. The returned operation may already have failed when the caller gets it.
Async<Unit> UtpWire::StartAsync(const online::NetworkConfiguration& configuration) {
  AsyncSource<Unit> done;
  if (configuration.Type != online::NetworkType::Relay) {
    FailStart("expected a Relay network but the session was configured for " +
                  std::string(configuration.Type == online::NetworkType::None ? "None" : "Relay"),
              done);
    return done.Operation();
  }
  // Any role but Client counts as the host's side here.
  const bool server = configuration.Role != online::NetworkRole::Client;
  if (server != _isHost) {
    FailStart(std::string("the session assigned the role ") + (server ? "Host" : "Client") +
                  " but this wire was built as " + (_isHost ? "host" : "client"),
              done);
    return done.Operation();
  }
  _driver = MakeRelayDriver(configuration.Relay);
  if (!_driver || _driver->Bind() != 0) {
    FailStart("the transport driver failed to bind a local socket", done);
    return done.Operation();
  }
  AsyncSource<Unit> bound;
  PumpUntil(NowMs(), &UtpWire::RelayEstablished, &UtpWire::RelayRejected,
            "binding to the Relay allocation", bound);
  // The wait can outlive the wire. The weak handle doesn't keep it alive, and a failed lock means
  // there is no wire left to touch, so the operation ends as cancelled.
  bound.Operation().OnEnd([alive = std::weak_ptr(_self), done](const Async<Unit>& ended) {
    const auto self = alive.lock();
    if (!self) {
      done.Fail({"Cancelled", "the party wire was disposed while it connected"});
      return;
    }
    UtpWire& wire = **self;
    if (ended.IsFailed()) {
      wire.FailStart(ended.Failure().Message, done);
      return;
    }
    // A host is ready once it listens; guests are accepted later, in PumpOnce.
    if (wire._isHost) {
      if (wire._driver->Listen() != 0) {
        wire.FailStart("the transport driver failed to listen on the relay allocation", done);
        return;
      }
      done.Succeed({});
      return;
    }
    wire.ConnectToHost(done);
  });
  return done.Operation();
}

// Opening the connection is not enough: the operation succeeds only when the host's TagAssign has
// given this guest its id.
void UtpWire::ConnectToHost(const AsyncSource<Unit>& done) {
  const int host = _driver->Connect();
  if (host < 0) {
    FailStart("the transport driver refused to open a connection to the host", done);
    return;
  }
  // Must be set before the pumping starts, because HandleData ignores every frame that doesn't
  // come from this link, TagAssign included.
  _hostLink = Link{HostId, host, {}};
  AsyncSource<Unit> connected;
  // Takes a new start time, so a guest has the full ConnectTimeoutMs for this stage, whatever the
  // binding took.
  PumpUntil(NowMs(), &UtpWire::Assigned, &UtpWire::HostDropped,
            "connecting to the host through Relay", connected);
  connected.Operation().OnEnd([alive = std::weak_ptr(_self), done](const Async<Unit>& ended) {
    const auto self = alive.lock();
    if (!self) {
      done.Fail({"Cancelled", "the party wire was disposed while it connected"});
      return;
    }
    if (ended.IsFailed())
      (*self)->FailStart(ended.Failure().Message, done);
    else
      done.Succeed({});
  });
}

bool UtpWire::RelayEstablished() {
  return _driver && _driver->RelayStatus() == DriverRelayStatus::Established;
}

std::optional<std::string> UtpWire::RelayRejected() {
  if (_driver && _driver->RelayStatus() == DriverRelayStatus::AllocationInvalid)
    return "the Relay allocation was rejected";
  return std::nullopt;
}

std::optional<std::string> UtpWire::HostDropped() {
  if (_lostHost) return "the host closed the connection during the handshake";
  return std::nullopt;
}

// Makes one step of a wait and books the next, so no frame is blocked. Each step pumps first and
// then tests success, failure and timeout in that order; a goal reached by the last pump therefore
// still counts although the time is up. The start time is handed on unchanged from step to step.
void UtpWire::PumpUntil(std::int64_t startedMs, bool (UtpWire::*done)(),
                        std::optional<std::string> (UtpWire::*failed)(), std::string what,
                        AsyncSource<Unit> finished) {
  if (_disposed || !_driver) {
    finished.Fail({"Cancelled", "the party wire was torn down while it connected"});
    return;
  }
  PumpOnce();
  if ((this->*done)()) {
    finished.Succeed({});
    return;
  }
  if (auto text = (this->*failed)()) {
    finished.Fail({"Failed", *text});
    return;
  }
  if (NowMs() - startedMs > ConnectTimeoutMs) {
    finished.Fail({"TimeoutException",
                   "gave up " + what + " after " + std::to_string(ConnectTimeoutMs) + " ms"});
    return;
  }
  // The interval is in milliseconds and the delay in seconds; the float divisor keeps the
  // fraction, so 50 ms would become 0.05 rather than 0.
  platform::Asyncs::Delay(PumpIntervalMs / 1000.0f, platform::DelayClock::Unscaled)
      .OnEnd([alive = std::weak_ptr(_self), startedMs, done, failed, what = std::move(what),
              finished](const Async<Unit>&) {
        const auto self = alive.lock();
        if (!self) {
          finished.Fail({"Cancelled", "the party wire was disposed while it connected"});
          return;
        }
        (*self)->PumpUntil(startedMs, done, failed, what, finished);
      });
}

// Moves everything the driver has to offer into the wire. Outboxes are flushed before new events
// are handled, so older frames go out ahead of the ones those events cause. Joins, leaves and
// reliable data only go into the queue here; an authority datagram reaches its subscribers from
// inside this call.
void UtpWire::PumpOnce() {
  if (!_driver) return;
  _driver->Update();
  if (_isHost)
    for (auto& link : _peers) Flush(link);
  else if (_hostLink)
    Flush(*_hostLink);
  // Accepting comes before reading events, so a new guest has a link by the time its first frame
  // is looked up.
  if (_isHost)
    for (int conn = _driver->Accept(); conn >= 0 && _driver; conn = _driver->Accept())
      AcceptPeer(conn);
  int connection = IPartyDriver::NoConnection;
  int pipeline = 0;
  std::span<const std::uint8_t> bytes;
  // The driver is tested on every round because a subscriber to AuthorityReceived may dispose the
  // wire, which resets it in the middle of this loop.
  while (_driver) {
    const DriverEvent event = _driver->PopEvent(connection, pipeline, bytes);
    if (event == DriverEvent::Empty) break;
    if (event == DriverEvent::Disconnect)
      HandleDisconnect(connection);
    else if (event == DriverEvent::Data && pipeline == IPartyDriver::ReliablePipeline)
      HandleData(connection, bytes);
    else if (event == DriverEvent::Data && pipeline == IPartyDriver::DefaultPipeline)
      HandleAuthority(connection, bytes);
  }
  if (_isHost) DropStalledPeers();
}

// Events that were queued while the wire was still connecting are raised by the first Poll.
void UtpWire::Poll() {
  PumpOnce();
  while (!_pending.empty()) {
    // The entry is taken out before the event is raised, so a handler may send, retire a peer or
    // dispose the wire; disposing empties the queue and ends the loop. The payload belongs to this
    // local entry, so a handler that wants to keep the bytes must copy them.
    Pending next = std::move(_pending.front());
    _pending.pop_front();
    switch (next.Kind) {
      case PendingKind::Joined:
        Joined.Raise(next.Id);
        break;
      case PendingKind::Left:
        Left.Raise(next.Id);
        break;
      case PendingKind::Data:
        Received.Raise(next.Id, std::span<const std::uint8_t>(next.Payload), next.Length);
        break;
    }
  }
}

// The order of the frames matters: a guest needs its own id before it can tell its own join from
// another's. With guests 1 and 2 present and 3 arriving, guest 3 gets Assign 3, then Joined for
// the host, 1 and 2, while 1 and 2 each get Joined 3. Ids only count up, so a guest who returns
// gets a new one.
void UtpWire::AcceptPeer(int connection) {
  const int id = _nextPeerId++;
  _peers.push_back(Link{id, connection, {}});
  SendFrame(&_peers.back(), TagAssign, id, {});
  SendFrame(&_peers.back(), TagJoined, HostId, {});
  for (std::size_t i = 0; i + 1 < _peers.size(); ++i) {
    SendFrame(&_peers.back(), TagJoined, _peers[i].Id, {});
    SendFrame(&_peers[i], TagJoined, id, {});
  }
  _pending.push_back({PendingKind::Joined, id, {}, 0});
}

// Returns null for a connection that is not, or no longer, a peer. The pointer is good only until
// _peers changes.
UtpWire::Link* UtpWire::LinkOf(int connection) {
  for (auto& link : _peers)
    if (link.Conn == connection) return &link;
  return nullptr;
}

// Handles one reliable frame; frames that are too short, too long or have an unexpected tag are
// dropped in silence. On a guest the number names the member the frame is about. On the host only
// TagData counts, and its number is not read.
void UtpWire::HandleData(int connection, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < HeadBytes) return;
  const std::uint8_t tag = bytes[0];
  const std::int32_t arg = ReadI32(bytes, 1);
  const auto rest = bytes.subspan(HeadBytes);
  if (rest.size() > MaxPayloadBytes) return;
  if (!_isHost) {
    if (!_hostLink || connection != _hostLink->Conn) return;
    switch (tag) {
      case TagAssign:
        _localId = arg;
        _assigned = true;
        break;
      case TagJoined:
        if (arg == _localId) return;
        // Keeps each member once, since HandleDisconnect queues one leave for every entry when the
        // host is lost.
        if (std::find(_knownMembers.begin(), _knownMembers.end(), arg) == _knownMembers.end())
          _knownMembers.push_back(arg);
        _pending.push_back({PendingKind::Joined, arg, {}, 0});
        break;
      case TagLeft:
        std::erase(_knownMembers, arg);
        _pending.push_back({PendingKind::Left, arg, {}, 0});
        break;
      case TagData:
        if (arg == _localId) return;
        _pending.push_back(
            {PendingKind::Data, arg, {rest.begin(), rest.end()}, static_cast<int>(rest.size())});
        break;
      default:
        break;
    }
    return;
  }
  if (tag != TagData) return;
  Link* from = LinkOf(connection);
  if (from == nullptr) return;
  // The sender is the id of the link the frame came in on, not the number written in the frame.
  const int id = from->Id;
  Pending data{PendingKind::Data, id, {rest.begin(), rest.end()}, static_cast<int>(rest.size())};
  // Passes the data on under the sender's id: a frame from guest 2 goes to 1 and 3 marked 2, and
  // is not sent back to 2.
  for (auto& link : _peers)
    if (link.Id != id) SendFrame(&link, TagData, id, data.Payload);
  // Moved only now, because the sends above still read the payload.
  _pending.push_back(std::move(data));
}

// Unlike reliable data, this is raised at once instead of waiting in the queue. It needs at least
// one payload byte, and the sender comes from the link, as in HandleData.
void UtpWire::HandleAuthority(int connection, std::span<const std::uint8_t> bytes) {
  if (!_authorityEnabled || bytes.size() < HeadBytes + 1 ||
      bytes.size() > HeadBytes + MaxPayloadBytes || bytes[0] != TagAuthority)
    return;
  int sender = -1;
  if (_isHost) {
    if (const Link* link = LinkOf(connection)) sender = link->Id;
  } else if (_hostLink && connection == _hostLink->Conn) {
    sender = HostId;
  }
  if (sender < 0) return;
  const auto payload = bytes.subspan(HeadBytes);
  // The size test above limits this copy to MaxPayloadBytes. The next datagram overwrites the
  // buffer, so subscribers must not keep the span.
  std::memcpy(_authorityReadBuffer.data(), payload.data(), payload.size());
  AuthorityReceived.Raise(
      sender, std::span<const std::uint8_t>(_authorityReadBuffer.data(), payload.size()),
      static_cast<int>(payload.size()));
}

void UtpWire::HandleDisconnect(int connection) {
  if (_isHost) {
    for (std::size_t i = 0; i < _peers.size(); ++i)
      if (_peers[i].Conn == connection) {
        ForgetPeer(i);
        return;
      }
    return;
  }
  // A disconnect from any connection but the current host link changes nothing.
  if (!_hostLink || connection != _hostLink->Conn) return;
  _lostHost = true;
  _hostLink.reset();
  // Without the host a guest can reach nobody, so everyone leaves. If the host, 1 and 3 are known,
  // the queue gets a leave for the host, then for 1 and 3; the test below stops the host from
  // leaving twice, as it also announced itself through TagJoined.
  _pending.push_back({PendingKind::Left, HostId, {}, 0});
  for (const int member : _knownMembers)
    if (member != HostId) _pending.push_back({PendingKind::Left, member, {}, 0});
  _knownMembers.clear();
}

// Removes the peer first and tells the others after, so the one who left is not sent its own
// TagLeft. The id is copied beforehand because erasing shifts the list. The connection itself is
// not closed; callers that need that keep its number and do it themselves.
void UtpWire::ForgetPeer(std::size_t index) {
  const int id = _peers[index].Id;
  _peers.erase(_peers.begin() + static_cast<std::ptrdiff_t>(index));
  _pending.push_back({PendingKind::Left, id, {}, 0});
  for (auto& link : _peers) SendFrame(&link, TagLeft, id, {});
}

// Works only on a host, and an unknown id does nothing. It returns right after the removal, since
// the indices have moved.
void UtpWire::Retire(int transportId) {
  if (!_isHost || !_driver) return;
  for (std::size_t i = 0; i < _peers.size(); ++i)
    if (_peers[i].Id == transportId) {
      const int conn = _peers[i].Conn;
      ForgetPeer(i);
      if (conn >= 0) _driver->Disconnect(conn);
      return;
    }
}

// Keeps the frames of a link in order: while older ones wait, a new one goes behind them and never
// straight to the driver. A frame that is too large is dropped rather than queued.
void UtpWire::SendFrame(Link* link, std::uint8_t tag, std::int32_t arg,
                        std::span<const std::uint8_t> payload) {
  if (link == nullptr || !_driver || link->Conn < 0 || link->Stalled) return;
  if (!link->Outbox.empty()) {
    Enqueue(*link, tag, arg, payload);
    Flush(*link);
    return;
  }
  if (TryWrite(*link, tag, arg, payload) == WriteOutcome::Retry) Enqueue(*link, tag, arg, payload);
}

// Adds a frame to the outbox up to MaxOutboxFrames. At the limit the frame is lost: a host marks
// the link as stalled, a guest records a send failure and keeps its link.
void UtpWire::Enqueue(Link& link, std::uint8_t tag, std::int32_t arg,
                      std::span<const std::uint8_t> payload) {
  if (static_cast<int>(link.Outbox.size()) >= MaxOutboxFrames) {
    // On the host one guest that acknowledges nothing is that guest's fault,
    // not the party's: its link is dropped as a disconnection (its seat
    // stays free to resume) and the others play on.
    if (_isHost) {
      if (!link.Stalled)
        platform::Log::Warning("RelayTransport",
                               "peer " + std::to_string(link.Id) +
                                   " has not acknowledged anything for " +
                                   std::to_string(MaxOutboxFrames) +
                                   " frames; dropping that member and keeping the party");
      // Only a mark, because callers are often looping over _peers at this point; DropStalledPeers
      // removes the link later. It also makes SendFrame skip the link, so the warning appears
      // once.
      link.Stalled = true;
      return;
    }
    RecordSendFailure("peer " + std::to_string(link.Id) + " has not acknowledged anything for " +
                      std::to_string(MaxOutboxFrames) +
                      " frames; commands are being dropped and the party can no longer be kept "
                      "in step");
    return;
  }
  link.Outbox.push_back(
      Frame{tag, arg, {payload.begin(), payload.end()}, static_cast<int>(payload.size())});
}

// Sent and TooBig both mean the frame is finished with; only Retry asks the caller to keep it. The
// size is tested before the copy, so the staging buffer never takes more than MaxPayloadBytes
// after the head.
UtpWire::WriteOutcome UtpWire::TryWrite(Link& link, std::uint8_t tag, std::int32_t arg,
                                        std::span<const std::uint8_t> payload) {
  const std::size_t size = HeadBytes + payload.size();
  if (payload.size() > MaxPayloadBytes) {
    RecordSendFailure("a " + std::to_string(size) +
                      "-byte frame exceeds this connection's reliable payload capacity and was "
                      "dropped; retrying it would block the link for good");
    return WriteOutcome::TooBig;
  }
  _staging[0] = tag;
  WriteI32(_staging.data() + 1, arg);
  if (!payload.empty()) std::memcpy(_staging.data() + HeadBytes, payload.data(), payload.size());
  const int result = _driver->Send(IPartyDriver::ReliablePipeline, link.Conn,
                                   std::span<const std::uint8_t>(_staging.data(), size));
  if (result == IPartyDriver::PayloadTooLarge) {
    RecordSendFailure("a " + std::to_string(size) +
                      "-byte frame exceeds this connection's reliable payload capacity and was "
                      "dropped; retrying it would block the link for good");
    return WriteOutcome::TooBig;
  }
  return result == IPartyDriver::Sent ? WriteOutcome::Sent : WriteOutcome::Retry;
}

// Sends from the front until the driver refuses. With A, B and C waiting and B refused, A is gone
// and B and C stay in order for the next flush. A frame that proves too large is removed as well,
// so it can't hold up those behind it.
void UtpWire::Flush(Link& link) {
  while (!link.Outbox.empty() && _driver) {
    const Frame& front = link.Outbox.front();
    if (TryWrite(link, front.Tag, front.Arg,
                 std::span<const std::uint8_t>(front.Payload.data(), front.Payload.size())) ==
        WriteOutcome::Retry)
      return;
    link.Outbox.pop_front();
  }
}

// The index stays put after a removal, because the next peer has moved into that place. The
// TagLeft frames sent on the way can fill another outbox; if that peer was already passed, it goes
// on the next call.
void UtpWire::DropStalledPeers() {
  for (std::size_t i = 0; i < _peers.size();) {
    if (!_peers[i].Stalled) {
      ++i;
      continue;
    }
    const int conn = _peers[i].Conn;
    ForgetPeer(i);
    if (conn >= 0 && _driver) _driver->Disconnect(conn);
  }
}

// Keeps the first failure only; later ones are neither stored nor logged.
void UtpWire::RecordSendFailure(std::string text) {
  if (_sendFailed) return;
  _sendFailed = true;
  _sendFailure = text;
  platform::Log::Error("RelayTransport", text);
}

// Throws on a bad length even when there is no connection; a length of zero is allowed. Without a
// driver or an id the data is dropped silently. A host's own data is not raised as Received on the
// host.
void UtpWire::Send(std::span<const std::uint8_t> data, int length) {
  if (length < 0 || static_cast<std::size_t>(length) > data.size())
    throw sim::ArgumentOutOfRangeException(
        "length", "buffer holds " + std::to_string(data.size()) + " bytes");
  if (length > MaxPayloadBytes)
    throw sim::ArgumentOutOfRangeException(
        "length", "a party frame carries at most " + std::to_string(MaxPayloadBytes) + " bytes");
  if (!_driver || _localId < 0) return;
  const auto payload = data.first(static_cast<std::size_t>(length));
  if (_isHost) {
    for (auto& link : _peers) SendFrame(&link, TagData, HostId, payload);
    // Has to wait until the loop is over, as it erases from the list the loop walks.
    DropStalledPeers();
  } else if (_hostLink) {
    SendFrame(&*_hostLink, TagData, _localId, payload);
  }
}

// One attempt to one member, with no outbox and no retry: false means it did not go out. A guest
// can address only the host. Length zero is refused, matching the receiver, which ignores an empty
// datagram.
bool UtpWire::TrySendAuthority(int transportId, std::span<const std::uint8_t> data, int length) {
  if (!_authorityEnabled || _disposed || !_driver || data.data() == nullptr || length < 1 ||
      length > MaxPayloadBytes || static_cast<std::size_t>(length) > data.size())
    return false;
  const Link* link = nullptr;
  if (_isHost) {
    for (const auto& peer : _peers)
      if (peer.Id == transportId) link = &peer;
  } else if (transportId == HostId && _hostLink) {
    link = &*_hostLink;
  }
  if (link == nullptr || link->Conn < 0) return false;
  _staging[0] = TagAuthority;
  WriteI32(_staging.data() + 1, _localId);
  std::memcpy(_staging.data() + HeadBytes, data.data(), static_cast<std::size_t>(length));
  return _driver->Send(IPartyDriver::DefaultPipeline, link->Conn,
                       std::span<const std::uint8_t>(
                           _staging.data(), HeadBytes + static_cast<std::size_t>(length))) ==
         IPartyDriver::Sent;
}

std::optional<std::string> UtpWire::JoinCode() const {
  if (!_session) return std::nullopt;
  return _session->Code;
}

void UtpWire::FlushSends() {
  if (_driver) _driver->Flush();
}

// Appends to the list without clearing it and skips links the driver no longer knows. Halves round
// to the even number in the default rounding mode, so 24.5 ms gives 24 and 25.5 ms gives 26.
void UtpWire::CopyRoundTrips(std::vector<LinkRoundTrip>& into) const {
  if (_disposed || !_driver) return;
  const auto add = [&](const Link& link) {
    if (!_driver->Exists(link.Conn)) return;
    into.push_back(
        {link.Id, static_cast<std::int32_t>(std::nearbyint(_driver->RoundTripMs(link.Conn)))});
  };
  if (_isHost)
    for (const auto& link : _peers) add(link);
  else if (_hostLink)
    add(*_hostLink);
}

// Lets go of the driver and all links but doesn't mark the wire as disposed, so a failed start can
// use it too. Queued events are discarded without being raised. A second call finds no driver and
// does nothing more.
void UtpWire::Teardown() {
  if (_driver) {
    try {
      if (_isHost)
        for (const auto& link : _peers) {
          if (link.Conn >= 0) _driver->Disconnect(link.Conn);
        }
      else if (_hostLink && _hostLink->Conn >= 0)
        _driver->Disconnect(_hostLink->Conn);
      // The driver gets one last update and flush so that the disconnects can go out before it is
      // destroyed.
      _driver->Update();
      _driver->Flush();
    } catch (const std::exception& error) {
      // Only logged, because the destructor comes through here and an exception leaving it would
      // end the process.
      platform::Log::Warning("RelayTransport",
                             std::string("could not send a graceful disconnect: ") + error.what());
    }
  }
  _peers.clear();
  _knownMembers.clear();
  _pending.clear();
  _hostLink.reset();
  _driver.reset();
}

void UtpWire::Dispose() {
  if (_disposed) return;
  // Set before the teardown, so a call to Dispose from within it returns at once; a connect step
  // still waiting sees the flag and ends as cancelled.
  _disposed = true;
  Teardown();
}

}  // namespace net
