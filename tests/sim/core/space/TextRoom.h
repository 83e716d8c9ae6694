#pragma once
// Rooms drawn as text: '#' is wall, anything else floor. The first line is the
// northern edge (largest y); each character is a square of the given side,
// and runs of '#' along a line become one wall box.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/RoomShape.h"

namespace nav_testing {

inline std::shared_ptr<const sim::RoomShape> TextRoom(const std::vector<std::string>& lines,
                                                      sim::SimScalar side = sim::SimScalar(1)) {
  std::vector<sim::Box> walls;
  const int height = static_cast<int>(lines.size());
  for (int i = 0; i < height; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    const int row = height - 1 - i;
    const int width = static_cast<int>(line.size());
    for (int c = 0; c < width;) {
      if (line[static_cast<std::size_t>(c)] != '#') {
        ++c;
        continue;
      }
      int end = c;
      while (end < width && line[static_cast<std::size_t>(end)] == '#') ++end;
      walls.emplace_back(sim::Vec2(sim::SimScalar(c) * side, sim::SimScalar(row) * side),
                         sim::Vec2(sim::SimScalar(end) * side, sim::SimScalar(row + 1) * side));
      c = end;
    }
  }
  return std::make_shared<const sim::RoomShape>(std::move(walls), std::nullopt,
                                                std::vector<sim::Box>{}, -1);
}

}  // namespace nav_testing
