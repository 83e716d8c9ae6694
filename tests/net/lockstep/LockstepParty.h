#pragma once
// A lockstep party of loopback ends for tests: each end has its session
// (players 1..n, transport ids 0..n-1), its barrier of D = 3, its loop and
// its run wire on the party's manual clock. Listener ends are connected
// but belong to no session.
#include <memory>
#include <string>
#include <vector>

#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/transport/LoopbackParty.h"

namespace lockstep_testing {

struct Peer {
  std::shared_ptr<net::lockstep::Session> Session;
  std::shared_ptr<net::lockstep::TickBarrier> Barrier;
  std::unique_ptr<net::lockstep::NetLoop> Loop;
  std::unique_ptr<net::lockstep::RunWire> Wire;
  std::vector<std::string> Refusals;
};

class LockstepParty {
 public:
  explicit LockstepParty(int players, int listeners = 0) : _party(players + listeners) {
    for (int i = 1; i < players + listeners; ++i) _party.Connect(i);
    for (int i = 0; i < players + listeners; ++i) _party.End(i).Poll();
    std::vector<std::int32_t> map;
    for (int i = 0; i < players; ++i) map.push_back(_party.End(i).LocalId());
    for (int i = 0; i < players; ++i) {
      auto peer = std::make_unique<Peer>();
      peer->Session = std::make_shared<net::lockstep::Session>(i + 1, i == 0);
      for (int p = 1; p <= players; ++p) peer->Session->Add(p);
      peer->Session->MapTransportIds(map);
      peer->Session->RestartSilenceTimers(Now());
      peer->Barrier = std::make_shared<net::lockstep::TickBarrier>(3);
      peer->Loop = std::make_unique<net::lockstep::NetLoop>(peer->Session, peer->Barrier);
      peer->Wire = std::make_unique<net::lockstep::RunWire>(
          peer->Loop.get(), peer->Session, &_party.End(i),
          [this] { return static_cast<float>(_party.NowMs()) / 1000.0f; });
      Peer* raw = peer.get();
      peer->Wire->Refused.Subscribe(
          [raw](const std::string& why) { raw->Refusals.push_back(why); });
      _peers.push_back(std::move(peer));
    }
  }

  float Now() const { return static_cast<float>(_party.NowMs()) / 1000.0f; }
  int Size() const noexcept { return static_cast<int>(_peers.size()); }
  Peer& operator[](int index) { return *_peers[static_cast<std::size_t>(index)]; }
  net::LoopbackParty& Net() noexcept { return _party; }
  net::LoopbackEnd& End(int index) { return _party.End(index); }

 private:
  net::LoopbackParty _party;
  std::vector<std::unique_ptr<Peer>> _peers;
};

}  // namespace lockstep_testing
