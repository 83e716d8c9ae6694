/*
 * Builds bit tables that turn a query box into a set of walls with a few ORs and one AND. The
 * constructor sets aside walls it cannot place, finds the origin of the rest, marks each wall in
 * the strips its box covers and has Spread join strips into wider runs. Union reads one run back,
 * and NearAny intersects the column and row answers and adds the unplaced walls. For a one-word
 * index, Cover also prepares the cell counts that Near checks first. Bit i stands for walls[i], so
 * the caller's list must keep its order.
 */
#include "sim/core/space/WallIndex.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

namespace sim {

namespace {

// Equal edges pass, so a wall of no thickness is still placed. The limit on magnitude also keeps
// the negation in the constructor's extent step from overflowing.
bool Placeable(const Box& w) {
  return w.Min.X.Raw <= w.Max.X.Raw && w.Min.Y.Raw <= w.Max.Y.Raw && !WallIndex::Distant(w.Min) &&
         !WallIndex::Distant(w.Max);
}

}  // namespace

WallIndex::WallIndex(const std::vector<Box>& walls) {
  _words = (walls.size() + 63) / 64;
  _unplaced.assign(_words, 0);
  // With no walls, or more than 512, the tables stay empty and Near returns false.
  _narrows = !walls.empty() && _words <= MostWords;
  if (!_narrows) return;
  std::int64_t x1 = 0;
  std::int64_t y1 = 0;
  bool any = false;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const Box& w = walls[i];
    if (!Placeable(w)) {
      _unplaced[i >> 6] |= std::uint64_t{1} << (i & 63);
      continue;
    }
    // The first placed wall sets the bounds outright. Starting from the zero defaults would
    // stretch the grid to the origin for a room that lies far from it.
    _x0 = any ? std::min(_x0, w.Min.X.Raw) : w.Min.X.Raw;
    _y0 = any ? std::min(_y0, w.Min.Y.Raw) : w.Min.Y.Raw;
    x1 = any ? std::max(x1, w.Max.X.Raw) : w.Max.X.Raw;
    y1 = any ? std::max(y1, w.Max.Y.Raw) : w.Max.Y.Raw;
    any = true;
    for (const std::int64_t v : {w.Min.X.Raw, w.Min.Y.Raw, w.Max.X.Raw, w.Max.Y.Raw})
      _extent = std::max(_extent, v < 0 ? -v : v);
  }
  // This gives 1 to 128 strips; walls further out fold into the last. If no wall could be placed,
  // both axes still get one empty strip, so queries have a table to read.
  _columns = StripOf(x1, _x0, kMost) + 1;
  _rows = StripOf(y1, _y0, kMost) + 1;
  const auto levels = [](int strips) {
    return static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(strips)));
  };
  // Six strips need bit_width(6) = 3 levels, for runs of 1, 2 and 4. The loop below fills level 0
  // alone.
  _columnBits.assign(levels(_columns) * static_cast<std::size_t>(_columns) * _words, 0);
  _rowBits.assign(levels(_rows) * static_cast<std::size_t>(_rows) * _words, 0);
  // A second pass is needed because strip numbers depend on the final origin and strip counts.
  for (std::size_t i = 0; i < walls.size(); ++i) {
    if (!Placed(i)) continue;
    const Box& w = walls[i];
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    const std::size_t word = i >> 6;
    for (int c = StripOf(w.Min.X.Raw, _x0, _columns); c <= StripOf(w.Max.X.Raw, _x0, _columns); ++c)
      _columnBits[static_cast<std::size_t>(c) * _words + word] |= bit;
    for (int r = StripOf(w.Min.Y.Raw, _y0, _rows); r <= StripOf(w.Max.Y.Raw, _y0, _rows); ++r)
      _rowBits[static_cast<std::size_t>(r) * _words + word] |= bit;
  }
  Spread(_columnBits, _columns, _words);
  Spread(_rowBits, _rows, _words);
  if (_words == 1) Cover(walls);
}

