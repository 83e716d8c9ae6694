/*
 * Passes a party transport's traffic to a borrowed loopback end: sends, polls and identity go
 * straight down to it, and its joined, left and received events are raised again as the wire's
 * own. The backend owns that wire and hands out the same one for hosting and joining. The end must
 * outlive both.
 */
#pragma once
// A loopback end without the authority lane, and a backend over it: a party
// transport that only lockstep can play.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "net/transport/LoopbackParty.h"
#include "net/transport/PartyTransport.h"

namespace test_support {

class PlainWire final : public net::IPartyWire {
 public:
  explicit PlainWire(net::LoopbackEnd& end) : _end(end) {
    // The handlers capture this, so the wire must stay at one address while subscribed.
    _joined = end.Joined.Subscribe([this](int id) { Joined.Raise(id); });
    _left = end.Left.Subscribe([this](int id) { Left.Raise(id); });
    _received = end.Received.Subscribe([this](int from, std::span<const std::uint8_t> data,
                                              int length) { Received.Raise(from, data, length); });
  }
  ~PlainWire() override {
    // Without these, an end that outlives the wire would call into a destroyed object.
    _end.Joined.Unsubscribe(_joined);
    _end.Left.Unsubscribe(_left);
    _end.Received.Unsubscribe(_received);
  }
  // The end is not disposed here, and events keep flowing until the destructor runs.
  void Dispose() override {}
  int LocalId() const override { return _end.LocalId(); }
  bool IsHost() const override { return _end.IsHost(); }
  int MaxFrameBytes() const override { return _end.MaxFrameBytes(); }
  void Send(std::span<const std::uint8_t> data, int length) override { _end.Send(data, length); }
  void Poll() override { _end.Poll(); }
  std::optional<std::string> JoinCode() const override { return std::nullopt; }
  std::optional<std::string> ConnectFailure() const override { return std::nullopt; }
  bool SendFailed() const override { return false; }
  std::optional<std::string> SendFailure() const override { return std::nullopt; }

 private:
  net::LoopbackEnd& _end;
  int _joined = 0, _left = 0, _received = 0;
};

class PlainBackend final : public net::IPartyBackend {
 public:
  explicit PlainBackend(net::LoopbackEnd& end) : _wire(end) {}
  net::IPartyWire* Wire() const override { return &_wire; }
  // Each callback runs before its call returns, so whatever it touches must be ready beforehand.
  void SignInAsync(net::PartyDone done) override { done(std::nullopt); }
  void HostAsync(int, net::PartyWireDone done) override { done(&_wire, std::nullopt); }
  void JoinAsync(const std::string&, net::PartyWireDone done) override {
    done(&_wire, std::nullopt);
  }
  void Dispose() override {}

 private:
  // Mutable because the const Wire() hands out a non-const pointer to it.
  mutable PlainWire _wire;
};

}  // namespace test_support
