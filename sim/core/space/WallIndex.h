#pragma once
// Which of a room's walls may lie near a query box, as a set of wall numbers
// so a caller still visits them in list order. Built once with the shape.
//
// A wall is placed by the strips of columns and rows its box covers; a wall
// with an inverted box or a coordinate beyond +-2^61 is in every answer, so
// callers skip only walls whose exact tests would be plain misses.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/core/Shapes.h"

namespace sim {

class WallIndex {
 public:
  // Rooms with more walls than this are never narrowed.
  static constexpr std::size_t MostWords = 8;
  using Set = std::array<std::uint64_t, MostWords>;
  // Beyond this a raw coordinate is not placed, and a query point is not
  // narrowed, so no test left out could have overflowed.
  static constexpr std::int64_t Far = std::int64_t{1} << 61;

  static bool Distant(std::int64_t raw) { return raw > Far || raw < -Far; }
  static bool Distant(Vec2 p) { return Distant(p.X.Raw) || Distant(p.Y.Raw); }

  // Calls visit with each wall number of the set's first `words` entries, in
  // list order, until it returns false; false then.
  template <class Visit>
  static bool Each(const Set& set, std::size_t words, Visit visit) {
    for (std::size_t w = 0; w < words; ++w)
      for (std::uint64_t bits = set[w]; bits != 0; bits &= bits - 1)
        if (!visit(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)))) return false;
    return true;
  }

  explicit WallIndex(const std::vector<Box>& walls);

  // Sets, in the first `words` entries, the bit of every wall whose box may
  // touch [lowX, highX] x [lowY, highY] (raw, edges included); false when
  // the walls are too many, and every wall must be visited.
  // Inline: the walks over walls ask it once each, and it is short.
  [[gnu::always_inline]] bool Near(std::int64_t lowX, std::int64_t lowY, std::int64_t highX,
                                   std::int64_t highY, Set& set, std::size_t& words) const {
    // Most queries lie on open floor: when no wall's strips meet the query's
    // the answer is the unplaced walls alone, told by the count of covered
    // cells in the query's strips. Wrapped offsets land past the grid.
    const std::uint64_t c0 = (static_cast<std::uint64_t>(lowX) - _gridX) >> kShift;
    const std::uint64_t c1 = (static_cast<std::uint64_t>(highX) - _gridX) >> kShift;
    const std::uint64_t r0 = (static_cast<std::uint64_t>(lowY) - _gridY) >> kShift;
    const std::uint64_t r1 = (static_cast<std::uint64_t>(highY) - _gridY) >> kShift;
    if (c0 < _gridColumns && c1 < _gridColumns && r0 < _gridRows && r1 < _gridRows) {
      const std::uint16_t* low = _covered.data() + r0 * (_gridColumns + 1);
      const std::uint16_t* high = _covered.data() + (r1 + 1) * (_gridColumns + 1);
      // Inverted queries whose count is not zero go on to the full answer.
      if (high[c1 + 1] - high[c0] - low[c1 + 1] + low[c0] == 0) {
        words = 1;
        set[0] = _unplacedOne;
        return true;
      }
    }
    // The usual room, one word, is answered here: a step asks this often.
    if (_words != 1 || !_narrows || lowX > highX || lowY > highY)
      return NearAny(lowX, lowY, highX, highY, set, words);
    words = 1;
    set[0] =
        (OneWord(_columnBits.data(), _columns, StripOf(lowX, _x0, _columns),
                 StripOf(highX, _x0, _columns)) &
         OneWord(_rowBits.data(), _rows, StripOf(lowY, _y0, _rows), StripOf(highY, _y0, _rows))) |
        _unplaced[0];
    return true;
  }

  // Whether every placed wall's coordinates lie within +-limit (raw).
  bool PlacedWithin(std::int64_t limit) const { return _extent <= limit; }

  // Whether the wall is placed by its box, not listed in every answer.
  bool Placed(std::size_t wall) const {
    return (_unplaced[wall >> 6] & (std::uint64_t{1} << (wall & 63))) == 0;
  }

 private:
  static constexpr int kShift = 31;  // half a metre in raw units
  static constexpr int kMost = 128;  // strips per axis; the last holds the rest
  // Strips the grid of covered cells reaches past the walls on each side;
  // there a cell is covered as the edge strip it folds into is.
  static constexpr std::size_t kPad = 16;

  static int StripOf(std::int64_t raw, std::int64_t origin, int count) {
    // Both clamps as selects, not branches: a query lands anywhere.
    const std::uint64_t offset =
        raw > origin ? static_cast<std::uint64_t>(raw) - static_cast<std::uint64_t>(origin) : 0;
    const std::uint64_t strip = offset >> kShift;
    const auto last = static_cast<std::uint64_t>(count - 1);
    return static_cast<int>(strip < last ? strip : last);
  }
  // The union of strips first..last of a one-word table.
  static std::uint64_t OneWord(const std::uint64_t* table, int strips, int first, int last) {
    const int level = std::bit_width(static_cast<unsigned>(last - first + 1)) - 1;
    const std::uint64_t* row =
        table + static_cast<std::size_t>(level) * static_cast<std::size_t>(strips);
    return row[first] | row[last + 1 - (1 << level)];
  }
  bool NearAny(std::int64_t lowX, std::int64_t lowY, std::int64_t highX, std::int64_t highY,
               Set& set, std::size_t& words) const;
  // Level k of a table holds the union of 2^k strips from each strip on, so
  // any run of strips is the union of two entries.
  static void Spread(std::vector<std::uint64_t>& table, int strips, std::size_t words);
  // Builds the grid of covered cells for a one-word index.
  void Cover(const std::vector<Box>& walls);
  void Union(const std::vector<std::uint64_t>& table, int strips, int first, int last,
             std::uint64_t* out) const;

  std::int64_t _x0 = 0;
  std::int64_t _y0 = 0;
  int _columns = 0;
  int _rows = 0;
  std::size_t _words = 0;
  std::int64_t _extent = 0;  // the largest magnitude of a placed coordinate
  bool _narrows = false;
  std::vector<std::uint64_t> _columnBits;  // _words per column and level
  std::vector<std::uint64_t> _rowBits;     // _words per row and level
  std::vector<std::uint64_t> _unplaced;
  // For a one-word index: how many cells of the padded strip grid below and
  // left of each corner some placed wall's strips cover, a row of
  // _gridColumns + 1 corners each. Empty, with no columns, otherwise.
  std::uint64_t _gridX = 0;  // raw origin of the padded grid, as unsigned
  std::uint64_t _gridY = 0;
  std::uint64_t _gridColumns = 0;
  std::uint64_t _gridRows = 0;
  std::uint64_t _unplacedOne = 0;
  std::vector<std::uint16_t> _covered;
};

}  // namespace sim
