/*
 * Runs host and guest connections over one datagram link to a relay, driven by the caller's
 * polling. Bind sends the allocation, and Update must then run until the relay answers, because
 * Listen and Connect refuse before that. Update passes incoming datagrams through HandleRelay and
 * HandleTransport, which change connection state and queue events for PopEvent; it also handles
 * resends, pings and time-outs. BeginSend and EndSend share one staging buffer, and EndSend
 * transmits at once. Send and receive slots are both indexed by sequence number modulo the window,
 * so the window checks on either side protect the slots from being overwritten.
 */
#include "platform/online/TransportDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/sys/StrongRandom.h"

namespace platform::online {

namespace {

enum Kind : std::uint8_t {
  KindConnect = 1,
  KindAccept = 2,
  KindClose = 3,
  KindUnreliable = 4,
  KindReliable = 5,
  KindAck = 6,
  KindPing = 7,
  KindPong = 8,
};

// The largest frame (a reliable one: kind and sequence before the payload)
// fits one relay datagram, which stays below common path sizes.
constexpr int ReliableHeadBytes = 3;
static_assert(wire::RelayHeadBytes + ReliableHeadBytes + MaxDriverPayload <=
              wire::MaxRelayDatagram);

constexpr std::int64_t BindRetryMs = 500;
constexpr std::int64_t ConnectRetryMs = 250;
// An acknowledgement reports held frames in a 64-bit mask, so a larger window would have frames it
// could not describe.
constexpr int MaxWindow = 64;

// Signed distance from b to a that survives the 16-bit wrap: Distance(2, 65534) is 4 and
// Distance(65534, 2) is -4. The sign is meaningful while the two numbers lie less than 32,768
// apart, which the window limit ensures for live frames.
std::int16_t Distance(std::uint16_t a, std::uint16_t b) noexcept {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b));
}

}  // namespace

std::unique_ptr<TransportDriver> TransportDriver::ForRelay(DriverSettings settings,
                                                           MillisecondClock clock) {
  // The endpoint has to be built before the settings are moved into the driver. A host and port
  // that give no endpoint yield a null driver.
  auto relay = platform::UdpEndpoint::From(settings.Relay.Host, settings.Relay.Port);
  if (!relay) return nullptr;
  return std::make_unique<TransportDriver>(
      std::move(settings), std::make_unique<UdpRelayLink>(*relay), std::move(clock));
}

TransportDriver::TransportDriver(DriverSettings settings, std::unique_ptr<DatagramLink> link,
                                 MillisecondClock clock)
    : _settings(std::move(settings)), _link(std::move(link)), _clock(std::move(clock)) {
  // A power of two divides the 65,536 sequence numbers, so slots stay unique across the wrap.
  int window = 1;
  while (window * 2 <= std::clamp(_settings.ReliableWindow, 1, MaxWindow)) window *= 2;
  _settings.ReliableWindow = window;
}

// Zero means the request went out, not that the relay agreed; GetRelayStatus stays Pending until
// Update reads the answer. Calling again once bound does nothing and still returns 0.
int TransportDriver::Bind() {
  if (_bound) return 0;
  std::string failure;
  if (_settings.Relay.Allocation.size() != wire::AllocationBytes || !_link->Open(failure))
    return -1;
  _bound = true;
  _lastBindMs = _clock();
  SendRelay(wire::RelayKind::Bind, 0, _settings.Relay.Allocation);
  return 0;
}

int TransportDriver::Listen() {
  if (!_settings.Relay.IsHost || _status != RelayStatus::Established) return -1;
  _listening = true;
  return 0;
}

// Ids count up and are not reused, so an old Connection handle cannot reach a newer connection.
// The time-out clock starts at opening, which gives a peer that never answers the full
// DisconnectTimeoutMs.
TransportDriver::Conn& TransportDriver::Open(std::uint32_t seat, std::uint32_t token, State state) {
  Conn conn;
  conn.Id = _nextId++;
  conn.Seat = seat;
  conn.Token = token;
  conn.Is = state;
  conn.LastHeardMs = _clock();
  conn.LastSentMs = conn.LastHeardMs;
  conn.Sent.resize(static_cast<std::size_t>(_settings.ReliableWindow));
  conn.Received.resize(static_cast<std::size_t>(_settings.ReliableWindow));
  return _connections[conn.Id] = std::move(conn);
}

