#pragma once

// The datagram transport driver: connections through the relay, the default
// unreliable pipeline and a reliable-sequenced one (sequence numbers,
// acknowledgements, resends on an adaptive time-out, in-order delivery in a
// bounded window). Polled on the main thread only; nothing blocks: a full
// window makes begin-send refuse.
//
// Inside a relay Data body, every datagram starts with a kind byte:
//   1 Connect  u32 token          guest → host, until accepted
//   2 Accept   u32 token          host → guest
//   3 Close                       either way
//   4 Unreliable payload
//   5 Reliable u16 sequence, payload
//   6 Ack      u16 next expected, u64 bits: frames after it already held
//   7 Ping     u32 sender time    8 Pong u32 echoed time
// All integers little-endian.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/online/DatagramLink.h"
#include "platform/online/wire/Allocation.h"
#include "platform/online/wire/Bytes.h"
#include "platform/online/wire/RelayHead.h"

namespace platform::online {

inline constexpr int MaxDriverPayload = 1100;

struct RelayServerData {
  std::string Host;
  std::uint16_t Port = 0;
  std::vector<std::uint8_t> Allocation;
  bool IsHost = false;
};

struct DriverSettings {
  RelayServerData Relay;
  int RelayKeepAliveMs = 3000;
  int DisconnectTimeoutMs = 10000;
  int ReliableWindow = 64;  // at most 64, rounded down to a power of two
};

enum class RelayStatus : std::uint8_t { Pending = 0, Established = 1, AllocationInvalid = 2 };
enum class NetworkEvent : std::uint8_t { Empty = 0, Data = 1, Connect = 2, Disconnect = 3 };

struct Pipeline {
  std::int32_t Id = 0;  // 0: the default, unreliable
  bool operator==(const Pipeline&) const = default;
};

struct Connection {
  std::int32_t Id = -1;
  bool IsCreated() const noexcept { return Id >= 0; }
  bool operator==(const Connection&) const = default;
};

// begin-send answers
inline constexpr int SendReady = 0;
inline constexpr int SendRefused = -1;  // not connected, or the window is full
inline constexpr int SendPayloadTooLarge = -2;

class DataWriter {
 public:
  void WriteByte(std::uint8_t value) noexcept { _writer.U8(value); }
  void WriteInt(std::int32_t value) noexcept { _writer.I32(value); }
  void WriteBytes(std::span<const std::uint8_t> bytes) noexcept { _writer.Bytes(bytes); }
  bool HasFailedWrites() const noexcept { return _writer.Failed(); }
  int Length() const noexcept { return static_cast<int>(_writer.Written()); }

 private:
  friend class TransportDriver;
  wire::ByteWriter _writer{std::span<std::uint8_t>{}};
  Connection _connection;
  Pipeline _pipeline;
  bool _open = false;
};

class DataReader {
 public:
  DataReader() = default;
  explicit DataReader(std::span<const std::uint8_t> bytes) : _reader(bytes) {}
  int Length() const noexcept { return static_cast<int>(_reader.Length()); }
  int BytesRead() const noexcept { return static_cast<int>(_reader.Read()); }
  std::uint8_t ReadByte() noexcept { return _reader.U8(); }
  std::int32_t ReadInt() noexcept { return _reader.I32(); }
  std::span<const std::uint8_t> ReadRest() noexcept { return _reader.Rest(); }
  bool HasFailedReads() const noexcept { return _reader.Failed(); }

 private:
  wire::ByteReader _reader{std::span<const std::uint8_t>{}};
};

struct DriverCounters {
  std::uint64_t Sent = 0, Received = 0, Resent = 0, DuplicatesDropped = 0;
};

class TransportDriver {
 public:
  // Over UDP to the relay named in the settings.
  static std::unique_ptr<TransportDriver> ForRelay(DriverSettings settings,
                                                   MillisecondClock clock = SteadyMilliseconds());
  TransportDriver(DriverSettings settings, std::unique_ptr<DatagramLink> link,
                  MillisecondClock clock);

  Pipeline CreateReliableSequencedPipeline() noexcept { return Pipeline{1}; }
  int Bind();  // 0 = success
  RelayStatus GetRelayStatus() const noexcept { return _status; }
  int Listen();          // host: 0 = success
  Connection Connect();  // guest: to the host through the relay
  Connection Accept();   // host: the next pending connection, or one not created

  void Update();  // receive, resend, keep alive, time out
  void Flush();   // send what is due now (acknowledgements)

