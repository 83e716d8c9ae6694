#pragma once
// Room layouts of sub-seed 5 that hold a grid and nothing else: no shape,
// spawns, doors, service spot, dressing or stamps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"

namespace sim_testing {

inline std::shared_ptr<const sim::RoomLayout> LayoutOf(sim::RoomGrid grid) {
  return std::make_shared<const sim::RoomLayout>(
      sim::RoomLayout::Parts{.Seed = 5,
                             .Archetype = sim::RoomArchetype{},
                             .Size = sim::RoomSize{},
                             .Theme = sim::RoomTheme{},
                             .Reward = sim::RoomReward{},
                             .Grid = std::make_shared<const sim::RoomGrid>(grid)});
}

// A width x height room of plain floor.
inline std::shared_ptr<const sim::RoomLayout> OpenLayout(int width, int height) {
  return LayoutOf(sim::RoomGrid(
      width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 1)));
}

}  // namespace sim_testing
