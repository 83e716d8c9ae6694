// What the navigation grid's files share: cell arithmetic, the flood
// planes' bit places, the four cells around a walker and a query's reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"

namespace sim::navigation_grid {

inline constexpr SimScalar kHalf = SimScalar::Decimal("0.5");
// How much farther than the lane radius a box must lie from a lane for the
// sweep to leave it out: far above any rounding of the lane tests.
inline constexpr SimScalar kSightMargin = SimScalar::Decimal("0.015625");  // 1/64

inline std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

inline int FloorInt(SimScalar x) { return static_cast<int>(SimMath::Floor(x)); }

// x / Cell: with cells of half a metre the quotient is exactly twice x, so no
// wide division is needed where doubling cannot overflow.
static_assert(EnemyNavigation::Cell == SimScalar::FromRaw(std::int64_t{1} << 31));
inline SimScalar InCells(SimScalar x) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 62;
  if (x.Raw > -kLimit && x.Raw < kLimit) return SimScalar::FromRaw(x.Raw * 2);
  return x / EnemyNavigation::Cell;
}

template <class T>
void GrowTo(std::vector<T>& list, std::int32_t count) {
  if (list.size() < At(count)) list.resize(At(count));
}

// A cell's word and bit in a flood plane: column + 1 of row + 1, stride
// words a row, so the cells' neighbours all lie inside the plane.
struct PlaneBit {
  std::int32_t Word;
  std::uint64_t Mask;
};

inline PlaneBit PlaneAt(std::int32_t column, std::int32_t row, std::int32_t stride) {
  const std::int32_t bit = column + 1;
  return {(row + 1) * stride + (bit >> 6), std::uint64_t{1} << (bit & 63)};
}

// The lower-left one of the four cells whose centres surround a point, and
// where the point lies between their centres.
struct Surround {
  int Column;
  int Row;
  SimScalar Tx;
  SimScalar Ty;
};

inline Surround SurroundOf(Vec2 from, Vec2 origin) {
  const Vec2 offset = from - origin;
  const Vec2 u = Vec2(InCells(offset.X), InCells(offset.Y)) - Vec2(kHalf, kHalf);
  const SimScalar fa = SimMath::Floor(u.X);
  const SimScalar fb = SimMath::Floor(u.Y);
  return {static_cast<int>(fa), static_cast<int>(fb), u.X - fa, u.Y - fb};
}

// Visits those of the four cells that lie in the grid and are unblocked, in
// the gradient's order, with their place i, j among the four; a visit that
// returns false stops it, and then so does the answer.
template <class Visit>
bool EachAround(const Surround& around, std::int32_t columns, std::int32_t rows,
                const std::uint8_t* blocked, Visit visit) {
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int column = around.Column + i;
      const int row = around.Row + j;
      if (column < 0 || column >= columns || row < 0 || row >= rows) continue;
      const std::int32_t cell = column + row * columns;
      if (blocked[cell] == 0 && !visit(cell, column, row, i, j)) return false;
    }
  return true;
}

// A 1 at the low bit of each byte that is not zero.
inline std::uint64_t NonZeroBytes(std::uint64_t w) {
  constexpr std::uint64_t kLow = 0x0101010101010101u;
  constexpr std::uint64_t kSeven = 0x7f7f7f7f7f7f7f7fu;
  return ((((w & kSeven) + kSeven) | w) >> 7) & kLow;
}

// The cells a query reads lie within this many of the walker's cell.
inline constexpr std::int32_t kQueryReach = 3;

// Those cells, as far as the grid goes.
inline EnemyNavigation::Grid::CellSpan QuerySpanAt(std::int32_t column, std::int32_t row,
                                                   std::int32_t columns, std::int32_t rows) {
  return {SimMath::Max(0, column - kQueryReach), SimMath::Min(columns - 1, column + kQueryReach),
          SimMath::Max(0, row - kQueryReach), SimMath::Min(rows - 1, row + kQueryReach)};
}
inline EnemyNavigation::Grid::CellSpan QuerySpan(std::int32_t here, std::int32_t columns,
                                                 std::int32_t rows) {
  return QuerySpanAt(here % columns, here / columns, columns, rows);
}

}  // namespace sim::navigation_grid
