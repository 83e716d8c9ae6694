#pragma once
// The geometry of stamps: their cells on the room grid, the tests that decide
// whether one may stand somewhere, the solid boxes they add to the room's
// collision shape and the dressing slots the room view decorates.
#include <span>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/rooms/StampKind.h"
#include "sim/runs/rooms/StampSections.h"

namespace sim::RoomStamps {

// One cell of a footprint, as an offset from the stamp's origin.
struct FootprintCell {
  int Dc = 0;
  int Dr = 0;
  bool Solid = false;  // an open cell stays walkable (StampGap)

  constexpr FootprintCell() noexcept = default;
  constexpr FootprintCell(int dc, int dr, bool solid) noexcept : Dc(dc), Dr(dr), Solid(solid) {}

  friend constexpr bool operator==(const FootprintCell&, const FootprintCell&) = default;
};

inline constexpr StampKind LastKind = StampKind::WallShelf;

// The side of a pillar's solid box and the thickness of rubble: 1.2 m.
inline constexpr SimScalar PillarSize = SimScalar::FromRaw(5153960960);

constexpr bool IsProp(StampKind kind) noexcept { return kind > StampKind::Dais; }
constexpr bool IsLarge(StampKind kind) noexcept {
  return kind == StampKind::Large || kind == StampKind::LargeLong;
}
constexpr bool IsLine(StampKind kind) noexcept {
  return kind >= StampKind::PillarPair && kind <= StampKind::Dais;
}

// The size of a prop's solid box lying horizontally (x along its length).
Vec2 PropBox(StampKind kind) noexcept;

// Clears cells and fills them in the kind's order; vertical lays the length
// along rows.
void Footprint(StampKind kind, bool vertical, std::vector<FootprintCell>& cells);
// The inclusive rectangle the footprint covers laid at (c, r); an empty list
// gives the largest int for c0 and r0 and the smallest for c1 and r1.
void Bounds(int c, int r, std::span<const FootprintCell> cells, int& c0, int& r0, int& c1,
            int& r1) noexcept;
// The bounds of a placed stamp.
void Bounds(const PlacedStamp& stamp, int& c0, int& r0, int& c1, int& r1) noexcept;

// True when the stamp runs along the longer side of its section; a square
// section counts as wide.
bool Lengthwise(const StampSections::Section& section, bool vertical) noexcept;

// A line stamp of placed[0 .. orbitFrom) with fewer than two free cells
// between it and the rectangle.
bool CrowdsLine(std::span<const PlacedStamp> placed, int c0, int r0, int c1, int r1,
                int orbitFrom) noexcept;
// A pillar of placed[0 .. orbitFrom) whose origin is within Chebyshev distance 2.
bool CrowdsPillar(std::span<const PlacedStamp> placed, int c, int r, int orbitFrom) noexcept;
// Any placed prop with fewer than three free cells between it and the rectangle.
bool CrowdsProp(std::span<const PlacedStamp> placed, int c0, int r0, int c1, int r1) noexcept;

// The wall run a prop with these bounds stands flush against, preferring the
// least furnished run; -1 when none.
int PropWall(const RoomGrid& grid, StampKind kind, int c0, int r0, int c1, int r1,
             std::span<const int> runProps) noexcept;

// Writes the footprint laid at the stamp's origin: Stamp for solid cells,
// StampGap for open ones.
void Mark(RoomGrid& grid, const PlacedStamp& stamp, std::span<const FootprintCell> cells);
// Returns every cell of the stamp's footprint to Floor.
void Remove(RoomGrid& grid, const PlacedStamp& stamp);

// The footprint laid at (c, r), its own cells included, keeps the clear ring.
bool Fits(const RoomGrid& grid, int c, int r, std::span<const FootprintCell> cells, int wallClear,
          int stampClear) noexcept;
bool RingClear(const RoomGrid& grid, int c0, int r0, int c1, int r1, bool own, int wallClear,
               int stampClear) noexcept;
// A placed stamp still keeps its ring (its own cells not tested).
bool Clear(const RoomGrid& grid, const PlacedStamp& stamp) noexcept;

// Some open cell has no stamp or service cell within 4 cells.
bool HasClearCircle(const RoomGrid& grid) noexcept;

// The solid boxes of the stamps, in stamp order.
std::vector<Box> BoxesOf(const RoomGrid& grid, std::span<const PlacedStamp> stamps);

// Wall runs, corners, then one slot per stamp; one variant draw per group.
std::vector<DressingSlot> Dress(const RoomGrid& grid, SimRandom& rng,
                                std::span<const PlacedStamp> stamps, std::span<const int> groups);

}  // namespace sim::RoomStamps
