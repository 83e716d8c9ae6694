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
      5, false, sim::RoomArchetype{}, sim::RoomSize{}, sim::RoomTheme{}, sim::RoomReward{},
      std::make_shared<const sim::RoomGrid>(grid), nullptr, sim::Vec2::Zero, std::vector<sim::Vec2>{},
      sim::DoorSlot{}, std::vector<sim::DoorSlot>{}, false, sim::Box{}, sim::Vec2::Zero, sim::Vec2::Zero,
      std::vector<sim::DressingSlot>{}, std::vector<sim::PlacedStamp>{});
}

// A width x height room of plain floor.
inline std::shared_ptr<const sim::RoomLayout> OpenLayout(int width, int height) {
  return LayoutOf(sim::RoomGrid(width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 1)));
}

}  // namespace sim_testing
