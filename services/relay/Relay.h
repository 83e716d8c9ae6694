#pragma once

// The datagram relay: one UDP port. A client binds with a signed allocation,
// which pins its sender address to its seat; a guest's data goes to its
// session's host only, the host names the guest seat it sends to. Bindings
// silent past the idle limit are closed and the other end is told.

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/online/wire/Allocation.h"
#include "platform/online/wire/Impairment.h"
#include "platform/online/wire/RelayHead.h"
#include "platform/sys/UdpSocket.h"

namespace services {

using Impairment = platform::online::wire::Impairment;

struct RelaySettings {
  std::int64_t IdleLimitMs = 15000;
  Impairment Impair;
  // Whether a signed allocation is still its member's newest in a live session; unset, every
  // valid signature binds. Bindings it no longer allows are closed at the next sweep.
  std::function<bool(const platform::online::wire::Allocation&)> Current;
};

struct RelayCounters {
  std::uint64_t Bound = 0;
  std::uint64_t Rejected = 0;
  std::uint64_t Forwarded = 0;
  std::uint64_t DroppedMalformed = 0;  // no valid head
  std::uint64_t DroppedOversize = 0;   // over the size bound
  std::uint64_t DroppedUnbound = 0;    // data from an address that did not bind
  std::uint64_t DroppedGuestToGuest = 0;
  std::uint64_t DroppedNoPeer = 0;  // the target seat has no binding
  std::uint64_t DroppedImpaired = 0;
  std::uint64_t IdleClosed = 0;
  std::uint64_t Revoked = 0;  // superseded, or their session ended
};

class Relay {
 public:
  // Clocks: a monotonic one for idle times and delays, the wall one for allocation expiry.
  using Clock = std::function<std::int64_t()>;
  Relay(const platform::online::wire::Digest& allocationKey, RelaySettings settings,
        Clock monotonicMs, Clock wallUnixMs);

  bool Open(const platform::UdpEndpoint& local, std::string* failure = nullptr);
  platform::UdpEndpoint LocalEndpoint() const { return _socket.LocalEndpoint(); }

  // Waits up to waitMs for traffic, then handles every waiting datagram, sends
  // what the impairment held back and is now due, and closes idle bindings.
  void Poll(int waitMs);
  // Handles one datagram as if it had arrived from the sender (tests, fuzzing).
  void Handle(const platform::UdpEndpoint& from, std::span<const std::uint8_t> datagram);

  // Sets RelaySettings::Current.
  void Only(std::function<bool(const platform::online::wire::Allocation&)> current) {
    _settings.Current = std::move(current);
  }
  const RelayCounters& Counters() const noexcept { return _counters; }
  std::size_t BindingCount() const noexcept { return _bindings.size(); }

 private:
  struct Binding {
    platform::UdpEndpoint Address;
    std::uint64_t Nonce = 0;
    std::int64_t LastHeardMs = 0;
  };
  struct Held {
    std::int64_t DueMs = 0;
    std::uint64_t Order = 0;
    platform::UdpEndpoint To;
    std::vector<std::uint8_t> Bytes;
    bool operator>(const Held& other) const noexcept {
      return DueMs != other.DueMs ? DueMs > other.DueMs : Order > other.Order;
    }
  };
  static std::uint64_t Key(std::uint64_t session, std::uint32_t seat) noexcept {
    return (session << 16) ^ seat;
  }
  void HandleBind(const platform::UdpEndpoint& from, std::span<const std::uint8_t> body);
  void HandleData(std::uint64_t key, const platform::online::wire::RelayHead& head,
                  std::span<const std::uint8_t> body);
  void Send(const platform::UdpEndpoint& to, const platform::online::wire::RelayHead& head,
            std::span<const std::uint8_t> body = {});
  void Forward(const platform::UdpEndpoint& to, std::span<const std::uint8_t> datagram);
  void Close(std::uint64_t key);
  void Sweep();

  platform::online::wire::Digest _key;
  RelaySettings _settings;
  Clock _now;
  Clock _wall;
  platform::UdpSocket _socket;
  RelayCounters _counters;
  std::int64_t _lastSweepMs = 0;
  // Key → binding; the session and seat of each key are kept beside it.
  std::unordered_map<std::uint64_t, Binding> _bindings;
  std::unordered_map<std::uint64_t, std::pair<std::uint64_t, std::uint32_t>> _seats;
  std::unordered_map<platform::UdpEndpoint, std::uint64_t, platform::UdpEndpointHash> _byAddress;
  platform::online::wire::Impairer _impairer;
  std::priority_queue<Held, std::vector<Held>, std::greater<>> _held;
  std::uint64_t _heldOrder = 0;
  std::vector<std::uint8_t> _buffer;
};

}  // namespace services
