#pragma once
// One doorway of a room and every box derived from it: the stand zone, the
// recess behind it and its walls, the gap it cuts in a round bound, its seal
// and its two braziers. All boxes are recomputed on each read.
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/WallRun.h"
#include "sim/core/tuning/TuningSpells.h"

namespace sim {

struct DoorSlot {
  Vec2 Position{};  // middle of the doorway on the floor's edge
  Vec2 Facing{};    // unit vector into the room
  WallSide Side = WallSide::North;
  bool Flush = false;  // drawn on the wall: no recess, no seal, no cut
  bool Bare = false;   // only a spawn place: no braziers either

  static const SimScalar BoundGapFront;
  static const SimScalar RecessWall;
  static const SimScalar FlushZoneDepth;

  constexpr DoorSlot() noexcept = default;
  // A bare slot is always flush.
  constexpr DoorSlot(Vec2 position, Vec2 facing, WallSide side, bool flush, bool bare) noexcept
      : Position(position), Facing(facing), Side(side), Flush(flush || bare), Bare(bare) {}

  friend constexpr bool operator==(const DoorSlot&, const DoorSlot&) = default;

  // The facing turned a quarter turn clockwise; left of the doorway, seen
  // from the recess looking into the room, is -Along.
  constexpr Vec2 Along() const { return Vec2(Facing.Y, -Facing.X); }

  Box Zone() const;
  Box Recess() const;
  Box RecessFootprint() const;
  Box BoundGap() const;
  Box BrazierLeft() const { return Brazier(-1); }
  Box BrazierRight() const { return Brazier(1); }

  // From front metres in front of the doorway to the back of the recess.
  Box SealBox(SimScalar front) const;
  // Appends the left, right and back recess walls; nothing for a flush slot.
  void RecessWalls(std::vector<Box>& into) const;
  // side -1 is left, +1 right.
  Box Brazier(int side) const;

  // The box with corners min(a, b) and max(a, b) per axis.
  static constexpr Box Span(Vec2 a, Vec2 b) {
    return Box(Vec2(a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y),
               Vec2(a.X < b.X ? b.X : a.X, a.Y < b.Y ? b.Y : a.Y));
  }
};

inline constexpr SimScalar DoorSlot::BoundGapFront = 4;
inline constexpr SimScalar DoorSlot::RecessWall = 1;
// As deep as a recessed door's zone, but wholly inside the room.
inline constexpr SimScalar DoorSlot::FlushZoneDepth = Tuning::DoorZoneFront + Tuning::DoorZoneBack;

}  // namespace sim
