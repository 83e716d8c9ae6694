#pragma once

// Where a transport driver's datagrams go: a UDP socket to the relay, or, in
// tests, one end of an in-memory pair that plays the relay with a seeded
// impairment on an injected clock.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <span>
#include <string>
#include <vector>

#include "platform/online/wire/Impairment.h"
#include "platform/sys/UdpSocket.h"

namespace platform::online {

using MillisecondClock = std::function<std::int64_t()>;
MillisecondClock SteadyMilliseconds();

class DatagramLink {
 public:
  virtual ~DatagramLink() = default;
  virtual bool Open(std::string& failure) = 0;
  virtual bool Send(std::span<const std::uint8_t> datagram) = 0;
  // The size of the next datagram, or -1 when none waits.
  virtual int Receive(std::span<std::uint8_t> buffer) = 0;
};

// A UDP socket on any local address of the relay's family, talking to the relay only:
// datagrams from any other sender are dropped.
class UdpRelayLink final : public DatagramLink {
 public:
  explicit UdpRelayLink(platform::UdpEndpoint relay) : _relay(relay) {}
  bool Open(std::string& failure) override;
  bool Send(std::span<const std::uint8_t> datagram) override;
  int Receive(std::span<std::uint8_t> buffer) override;

 private:
  platform::UdpEndpoint _relay;
  platform::UdpSocket _socket;
};

// Two ends, seat 0 (the host) and seat 1 (a guest), and between them a stand-in
// for the relay: it answers binds, stamps the sender's seat on data and delays,
// drops, duplicates or reorders data as its impairment says. Each end holds
// the pair alive.
class InMemoryLinkPair {
 public:
  InMemoryLinkPair(MillisecondClock clock, wire::Impairment impairment);
  std::unique_ptr<DatagramLink> HostEnd();
  std::unique_ptr<DatagramLink> GuestEnd();
  // Refuses binds as the relay does a forged allocation.
  void RejectBinds(bool reject);
  // Data datagrams each end handed to the pair.
  std::uint64_t DataSent(int seat) const;

  struct Shared;

 private:
  std::shared_ptr<Shared> _shared;
};

}  // namespace platform::online