Connection TransportDriver::Connect() {
  if (_settings.Relay.IsHost || _status != RelayStatus::Established) return {};
  // The host compares this token to tell a repeated Connect from a new attempt by the same seat,
  // so the retries in Update send the same value.
  std::uint32_t token = 0;
  platform::RandomBytes(std::span(reinterpret_cast<std::uint8_t*>(&token), sizeof token));
  Conn& conn = Open(wire::HostSeat, token, State::Connecting);
  conn.LastConnectMs = _clock();
  SendSmall(conn, KindConnect, token);
  return {conn.Id};
}

Connection TransportDriver::Accept() {
  while (!_pending.empty()) {
    const std::int32_t id = _pending.front();
    _pending.pop_front();
    // A connection may be dropped while its id still waits here, so dead ids are skipped.
    if (Find(id) != nullptr) return {id};
  }
  return {};
}

TransportDriver::Conn* TransportDriver::Find(std::int32_t id) {
  const auto found = _connections.find(id);
  return found == _connections.end() ? nullptr : &found->second;
}

const TransportDriver::Conn* TransportDriver::Find(std::int32_t id) const {
  const auto found = _connections.find(id);
  return found == _connections.end() ? nullptr : &found->second;
}

void TransportDriver::SendRelay(wire::RelayKind kind, std::uint32_t seat,
                                std::span<const std::uint8_t> body) {
  const std::size_t size = wire::WriteRelayDatagram(_out, {kind, {}, seat}, body);
  if (size == 0) return;
  _link->Send(std::span(_out.data(), size));
  // Any datagram to the relay postpones the next KeepAlive, since Update measures from this time.
  _lastRelaySendMs = _clock();
  ++_counters.Sent;
}

void TransportDriver::SendTransport(Conn& conn, std::span<const std::uint8_t> bytes) {
  SendRelay(wire::RelayKind::Data, conn.Seat, bytes);
  conn.LastSentMs = _clock();
}

void TransportDriver::SendSmall(Conn& conn, std::uint8_t kind, std::uint32_t value) {
  std::array<std::uint8_t, 5> bytes{};
  wire::ByteWriter writer(bytes);
  writer.U8(kind);
  writer.U32(value);
  SendTransport(conn, bytes);
}

// Bit i - 1 stands for frame Expected + i. With Expected at 10 and frame 12 held, i is 2 and bit 1
// is set; HandleAck reverses this with the same offset.
void TransportDriver::SendAck(Conn& conn) {
  conn.AckDue = false;
  std::uint64_t bits = 0;
  const auto window = static_cast<std::uint16_t>(_settings.ReliableWindow);
  for (std::uint16_t i = 1; i < window; ++i) {
    const std::uint16_t sequence = static_cast<std::uint16_t>(conn.Expected + i);
    if (conn.Received[sequence % window].Held) bits |= std::uint64_t{1} << (i - 1);
  }
  std::array<std::uint8_t, 11> bytes{};
  wire::ByteWriter writer(bytes);
  writer.U8(KindAck);
  writer.U16(conn.Expected);
  writer.U64(bits);
  SendTransport(conn, bytes);
}