void WallIndex::Cover(const std::vector<Box>& walls) {
  _unplacedOne = _unplaced[0];
  const auto columns = static_cast<std::size_t>(_columns);
  const auto rows = static_cast<std::size_t>(_rows);
  std::vector<std::uint8_t> covered(columns * rows, 0);
  for (std::size_t i = 0; i < walls.size(); ++i) {
    if (!Placed(i)) continue;
    const Box& w = walls[i];
    for (int r = StripOf(w.Min.Y.Raw, _y0, _rows); r <= StripOf(w.Max.Y.Raw, _y0, _rows); ++r)
      for (int c = StripOf(w.Min.X.Raw, _x0, _columns); c <= StripOf(w.Max.X.Raw, _x0, _columns);
           ++c)
        covered[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)] = 1;
  }
  const std::size_t gridColumns = columns + 2 * kPad;
  const std::size_t gridRows = rows + 2 * kPad;
  // Folds padded cells the way StripOf clamps a query, so the quick answer agrees with the tables
  // off the walls' edges. With 6 strips, cells 0 to 16 give strip 0, cell 17 gives 1, and cells 21
  // to 37 give 5.
  const auto fold = [](std::size_t cell, std::size_t strips) {
    return cell < kPad ? 0 : std::min(cell - kPad, strips - 1);
  };
  // Prefix sums: corner (r, c) counts the covered cells of rows below r
  // and columns below c; at most 160 x 160 cells, so a count fits 16 bits.
  _covered.assign((gridRows + 1) * (gridColumns + 1), 0);
  for (std::size_t r = 0; r < gridRows; ++r)
    for (std::size_t c = 0; c < gridColumns; ++c) {
      // Corner row 0 and column 0 stay zero, so the sum needs no edge cases. The cell's own flag
      // is added to the counts beside and below, less the part both share.
      const std::size_t at = (r + 1) * (gridColumns + 1) + c + 1;
      _covered[at] = static_cast<std::uint16_t>(
          covered[fold(r, rows) * columns + fold(c, columns)] + _covered[at - 1] +
          _covered[at - gridColumns - 1] - _covered[at - gridColumns - 2]);
    }
  const auto pad = std::uint64_t{kPad} << kShift;
  _gridX = static_cast<std::uint64_t>(_x0) - pad;
  _gridY = static_cast<std::uint64_t>(_y0) - pad;
  // A column count above zero is what opens the quick path in Near; the default of zero fails its
  // range test.
  _gridColumns = gridColumns;
  _gridRows = gridRows;
}

// Each entry joins two half-width runs of the level before, so levels must be filled in rising
// order. Starts whose run would pass the last strip stay zero and must not be read: with 6 strips,
// level 2 has starts 0 to 2.
void WallIndex::Spread(std::vector<std::uint64_t>& table, int strips, std::size_t words) {
  const auto n = static_cast<std::size_t>(strips);
  for (std::size_t level = 1, width = 1; width * 2 <= n; ++level, width *= 2)
    for (std::size_t s = 0; s + width * 2 <= n; ++s)
      for (std::size_t w = 0; w < words; ++w)
        table[(level * n + s) * words + w] = table[((level - 1) * n + s) * words + w] |
                                             table[((level - 1) * n + s + width) * words + w];
}

// Needs first <= last. Strips 1 to 5 span 5, so level 2 is used: the entry at 1 covers 1 to 4 and
// the entry at 2 covers 2 to 5. The overlap does no harm in an OR.
void WallIndex::Union(const std::vector<std::uint64_t>& table, int strips, int first, int last,
                      std::uint64_t* out) const {
  const auto n = static_cast<std::size_t>(strips);
  const auto span = static_cast<unsigned>(last - first + 1);
  const auto level = static_cast<std::size_t>(std::bit_width(span) - 1);
  const std::size_t a = (level * n + static_cast<std::size_t>(first)) * _words;
  const std::size_t b = (level * n + static_cast<std::size_t>(last + 1 - (1 << level))) * _words;
  for (std::size_t w = 0; w < _words; ++w) out[w] = table[a + w] | table[b + w];
}

bool WallIndex::NearAny(std::int64_t lowX, std::int64_t lowY, std::int64_t highX,
                        std::int64_t highY, Set& set, std::size_t& words) const {
  if (!_narrows) return false;
  words = _words;
  // A strip holds every wall that reaches into it, so a wall off every strip
  // of the query is off the query; the folded last strips keep that true.
  if (lowX > highX || lowY > highY) {
    for (std::size_t w = 0; w < _words; ++w) set[w] = _unplaced[w];
    return true;
  }
  const int c0 = StripOf(lowX, _x0, _columns);
  const int c1 = StripOf(highX, _x0, _columns);
  const int r0 = StripOf(lowY, _y0, _rows);
  const int r1 = StripOf(highY, _y0, _rows);
  Set across;
  Union(_columnBits, _columns, c0, c1, set.data());
  Union(_rowBits, _rows, r0, r1, across.data());
  // A wall must share both a column strip and a row strip with the query. Sharing strips does not
  // prove contact, so callers still run their exact tests.
  for (std::size_t w = 0; w < _words; ++w) set[w] = (set[w] & across[w]) | _unplaced[w];
  return true;
}

}  // namespace sim
