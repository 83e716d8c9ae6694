/*
 * Finds the centre and radius of a room's floor frame. FloorFrame takes the shape's bounding
 * circle when there is one; otherwise it scans the grid for the plain cell with the largest clear
 * square around it, growing each square one ring at a time through RingFits.
 */
#include "presentation/rooms/SanctumComposition.h"

#include <algorithm>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomShape.h"

namespace presentation::SanctumComposition {

// Tests only the ring's four edges, so a clear square is proven only if the smaller radii passed
// first.
bool RingFits(const sim::RoomGrid& grid, int c, int r, int radius) noexcept {
  for (int i = -radius; i <= radius; ++i)
    if (!grid.IsPlain(c + i, r - radius) || !grid.IsPlain(c + i, r + radius) ||
        !grid.IsPlain(c - radius, r + i) || !grid.IsPlain(c + radius, r + i))
      return false;
  return true;
}

platform::Vector4 FloorFrame(const sim::RoomLayout& layout) {
  if (layout.Shape != nullptr && layout.Shape->Bound) {
    const sim::Circle& bound = *layout.Shape->Bound;
    return {sim::ToSingle(bound.Centre.X), sim::ToSingle(bound.Centre.Y),
            sim::ToSingle(bound.Radius) - 1.8f, 0.0f};
  }
  const sim::RoomGrid& grid = *layout.Grid;
  int bestK = -1;
  float bestD = 0.0f;
  platform::Vector2 best(0.0f);
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsPlain(c, r)) continue;
      int k = 0;
      while (RingFits(grid, c, r, k + 1)) ++k;
      const sim::Vec2 centre = grid.Centre(c, r);
      const platform::Vector2 p(sim::ToSingle(centre.X), sim::ToSingle(centre.Y));
      const float d = p.x * p.x + p.y * p.y;
      // Equal squares go to the cell nearest the origin.
      if (k > bestK || (k == bestK && d < bestD)) {
        bestK = k;
        bestD = d;
        best = p;
      }
    }
  // Without a plain cell the result is the origin with radius 0.8.
  const float cell = sim::ToSingle(sim::RoomGrid::CellSize);
  return {best.x, best.y, std::min(static_cast<float>(std::max(bestK, 0)) * cell + 0.8f, 7.4f),
          0.0f};
}

}  // namespace presentation::SanctumComposition
