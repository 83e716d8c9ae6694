#pragma once
// Run members seated straight into a world, with a sheet made from the given
// modifiers and rules alone; each facet's rule counts as its first tier.
#include <memory>
#include <utility>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/StatSheet.h"

namespace sim_testing {

// Adds the member after those already seated; a world with no run gets an
// empty one first (no arena, no tree).
inline sim::RunPlayer& SeatMember(sim::SimWorld& world, int playerId,
                                  std::vector<sim::RuleId> rules = {},
                                  std::vector<sim::Modifier> modifiers = {}) {
  if (!world.Run) world.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  auto member = std::make_unique<sim::RunPlayer>();
  member->PlayerId = playerId;
  member->Sheet = std::make_shared<const sim::StatSheet>(modifiers, rules);
  world.Run->Players.push_back(std::move(member));
  return *world.Run->Players.back();
}

}  // namespace sim_testing
