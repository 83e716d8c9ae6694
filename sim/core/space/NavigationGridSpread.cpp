// The breadth-first flood of a distance field, a whole step at a time over
// bit planes.
#include <bit>
#include <cstddef>

#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/NavigationGridDetail.h"

namespace sim {

using namespace navigation_grid;

namespace {

constexpr std::uint64_t kWordEnds = std::uint64_t{1} | std::uint64_t{1} << 63;

}  // namespace

void EnemyNavigation::Grid::Spread(Field& field, std::int32_t until) {
  // Most rooms are one or two words wide: a known stride lets each row's
  // loop unroll.
  switch (_stride) {
    case 1:
      SpreadWith<1>(field, until);
      break;
    case 2:
      SpreadWith<2>(field, until);
      break;
    case 3:
      SpreadWith<3>(field, until);
      break;
    default:
      SpreadWith<0>(field, until);
      break;
  }
}

template <int kStride>
void EnemyNavigation::Grid::SpreadWith(Field& field, std::int32_t until) {
  std::int32_t* const distance = field.Distance.data();
  const std::int32_t stride = kStride > 0 ? kStride : _stride;
  std::uint64_t* const reached = Reached(field);
  const PlaneBit goal =
      until >= 0 ? PlaneAt(until % _columns, until / _columns, stride) : PlaneBit{0, 0};
  if ((reached[goal.Word] & goal.Mask) != 0) return;
  std::uint64_t* const front = Front(field);
  std::uint64_t* const next = _next.data() + 1;
  const std::uint64_t* const moves = _moves.data();
  const std::uint64_t* const pending = _pending.data();
  const std::uint64_t* const freeCells = _free.data();
  const std::int32_t columns = _columns;
  const std::int32_t rows = _rows;
  // The words of the front that hold a cell with a way not yet tested; of
  // the front this call starts from, all of them may.
  std::int32_t* const untested = _untested.data();
  std::int32_t untestedCount = -1;
  // A whole step at a time: every cell at the front spreads at once, and
  // the cells it reaches that had no distance are the next front. The step
  // that gives the cell asked for its distance is the last.
  while (field.FrontRow0 <= field.FrontRow1) {
    const std::int32_t r0 = field.FrontRow0;
    const std::int32_t r1 = field.FrontRow1;
    // Ways not yet tested are tested first. All of a cell's are tested at
    // once, those to reached cells too: a test is pure and only adds to the
    // planes, and the cell then leaves the pending plane, so later floods
    // through it ask nothing of it.
    const auto test = [&](std::int32_t at) __attribute__((always_inline)) {
      const std::int32_t row = at / stride - 1;
      const std::int32_t w = at - (row + 1) * stride;
      std::uint64_t* const ways = _moves.data() + At(at) * 8;
      const SimScalar reach = Radius + Margin;
      // As Link would leave them, way by way, with the cell's word and bit
      // known here and its pending bit cleared once.
      for (std::uint64_t bits = front[at] & pending[at]; bits != 0; bits &= bits - 1) {
        const int b = std::countr_zero(bits);
        const std::uint64_t mask = std::uint64_t{1} << b;
        const std::int32_t cell = w * 64 + b - 1 + row * columns;
        const unsigned left = _open[At(cell)] & ~unsigned{_checked[At(cell)]};
        const Vec2 centre = _points[At(cell)];
        unsigned clear = 0;
        for (unsigned way = left; way != 0; way &= way - 1) {
          const int k = std::countr_zero(way);
          if (ClearAround(centre, _points[At(cell + _steps[At(k)])], reach, cell, NearStep))
            clear |= 1u << k;
        }
        _checked[At(cell)] = static_cast<std::uint8_t>(_checked[At(cell)] | left);
        _links[At(cell)] = static_cast<std::uint8_t>(_links[At(cell)] | clear);
        for (unsigned way = clear; way != 0; way &= way - 1) ways[std::countr_zero(way)] |= mask;
        if ((ways[0] & ways[1] & ways[2] & ways[3] & ways[4] & ways[5] & ways[6] & ways[7] &
             mask) != 0)
          _free[At(at)] |= mask;
        _pending[At(at)] &= ~mask;
      }
    };
    if (untestedCount < 0) {
      for (std::int32_t at = (r0 + 1) * stride; at < (r1 + 2) * stride; ++at)
        if ((front[at] & pending[at]) != 0) test(at);
    } else {
      for (std::int32_t u = 0; u < untestedCount; ++u) test(untested[u]);
    }
    // The front spreads into the next front's plane, which is clear as a
    // step begins; then each row of that plane is read and cleared. A row
    // is settled only from that plane and its own reached bits, so one pass
    // after the other gives what rows interleaved would, with less to keep.
    const std::int32_t level = field.Level + 1;
    untestedCount = 0;
    // Inline: left to itself GCC makes it a call per row, an eighth of its cost.
    // The row's words from pointers to its first, carried from row to row:
    // the same words as by index, with no index to keep or spill.
    const auto spread = [&](std::uint64_t* const frontRow, std::uint64_t* const nextRow,
                            const std::uint64_t* const wayRow, const std::uint64_t* const freeRow)
        __attribute__((always_inline)) {
      // Unrolled: rows are a few words long, so most pay no loop of their own.
#pragma GCC unroll 3
      for (std::int32_t w = 0; w < stride; ++w) {
        const std::uint64_t cells = frontRow[w];
        if (cells == 0) continue;
        frontRow[w] = 0;
        // The bits whose cells may reach the next word, each its own way. The
        // first word's bit 0 and the last word's bit 63 are margin or past
        // it, never a cell: with the stride known, their tests and stores
        // go, and a row of one word has none.
        const std::uint64_t ends = kStride == 0 ? kWordEnds
                                                : (w > 0 ? std::uint64_t{1} : 0) |
                                                      (w + 1 < stride ? std::uint64_t{1} << 63 : 0);
        std::uint64_t* const middle = nextRow + w;
        std::uint64_t* const north = middle + stride;
        std::uint64_t* const south = middle - stride;
        // A cell with all eight ways clear reaches the three by three block
        // around it: itself too, which is reached and left out as rows
        // settle. Most cells away from walls are such.
        // Read once: the stores below might alias it.
        const std::uint64_t freeWord = freeRow[w];
        const std::uint64_t open = cells & freeWord;
        if (open != 0) {
          const std::uint64_t block = open | open << 1 | open >> 1;
          middle[0] |= block;
          north[0] |= block;
          south[0] |= block;
          if ((open & ends) != 0) {
            if ((ends >> 63) != 0) {
              const std::uint64_t up = open >> 63;
              middle[1] |= up;
              north[1] |= up;
              south[1] |= up;
            }
            if ((ends & 1) != 0) {
              const std::uint64_t down = open << 63;
              middle[-1] |= down;
              north[-1] |= down;
              south[-1] |= down;
            }
          }
        }
        const std::uint64_t bits = cells & ~freeWord;
        if (bits == 0) continue;
        const std::uint64_t* const way = wayRow + At(w) * 8;
        // Ways 0 to 7 lead east, west, north, south, north-east, north-west,
        // south-east and south-west. A way never leads off the grid, so what
        // a shift carries past a row's end is nothing.
        const std::uint64_t east = bits & way[0];
        const std::uint64_t west = bits & way[1];
        const std::uint64_t northEast = bits & way[4];
        const std::uint64_t northWest = bits & way[5];
        const std::uint64_t southEast = bits & way[6];
        const std::uint64_t southWest = bits & way[7];
        middle[0] |= east << 1 | west >> 1;
        north[0] |= (bits & way[2]) | northEast << 1 | northWest >> 1;
        south[0] |= (bits & way[3]) | southEast << 1 | southWest >> 1;
        // Only a cell at a word's first or last bit reaches the next word.
        if ((bits & ends) != 0) {
          if ((ends >> 63) != 0) {
            middle[1] |= east >> 63;
            north[1] |= northEast >> 63;
            south[1] |= southEast >> 63;
          }
          if ((ends & 1) != 0) {
            middle[-1] |= west << 63;
            north[-1] |= northWest << 63;
            south[-1] |= southWest << 63;
          }
        }
      }
    };
    // The row's cells carried from row to row, its words by one index into
    // every plane: a pointer a plane costs more instructions a word here.
    const auto settle = [&](std::int32_t* const cells, std::ptrdiff_t at0)
        __attribute__((always_inline)) {
#pragma GCC unroll 3
      for (std::int32_t w = 0; w < stride; ++w) {
        const std::ptrdiff_t at = at0 + w;
        std::uint64_t bits = next[at] & ~reached[at];
        next[at] = 0;
        if (bits == 0) continue;
        reached[at] |= bits;
        front[at] = bits;
        // Seldom: a flood's first pass through a cell tests all its ways.
        if ((bits & pending[at]) != 0) untested[untestedCount++] = static_cast<std::int32_t>(at);
        // Bit b of the word is column w * 64 + b - 1; the first word's bit 0
        // is the margin, never reached, so its bits count from bit 1.
        std::int32_t* const word = w == 0 ? cells : cells + (std::ptrdiff_t{w} * 64 - 1);
        if (w == 0) bits >>= 1;
        for (; bits != 0; bits &= bits - 1) word[std::countr_zero(bits)] = level;
      }
    };
    const std::int32_t bottom = SimMath::Max(0, r0 - 1);
    const std::int32_t top = SimMath::Min(rows - 1, r1 + 1);
    {
      const std::int32_t at0 = (r0 + 1) * stride;
      std::uint64_t* frontRow = front + at0;
      std::uint64_t* nextRow = next + at0;
      const std::uint64_t* wayRow = moves + At(at0) * 8;
      const std::uint64_t* freeRow = freeCells + at0;
      for (std::uint64_t* const end = front + (r1 + 2) * stride; frontRow != end;
           frontRow += stride, nextRow += stride, wayRow += std::ptrdiff_t{stride} * 8,
                                freeRow += stride)
        spread(frontRow, nextRow, wayRow, freeRow);
    }
    {
      std::int32_t* cells = distance + std::ptrdiff_t{bottom} * columns;
      for (std::ptrdiff_t at0 = std::ptrdiff_t{bottom + 1} * stride,
                          end = std::ptrdiff_t{top + 2} * stride;
           at0 != end; at0 += stride, cells += columns)
        settle(cells, at0);
    }
    // Every row of the old front was cleared as it spread, so the rows with
    // front bits now are those a settle gave cells: found from each end.
    const auto holdsFront = [&](std::int32_t row) {
      std::uint64_t any = 0;
#pragma GCC unroll 3
      for (std::int32_t w = 0; w < stride; ++w) any |= front[(row + 1) * stride + w];
      return any != 0;
    };
    std::int32_t first = bottom;
    while (first <= top && !holdsFront(first)) ++first;
    std::int32_t last = top;
    while (last > first && !holdsFront(last)) --last;
    field.Level = level;
    field.FrontRow0 = first > top ? 0 : first;
    field.FrontRow1 = first > top ? -1 : last;
    if ((reached[goal.Word] & goal.Mask) != 0) break;
  }
}

void EnemyNavigation::Grid::SpreadToWalker(Field& field, std::int32_t here) {
  if (_blocked[At(here)] == 0) {
    Spread(field, here);
    return;
  }
  // A blocked cell never gets a distance: flooding until it does would
  // flood the whole grid, where the ring search reads only the cells
  // within its reach.
  const auto [c0, c1, r0, r1] = QuerySpan(here, _columns, _rows);
  const std::uint64_t* const reached = Reached(field);
  for (int row = r0; row <= r1; ++row)
    for (int column = c0; column <= c1; ++column) {
      const std::int32_t cell = column + row * _columns;
      const auto [word, mask] = PlaneAt(column, row, _stride);
      // A cell reached already would return from Spread at once.
      if (_blocked[At(cell)] == 0 && (reached[word] & mask) == 0) Spread(field, cell);
    }
}

}  // namespace sim
