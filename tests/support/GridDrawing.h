#pragma once
// Room grids drawn as text in tests.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/space/RoomGrid.h"

namespace sim_testing {

// Rows north first, as on a map. '#' is rock, every other character floor;
// 'S' then becomes Stamp, 'R' Reserved, 'V' Service and 'g' StampGap. The
// grid adds its own border, so drawn cell (x, y), y counted from the bottom
// row, is grid cell (x + 1, y + 1).
inline sim::RoomGrid Draw(const std::vector<std::string>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows[0].size());
  const auto at = [&](int x, int y) {
    return rows[static_cast<std::size_t>(height - 1 - y)][static_cast<std::size_t>(x)];
  };
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(width * height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask[static_cast<std::size_t>(x + y * width)] = at(x, y) != '#';
  sim::RoomGrid grid(width, height, mask);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const char ch = at(x, y);
      if (ch == 'S') grid.SetCell(x + 1, y + 1, sim::RoomGrid::Stamp);
      if (ch == 'R') grid.SetCell(x + 1, y + 1, sim::RoomGrid::Reserved);
      if (ch == 'V') grid.SetCell(x + 1, y + 1, sim::RoomGrid::Service);
      if (ch == 'g') grid.SetCell(x + 1, y + 1, sim::RoomGrid::StampGap);
    }
  return grid;
}

}  // namespace sim_testing