void TransportDriver::Update() {
  const std::int64_t now = _clock();
  if (_bound && _status == RelayStatus::Pending && now - _lastBindMs >= BindRetryMs) {
    _lastBindMs = now;
    SendRelay(wire::RelayKind::Bind, 0, _settings.Relay.Allocation);
  }
  for (;;) {
    const int size = _link->Receive(_in);
    if (size < 0) break;
    // The input buffer is one byte larger than the largest valid datagram, so an oversized one can
    // show itself by its size and be skipped.
    if (static_cast<std::size_t>(size) > wire::MaxRelayDatagram) continue;
    ++_counters.Received;
    HandleRelay(std::span(_in.data(), static_cast<std::size_t>(size)));
  }
  // Drop erases from the map being walked here, so expired ids are collected first and dropped
  // after the loop. Reading the link beforehand lets a datagram already waiting save its
  // connection from the time-out.
  std::vector<std::int32_t> lost;
  for (auto& [id, conn] : _connections) {
    if (now - conn.LastHeardMs > _settings.DisconnectTimeoutMs) {
      lost.push_back(id);
      continue;
    }
    if (conn.Is == State::Connecting) {
      if (now - conn.LastConnectMs >= ConnectRetryMs) {
        conn.LastConnectMs = now;
        SendSmall(conn, KindConnect, conn.Token);
      }
      continue;
    }
    for (auto& slot : conn.Sent) {
      if (!slot.Used || now - slot.SentMs < ResendTimeoutMs(conn, slot.Resends)) continue;
      ++slot.Resends;
      ++_counters.Resent;
      slot.SentMs = now;
      SendTransport(conn, slot.Bytes);
    }
    if (conn.AckDue) SendAck(conn);
    // Resends and acknowledgements above have already moved LastSentMs, so a ping goes out on an
    // otherwise quiet connection. It keeps the far end from timing out, and its echo supplies a
    // round-trip sample.
    if (now - conn.LastSentMs >= _settings.RelayKeepAliveMs)
      SendSmall(conn, KindPing, static_cast<std::uint32_t>(now));
  }
  for (const auto id : lost) Drop(_connections.at(id), true);
  // Keeps traffic flowing to the relay when there are no connections, as for a host still waiting
  // for guests.
  if (_status == RelayStatus::Established && now - _lastRelaySendMs >= _settings.RelayKeepAliveMs)
    SendRelay(wire::RelayKind::KeepAlive, 0, {});
}

// Lets the caller send acknowledgements without waiting for the next Update; data frames need no
// flush because EndSend has already sent them.
void TransportDriver::Flush() {
  for (auto& [id, conn] : _connections)
    if (conn.AckDue && conn.Is == State::Connected) SendAck(conn);
}

void TransportDriver::HandleRelay(std::span<const std::uint8_t> datagram) {
  std::span<const std::uint8_t> body;
  const auto head = wire::ReadRelayHead(datagram, body);
  if (!head) return;
  switch (head->Kind) {
    case wire::RelayKind::Bound:
      // Bind may have been sent more than once, so later answers are ignored. A rejection also
      // ends the retries in Update, as they run only while Pending.
      if (_status == RelayStatus::Pending) {
        _status = RelayStatus::Established;
        _seat = head->Seat;
      }
      break;
    case wire::RelayKind::Rejected:
      if (_status == RelayStatus::Pending) _status = RelayStatus::AllocationInvalid;
      break;
    case wire::RelayKind::PeerGone:
      for (auto& [id, conn] : _connections)
        if (conn.Seat == head->Seat) {
          // Drop erases the element this loop stands on, so the loop must end right after it.
          Drop(conn, true);
          break;
        }
      break;
    case wire::RelayKind::Data:
      if (_status == RelayStatus::Established) HandleTransport(head->Seat, body);
      break;
    default:
      break;
  }
}

