#pragma once
// Queries over the hits queued in a world this tick.
#include <vector>

#include "sim/core/SimWorld.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"

namespace sim_testing {

// Hits queued on the player with that id, in queue order.
inline std::vector<sim::PendingHit> HitsOn(const sim::SimWorld& world, int playerId) {
  std::vector<sim::PendingHit> found;
  for (const sim::PendingHit& h : world.PendingHits)
    if (h.Target != nullptr && h.Target->Id == playerId) found.push_back(h);
  return found;
}

inline int EffigyHits(const sim::SimWorld& world) {
  int n = 0;
  for (const sim::PendingHit& h : world.PendingHits)
    if (h.TargetEffigy != nullptr) ++n;
  return n;
}

}  // namespace sim_testing
