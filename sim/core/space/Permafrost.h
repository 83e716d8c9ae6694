#pragma once
// The frozen floor of a Permafrost room: grid cells grown as a few organic,
// separated patches from the layout seed. The mask is never sent or stored;
// every peer rebuilds it, so growth is integer-only and draw for draw the
// same everywhere. Part of RoomHazards.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/RunSeeds.h"

namespace sim {

class RoomGrid;
class RoomLayout;
class RunState;

namespace Permafrost {

// Keeps the frost stream apart from the other streams of the layout seed.
inline constexpr std::uint32_t FrostSalt = RunSeeds::FrostSalt;
// Side neighbours: north, east, south, west.
inline constexpr std::array<int, 4> NeighbourColumn{0, 1, 0, -1};
inline constexpr std::array<int, 4> NeighbourRow{1, 0, -1, 0};

// One frost patch, drawn when its seed is planted. Positions are in quarter
// cells, directions in sixteenths.
class FrostShape {
 public:
  // 16 x cos(k x 22.5 degrees), rounded.
  static constexpr std::array<int, 16> Cos16{16,  15,  11,  6,  0, -6, -11, -15,
                                             -16, -15, -11, -6, 0, 6,  11,  15};

  int CentreX = 0;
  int CentreY = 0;
  int AxisX = 0;
  int AxisY = 0;
  int Stretch = 100;  // percent along the axis
  int Rate = 2;       // cells per growth pass
  int Turn2X = 0;
  int Turn2Y = 0;
  int Wobble2 = 0;
  int Turn3X = 0;
  int Turn3Y = 0;
  int Wobble3 = 0;
  std::uint32_t Salt = 0;
  // Empty, or one side lobe.
  std::vector<int> LobeX;
  std::vector<int> LobeY;
  std::vector<int> LobeWeight;  // percent

  static FrostShape Draw(int c, int r, SimRandom& rng);
  // Radius factor at the offset; 256 is 1.
  std::int64_t Radius(std::int64_t dx, std::int64_t dy) const;
  // Squared distance with the along-axis part shrunk by the stretch.
  std::int64_t Stretched(std::int64_t dx, std::int64_t dy) const;
  static int Pick(SimRandom& rng, int count);
};

// Sets run.Frost and run.FrostCells for the current room.
void RestoreFrost(RunState& run);
int FrostSeed(int layoutSeed) noexcept;
// One entry per grid cell at column + row x Columns; none without a grid.
std::vector<std::uint8_t> Frost(const RoomLayout& layout, int subSeed, int sharePercent);

// Cell tests; false off the grid or past the mask.
bool IsFrost(const RoomGrid& grid, std::span<const std::uint8_t> frost, int c, int r) noexcept;
int FrostNeighbours4(const RoomGrid& grid, std::span<const std::uint8_t> frost, int c,
                     int r) noexcept;
int FrostNeighbours8(const RoomGrid& grid, std::span<const std::uint8_t> frost, int c,
                     int r) noexcept;

// Only while the room is fought.
bool BodyOnFrost(const RunState* run, Vec2 position, SimScalar radius);
// contact is the point of the capsule's segment nearest the touched cell, or zero.
bool FrostTouches(const RoomGrid* grid, std::span<const std::uint8_t> frost, const Capsule& capsule,
                  Vec2& contact);
// The outline with rounded corners, as the views draw it.
bool FrostAt(const RoomGrid* grid, std::span<const std::uint8_t> frost, Vec2 point);
// Signed, negative on frost; 1 without a grid or a whole mask.
SimScalar FrostDistance(const RoomGrid* grid, std::span<const std::uint8_t> frost, Vec2 point);
// The first distance along the ray, in steps of FrostRayStep, at which a
// circle of radius reach touches frost; from is 0 when there is none.
bool FrostEntry(const RoomGrid* grid, std::span<const std::uint8_t> frost, Vec2 origin,
                Vec2 direction, SimScalar length, SimScalar reach, SimScalar& from);

bool OutsideCorner(SimScalar a, SimScalar b, SimScalar radius);
SimScalar RoundedCorner(SimScalar a, SimScalar b, SimScalar radius);
// Floor of the square root; 0 below 1.
std::int64_t ISqrt(std::int64_t v) noexcept;
std::uint32_t Hash(std::uint32_t salt, int x, int y) noexcept;
std::uint32_t Lattice(std::uint32_t salt, int x, int y) noexcept;
// Squared distance in cells between the cells of indices a and b.
int Distance2(const RoomGrid& grid, int a, int b) noexcept;

// Growth steps, reached by the tests.
std::int64_t FrostCost(const RoomGrid& grid, std::span<const std::uint8_t> frost, int c, int r,
                       const FrostShape& shape);
// The cheapest cell patch p may claim next, or -1.
int BestFrontier(const RoomGrid& grid, std::span<const std::uint8_t> frost,
                 std::span<const int> owner, int p, const FrostShape& shape);
void Settle(const RoomGrid& grid, std::span<std::uint8_t> frost, int target);

}  // namespace Permafrost

}  // namespace sim