void TransportDriver::HandleTransport(std::uint32_t seat, std::span<const std::uint8_t> body) {
  wire::ByteReader reader(body);
  const std::uint8_t kind = reader.U8();
  if (reader.Failed()) return;
  Conn* conn = nullptr;
  for (auto& [id, candidate] : _connections)
    if (candidate.Seat == seat) conn = &candidate;
  const std::int64_t now = _clock();

  // A Connect with a known token opens nothing new but is answered again, because the earlier
  // Accept may have been lost. The host learns of a new connection through Accept() and gets no
  // Connect event for it.
  if (kind == KindConnect) {
    const std::uint32_t token = reader.U32();
    if (!_settings.Relay.IsHost || !_listening || reader.Failed() || seat == wire::HostSeat) return;
    if (conn != nullptr && conn->Token != token) {
      Drop(*conn, true);  // the guest came back with a new driver
      conn = nullptr;
    }
    if (conn == nullptr) {
      conn = &Open(seat, token, State::Connected);
      _pending.push_back(conn->Id);
    }
    conn->LastHeardMs = now;
    SendSmall(*conn, KindAccept, token);
    return;
  }
  if (conn == nullptr) return;
  if (kind == KindAccept) {
    const std::uint32_t token = reader.U32();
    // A token mismatch means the answer belongs to another attempt, so it must not complete this
    // one.
    if (reader.Failed() || token != conn->Token) return;
    conn->LastHeardMs = now;
    if (conn->Is == State::Connecting) {
      conn->Is = State::Connected;
      PushEvent(NetworkEvent::Connect, conn->Id, 0);
    }
    return;
  }
  // Frames that overtake the Accept are discarded here. Reliable ones go unacknowledged, so the
  // host sends them again.
  if (conn->Is != State::Connected) return;
  // This has to come before the switch, because a Close erases the connection and leaves conn
  // dangling.
  conn->LastHeardMs = now;
  switch (kind) {
    case KindClose:
      Drop(*conn, true);
      break;
    case KindUnreliable:
      PushEvent(NetworkEvent::Data, conn->Id, 0, reader.Rest());
      break;
    case KindReliable:
      HandleReliable(*conn, reader);
      break;
    case KindAck:
      HandleAck(*conn, reader);
      break;
    case KindPing: {
      const std::uint32_t time = reader.U32();
      if (!reader.Failed()) SendSmall(*conn, KindPong, time);
      break;
    }
    case KindPong: {
      const std::uint32_t time = reader.U32();
      // Unsigned 32-bit subtraction stays right when the millisecond count wraps: now 5 minus an
      // echoed 4294967290 gives 11.
      if (!reader.Failed())
        Sample(*conn, static_cast<double>(static_cast<std::uint32_t>(now) - time));
      break;
    }
    default:
      break;
  }
}

void TransportDriver::HandleReliable(Conn& conn, wire::ByteReader& reader) {
  const std::uint16_t sequence = reader.U16();
  const auto payload = reader.Rest();
  if (reader.Failed()) return;
  // Duplicates and frames beyond the window also ask for an acknowledgement, since a repeat often
  // means the last one was lost.
  conn.AckDue = true;
  const int distance = Distance(sequence, conn.Expected);
  const auto window = static_cast<std::uint16_t>(_settings.ReliableWindow);
  if (distance < 0) {
    ++_counters.DuplicatesDropped;
    return;
  }
  // Storing a frame this far ahead would take the slot of a nearer one. With a window of 64 and
  // Expected at 100, frames 100 to 163 fit, while 164 shares slot 36 with 100. The sender repeats
  // it later because it stays unacknowledged.
  if (distance >= window) return;
  auto& slot = conn.Received[sequence % window];
  if (slot.Held) {
    ++_counters.DuplicatesDropped;
    return;
  }
  slot.Held = true;
  slot.Payload.assign(payload.begin(), payload.end());
  Deliver(conn);
}

// Moves consecutive frames into the event queue, stopping at the first gap or when a full window
// of them is unread. That limit bounds the queue for a slow caller; PopEvent calls this again as
// it frees room.
void TransportDriver::Deliver(Conn& conn) {
  const auto window = static_cast<std::uint16_t>(_settings.ReliableWindow);
  while (conn.Unread < window) {
    auto& slot = conn.Received[conn.Expected % window];
    if (!slot.Held) break;
    PushEvent(NetworkEvent::Data, conn.Id, 1, slot.Payload);
    slot.Held = false;
    ++conn.Expected;
    ++conn.Unread;
    conn.AckDue = true;
  }
}

void TransportDriver::HandleAck(Conn& conn, wire::ByteReader& reader) {
  const std::uint16_t next = reader.U16();
  const std::uint64_t bits = reader.U64();
  if (reader.Failed()) return;
  // An acknowledgement never runs ahead of what was sent.
  if (Distance(next, conn.NextSequence) > 0) return;
  // Everything before next is acknowledged, and later frames by their bit. A late, older
  // acknowledgement does no harm, because its bits are read relative to its own next.
  for (auto& slot : conn.Sent) {
    if (!slot.Used) continue;
    const int distance = Distance(slot.Sequence, next);
    if (distance < 0 || (distance >= 1 && distance <= 64 && ((bits >> (distance - 1)) & 1) != 0))
      Acknowledge(conn, slot);
  }
  const auto window = static_cast<std::uint16_t>(_settings.ReliableWindow);
  // The base advances past acknowledged frames but stops at the first open one. With 10, 11 and 13
  // acknowledged out of 10 to 13, it stops at 12. Comparing with NextSequence ends the walk when
  // nothing is outstanding.
  while (conn.SendBase != conn.NextSequence && !conn.Sent[conn.SendBase % window].Used)
    ++conn.SendBase;
}

