#pragma once
// The sides of a room's outline and the straight wall stretches along them.
// Light enough for the grid, the door slots and the layout to share.
#include <cstdint>

namespace sim {

// North is +y, East is +x. The numbers travel in snapshots: never renumber.
enum class WallSide : std::int32_t {
  North = 0,
  South = 1,
  East = 2,
  West = 3,
};

// A maximal straight stretch of Length floor cells whose neighbours on Side
// are rock. (Column, Row) is its first cell: the lowest column of a North or
// South run, the lowest row of an East or West run.
struct WallRun {
  WallSide Side = WallSide::North;
  int Column = 0;
  int Row = 0;
  int Length = 0;

  constexpr WallRun() noexcept = default;
  constexpr WallRun(WallSide side, int column, int row, int length) noexcept
      : Side(side), Column(column), Row(row), Length(length) {}

  friend constexpr bool operator==(const WallRun&, const WallRun&) = default;
};

}  // namespace sim
