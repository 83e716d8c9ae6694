#pragma once
// A room's collision shape while it is played: its solid boxes (outer walls
// first), the circular bound of a round room and the doorway gaps in it.
// Immutable and shared: the world compares shapes by identity.
#include <memory>
#include <optional>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/WallIndex.h"

namespace sim {

class RoomShape {
 public:
  // A negative outerCount means every wall is an outer wall; one above the
  // number of walls throws ArgumentOutOfRangeException ("outerCount").
  RoomShape(std::vector<Box> walls, std::optional<Circle> bound, std::vector<Box> openings,
            int outerCount);

  // The one shape without walls, bound or openings.
  static const std::shared_ptr<const RoomShape>& Empty();

  const std::vector<Box> Walls;
  const std::optional<Circle> Bound;
  const std::vector<Box> Openings;
  // The first OuterCount walls are the outline and the door recesses; the
  // rest are inner obstacles.
  const int OuterCount;
  // Narrows wall loops to the walls near a query.
  const WallIndex Index;

  // Box edges count as inside.
  bool InOpening(Vec2 point) const;
  bool OutsideBound(Vec2 point) const;
  bool BodyBeyondBound(Vec2 point, SimScalar radius) const;
  // Moves a body that is beyond the bound back along its ray from the centre
  // until it touches the bound from inside; any other point comes back as is.
  Vec2 PushInsideBound(Vec2 point, SimScalar radius) const;
};

}  // namespace sim
