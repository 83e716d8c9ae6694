#pragma once
// A host and a guest over the two ends of a loopback party, and the host's
// seed 1 run of two seats, a Pyromancer and a Cryomancer, each seat's actor
// its own number; both seats must already be bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/session/AuthorityGameLoop.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "net/transport/LoopbackParty.h"
#include "sim/Simulation.h"
#include "sim/core/ids/ClassId.h"

namespace game_testing {

// Connects the party's two ends and opens the host (session 31) on the
// first and a guest asking to be admitted on the second.
inline void OpenHostAndGuest(net::LoopbackParty& loopback,
                             std::shared_ptr<net::AuthorityGameNetwork>& host,
                             std::unique_ptr<net::AuthorityGameNetwork>& guest) {
  loopback.Connect(1);
  loopback.End(0).Poll();
  loopback.End(1).Poll();
  host = std::shared_ptr<net::AuthorityGameNetwork>(
      net::AuthorityGameNetwork::Host(&loopback.End(0), 31, "0.9.0", {}));
  std::vector<std::uint8_t> claim(32, 0);
  claim[0] = 7;
  claim[31] = 0x5a;
  guest = net::AuthorityGameNetwork::Guest(&loopback.End(1), 0, "0.9.0", claim, {});
}

// Null, with a test failure, when a seat is not bound.
inline std::unique_ptr<game::AuthorityGameLoop> StartTwoSeatHostRun(
    net::AuthorityGameNetwork& host, std::unique_ptr<sim::Simulation>& world) {
  std::vector<net::AuthoritySeatActor> actors;
  for (int s = 1; s <= 2; ++s) {
    net::AuthoritySeatView seat;
    if (!host.HostSession()->Seats().TryGetSeat(s, seat)) {
      ADD_FAILURE() << "seat " << s << " is not bound";
      return nullptr;
    }
    actors.emplace_back(s, seat.OccupantGeneration, s);
  }
  world = std::make_unique<sim::Simulation>(nullptr, 1);
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
  world->StartRun(1, classes);
  return game::AuthorityGameLoop::Host(&host, world.get(), actors);
}

}  // namespace game_testing
