#pragma once
// A busy staged simulation to run the prototype against: two players of a
// generated run, either in a Horde, Brood and Stormfront room on floor 4 or
// in the Rift Warden's room, with ultimates ready and health to last.
#include <memory>

#include "sim/Simulation.h"

namespace net::AuthorityArena {

std::unique_ptr<sim::Simulation> Create(bool boss);

}  // namespace net::AuthorityArena