// The measured time includes however long the far end waited before its Update or Flush sent the
// acknowledgement.
void TransportDriver::Acknowledge(Conn& conn, SendSlot& slot) {
  // Only a frame sent once gives a clean sample.
  if (slot.Resends == 0) Sample(conn, static_cast<double>(_clock() - slot.SentMs));
  slot.Used = false;
}

void TransportDriver::Sample(Conn& conn, double ms) {
  if (ms < 0 || ms > 60000) return;
  if (!conn.HasSample) {
    conn.SmoothedMs = ms;
    conn.VarianceMs = ms / 2;
    conn.HasSample = true;
    return;
  }
  // The variance must be updated first, as it needs the old average. A first sample of 40 gives 40
  // and 20; a second of 60 then gives variance 20 and average 42.5.
  conn.VarianceMs = 0.75 * conn.VarianceMs + 0.25 * std::abs(conn.SmoothedMs - ms);
  conn.SmoothedMs = 0.875 * conn.SmoothedMs + 0.125 * ms;
}

// Doubles with each resend up to five times, capped at 4000 ms. An average of 40 with variance 20
// gives 125, then 250, 500 and so on; with no sample yet it starts at 300.
std::int64_t TransportDriver::ResendTimeoutMs(const Conn& conn, int resends) const {
  const double base =
      conn.HasSample ? std::max(20.0, conn.SmoothedMs + 4 * conn.VarianceMs + 5) : 300.0;
  return std::min<std::int64_t>(static_cast<std::int64_t>(base) << std::min(resends, 5), 4000);
}

// The event is queued before the erase because it needs the id. Any reference or pointer to this
// connection is invalid afterwards, while events already queued for it can still be popped.
void TransportDriver::Drop(Conn& conn, bool notify) {
  if (notify) PushEvent(NetworkEvent::Disconnect, conn.Id, 0);
  _connections.erase(conn.Id);
}

void TransportDriver::PushEvent(NetworkEvent type, std::int32_t connection, std::int32_t pipeline,
                                std::span<const std::uint8_t> bytes) {
  Event event{type, connection, pipeline, {}};
  if (!_spare.empty()) {
    event.Bytes = std::move(_spare.back());
    _spare.pop_back();
  }
  // The bytes are copied, so callers may pass views into the input buffer or a receive slot that
  // is about to be reused.
  event.Bytes.assign(bytes.begin(), bytes.end());
  _events.push_back(std::move(event));
}

NetworkEvent TransportDriver::PopEvent(Connection& connection, Pipeline& pipeline,
                                       DataReader& reader) {
  if (_events.empty()) {
    reader = DataReader();
    return NetworkEvent::Empty;
  }
  // This recycles the buffer behind the previous reader, so a reader is valid until the next call
  // that returns an event.
  if (_current.Bytes.capacity() > 0) _spare.push_back(std::move(_current.Bytes));
  _current = std::move(_events.front());
  _events.pop_front();
  connection = {_current.Connection};
  pipeline = {_current.Pipeline};
  reader = DataReader(_current.Bytes);
  // Taking a reliable event frees one unread place, which may let held frames through. The
  // connection can already be gone, in which case there is nothing to update.
  if (_current.Type == NetworkEvent::Data && _current.Pipeline == 1)
    if (Conn* conn = Find(_current.Connection)) {
      // Fullness is read before the decrement. Leaving the full state schedules an acknowledgement
      // even if Deliver finds no frame to move.
      const bool wasFull = conn->Unread >= _settings.ReliableWindow;
      --conn->Unread;
      Deliver(*conn);
      if (wasFull) conn->AckDue = true;
    }
  return _current.Type;
}

