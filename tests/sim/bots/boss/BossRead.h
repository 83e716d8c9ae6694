#pragma once
// A bot's reading of a staged boss telegraph: its perception refreshed on
// every tick from the telegraph's first until it may act on it, the world
// otherwise left as staged.
#include <vector>

#include "sim/bots/perception/BotPerception.h"
#include "sim/core/SimWorld.h"

namespace sim_testing {

// The threats the bot reads at from + the reaction delay.
inline std::vector<sim::BotThreat> ReadBoss(sim::SimWorld& world, int from) {
  sim::BotPerception perception;
  for (int t = from; t <= from + sim::BotPerception::ReactionTicks; ++t) {
    world.Tick = t;
    perception.Refresh(world);
  }
  return perception.Threats;
}

}  // namespace sim_testing
