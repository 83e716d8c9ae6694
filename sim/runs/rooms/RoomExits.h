#pragma once
// Where the doorways of a rasterised plan go and where things stand in it:
// the entry, the exits, the cells kept free before each doorway, the enemy
// spawn points, the reward point and the stamp sections of the plan.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/DoorSlots.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/WallRun.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/rooms/RoomPlans.h"
#include "sim/runs/rooms/StampSections.h"

namespace sim::RoomGen {

// One cell of the room grid.
struct GridCell {
  int Column = 0;
  int Row = 0;

  constexpr GridCell() noexcept = default;
  constexpr GridCell(int column, int row) noexcept : Column(column), Row(row) {}

  friend constexpr bool operator==(const GridCell&, const GridCell&) = default;
};

// Two doorways of one room stand at least this far apart: 8 m.
inline constexpr SimScalar DoorSpacing = RoomGrid::CellSize * SimScalar(Tuning::DoorSpacingCells);

// The doorway covering the three cells of the run that start k cells from
// its first cell; neither flush nor bare.
DoorSlot SlotOn(const RoomGrid& grid, const WallRun& run, int k);

// The offset that centres a doorway on the run.
constexpr int DefaultOffset(const WallRun& run) noexcept { return (run.Length - 3) / 2; }

// The 3 x 2 cells just inside the doorway: the row touching the wall first,
// each row from the doorway's left to its right.
std::array<GridCell, 6> FrontCells(const RoomGrid& grid, const DoorSlot& slot);

// No front cell is rock.
bool FrontIsFloor(const RoomGrid& grid, const DoorSlot& slot);

// Marks the front cells Reserved, skipping rock in a round room; false at the
// first cell that cannot be reserved (the cells before it stay marked).
bool ReserveFront(RoomGrid& grid, const DoorSlot& slot, bool round);

// The entry on the south run nearest x = 0, else on the longest east or west
// run. entry is set even when the result is false.
bool TryEntry(const RoomGrid& grid, DoorSlot& entry);

// The flush practice exit in the middle of the longest run of an east or west
// wall. Throws ArgumentOutOfRangeException ("side") for north and south.
bool TryMiddleOf(const RoomGrid& grid, WallSide side, const DoorSlot& entry, DoorSlot& slot);

// Three exit slots sorted by x, then y; none when three spaced ones do not fit.
std::optional<std::vector<DoorSlot>> PickExits(const RoomGrid& grid, SimRandom& generator,
                                               const DoorSlot& entry);

// Longest first; equal lengths keep their order.
void StableSortByLengthDescending(std::vector<WallRun>& runs);

// The floor's lowest x, highest x and lowest y in metres; without floor they
// stay at the largest, smallest and largest scalar.
void FloorSpan(const RoomGrid& grid, SimScalar& lowestX, SimScalar& highestX, SimScalar& lowestY);

// Up to eight cell centres spread as far apart as possible, the first picked
// by firstRoll.
std::vector<Vec2> EnemySpawns(const RoomGrid& grid, std::uint32_t firstRoll);

// The centre of the plain floor cell farthest from every obstacle; (0, 0)
// without plain floor.
Vec2 RewardPoint(const RoomGrid& grid);

// The stamp sections of a plan, in grid cells.
StampSections SectionsOf(RoomArchetype archetype, std::span<const Rect> plan, bool mirrorX,
                         bool mirrorY);

}  // namespace sim::RoomGen
