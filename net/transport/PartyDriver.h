#pragma once
// The datagram transport driver as the relay wire uses it: relay binding,
// listening and connecting, a reliable-sequenced pipeline beside the default
// unreliable one, events popped one at a time, and sends that are refused
// rather than blocked. The platform's driver is one; tests stand in others.
#include <cstdint>
#include <span>

namespace net {

enum class DriverRelayStatus : std::uint8_t { Pending = 0, Established = 1, AllocationInvalid = 2 };
enum class DriverEvent : std::uint8_t { Empty = 0, Data = 1, Connect = 2, Disconnect = 3 };

class IPartyDriver {
 public:
  static constexpr int DefaultPipeline = 0;
  static constexpr int ReliablePipeline = 1;
  // Send answers.
  static constexpr int Sent = 0;
  static constexpr int Refused = -1;  // not now: the window is full or the link not ready
  static constexpr int PayloadTooLarge = -2;
  static constexpr int NoConnection = -1;

  virtual ~IPartyDriver() = default;
  virtual int Bind() = 0;  // 0 = success
  virtual DriverRelayStatus RelayStatus() const = 0;
  virtual int Listen() = 0;   // 0 = success
  virtual int Connect() = 0;  // a connection id, or NoConnection
  virtual int Accept() = 0;   // the next pending connection, or NoConnection
  virtual void Update() = 0;
  virtual void Flush() = 0;
  // The bytes stay valid until the next call on the driver.
  virtual DriverEvent PopEvent(int& connection, int& pipeline,
                               std::span<const std::uint8_t>& bytes) = 0;
  virtual int Send(int pipeline, int connection, std::span<const std::uint8_t> bytes) = 0;
  virtual void Disconnect(int connection) = 0;
  virtual bool Exists(int connection) const = 0;
  virtual float RoundTripMs(int connection) const = 0;
};

}  // namespace net
