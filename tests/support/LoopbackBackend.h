#pragma once
// A party backend whose wire is one end of an in-process loopback party,
// authority lane included, and a relay transport over it.
#include <memory>
#include <optional>
#include <string>

#include "net/transport/LoopbackParty.h"
#include "net/transport/PartyTransport.h"
#include "net/transport/RelayTransport.h"

namespace test_support {

class LoopbackBackend final : public net::IPartyBackend {
 public:
  explicit LoopbackBackend(net::LoopbackEnd& end) : _end(end) {}
  net::IPartyWire* Wire() const override { return &_end; }
  void SignInAsync(net::PartyDone done) override { done(std::nullopt); }
  void HostAsync(int, net::PartyWireDone done) override { done(&_end, std::nullopt); }
  void JoinAsync(const std::string&, net::PartyWireDone done) override {
    done(&_end, std::nullopt);
  }
  void Dispose() override { _end.Dispose(); }

 private:
  net::LoopbackEnd& _end;
};

inline std::shared_ptr<net::RelayTransport> LoopbackTransport(net::LoopbackEnd& end) {
  return std::make_shared<net::RelayTransport>(std::make_unique<LoopbackBackend>(end), &end);
}

}  // namespace test_support
