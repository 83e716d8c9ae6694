#include "sim/core/space/WallIndex.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::int64_t kFar = std::int64_t{1} << 61;

bool Placeable(const Box& w) {
  const auto inside = [](std::int64_t raw) { return raw <= kFar && raw >= -kFar; };
  return w.Min.X.Raw <= w.Max.X.Raw && w.Min.Y.Raw <= w.Max.Y.Raw && inside(w.Min.X.Raw) &&
         inside(w.Min.Y.Raw) && inside(w.Max.X.Raw) && inside(w.Max.Y.Raw);
}

}  // namespace

int WallIndex::StripOf(std::int64_t raw, std::int64_t origin, int count) {
  if (raw <= origin) return 0;
  const std::uint64_t strip =
      (static_cast<std::uint64_t>(raw) - static_cast<std::uint64_t>(origin)) >> kShift;
  return strip >= static_cast<std::uint64_t>(count) ? count - 1 : static_cast<int>(strip);
}

WallIndex::WallIndex(const std::vector<Box>& walls) {
  _words = (walls.size() + 63) / 64;
  _unplaced.assign(_words, 0);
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
    _x0 = any ? std::min(_x0, w.Min.X.Raw) : w.Min.X.Raw;
    _y0 = any ? std::min(_y0, w.Min.Y.Raw) : w.Min.Y.Raw;
    x1 = any ? std::max(x1, w.Max.X.Raw) : w.Max.X.Raw;
    y1 = any ? std::max(y1, w.Max.Y.Raw) : w.Max.Y.Raw;
    any = true;
  }
  _columns = StripOf(x1, _x0, kMost) + 1;
  _rows = StripOf(y1, _y0, kMost) + 1;
  _columnBits.assign(static_cast<std::size_t>(_columns) * _words, 0);
  _rowBits.assign(static_cast<std::size_t>(_rows) * _words, 0);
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
}

bool WallIndex::Near(std::int64_t lowX, std::int64_t lowY, std::int64_t highX, std::int64_t highY,
                     Set& set, std::size_t& words) const {
  if (!_narrows) return false;
  words = _words;
  Set across{};
  for (std::size_t w = 0; w < _words; ++w) set[w] = 0;
  // A strip holds every wall that reaches into it, so a wall off every strip
  // of the query is off the query; the folded last strips keep that true.
  if (lowX <= highX && lowY <= highY) {
    const int c1 = StripOf(highX, _x0, _columns);
    for (int c = StripOf(lowX, _x0, _columns); c <= c1; ++c)
      for (std::size_t w = 0; w < _words; ++w)
        set[w] |= _columnBits[static_cast<std::size_t>(c) * _words + w];
    const int r1 = StripOf(highY, _y0, _rows);
    for (int r = StripOf(lowY, _y0, _rows); r <= r1; ++r)
      for (std::size_t w = 0; w < _words; ++w)
        across[w] |= _rowBits[static_cast<std::size_t>(r) * _words + w];
  }
  for (std::size_t w = 0; w < _words; ++w) set[w] = (set[w] & across[w]) | _unplaced[w];
  return true;
}

}  // namespace sim
