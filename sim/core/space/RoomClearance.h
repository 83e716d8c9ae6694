#pragma once
// How much room a segment has: the clearance the walkers' navigation rests
// on. The rest of Collision is in sim/combat/Collision.h.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class RoomShape;
}

namespace sim::RoomClearance {

// The smallest distance from the segment to any wall and to the bound, at
// most cap.
SimScalar Along(const RoomShape& room, Vec2 from, Vec2 to, SimScalar cap);

}  // namespace sim::RoomClearance
