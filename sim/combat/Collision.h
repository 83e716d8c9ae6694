#pragma once
// Moving circles through a room: out of its walls, its live solids and each
// other. Guests run the same calls for prediction, so every comparison,
// tolerance and list order here decides a shared outcome.
//
// Solids are a read-only list of oriented boxes (empty when there are none).
// Bodies are a caller-owned array of which the first `count` entries are
// valid; a count beyond the array throws IndexOutOfRangeException. Walls,
// solids and bodies are walked in list order and every push is applied before
// the next item is tested.
#include <span>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/space/RoomClearance.h"

namespace sim {
class RoomShape;
}

namespace sim::Collision {

// The overlap between bodies that is tolerated (about 0.0005).
inline constexpr SimScalar BodySlack = SimScalar::FromRaw(2147483);
// How far a moving circle may start inside a wall (about 0.0001).
inline constexpr SimScalar WallSlack = SimScalar::FromRaw(429496);

// Out of every overlapping wall, then every overlapping solid, then back
// inside the round bound unless in an opening.
Vec2 PushOutOfWalls(const RoomShape& room, Vec2 position, SimScalar radius,
                    std::span<const Obb> solids = {});

// In sub-steps of at most half a radius, each pushed out of walls and solids.
// A zero radius throws DivideByZeroException.
Vec2 MoveCircle(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar radius,
                std::span<const Obb> solids = {});

// MoveCircle among bodies: ends at the last sub-step that fits.
Vec2 MoveCircleAmong(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar radius,
                     std::span<const CollisionBody> bodies, int count,
                     std::span<const Obb> solids = {});

// Centres at which a circle of the radius meets no wall, no solid and not
// the bound: PushOutOfWalls leaves any centre within it where it is. Made
// for one radius and one list of solids; Free when the box was found so.
struct WallFreeBox {
  bool Free = false;
  SimScalar Radius{};
  Vec2 Low{};
  Vec2 High{};

  bool Holds(Vec2 p, SimScalar radius) const {
    return Free && radius == Radius && p.X >= Low.X && p.X <= High.X && p.Y >= Low.Y &&
           p.Y <= High.Y;
  }
};

// The box [low, high] when it is free for the radius among the room's walls,
// its bound and the solids; else a box that holds nothing.
WallFreeBox WallFreeWithin(const RoomShape& room, Vec2 low, Vec2 high, SimScalar radius,
                           std::span<const Obb> solids = {});

// MoveCircleAmong with the sub-steps that land in the free box taken as
// they are, which is what the walls' push leaves of them.
Vec2 MoveCircleAmong(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar radius,
                     std::span<const CollisionBody> bodies, int count, std::span<const Obb> solids,
                     const WallFreeBox& free);

// A move cut into the sub-steps MoveCircle and MoveCircleAmong take: a
// caller making one move many times cuts it once. A zero radius throws
// DivideByZeroException.
struct SubSteps {
  int Count = 0;
  Vec2 Step{};
};
SubSteps SubStepsOf(Vec2 delta, SimScalar radius);

// MoveCircleAmong over a move already cut for the radius.
Vec2 MoveCircleAmong(const RoomShape& room, Vec2 from, const SubSteps& move, SimScalar radius,
                     std::span<const CollisionBody> bodies, int count, std::span<const Obb> solids,
                     const WallFreeBox& free);

// A mover that started closer to a body than the sum of radii may stay as
// close as it started. Whether any body pushed.
bool PushOutOfBodies(Vec2& position, Vec2 from, SimScalar radius,
                     std::span<const CollisionBody> bodies, int count);

bool Fits(const RoomShape& room, Vec2 position, Vec2 from, SimScalar radius,
          std::span<const CollisionBody> bodies, int count, std::span<const Obb> solids = {});

// Overlap by more than BodySlack.
bool Overlaps(Vec2 position, SimScalar radius, std::span<const CollisionBody> bodies, int count);

// Up to six passes; bodies are separated to exactly the sum of radii, and
// fallback is the direction used for a circle on a body's centre.
Vec2 PushOutOfBodiesAndWalls(const RoomShape& room, Vec2 position, SimScalar radius,
                             std::span<const CollisionBody> bodies, int count, Vec2 fallback,
                             std::span<const Obb> solids = {});

// Whether the move hits a wall, a solid or the bound, and where it stops.
// Walls and the bound are sampled about every half radius; solids are swept
// exactly. With leaveWallsItStartsIn a circle may move out of, or along,
// what it starts in. A zero radius throws DivideByZeroException.
bool SweepHitsWall(const RoomShape& room, Vec2 from, Vec2 to, SimScalar radius, Vec2& stop,
                   bool leaveWallsItStartsIn, std::span<const Obb> solids = {});

// The outward direction from the box to the point; from inside, toward the
// nearest side (ties left, right, bottom, top).
Vec2 ContactNormal(Vec2 centre, Box box);

// The first fraction of the move at which the circle enters a wall box, and
// which velocity components a bounce flips.
bool FirstWallEntry(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar& t, bool& flipX,
                    bool& flipY, SimScalar radius, bool outerOnly);

// Entry and exit fractions of a move through one slab, clamped to [lower, 2].
bool Entry(SimScalar start, SimScalar delta, SimScalar min, SimScalar max, SimScalar lower,
           SimScalar& enter, SimScalar& exit);

// The fraction at which the circle reaches the round bound from inside, and
// the inward normal there; false through an opening.
bool FirstBoundEntry(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar radius, SimScalar& t,
                     Vec2& inward);

// No wall crossed and both ends inside the bound.
bool LineOfSight(const RoomShape& room, Vec2 from, Vec2 to);

}  // namespace sim::Collision