int TransportDriver::BeginSend(Pipeline pipeline, Connection connection, int size,
                               DataWriter& writer) {
  // Closing the writer first means a refused begin also makes the matching EndSend refuse.
  writer._open = false;
  Conn* conn = Find(connection.Id);
  if (size < 0 || size > MaxDriverPayload) return SendPayloadTooLarge;
  if (conn == nullptr || conn->Is != State::Connected || pipeline.Id < 0 || pipeline.Id > 1)
    return SendRefused;
  if (pipeline.Id == 1 && Distance(conn->NextSequence, conn->SendBase) >= _settings.ReliableWindow)
    return SendRefused;
  // The size is an upper limit, and EndSend sends what was actually written. All writers share
  // this buffer, so finish or abort one send before beginning another.
  writer._writer = wire::ByteWriter(std::span(_staging.data(), static_cast<std::size_t>(size)));
  writer._connection = connection;
  writer._pipeline = pipeline;
  writer._open = true;
  return SendReady;
}

int TransportDriver::EndSend(DataWriter& writer) {
  if (!writer._open) return SendRefused;
  writer._open = false;
  Conn* conn = Find(writer._connection.Id);
  if (writer.HasFailedWrites() || conn == nullptr || conn->Is != State::Connected)
    return SendRefused;
  const auto payload = std::span(_staging.data(), writer._writer.Written());
  if (writer._pipeline.Id == 0) {
    std::array<std::uint8_t, MaxDriverPayload + 1> bytes{};
    bytes[0] = KindUnreliable;
    std::copy(payload.begin(), payload.end(), bytes.begin() + 1);
    SendTransport(*conn, std::span(bytes.data(), payload.size() + 1));
    return static_cast<int>(payload.size());
  }
  const auto window = static_cast<std::uint16_t>(_settings.ReliableWindow);
  // The window is checked again because the connection may have changed since BeginSend. Passing
  // it guarantees a free slot: the slot's previous frame is one window older and so lies before
  // SendBase.
  if (Distance(conn->NextSequence, conn->SendBase) >= window) return SendRefused;
  auto& slot = conn->Sent[conn->NextSequence % window];
  slot.Sequence = conn->NextSequence++;
  slot.Used = true;
  slot.Resends = 0;
  slot.SentMs = _clock();
  // The whole frame is kept, so Update can resend it unchanged.
  slot.Bytes.resize(payload.size() + 3);
  wire::ByteWriter head(slot.Bytes);
  head.U8(KindReliable);
  head.U16(slot.Sequence);
  head.Bytes(payload);
  SendTransport(*conn, slot.Bytes);
  return static_cast<int>(payload.size());
}

// Close is sent once and not acknowledged; if it is lost, the far end notices through its own
// time-out. The local caller gets no Disconnect event.
void TransportDriver::Disconnect(Connection connection) {
  Conn* conn = Find(connection.Id);
  if (conn == nullptr) return;
  const std::uint8_t close = KindClose;
  SendTransport(*conn, std::span(&close, 1));
  Drop(*conn, false);
}

// Zero stands both for an unknown connection and for one without a sample yet.
int TransportDriver::RoundTripMs(Connection connection) const {
  const Conn* conn = Find(connection.Id);
  return conn == nullptr || !conn->HasSample ? 0 : static_cast<int>(std::lround(conn->SmoothedMs));
}

bool TransportDriver::IsConnected(Connection connection) const {
  const Conn* conn = Find(connection.Id);
  return conn != nullptr && conn->Is == State::Connected;
}

int TransportDriver::RemoteSeat(Connection connection) const {
  const Conn* conn = Find(connection.Id);
  return conn == nullptr ? -1 : static_cast<int>(conn->Seat);
}

// Counts from the oldest open frame, so frames acknowledged out of order behind it are still
// included.
int TransportDriver::InFlight(Connection connection) const {
  const Conn* conn = Find(connection.Id);
  return conn == nullptr ? 0 : Distance(conn->NextSequence, conn->SendBase);
}

}  // namespace platform::online
