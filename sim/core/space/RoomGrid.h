#pragma once
// The coarse plan of a generated room: square cells of one code byte each,
// centred on the world origin. Generation writes it; once inside a layout it
// is shared and only read.
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/WallRun.h"

namespace sim {

class RoomGrid {
 public:
  static const SimScalar CellSize;

  // Cell codes.
  static constexpr std::uint8_t Outside = 0;  // rock; also every position off the grid
  static constexpr std::uint8_t Floor = 1;
  static constexpr std::uint8_t Stamp = 2;
  static constexpr std::uint8_t Reserved = 3;  // kept free: before doors, around the spawn
  static constexpr std::uint8_t Service = 4;   // shop stall or campfire area
  static constexpr std::uint8_t StampGap = 5;  // floor a stamp keeps clear around itself

  // floorMask holds width x height flags, cell (x, y) at x + y * width. The
  // grid adds a border of rock on every side; a mask of another size throws
  // ArgumentException ("floorMask").
  RoomGrid(int width, int height, std::span<const std::uint8_t> floorMask);

  const int Columns;
  const int Rows;

 private:
  // Declared before Runs, which are found from it.
  std::vector<std::uint8_t> _cells;

 public:
  // Found once, from the cells as the mask left them.
  const std::vector<WallRun> Runs;

  // Cell (c, r) is at c + r * Columns.
  std::span<const std::uint8_t> Cells() const noexcept { return _cells; }

  // Low (west) edge of column c and low (south) edge of row r.
  SimScalar X(int c) const;
  SimScalar Y(int r) const;
  Vec2 Centre(int c, int r) const;
  // A point on a cell edge belongs to the cell east of and above it.
  int ColumnOf(SimScalar x) const;
  int RowOf(SimScalar y) const;

  bool InGrid(int c, int r) const noexcept { return c >= 0 && c < Columns && r >= 0 && r < Rows; }
  // Outside for any position off the grid.
  std::uint8_t Cell(int c, int r) const noexcept {
    return InGrid(c, r) ? _cells[static_cast<std::size_t>(c + r * Columns)] : Outside;
  }
  // Throws IndexOutOfRangeException off the grid.
  void SetCell(int c, int r, std::uint8_t code);

  bool IsFloor(int c, int r) const noexcept { return Cell(c, r) != Outside; }
  bool IsOpen(int c, int r) const noexcept { return IsOpenCode(Cell(c, r)); }
  bool IsPlain(int c, int r) const noexcept { return Cell(c, r) == Floor; }
  bool IsStamp(int c, int r) const noexcept { return Cell(c, r) == Stamp; }
  bool IsService(int c, int r) const noexcept { return Cell(c, r) == Service; }
  bool IsStampOrGap(int c, int r) const noexcept {
    const std::uint8_t code = Cell(c, r);
    return code == Stamp || code == StampGap;
  }
  bool Blocks(int c, int r, bool stampsOnly) const noexcept {
    const std::uint8_t code = Cell(c, r);
    return stampsOnly ? (code == Stamp || code == Service) : !IsOpenCode(code);
  }

  // Whether every open cell of the grid can be walked to from (fromC, fromR);
  // false when that cell is not open.
  bool Connected(int fromC, int fromR) const;
  // Every cell that is not rock lies in some 2 x 2 block of such cells.
  bool CorridorsWide() const;
  // Every open cell has at least two open neighbours.
  bool NoDeadEnds() const;
  // Per cell, the squared distance in cells to the nearest obstacle cell
  // (2147483647 when there is none); 0 for cells that are not open.
  std::vector<int> ClearanceField(bool stampsOnly) const;
  // The 1 m thick wall standing just outside the run's floor edge.
  Box WallBox(const WallRun& run) const;

 private:
  static constexpr bool IsOpenCode(std::uint8_t code) noexcept {
    return code == Floor || code == Reserved || code == StampGap;
  }
  static std::vector<std::uint8_t> CellsOf(int width, int height,
                                           std::span<const std::uint8_t> floorMask);
  std::vector<WallRun> FindRuns() const;
};

inline constexpr SimScalar RoomGrid::CellSize = 2;

}  // namespace sim