  NetworkEvent PopEvent(Connection& connection, Pipeline& pipeline, DataReader& reader);
  int BeginSend(Pipeline pipeline, Connection connection, int size, DataWriter& writer);
  int EndSend(DataWriter& writer);  // bytes sent, or negative when refused
  void AbortSend(DataWriter& writer) noexcept { writer._open = false; }
  void Disconnect(Connection connection);
  int RoundTripMs(Connection connection) const;
  bool IsConnected(Connection connection) const;
  // The far end's seat in the session (0 the host, guests 1, 2, ... in join order); -1 when gone.
  int RemoteSeat(Connection connection) const;
  // Frames handed to the reliable pipeline and not yet acknowledged.
  int InFlight(Connection connection) const;
  const DriverCounters& Counters() const noexcept { return _counters; }

 private:
  struct SendSlot {
    std::uint16_t Sequence = 0;
    bool Used = false;
    int Resends = 0;
    std::int64_t SentMs = 0;
    std::vector<std::uint8_t> Bytes;  // the whole transport datagram
  };
  struct ReceiveSlot {
    bool Held = false;
    std::vector<std::uint8_t> Payload;
  };
  enum class State : std::uint8_t { Connecting, Connected, Closed };
  struct Conn {
    std::int32_t Id = 0;
    std::uint32_t Seat = 0;
    std::uint32_t Token = 0;
    State Is = State::Connecting;
    std::int64_t LastHeardMs = 0;
    std::int64_t LastSentMs = 0;
    std::int64_t LastConnectMs = -1000000;
    // reliable sending
    std::uint16_t SendBase = 0;
    std::uint16_t NextSequence = 0;
    std::vector<SendSlot> Sent;
    // reliable receiving
    std::uint16_t Expected = 0;
    std::vector<ReceiveSlot> Received;
    int Unread = 0;
    bool AckDue = false;
    // round trip, in the smoothed form of TCP's estimator
    double SmoothedMs = 0;
    double VarianceMs = 0;
    bool HasSample = false;
  };
  struct Event {
    NetworkEvent Type = NetworkEvent::Empty;
    std::int32_t Connection = -1;
    std::int32_t Pipeline = 0;
    std::vector<std::uint8_t> Bytes;
  };

  Conn* Find(std::int32_t id);
  const Conn* Find(std::int32_t id) const;
  Conn& Open(std::uint32_t seat, std::uint32_t token, State state);
  void SendRelay(wire::RelayKind kind, std::uint32_t seat, std::span<const std::uint8_t> body);
  void SendTransport(Conn& conn, std::span<const std::uint8_t> bytes);
  void SendSmall(Conn& conn, std::uint8_t kind, std::uint32_t value);
  void SendAck(Conn& conn);
  void HandleRelay(std::span<const std::uint8_t> datagram);
  void HandleTransport(std::uint32_t seat, std::span<const std::uint8_t> body);
  void HandleReliable(Conn& conn, wire::ByteReader& reader);
  void HandleAck(Conn& conn, wire::ByteReader& reader);
  void Acknowledge(Conn& conn, SendSlot& slot);
  void Sample(Conn& conn, double ms);
  void Deliver(Conn& conn);
  void Drop(Conn& conn, bool notify);
  void PushEvent(NetworkEvent type, std::int32_t connection, std::int32_t pipeline,
                 std::span<const std::uint8_t> bytes = {});
  std::int64_t ResendTimeoutMs(const Conn& conn, int resends) const;

  DriverSettings _settings;
  std::unique_ptr<DatagramLink> _link;
  MillisecondClock _clock;
  RelayStatus _status = RelayStatus::Pending;
  bool _bound = false;
  bool _listening = false;
  std::uint32_t _seat = 0;
  std::int64_t _lastBindMs = -1000000;
  std::int64_t _lastRelaySendMs = 0;
  std::int32_t _nextId = 0;
  std::unordered_map<std::int32_t, Conn> _connections;
  std::deque<std::int32_t> _pending;  // accepted by the host's driver, not yet by its caller
  std::deque<Event> _events;
  Event _current;                                 // the bytes the last reader points at
  std::vector<std::vector<std::uint8_t>> _spare;  // byte buffers kept for reuse
  std::array<std::uint8_t, wire::MaxRelayDatagram + 1> _in{};
  std::array<std::uint8_t, wire::MaxRelayDatagram> _out{};
  std::array<std::uint8_t, MaxDriverPayload + 16> _staging{};
  DriverCounters _counters;
};

}  // namespace platform::online
