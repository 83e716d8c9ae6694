#pragma once
// The host's seed 1 run of two seats, a Pyromancer and a Cryomancer, each
// seat's actor its own number; both seats must already be bound.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/session/AuthorityGameLoop.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "sim/Simulation.h"
#include "sim/core/catalogs/ClassId.h"

namespace game_testing {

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
