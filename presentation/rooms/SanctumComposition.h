#pragma once
// The floor frame of a room: the point its floor composition centres on and
// the radius it may spread over.
#include "platform/core/MathTypes.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"

namespace presentation::SanctumComposition {

// (x, y, radius, 0) on the simulation plane.
platform::Vector4 FloorFrame(const sim::RoomLayout& layout);
// Every cell on the square ring of that radius around the cell is floor.
bool RingFits(const sim::RoomGrid& grid, int column, int row, int radius) noexcept;

}  // namespace presentation::SanctumComposition
