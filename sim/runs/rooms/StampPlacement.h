#pragma once
// Furnishing a generated room: stone stamps placed with their mirror images
// across the room's sections, props spread along the walls, and the service
// area of shop and rest rooms. The room's generator is the only chance.
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimRandom.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/rooms/StampFootprints.h"
#include "sim/runs/rooms/StampSections.h"

namespace sim::RoomStamps {

// The pick weight of a stamp kind; large props and wall shelves are drawn in
// Sanctum rooms only.
int StampWeight(StampKind kind, RoomTheme theme) noexcept;

// A weighted draw over the kinds, by StampWeight.
StampKind RollKind(SimRandom& rng, RoomTheme theme);

// Every cell of the inclusive rectangle is plain floor.
bool AllPlain(const RoomGrid& grid, int c0, int r0, int c1, int r1) noexcept;

// The centre of the 3 x 1 block whose first cell is (c, r).
Vec2 FootprintCentre(const RoomGrid& grid, int c, int r);

// Marks the stall (Shop) or campfire farthest from the player spawn with an
// apron of reserved cells south of it. False, with both outputs zero, when
// nothing fits.
bool PlaceService(RoomGrid& grid, RoomReward reward, Vec2 playerSpawn, Box& serviceBox,
                  Vec2& servicePoint);

// Places stamps into the grid and returns them in placement order; groups
// (expected empty) receives the size of each placement group in order.
// floorCells counts the cells that are not rock.
std::vector<PlacedStamp> Place(RoomGrid& grid, SimRandom& rng, int floorCells,
                               const StampSections& mirror, RoomTheme theme,
                               std::vector<int>& groups);

}  // namespace sim::RoomStamps
