#pragma once
// Drivers joined in memory for the relay wire's tests: every send arrives at
// the far end's next pop, in order; a connection can be told to refuse sends
// (a full window) and frames can be put straight into a driver's events.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "net/transport/PartyDriver.h"

namespace velmora_test {

class FakeDriver final : public net::IPartyDriver {
 public:
  struct Event {
    net::DriverEvent Type;
    int Connection;
    int Pipeline;
    std::vector<std::uint8_t> Bytes;
  };

  int Bind() override { return 0; }
  net::DriverRelayStatus RelayStatus() const override {
    return net::DriverRelayStatus::Established;
  }
  int Listen() override { return 0; }
  int Connect() override { return NoConnection; }
  int Accept() override {
    if (Pending.empty()) return NoConnection;
    const int conn = Pending.front();
    Pending.pop_front();
    return conn;
  }
  void Update() override {}
  void Flush() override {}
  net::DriverEvent PopEvent(int& connection, int& pipeline,
                            std::span<const std::uint8_t>& bytes) override {
    if (Events.empty()) return net::DriverEvent::Empty;
    _current = std::move(Events.front());
    Events.pop_front();
    connection = _current.Connection;
    pipeline = _current.Pipeline;
    bytes = _current.Bytes;
    return _current.Type;
  }
  int Send(int pipeline, int connection, std::span<const std::uint8_t> bytes) override {
    const auto peer = Peers.find(connection);
    if (peer == Peers.end()) return Refused;
    if (Refusing.count(connection) != 0) return Refused;
    FakeDriver& far = *peer->second.first;
    far.Events.push_back(
        {net::DriverEvent::Data, peer->second.second, pipeline, {bytes.begin(), bytes.end()}});
    if (pipeline == ReliablePipeline) far.Reliable.emplace_back(bytes.begin(), bytes.end());
    return Sent;
  }
  void Disconnect(int connection) override {
    const auto peer = Peers.find(connection);
    if (peer == Peers.end()) return;
    peer->second.first->Events.push_back(
        {net::DriverEvent::Disconnect, peer->second.second, 0, {}});
    peer->second.first->Peers.erase(peer->second.second);
    Peers.erase(peer);
  }
  bool Exists(int connection) const override { return Peers.count(connection) != 0; }
  float RoundTripMs(int connection) const override { return connection * 10.5f; }

  // Joins host and guest; the host's driver has the connection pending.
  static int Join(FakeDriver& host, FakeDriver& guest) {
    const int h = host._next++;
    const int g = guest._next++;
    host.Peers[h] = {&guest, g};
    guest.Peers[g] = {&host, h};
    host.Pending.push_back(h);
    return g;
  }
  // Reliable frames as they arrived here: (tag, arg).
  std::vector<std::pair<int, int>> Heads() const {
    std::vector<std::pair<int, int>> heads;
    for (const auto& frame : Reliable) {
      std::uint32_t arg = 0;
      for (int i = 0; i < 4; ++i) arg |= std::uint32_t{frame[1 + i]} << (8 * i);
      heads.emplace_back(frame[0], static_cast<int>(arg));
    }
    return heads;
  }

  std::deque<Event> Events;
  std::deque<int> Pending;
  std::map<int, std::pair<FakeDriver*, int>> Peers;
  std::set<int> Refusing;
  std::vector<std::vector<std::uint8_t>> Reliable;

 private:
  Event _current;
  int _next = 10;
};

}  // namespace velmora_test
